// Scene-wide effects a plane brings into a level (a backdrop, an aura). One instance per effect template is
// shared by every plane through a static table, and counts its holders so that it hides only when the last
// one lets go. Only the table and the planes' lists live here so far; the planes fill them.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/scene_object.h"

namespace VexaEngine::Space {

/// The shared instance of one effect template.
struct EnviromentInfo {
    engine::Ref<engine::SceneObject> enviroment;
    /// Current holders.
    int relative = 0;
};

/// One effect of a plane.
struct EviromentPlayerTrigger {
    /// The name used in the "ActiveEnviroment/" and "DeactiveEnviroment/" messages.
    std::string trigger;
    engine::Ref<engine::SceneObject> templateObject;
    /// The plane holds the effect while it is enabled.
    bool autoActiveOnEnable = false;
    /// The shared record, bound at run time.
    std::shared_ptr<EnviromentInfo> initiateObject;

    const std::shared_ptr<EnviromentInfo>& InitiateObject() const { return initiateObject; }
    void InitiateObject(std::shared_ptr<EnviromentInfo> value) { initiateObject = std::move(value); }
};

class PlayerEnviroment : public engine::Component {
public:
    /// The plane's effects.
    std::vector<EviromentPlayerTrigger> enviroments;
    /// Effect template (by instance id) → its shared instance, for the whole run.
    static inline std::map<std::uint64_t, std::shared_ptr<EnviromentInfo>> eviromentInstant;
    /// The entries have been bound to shared records.
    bool isInit = false;

    /// Drops every shared instance record and empties the effect list of every plane in the loaded scenes,
    /// so that nothing of the last level reaches the next one.
    static void clear();
};

}  // namespace VexaEngine::Space
