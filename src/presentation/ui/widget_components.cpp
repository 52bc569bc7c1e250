/*
 * Looks up a picture frame by number and a texture or shader parameter by name, where a miss
 * leaves the picture and the stored values as they were.
 */
#include "presentation/ui/widget_components.h"

#include "engine/render/renderer.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_2d.h"

namespace VexaEngine::Space {

void VexaFrameCache::setFrameIndex(int index) {
    _nIndexNow = index;
    if (index < 0 || index >= static_cast<int>(_frameCache.size())) return;
    const auto& frame = _frameCache[static_cast<std::size_t>(index)];
    if (auto* s = getComponent<engine::UI2DSprite>()) s->sprite2D = frame;
    // The atlas sprite is chosen by name, which a null frame cannot supply, so it keeps its old
    // one; the other two targets take the null itself.
    if (auto* s = getComponent<engine::UISprite>(); s && frame) s->spriteName = frame->name();
    if (auto* r = getComponent<engine::SpriteRenderer>()) r->sprite = frame;
}

std::shared_ptr<engine::Texture> CacheTexture2D::find(const std::string& name) const {
    for (auto& t : _cacheTexture)
        if (t && t->name() == name) return t;
    return nullptr;
}

void CacheTexture2D::add(std::shared_ptr<engine::Texture> texture) {
    if (texture) _cacheTexture.push_back(std::move(texture));
}

void UiEditMaterial::setEffectAmount(const std::string& name, float effect) {
    for (auto& p : properties)
        if (p._nameProperty == name) p.effectAmount = effect;
}

}  // namespace VexaEngine::Space
