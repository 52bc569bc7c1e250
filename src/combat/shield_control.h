// Timed shields on a plane: while one is up its health takes no damage. The main shield shows on the HUD as
// "Shield"; extra shields run on their own times. Each shield's look follows the plane without being its
// child.
#pragma once
#include <vector>

#include "core/time_groups.h"
#include "engine/object/scene_object.h"
#include "level/character_instanced_config.h"

namespace VexaEngine::Space {

struct ShieldInfo {
    engine::Ref<engine::SceneObject> shieldObject;
    float duration = 10;
    engine::Ref<engine::SceneObject> currentShield;
    /// Seconds left; 0 or less: down.
    float currentDuration = 0;
};

/// Makes sure the reflected shield type is there (content graphs name it), wherever this file is linked in.
void registerShieldControlType();

class ShieldControl : public TimeControlBehavior, public IRespawn {
public:
    engine::Ref<engine::SceneObject> shieldObject;
    float duration = 10;
    engine::Ref<engine::SceneObject> currentShield;
    float currentDuration = 0;
    std::vector<ShieldInfo> extraShield;
    /// Shields up now.
    int invu = 0;

    ShieldControl() = default;
    /// A copy takes the looks and durations and makes its own shields.
    ShieldControl(const ShieldControl& other);

    /// Raises or refreshes the main shield for `duration` seconds.
    void activeShield();
    /// Raises or refreshes extra shield `index` for `pDuration` seconds; an index past the list does nothing.
    void activeShieldExtra(int index, float pDuration);
    /// Drops every shield at once.
    void onRespawn() override;

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    /// Raises one shield; true when it was down.
    bool raise(engine::Ref<engine::SceneObject>& instance, const engine::Ref<engine::SceneObject>& look,
               float& left, float time);
    void runDown(engine::Ref<engine::SceneObject>& instance, float& left, float dt);
    void makeInstance(engine::Ref<engine::SceneObject>& instance,
                      const engine::Ref<engine::SceneObject>& look);
    void dropInvulnerable();
    // Whether the shields set the health's flag; a flag others set (a start grace, a boss kill) is theirs.
    bool ownFlag_ = false;
};

}  // namespace VexaEngine::Space
