/*
 * Turns finger input into motion of the main plane and keeps other planes in place around it. Two
 * input paths end in the same movement call, which clamps the plane to the play field: DragObject
 * chases a finger that came down on the plane, and ControlPad passes on the finger's own
 * displacement. Both let go as soon as no touch is reported. FollowerMainPlayer ignores input and
 * steers toward an offset from the current player.
 */
#include "combat/player_control.h"

#include <algorithm>
#include <cmath>

#include "combat/character.h"
#include "core/input_manager.h"
#include "engine/input/input.h"
#include "engine/physics/bounds.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/panel.h"
#include "engine/ui/widget.h"
#include "level/level_manger.h"
#include "level/orvelline_ulities.h"

namespace VexaEngine::Space {

bool onScreenControlChosen() {
    // Any non-zero value selects the on-screen control, not just 1.
    return engine::Prefs::getInt("Control", 1) != 0;
}

void DragObject::awake() {
    _collider2D = getComponent<engine::Collider>();
    rect = getComponent<engine::RectTransform>();
    // Disabling stops the component's own update; ControlPad still finds it through getComponent
    // and calls movement directly.
    if (onScreenControlChosen()) setEnabled(false);
}

void DragObject::update() {
    dragStep(false);
}

void DragObject::dragStep(bool landing) {
    InputManager* input = InputManager::InstanceRaw();
    LevelManger* level = LevelManger::InstanceRaw();
    const bool touch = input && input->isTouch();
    const bool newTouch = touch && (engine::Input::touchCount() > 0
                                        ? engine::Input::getTouch(0).phase == engine::TouchPhase::Began
                                        : engine::Input::getMouseButtonDown(0));
    // Losing the touch or leaving the match ends the drag, and the finger must come down on the
    // plane again to resume it.
    if (!touch || !level || !level->IsMatching()) {
        beganTouch = false;
        return;
    }
    const engine::Vector3 t3 = input->TouchPos();
    const engine::Vector2 t{t3.x, t3.y};
    engine::Vector2 p{transform().position().x, transform().position().y};
    if (beganTouch) {
        const float dt = engine::Time::deltaTime();
        const engine::Vector2 gap = t - p;
        // A step never goes past the finger: at a low frame rate Speed x dt exceeds 1 and the plane would
        // swing across the finger, and beyond 2 further each frame.
        const float share = std::min(Speed * dt, 1.0f);
        engine::Vector2 delta = gap * share;
        // Speed * dt is a share of the gap above but a distance here: with Speed 100 and dt 0.005
        // the share is 0.5, and a gap under 0.5 units is closed at once instead of being halved
        // frame after frame.
        if (landing && gap.magnitude() < Speed * dt) delta = gap;
        // movement is not virtual, so the cast picks the derived version, with its touch check, by
        // hand.
        if (auto* aot = dynamic_cast<DragObjectAOT*>(this))
            aot->movement(delta);
        else
            movement(delta);
        p = {transform().position().x, transform().position().y};
    }
    engine::RectTransform* r = rect.get();
    if (!r || beganTouch || !newTouch) return;
    engine::Rect area = r->rect();
    area.x = p.x - r->sizeDelta.x / 2;
    area.y = p.y - r->sizeDelta.y / 2;
    if (area.contains(t)) beganTouch = true;
}

void DragObject::movement(engine::Vector2 pDelta) {
    LevelManger* level = LevelManger::InstanceRaw();
    if (!level) return;
    const engine::Rect field = Tools::OrvellineUlities::Rect(level->mainPlayCamera.get(), 1);
    engine::Vector3 e;
    if (engine::Collider* c = _collider2D.get()) e = engine::worldBounds(*c).extents;
    const engine::Vector3 at = transform().position();
    float x = at.x + pDelta.x;
    // The collider's half size stays inside, not just the centre: with a right edge at 3 and a
    // half width of 0.5, a move to 3 stops at 2.5. The lower limits are checked last, so they win
    // if the collider is larger than the field.
    if (x + e.x > field.xMax()) x = field.xMax() - e.x;
    if (x - e.x < field.xMin()) x = field.xMin() + e.x;
    float y = at.y + pDelta.y;
    if (y + e.y > field.yMax()) y = field.yMax() - e.y;
    if (y - e.y < field.yMin()) y = field.yMin() + e.y;
    transform().setPosition({x, y, at.z});
}

void DragObjectAOT::movement(engine::Vector2 pDelta) {
    InputManager* input = InputManager::InstanceRaw();
    if (!input || !input->isTouch()) return;
    DragObject::movement(pDelta);
}

void DragObjectAOT::update() {
    // A companion copies its target's position and skips the finger; with the reference empty it
    // drags for itself.
    if (engine::SceneObject* target = mainTarget.get()) {
        transform().setPosition(target->transform().position());
        return;
    }
    dragStep(true);
}

bool ControlPad::under() const {
    // A pad among the HUD's widgets is hit where the widget shows on the screen.
    if (auto* widget = getComponent<engine::UIWidget>())
        if (engine::UIRoot* root = engine::UIRoot::find(transform())) {
            // This branch compares in screen space: the raw touch or mouse position against the
            // widget's centre, with its half size scaled by pixelScale.
            const engine::Vector2 screen = engine::Input::touchCount() > 0
                                               ? engine::Input::getTouch(0).position
                                               : engine::Input::mousePosition();
            const engine::Vector2 centre = root->worldToScreen(transform().position());
            const engine::Vector2 half{static_cast<float>(widget->width()) * 0.5f * root->pixelScale(),
                                       static_cast<float>(widget->height()) * 0.5f * root->pixelScale()};
            return std::abs(screen.x - centre.x) <= half.x && std::abs(screen.y - centre.y) <= half.y;
        }
    InputManager* input = InputManager::InstanceRaw();
    auto* r = getComponent<engine::RectTransform>();
    if (!input || !r) return false;
    const engine::Vector3 t3 = input->TouchPos();
    const engine::Vector3 at = transform().position();
    return r->rect().contains(engine::Vector2{t3.x, t3.y} - engine::Vector2{at.x, at.y});
}

void ControlPad::update() {
    InputManager* input = InputManager::InstanceRaw();
    LevelManger* level = LevelManger::InstanceRaw();
    const bool touch = input && input->isTouch();
    if (!touch) {
        held_ = false;
        return;
    }
    const engine::Vector3 t3 = input->TouchPos();
    const engine::Vector2 t{t3.x, t3.y};
    // The first frame of a hold just records the finger, as there is no earlier point to measure
    // from. The test repeats while the pad is not held, so a finger sliding onto it also takes
    // hold.
    if (!held_) {
        if (!under()) return;
        held_ = true;
        last_ = t;
        return;
    }
    const engine::Vector2 delta = t - last_;
    // Updated before the checks below, so finger motion made while no match runs is dropped
    // instead of arriving later as one jump.
    last_ = t;
    Character* main = level ? level->CurrentPlayer() : nullptr;
    if (!main || !level->IsMatching()) return;
    if (auto* drag = main->getComponent<DragObjectAOT>()) drag->movement(delta);
}

void FollowerMainPlayer::update() {
    LevelManger* level = LevelManger::InstanceRaw();
    if (!level) return;
    Character* main = level->CurrentPlayer();
    if (!main) return;
    const engine::Vector3 mp = main->transform().localPosition();
    const engine::Vector2 g = engine::Vector2{mp.x, mp.y} + offsetSupportPlane;
    const engine::Vector3 own = transform().localPosition();
    const engine::Vector2 p{own.x, own.y};
    const float dist = (g - p).magnitude();
    // The boost speed is set once and kept until arrival. With SpeedFollow 5 and MaxDuration 0.5,
    // a gap of 4 would take 0.8 s, so the plane flies at 4 / 0.5 = 8; a gap of 2 takes 0.4 s and
    // stays at 5.
    if (!isBooster) {
        pSpeedBooster = SpeedFollow;
        if (SpeedFollow > 0 && dist / SpeedFollow > MaxDuration) {
            isBooster = true;
            pSpeedBooster = dist / MaxDuration;
        }
    }
    const float step = engine::Time::deltaTime() * pSpeedBooster;
    // Also catches a distance of zero, which would divide by zero below.
    if (dist <= step) {
        isBooster = false;
        transform().setLocalPosition({g.x, g.y, 0});
        return;
    }
    const engine::Vector2 next = p + (g - p) * (step / dist);
    transform().setLocalPosition({next.x, next.y, 0});
}

}  // namespace VexaEngine::Space

