// Flies its object along a parabola between two points over a given time, by the engine's frame time.
#pragma once
#include "engine/object/event_hook.h"
#include "engine/object/scene_object.h"

namespace VexaEngine::Space {

class JumpAction : public engine::Component {
public:
    /// A jump is under way.
    bool start = false;
    engine::Vector3 startPos;
    engine::Vector3 endPos;
    /// Seconds the jump lasts.
    float time = 0;
    /// The arc's height over the higher end.
    float height = 0;
    engine::EventHook<> onComplete;
    float currentTime = 0;

    /// Jumps from `pStart` to `end`, `height` above the higher of the two, in `t` seconds.
    void startJump(engine::Vector3 pStart, engine::Vector3 end, float height, float t);
    /// The point at `t` (0..1) of the arc from start to end that rises `height` at its middle; a jump
    /// straight up or down runs along the line.
    static engine::Vector3 SampleParabola(engine::Vector3 start, engine::Vector3 end, float height, float t);

protected:
    void update() override;
    void onDisable() override;
};

}  // namespace VexaEngine::Space
