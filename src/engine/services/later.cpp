#include "engine/services/later.h"

#include <algorithm>
#include <memory>

#include "engine/runtime/runtime.h"

namespace engine::detail {

bool runAfterFrames(int frames, std::function<void()> fn) {
    Runtime* runtime = Runtime::instance();
    if (!runtime || !fn) return false;
    // By frame number, not by calls: a hook added inside this frame's hooks would otherwise run this frame.
    const std::int64_t due = runtime->frameCount() + std::max(1, frames);
    auto id = std::make_shared<int>(0);
    *id = runtime->addHook(FramePhase::AfterUpdate, [runtime, due, id, fn = std::move(fn)] {
        if (runtime->frameCount() < due) return;
        runtime->removeHook(*id);
        fn();
    });
    return true;
}

}  // namespace engine::detail
