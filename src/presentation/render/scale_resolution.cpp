/*
 * Adapts layout, sprites, camera and anchored objects to the window's size. UI subtrees get one
 * uniform scale at start, provided a ScaleConfig exists and is enabled. The camera is widened once
 * on creation. Repositioned objects work in two phases: outside play their offset from a pivot is
 * recorded as a fraction of the reference resolution, and later that fraction is applied to the
 * real screen whenever its size changes.
 */
#include "presentation/render/scale_resolution.h"

#include <algorithm>

#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/util/log.h"

namespace VexaEngine::Space {

using engine::Vector2;

namespace {
// Without a runtime instance this is false, so the callers take their not-playing branch.
bool playing() {
    return engine::Runtime::instance() && engine::Runtime::get().isPlaying();
}
Vector2 screenPixels() {
    return {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}
}  // namespace

float fitScale(Vector2 window, Vector2 reference, bool byAspect) {
    // A zero reference or a window not yet sized would give an infinite or empty scale: keep the layout.
    if (reference.x <= 0 || reference.y <= 0 || window.x <= 0 || window.y <= 0) return 0;
    float sw = window.x / reference.x, sh = window.y / reference.y;
    // Comparing aspects also ends at the smaller ratio: for a 1080 × 2400 window and a 1080 × 1920
    // reference, sw is 1 and sh 1.25, and both paths give 1.
    if (byAspect) return reference.x / reference.y > window.x / window.y ? sw : sh;
    return std::min(sw, sh);
}

void ScaleResolution::start() {
    ScaleConfig* c = ScaleConfig::Instance();
    if (!c || !c->isEnable) return;
    engine::UIPanel* p = panel.get();
    if (!p) return;
    float s = fitScale(p->windowSize(), defaultResolution, c->isContraint);
    if (s <= 0) return;
    transform().setLocalScale({s, s, 1});
}

void ScaleSprite::scaleNow() {
    for (auto* r : getComponentsInChildren<engine::SpriteRenderer>()) {
        engine::Bounds b = r->bounds();
        float bw = b.size().x, bh = b.size().y;
        // A sprite without a picture has no size to stretch from.
        if (bw <= 0 || bh <= 0) continue;
        r->transform().setLocalScale({resolution.x / bw, resolution.y / bh, 1});
    }
}

float ScaleColliderCamera::orthographicSizeFor(Vector2 window, float current) {
    if (window.x <= 0) return current;
    // Keeps the visible width at 10.8 units: a 1080 × 2400 window gives 5.4 × 2.22 = 12, half the
    // visible height. At exactly 16:9 the current size stays.
    return window.y / window.x > 16.0f / 9.0f ? 5.4f * window.y / window.x : current;
}

void ScaleColliderCamera::awake() {
    Vector2 window = screenPixels();
    // The UI root's window size wins over the raw screen size when a root exists.
    if (auto* root = engine::UIRoot::all().empty() ? nullptr : engine::UIRoot::all().front())
        window = root->windowSize();
    if (_cam) _cam->orthographicSize = orthographicSizeFor(window, _cam->orthographicSize);
    if (_cam && _collider) _collider->setSize({10.8f, 19.2f});
}

void ScaleColliderCamera::update() {
    if (!playing() && _cam && _collider) _collider->setSize({10.8f, 19.2f});
}

void RepositionByScreen::update() {
    if (!playing() && updatePos && transformPivot && defaultResolution.x != 0 && defaultResolution.y != 0) {
        engine::Vector3 p = transform().position(), q = transformPivot->transform().position();
        // An object 108 units right of the pivot is stored as 0.1 for a width of 1080; on a screen
        // 1440 wide executePos() puts it 144 units away.
        currentPercentPos = {(p.x - q.x) / defaultResolution.x, (p.y - q.y) / defaultResolution.y};
    }
    Vector2 screen = screenPixels();
    // currentResolution starts at zero, so the first update with updatePos off places the object.
    if (!(screen == currentResolution) && !updatePos) {
        currentResolution = screen;
        executePos();
    }
}

void RepositionByScreen::executePos() {
    if (updatePos || !transformPivot) return;
    Vector2 s = screenPixels();
    engine::Vector3 q = transformPivot->transform().position();
    transform().setPosition({currentPercentPos.x * s.x + q.x, currentPercentPos.y * s.y + q.y, 0});
}

}  // namespace VexaEngine::Space
