/*
 * Shows progress either as a row of objects switched on up to a count, or as one sprite whose cut
 * is set by numbers on a material. The sprite bar gets a material of its own in awake(); the fill,
 * type and mid-point setters write there and also keep the value in a field, so what was set
 * earlier waits until awake() sends it. After that update() compares the sprite's name with the
 * one last drawn and, when they differ, updateSkin() hands over the texture and resizes the child.
 */
#include "presentation/ui/progress.h"

#include "engine/render/renderer.h"
#include "engine/resources/resources.h"
#include "engine/ui/quad_renderer.h"
#include "engine/ui/sprite_2d.h"
#include "presentation/actions/root_motion_controller.h"
#include "presentation/actions/value_actions.h"

namespace VexaEngine::Space {

void ProgressBarInt::setProcessInt(int pProcess) {
    Value = pProcess;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        engine::SceneObject* e = elements[i].get();
        if (!e) continue;
        // The index is cast to int so that a negative count stays negative and hides every
        // segment; a count above the size shows them all. With 5 segments and a count of 3,
        // indices 0 to 2 show.
        if (static_cast<int>(i) < pProcess) {
            if (!e->activeSelf()) {
                e->transform().setLocalScale({3, 3, 3});
                // An action left from an earlier pop could still be driving the scale, so it is
                // stopped before the new one starts.
                RootMotionController::stopAllAction(e);
                RootMotionController::runAction(e, {VexaCustomAction::VexaScale::to({1, 1, 1}, 0.3f, true)});
            }
            e->setActive(true);
        } else {
            e->setActive(false);
        }
    }
}

// The unique_ptr cache rules out a default copy. The cache and the last drawn name stay at their
// defaults, so a copy builds its own skin.
ProgressController::ProgressController(const ProgressController& o)
    : TimeControlBehavior(o),
      _Sprite(o._Sprite),
      _childProgress(o._childProgress),
      _typeProgress(o._typeProgress),
      _percentage(o._percentage),
      _midPoint(o._midPoint),
      _anchorPoint(o._anchorPoint),
      _side(o._side) {}

engine::Material* ProgressController::material() const {
    if (!_childProgress) return nullptr;
    auto* r = _childProgress->getComponent<engine::Renderer>();
    if (!r) return nullptr;
    auto shared = r->sharedMaterial();
    // The default material is everyone's: only a material of the bar's own is written.
    if (!shared || shared == engine::Material::defaultMaterial()) return nullptr;
    return shared.get();
}

void ProgressController::awake() {
    _cacheTexture = std::make_unique<CacheTexture2D>();
    if (_childProgress)
        if (auto* r = _childProgress->getComponent<engine::Renderer>())
            r->setSharedMaterial(std::make_shared<engine::Material>(engine::QuadRenderer::CroppedShader));
    // What was set before the material existed reaches it now.
    Percentage(_percentage);
    TypeCut(_typeProgress);
    MidPoint(_midPoint);
}

void ProgressController::update() {
    if (_Sprite && _Sprite->name() != _currentSprite) {
        _currentSprite = _Sprite->name();
        updateSkin();
    }
}

void ProgressController::Percentage(float value) {
    if (auto* m = material()) m->setFloat("_FillAmount", value);
    _percentage = value;
}

void ProgressController::TypeCut(TypeProgress value) {
    if (auto* m = material()) m->setFloat("_TypeFill", static_cast<float>(static_cast<int>(value)));
    _typeProgress = value;
}

void ProgressController::MidPoint(engine::Vector2 value) {
    auto snap = [](float v) { return v == 0 || v == 1 ? v : 0.5f; };
    value = {snap(value.x), snap(value.y)};
    if (auto* m = material()) m->setVector("_MidPoint", {value.x, value.y, 0, 0});
    _midPoint = value;
}

void ProgressController::AnchorPoint(engine::Vector2 value) {
    if (_childProgress) {
        engine::Transform& t = _childProgress->transform();
        engine::Vector3 s = t.localScale(), p = t.localPosition();
        // With scale (200, 40) and anchor (0, 0.5) the child moves to (100, 0); its depth is kept.
        t.setLocalPosition({(0.5f - value.x) * s.x, (0.5f - value.y) * s.y, p.z});
    }
    _anchorPoint = value;
}

void ProgressController::updateSkin() {
    if (!_Sprite || !_childProgress) return;
    std::shared_ptr<engine::Texture> texture = _Sprite->texture();
    if (!texture) return;
    engine::Rect r = _Sprite->rect();
    // A sprite that fills its texture uses it directly; one from an atlas gets a copy of just its
    // rectangle. With the rectangle at (128, 0), pixel (5, 2) of the copy comes from (133, 2).
    if (static_cast<int>(r.width) != texture->width() || static_cast<int>(r.height) != texture->height()) {
        std::shared_ptr<engine::Texture> copy =
            _cacheTexture ? _cacheTexture->find(_Sprite->name()) : nullptr;
        if (!copy) {
            const int w = static_cast<int>(r.width), h = static_cast<int>(r.height);
            copy = std::make_shared<engine::Texture>(w, h, _Sprite->name());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    copy->setPixel(x, y,
                                   texture->getPixel(static_cast<int>(r.x) + x, static_cast<int>(r.y) + y));
            copy->apply();
            if (_cacheTexture) _cacheTexture->add(copy);
        }
        texture = copy;
    }
    if (auto* m = material()) m->setMainTexture(texture);
    engine::Vector2 size = _Sprite->size();
    _childProgress->transform().setLocalScale({size.x, size.y, 1});
}

void ProgressController::setUpInfo(const std::string& pStrSprite, TypeProgress pType) {
    // Only the reference changes here; the texture follows when update() sees a new name.
    _Sprite = engine::loadUiSprite(pStrSprite);
    TypeCut(pType);
}

ProgressController* ProgressController::create(const std::string& pPathSprite) {
    auto* c = engine::Resources::load<ProgressController>(TemplatePath);
    if (!c) return nullptr;
    c->setUpInfo(pPathSprite, TypeProgress::Horizontal);
    return c;
}

}  // namespace VexaEngine::Space
