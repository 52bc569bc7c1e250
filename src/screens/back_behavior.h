// The back key: handlers that boxes register with the HUD layer, asked from the highest level down until
// one answers that it handled the key.
#pragma once
#include "engine/object/event_hook.h"
#include "engine/object/scene_object.h"

namespace VexaEngine::Space {

class IBackBehavior {
public:
    virtual ~IBackBehavior() = default;
    /// True: handled, the keys below are not asked.
    virtual bool onBack() = 0;
    /// The handler's priority; higher levels are asked first.
    virtual int getLevel() = 0;
};

/// A box that the back key closes: registered while its object is enabled.
class OnBackBox : public engine::Component, public IBackBehavior {
public:
    engine::EventHook<> onBackEvent;
    int level = 1;

    /// Deactivates the box at once (no closing transition), then fires `onBackEvent`.
    bool onBack() override;
    int getLevel() override { return level; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    bool registered_ = false;
};

}  // namespace VexaEngine::Space
