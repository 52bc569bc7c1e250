/*
 * Scrolls backgrounds by wrapping their pieces inside a band. ParallaxBackGround measures a band
 * per tagged layer, then moves one percentage per layer and derives each piece's height from it.
 * VexaParallax instead spaces its elements evenly and rolls them through a speed-up, a stretch at
 * top speed and a curve-driven stop. The smaller components restack a map piece above its
 * siblings, push a scroll view along and keep a line between two anchors.
 */
#include "presentation/render/parallax_background.h"

#include <cmath>

#include "engine/render/lines.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/widget.h"
#include "level/level_manger.h"

namespace VexaEngine::Space {

using engine::SceneObject;

namespace {
// A sprite's bounds win over a widget's, whose height is scaled by its own local scale only; with
// neither, the height is zero.
float pieceHeight(const SceneObject& o) {
    if (auto* r = o.getComponent<engine::SpriteRenderer>()) return r->bounds().size().y;
    if (auto* w = o.getComponent<engine::UIWidget>())
        return w->localBounds().size().y * o.transform().localScale().y;
    return 0;
}
}  // namespace

// A piece's place in the band is its own fraction plus the layer's shared percentage, so one
// number moves the whole layer while x and z stay untouched.
void ParrallaxInfo::updateElementPos() {
    for (auto& [piece, fraction] : transformRelative) {
        if (!piece) continue;
        float p = fraction + currentPercent;
        if (p > 1)
            p -= std::floor(p);
        else if (p < 0)
            p += 1;
        engine::Vector3 at = piece->transform().localPosition();
        piece->transform().setLocalPosition({at.x, minY + p * allViewSize, at.z});
    }
}

void ParallaxBackGround::awake() {
    setupLayers();
}

void ParallaxBackGround::start() {
    for (auto& info : infos)
        if (info.transformRelative.empty()) {
            // One empty layer causes all layers to be gathered and measured again; pieces already
            // listed are not added twice.
            setupLayers();
            return;
        }
}

void ParallaxBackGround::setupLayers() {
    for (auto& info : infos) {
        for (const auto& child : sceneObject().children()) {
            if (!child->compareTag(info.tag)) continue;
            bool known = false;
            for (auto& [piece, f] : info.transformRelative) known = known || piece.get() == child.get();
            if (!known) info.transformRelative.emplace_back(engine::Ref<SceneObject>(*child), 0.0f);
        }
    }
    for (auto& info : infos) {
        float top = 0, bottom = 0;
        bool first = true;
        for (auto& [piece, f] : info.transformRelative) {
            if (!piece) continue;
            float y = piece->transform().localPosition().y, h = pieceHeight(*piece);
            if (first) {
                bottom = y - h / 2;
                top = y + h / 2;
                first = false;
            }
            if (top < y + h / 2) top = y + h / 2;
            if (y - h / 2 < bottom) bottom = y - h / 2;
        }
        float s = top - bottom;
        // A layer without height (no pieces, or pieces without a picture) has no band to scroll in.
        if (s <= 0) {
            info.allViewSize = 0;
            info.currentSpeedPercent = 0;
            continue;
        }
        for (auto& [piece, f] : info.transformRelative)
            if (piece) f = piece->transform().localPosition().y / s;
        // Speed becomes a share of the band per second: 4 over a band of 20 gives 0.2, a full pass
        // in 5 seconds.
        info.currentSpeedPercent = info.Speed / s;
        // Starting at -bottom / s reproduces the present layout. Pieces 10 high at y 0 and 10 give
        // bottom -5 and s 20; fractions 0 and 0.5 plus 0.25 are placed at 0 and 10 again.
        info.currentPercent = -bottom / s;
        info.allViewSize = s;
        info.minY = bottom;
        info.maxY = top;
    }
}

void ParallaxBackGround::update() {
    float dt = time()->deltaTime();
    for (auto& info : infos) {
        if (info.allViewSize <= 0) continue;
        // Subtracting makes a positive Speed move the pieces down.
        info.currentPercent -= info.currentSpeedPercent * dt;
        // A long frame (a hitch, a big time scale) may step more than a whole band: wrap it fully.
        if (info.currentPercent < 0 || info.currentPercent > 1)
            info.currentPercent -= std::floor(info.currentPercent);
        info.updateElementPos();
    }
}

void VexaParallaxElement::startMove() {
    _onStartMove.invoke();
    onStartMove();
}

void VexaParallaxElement::outSide() {
    _onOutSide.invoke();
    onOutSide();
}

void VexaParallax::awake() {
    // Worked out once here, so later changes to the speeds or the duration do not alter the ramp.
    accel = durationToMaxSpeed != 0 ? (maxSpeed - startSpeed) / durationToMaxSpeed : 0;
    cacheElement();
    // The ring is already built when these listeners run.
    onInitComplete.invoke();
}

void VexaParallax::start() {
    totalRollStop = static_cast<float>(countRoll);
}

void VexaParallax::cacheElement() {
    elements.clear();
    // Active by their own flags below the ring: the ring may be waking up as its object is activated,
    // before its children count as active in the hierarchy.
    for (auto* e : getComponentsInChildren<VexaParallaxElement>(true)) {
        bool active = true;
        for (const engine::Transform* t = &e->transform(); t && t != &transform(); t = t->parent())
            active = active && t->sceneObject().activeSelf();
        if (active) elements.emplace_back(*e);
    }
    if (elements.empty()) return;
    resortElement();
    if (side != ParallaxSide::VERTICAL || totalSize == 0) return;
    for (auto& e : elements) {
        // Maps the centred position to a share of the ring. Three elements spaced 10 apart sit at
        // -10, 0 and 10 in a total of 30, giving 1/6, 1/2 and 5/6; update reverses this with (p -
        // 0.5) * totalSize.
        e->offsetElement = e->transform().localPosition().y / totalSize + 0.5f;
        e->oldOffset = e->offsetElement;
    }
}

void VexaParallax::resortElement() {
    totalSize = std::fabs(distance) * static_cast<float>(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        auto& e = elements[i];
        if (!e) continue;
        engine::Vector3 at = e->transform().localPosition();
        e->transform().setLocalPosition(
            {0, -totalSize / 2 + distance / 2 + static_cast<float>(i) * distance, at.z});
        e->index = static_cast<int>(i);
        e->parrent = this;
    }
}

// scroll is not reset, so a new roll continues from where the ring stands. totalRollStop must be,
// because the previous stop added a fraction to it.
void VexaParallax::startRoll() {
    isStop = false;
    rolling = true;
    currentTime = currentTimeStop = currentTimeAtMax = 0;
    startRollStop = 0;
    totalRollStop = static_cast<float>(countRoll);
}

void VexaParallax::update() {
    if (!rolling) return;
    float dt = engine::Time::deltaTime();
    if (!isStop) {
        currentTime += dt;
        float v = maxSpeed;
        bool atTop = true;
        if (maxSpeed != startSpeed && durationToMaxSpeed > 0 && currentTime <= durationToMaxSpeed) {
            // From 0 to 2 over 4 seconds accel is 0.5, so after 1 second the speed is 0.5.
            v = startSpeed + currentTime * accel;
            atTop = false;
        }
        scroll += v * dt;
        if (atTop) {
            if (currentTimeAtMax < durationAtMaxSpeed) currentTimeAtMax += dt;
            if (currentTimeAtMax >= durationAtMaxSpeed && !isForever) {
                float s = scroll;
                if (s < 0) s += std::fabs(std::trunc(s)) + 1;
                if (s > 1) s -= std::trunc(s);
                isStop = true;
                startRollStop = s;
                // Tops up the stopping distance so that the roll ends on a whole turn, with every
                // element back at its own offset, given a whole countRoll and a curve ending at 1.
                // Forward from 0.25 with countRoll 2, the distance is 2.75 and the end 3; backward
                // it is 2.25 and the end -2.
                totalRollStop += v * dt < 0 ? s : 1 - s;
            }
        }
    } else {
        currentTimeStop += dt;
        // A zero stopping time ends the roll at once rather than dividing by zero.
        float t = timeStop > 0 ? currentTimeStop / timeStop : 1;
        if (t >= 1) {
            // Lowered before the listeners run; this call still goes on to place the elements for
            // t = 1.
            rolling = false;
            callBackStop.invoke();
            t = 1;
        }
        float sign = maxSpeed < 0 ? -1.0f : (maxSpeed > 0 ? 1.0f : 0.0f);
        scroll = totalRollStop * curveStop.evaluate(t) * sign + startRollStop;
    }
    // Brings scroll back into 0 to 1: -1.3 gains 2 and becomes 0.7, while 2.25 loses 2 and becomes
    // 0.25.
    if (scroll < 0) scroll += std::fabs(std::trunc(scroll)) + 1;
    if (scroll > 1) scroll -= std::trunc(scroll);
    if (side != ParallaxSide::VERTICAL) return;
    for (auto& e : elements) {
        if (!e) continue;
        float sum = e->offsetElement + scroll;
        float p = sum - std::trunc(sum);
        // A jump of half the ring or more is taken as a wrap: from 0.98 to 0.02 the difference is
        // 0.96. An element last seen at its starting offset does not report one.
        if (std::fabs(p - e->oldOffset) >= 0.5f && e->oldOffset != e->offsetElement) e->outSide();
        e->oldOffset = p;
        engine::Vector3 at = e->transform().localPosition();
        e->transform().setLocalPosition({at.x, (p - 0.5f) * totalSize, at.z});
    }
}

void MapTutorial::update() {
    LevelManger* level = LevelManger::InstanceRaw();
    if (!level || !level->isMovingMap()) return;
    engine::Transform& t = transform();
    if (t.localPosition().y > posRespawn)
        t.setLocalPosition(t.localPosition() + posSpeed * engine::Time::deltaTime());
    if (t.localPosition().y <= posRespawn) isRepawn = true;
}

// Restacking waits until after update, so the highest sibling is picked from positions already
// moved. With the highest at y 30 and 10 high, this piece goes to 40. Without a parent the request
// is dropped, and update raises it again while the map moves and the piece is still low.
void MapTutorial::lateUpdate() {
    if (!isRepawn) return;
    isRepawn = false;
    SceneObject* parent = parrentParralax.get();
    if (!parent) return;
    const engine::Transform* highest = nullptr;
    for (std::size_t i = 0; i < parent->transform().childCount(); ++i) {
        const engine::Transform* child = parent->transform().child(i);
        if (!highest || child->position().y > highest->position().y) highest = child;
    }
    if (!highest) return;
    transform().setPosition(highest->position() + engine::Vector3{0, pieceHeight(highest->sceneObject()), 0});
}

void ParallaxAutoRun::update() {
    if (mPressed || !scrollView) return;
    // Along the view's free axis: down the content for a vertical view, across for a horizontal one.
    const bool vertical = scrollView->movement == engine::UIScrollView::Movement::Vertical;
    // delta is a step per update, not per second, and any movement other than Vertical runs along
    // x.
    scrollView->moveRelative(vertical ? engine::Vector3{0, delta, 0} : engine::Vector3{delta, 0, 0});
}

void LineAnchors::follow() {
    if (!anchor1 || !anchor2 || !lineRender) return;
    // A line with more than two points keeps its count; only the first two are moved.
    if (lineRender->positionCount() < 2) lineRender->setPositionCount(2);
    lineRender->setPosition(0, anchor1->transform().position());
    lineRender->setPosition(1, anchor2->transform().position());
}

}  // namespace VexaEngine::Space
