// Deliveries the desktop services make "from the platform": always in a later frame, on the main thread,
// the way the phone's bridge calls back after the current frame has run.
#pragma once
#include <functional>

namespace engine::detail {

/// Runs `fn` after the updates of the frame `frames` (at least 1) after the current one. Dropped, never
/// run, when there is no runtime or the runtime goes first. Returns false when it was dropped at once.
bool runAfterFrames(int frames, std::function<void()> fn);

}  // namespace engine::detail
