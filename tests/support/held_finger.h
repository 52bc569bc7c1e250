// A finger held down through the real input path (injected as a player's touch) while the helper lives.
#pragma once
#include "engine/input/input.h"

namespace engine::testing {

/// Puts a finger down at `at` (screen pixels, origin bottom left) and lifts it when destroyed. It goes down
/// at the start of the next frame, as any injected touch; its own id keeps it apart from the taps a test
/// makes with others.
class HeldFinger {
public:
    static constexpr int DefaultId = 9;

    explicit HeldFinger(Vector2 at, int fingerId = DefaultId) : id_(fingerId) { Input::touchDown(id_, at); }
    ~HeldFinger() { Input::touchUp(id_); }
    HeldFinger(const HeldFinger&) = delete;
    HeldFinger& operator=(const HeldFinger&) = delete;

private:
    int id_;
};

}  // namespace engine::testing
