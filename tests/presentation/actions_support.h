// A real runtime with one object carrying an action runner, stepped by hand.
#pragma once
#include "engine/object/scene_object.h"
#include "presentation/actions/root_motion_controller.h"
#include "support/world.h"

namespace actions_testing {

struct Stage {
    engine::testing::World world;
    engine::SceneObject& object = engine::SceneObject::create("Mover");
    RootMotionController& runner = object.addComponent<RootMotionController>();

    /// Frames of any length are taken whole (the runtime cuts frames past a third of a second by default).
    Stage() { world.runtime().setMaximumDeltaTime(10); }

    /// Runs the action on the runner and counts its end callbacks in `ends`.
    template <class A>
    A& run(std::shared_ptr<A> action, int* ends = nullptr) {
        if (ends) action->_endMove += [ends] { ++*ends; };
        runner.runAction({action});
        return *action;
    }
    void step(float dt, int frames = 1) { world.step(dt, frames); }
};

}  // namespace actions_testing
