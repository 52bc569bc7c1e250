// Activation components: object groups switched on one after another, and named groups of colliders
// switched on and off together.
#pragma once
#include <string>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/runtime/routine.h"
#include "level/list_scene_object.h"

namespace VexaEngine::Space {

/// When enabled, activates group i after `delay` x i seconds (group 0 after a wait of none); when
/// disabled, deactivates every group at once.
class DelayActive : public engine::Component {
public:
    /// Seconds between one group and the next.
    float delay = 0.2f;
    std::vector<ListSceneObject> groups;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    engine::Routine activateLater(std::size_t group, float wait);
};

}  // namespace VexaEngine::Space

namespace VexaEngine::Tools {

struct ComponentGroup {
    std::string id;
    std::vector<engine::Ref<engine::Collider>> components;
};

class ActiveGroupComponent : public engine::Component {
public:
    std::vector<ComponentGroup> groups;

    /// Enables or disables the colliders of every group whose id is `pID`.
    void enableComponents(const std::string& pID, bool pBool);
    void enableComponents(const std::string& pID);
    void disableComponents(const std::string& pID);
};

}  // namespace VexaEngine::Tools
