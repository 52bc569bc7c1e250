// Sticks its object to another at a fixed offset that turns with it, after every frame's updates.
#pragma once
#include <string>

#include "engine/object/scene_object.h"

namespace VexaEngine::Space {

class FollowObject : public engine::Component {
public:
    engine::Ref<engine::SceneObject> source;
    /// Offset from the source in the source's frame.
    engine::Vector2 offset;
    /// Toggles `isActive` when the component starts, so a follower saved inactive starts following.
    bool activeOnStart = true;
    bool isActive = false;

    /// The label of the toggle: "DeActive" while following, "Active" otherwise.
    std::string activeString() const { return isActive ? "DeActive" : "Active"; }
    /// The object's own angle about z, in degrees.
    float currentRotation() const;
    void active() { isActive = !isActive; }

protected:
    void start() override;
    void lateUpdate() override;

private:
    engine::Vector3 lastOwn_, lastSource_;
};

}  // namespace VexaEngine::Space
