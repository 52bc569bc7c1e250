// The UI's drawing pass: after the cameras, every enabled root's panels and widgets are drawn in depth
// order. Anchors that follow their targets every frame are brought up to date on the way.
#pragma once
#include <vector>

#include "engine/render/graphics.h"
#include "engine/ui/widget.h"

namespace engine {

class UISystem : public RuntimeModule {
public:
    /// Drawing order of the UI among the graphics' overlay passes.
    static constexpr int OverlayOrder = 100;

    explicit UISystem(Runtime& runtime);
    ~UISystem() override;

    /// The UI of the running runtime, made on first use.
    static UISystem& get();
    /// Makes sure the UI draws into the current graphics; roots call it when enabled and every frame.
    void connect();
    /// The widgets drawn in the last frame, in drawing order.
    const std::vector<Ref<UIWidget>>& drawOrder() const { return drawOrder_; }

private:
    void draw(Graphics& graphics);

    std::uint64_t graphicsSerial_ = 0;
    int overlay_ = 0;
    std::vector<Ref<UIWidget>> drawOrder_;
};

}  // namespace engine
