/*
 * Splits widgets into runs of equal texture and material, and reuses the call objects by position
 * so that their materials carry over between builds.
 */
#include "engine/ui/draw_call.h"

#include "engine/ui/widget.h"

namespace engine {

UIDrawCall::UIDrawCall() : material_(std::make_shared<Material>("UI/Default")) {}

void UIDrawCall::startFrom(const Material* base) {
    // Read before the material is replaced, since the copy brings the queue of `base`.
    const int queue = material_->renderQueue();
    material_ = base ? std::make_shared<Material>(*base) : std::make_shared<Material>("UI/Default");
    material_->setRenderQueue(queue);
    baseMaterial = base;
}

void buildDrawCalls(const std::vector<UIWidget*>& widgets, const std::vector<const Texture*>& textures,
                    const std::vector<const Material*>& materials,
                    std::vector<std::unique_ptr<UIDrawCall>>& calls) {
    std::size_t used = 0;
    UIDrawCall* current = nullptr;
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        // Merges neighbours alone: textures A, A, B, A give three calls, because joining the last
        // A to the first would draw it beneath B.
        if (!current || current->texture != textures[i] || current->baseMaterial != materials[i]) {
            if (used == calls.size()) calls.push_back(std::make_unique<UIDrawCall>());
            current = calls[used].get();
            current->widgets.clear();
            current->texture = textures[i];
            // The notifications' writes stay while the call keeps its material from frame to frame.
            if (current->baseMaterial != materials[i]) current->startFrom(materials[i]);
            // Set on reused calls too; the third run gets `TransparentQueue` + 2.
            current->dynamicMaterial().setRenderQueue(Material::TransparentQueue + static_cast<int>(used));
            ++used;
        }
        current->widgets.push_back(widgets[i]);
        widgets[i]->setDrawCall(current);
    }
    // Drops calls left over from a build with more runs.
    calls.resize(used);
}

}  // namespace engine
