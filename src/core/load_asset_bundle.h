// A scene component that fetches a list of content bundles when it starts, so that the name-based asset
// loader finds what they hold.
#pragma once
#include <string>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/runtime/routine.h"

namespace VexaEngine::Tools {

class LoadAssetBundle : public engine::Component {
public:
    /// Base address; each bundle is `uri` + its name.
    std::string uri;
    /// Bundle names, fetched in this order.
    std::vector<std::string> listAsset;
    /// Limit of each request, in ms (0: no limit).
    int timeoutMs = 120000;

protected:
    void start() override;

private:
    engine::Routine loadAll();
};

}  // namespace VexaEngine::Tools
