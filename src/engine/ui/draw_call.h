// The UI's draw calls: runs of consecutive widgets (in drawing order) that share a texture and material.
// Each owns a material instance with its own render queue, consecutive from 3000 in drawing order; before
// it draws, every widget in it hears its render notification with that material, so shader parameters and
// the queues of models placed between widgets follow the UI. A call's material begins as a copy of its
// widgets' material (their shader and named parameters), else of the UI's default.
#pragma once
#include <memory>
#include <vector>

#include "engine/render/material.h"

namespace engine {

class UIWidget;

class UIDrawCall {
public:
    /// The shader of the tier frames around item slots: "_TierColor" (colour) tints the frame, "_Glow"
    /// (0..1) lays "_GlowColor" (white when unset) over its shape at that strength.
    static constexpr const char* TierFrameShader = "UI/TierFrame";

    UIDrawCall();
    /// Makes the call's material a fresh copy of `base` (the default when null), keeping its queue.
    void startFrom(const Material* base);
    /// The call's own material; widgets' notifications write into it.
    Material& dynamicMaterial() { return *material_; }
    const std::shared_ptr<Material>& dynamicMaterialPtr() const { return material_; }
    int renderQueue() const { return material_->renderQueue(); }
    const Texture* texture = nullptr;
    const Material* baseMaterial = nullptr;
    std::vector<UIWidget*> widgets;

private:
    std::shared_ptr<Material> material_;
};

/// Splits widgets in drawing order into draw calls, reusing `calls` (their materials keep what the
/// notifications wrote). `textures[i]` and `materials[i]` are those of `widgets[i]`.
void buildDrawCalls(const std::vector<UIWidget*>& widgets, const std::vector<const Texture*>& textures,
                    const std::vector<const Material*>& materials,
                    std::vector<std::unique_ptr<UIDrawCall>>& calls);

}  // namespace engine
