/*
 * Keeps renderers, widgets and panels in step with the draw order of a UI target. The queue
 * modifier listens to its target widget's render notification and copies the reported queue, plus
 * an offset, into a list of materials or into the renderers below it. Until a pass has found
 * something to order, update() keeps trying with the queue of the widget's current draw call. The
 * two smaller components write one sorting order to a subtree, or hold a depth at a fixed distance
 * from a target's.
 */
#include "presentation/render/render_order.h"

#include "engine/ui/draw_call.h"

namespace VexaEngine::Space {

int RenderQueueModifier::offsetOf(RenderType type) {
    switch (type) {
        case RenderType::FRONT:
            return 1;
        case RenderType::BACK:
            return -1;
        case RenderType::SAME:
            return 0;
    }
    // Reached by a value outside the enum, which then counts as SAME.
    return 0;
}

void RenderQueueModifier::findRenderers() {
    _renderers.clear();
    for (auto* r : getComponentsInChildren<engine::Renderer>(true)) _renderers.emplace_back(*r);
    renderersFound = true;
}

bool RenderQueueModifier::passes(const engine::Renderer& r) const {
    return isIncludeChild || &r.sceneObject() == &sceneObject();
}

void RenderQueueModifier::subscribe(engine::UIWidget& w) {
    unsubscribe();
    // The callback tests its Ref first, so a notification that arrives after the modifier is gone
    // does nothing.
    engine::Ref<RenderQueueModifier> self(*this);
    subscription_ = w.addOnRender([self](engine::Material& m) {
        if (self) self->resort(m);
    });
    subscribedTo_ = &w;
}

// The token goes back to the widget that issued it, which may no longer be m_target. Both fields
// are cleared, so a second call does nothing.
void RenderQueueModifier::unsubscribe() {
    if (subscribedTo_ && subscription_) subscribedTo_->removeOnRender(subscription_);
    subscribedTo_ = nullptr;
    subscription_ = 0;
}

void RenderQueueModifier::onEnable() {
    _lastQueue = 0;
    updateAtleatOne = false;
    refreshRender();
    if (m_target) subscribe(*m_target);
}

// Searches again even if onEnable() already did, to pick up renderers added in between; the
// cleared flag makes the next update() refresh them.
void RenderQueueModifier::start() {
    findRenderers();
    updateAtleatOne = false;
}

// refreshRender() leaves the flag false while the widget has no draw call, so the attempt repeats
// every frame until one exists.
void RenderQueueModifier::update() {
    if (!updateAtleatOne) refreshRender();
}

void RenderQueueModifier::onDisable() {
    unsubscribe();
}

void RenderQueueModifier::setTarget(engine::UIWidget* pTarget) {
    updateAtleatOne = false;
    // Bound to a new widget, the modifier stops following the old one: a re-bound model would otherwise
    // hear two draw calls and jump between their queues.
    if (pTarget && pTarget != m_target.get() && isActiveAndEnabled()) subscribe(*pTarget);
    m_target = pTarget;
    if (!pTarget) unsubscribe();
}

void RenderQueueModifier::resort(engine::Material& mat) {
    updateAtleatOne = true;
    // With runOnUpdateObjectRender off, the first notification is applied and later ones stop
    // here.
    if (!runOnUpdateObjectRender && index != 0) return;
    ++index;
    // A draw call at queue 3000 with type FRONT gives 3001; a listed material with delta 2 then
    // gets 3003.
    int q = mat.renderQueue() + offsetOf(m_type);
    if (q == _lastQueue) return;
    _lastQueue = q;
    if (!mats.empty()) {
        for (auto& m : mats)
            if (m.mat) m.mat->setRenderQueue(q + m.delta);
        return;
    }
    if (!renderersFound) return;
    for (auto& r : _renderers) {
        if (!r || !passes(*r)) continue;
        if (!sharedMat) {
            r->material().setRenderQueue(q);
        } else if (dynamic_cast<engine::SpriteRenderer*>(r.get())) {
            // A sprite that has no material of its own is skipped, because a write would reach
            // beyond this object or create a material for it.
            if (r->hasOwnMaterial()) r->material().setRenderQueue(q);
        } else if (auto shared = r->sharedMaterial();
                   shared && shared != engine::Material::defaultMaterial()) {
            shared->setRenderQueue(q);
        }
    }
}

void RenderQueueModifier::refreshRender() {
    if (!m_target) return;
    if (!renderersFound) findRenderers();
    engine::UIDrawCall* call = m_target->drawCall();
    if (!call) return;
    if (mats.empty()) {
        for (auto& r : _renderers) {
            if (!r || !passes(*r)) continue;
            updateAtleatOne = true;
            if (!sharedMat) continue;
            if (auto shared = r->sharedMaterial(); shared && shared != engine::Material::defaultMaterial())
                shared->setRenderQueue(call->renderQueue());
        }
    } else {
        updateAtleatOne = true;
        for (auto& m : mats)
            if (m.mat) m.mat->setRenderQueue(call->renderQueue() + m.delta);
    }
}

void RenderOrderModifier::apply() {
    renderParticle.clear();
    for (auto* r : getComponentsInChildren<engine::Renderer>()) {
        renderParticle.emplace_back(*r);
        r->sortingOrder = orderLayer;
    }
}

void DepthControll::awake() {
    if (auto* w = getComponent<engine::UIWidget>()) _rect = w;
    if (auto* p = getComponent<engine::UIPanel>()) _panel = p;
}

// Widget and panel are handled apart: a pair with either side missing is skipped.
void DepthControll::follow() {
    if (_targetIntial && _rect) _rect->setDepth(snap + _targetIntial->depth());
    if (_targetPanel && _panel) _panel->setDepth(snap + _targetPanel->depth());
}

// A single write: while onUpdate is on and _targetIntial is set, the next follow() replaces it.
void DepthControll::setDepthUp(engine::UIWidget& target) {
    if (_rect) _rect->setDepth(target.depth() + 1);
}

void DepthControll::setDepthDown(engine::UIWidget& target) {
    if (_rect) _rect->setDepth(target.depth() - 1);
}

}  // namespace VexaEngine::Space