#include "engine/physics/types.h"
#include "engine/reflect/reflect.h"

namespace VexaEngine::Space {
namespace {
// The lambda runs once during static initialisation; the constant exists to trigger it.
const bool registered = [] {
    using engine::reflect::define;
    // The parts of a plane template the drag reads: its body, collider and start rectangle.
    engine::registerPhysicsTypes();
    define<engine::RectTransform>("engine::RectTransform")
        .field("sizeDelta", &engine::RectTransform::sizeDelta)
        .field("pivot", &engine::RectTransform::pivot);
    define<DragObject>("VexaEngine::Space::DragObject").field("Speed", &DragObject::Speed);
    define<DragObjectAOT>("VexaEngine::Space::DragObjectAOT")
        .base<DragObject>()
        .field("mainTarget", &DragObjectAOT::mainTarget);
    define<ControlPad>("VexaEngine::Space::ControlPad");
    define<FollowerMainPlayer>("VexaEngine::Space::FollowerMainPlayer")
        .field("SpeedFollow", &FollowerMainPlayer::SpeedFollow)
        .field("MaxDuration", &FollowerMainPlayer::MaxDuration)
        .field("offsetSupportPlane", &FollowerMainPlayer::offsetSupportPlane);
    return true;
}();
}  // namespace
}  // namespace VexaEngine::Space
