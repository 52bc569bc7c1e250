/*
 * Starting a jump stores the arc and raises a flag; each frame then advances a clamped clock and
 * places the object until it lands.
 */
#include "level/jump_action.h"

#include <algorithm>
#include <cmath>

#include "core/math_extends.h"
#include "engine/runtime/runtime.h"

namespace VexaEngine::Space {

void JumpAction::startJump(engine::Vector3 pStart, engine::Vector3 end, float pHeight, float t) {
    startPos = pStart;
    endPos = end;
    time = t;
    // From y 2 to y 5 with `pHeight` 1 this stores 3 + 1 = 4.
    height = std::fabs(pStart.y - end.y) + pHeight;
    currentTime = 0;
    start = true;
}

engine::Vector3 JumpAction::SampleParabola(engine::Vector3 start, engine::Vector3 end, float height,
                                           float t) {
    return MathExtends::paraboldDraw(start, end, height, t);
}

void JumpAction::update() {
    if (!start) return;
    currentTime = std::min(currentTime + engine::Time::deltaTime(), time);
    // A jump without a positive time lands at once.
    float t = time > 0 ? currentTime / time : 1;
    transform().setPosition(SampleParabola(startPos, endPos, height, t));
    if (time > 0 && currentTime < time) return;
    // Cleared before the hook runs, so a listener can start the next jump from it.
    start = false;
    onComplete.invoke();
}

// Disabling abandons the jump without calling `onComplete`.
void JumpAction::onDisable() {
    start = false;
}

}  // namespace VexaEngine::Space
