/*
 * Steering goes through physics while movement is done by hand: the fixed step checks the held
 * target, sets the body's angular velocity and derives a velocity from the nose, and the frame
 * step adds that velocity to the position. The target and its health are set and cleared as a
 * pair, and a search leaves a target that is still active alone. The enemy variant overrides the
 * candidate list, the search gate and the frame step, so its homing velocity is computed but not
 * applied; its forward motion outside the row comes from the separate diving component.
 */
#include "level/home_missile.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "combat/character.h"
#include "combat/health.h"
#include "engine/physics/collider.h"
#include "engine/runtime/runtime.h"
#include "level/level_manger.h"
#include "level/moving_leader.h"
#include "level/orvelline_ulities.h"

namespace VexaEngine::Space {

namespace {
using Facing = ::TranformExtension::FacingDirection;

engine::Vector2 flat(const engine::Vector3& p) {
    return {p.x, p.y};
}

engine::Rect playField() {
    LevelManger* level = LevelManger::InstanceRaw();
    return Tools::OrvellineUlities::Rect(level ? level->mainPlayCamera.get() : nullptr, 1);
}

// The way the nose points: the object's up side, or its down side.
engine::Vector3 nose(const engine::Transform& t, Facing facing) {
    const engine::Vector3 up = t.up();
    return facing == Facing::UP ? up : up * -1.0f;
}
}  // namespace

// Copies the settings only. The target, the body, the health, the ignore list, the spent turn and
// the velocity start empty, so a copy does not go on chasing what its source was chasing.
HomeMissile::HomeMissile(const HomeMissile& o)
    : engine::Component(o),
      countFindTarget(o.countFindTarget),
      speed(o.speed),
      rotatingSpeed(o.rotatingSpeed),
      limitRotate(o.limitRotate),
      facingDefault(o.facingDefault),
      autoTarget(o.autoTarget),
      useSpeedMain(o.useSpeedMain),
      range(o.range),
      isBlockMove(o.isBlockMove),
      defaultDirection(o.defaultDirection),
      TargetLayer(o.TargetLayer),
      onFindTarget(o.onFindTarget),
      blockRotation(o.blockRotation) {}

// Takes the object without the layer, range or screen tests of a search; the next fixed step drops
// it if it is ignored, dead, invulnerable or has no enabled collider.
void HomeMissile::setTarget(engine::SceneObject* pObject) {
    target = pObject;
    healTarget = pObject ? pObject->getComponent<Health>() : nullptr;
}

std::vector<engine::SceneObject*> HomeMissile::IgnoreObjects() const {
    std::vector<engine::SceneObject*> out;
    out.reserve(_listIgnoreCollider.size());
    for (const auto& r : _listIgnoreCollider) out.push_back(r.get());
    return out;
}

void HomeMissile::IgnoreObjects(const std::vector<engine::SceneObject*>& value) {
    _listIgnoreCollider.assign(value.begin(), value.end());
}

bool HomeMissile::ignored(const engine::SceneObject* o) const {
    return !_listIgnoreCollider.empty() &&
           std::any_of(_listIgnoreCollider.begin(), _listIgnoreCollider.end(),
                       [o](const engine::Ref<engine::SceneObject>& r) { return r.get() == o; });
}

// The target must be cleared first, because the search returns at once while the held one is
// active. The turn already spent is kept.
void HomeMissile::forceFoundTarget() {
    target = nullptr;
    healTarget = nullptr;
    findTargetMinDistance();
}

void HomeMissile::KillProcess() {
    velocity_ = {};
    if (engine::Rigidbody2D* body = rb.get()) body->setAngularVelocity(0);
    setEnabled(false);
}

void HomeMissile::Revie() {
    if (!_health) _health = getComponent<Health>();
    if (Health* h = _health.get()) h->Revive();
    currentRotate = 0;
}

// Both budgets start afresh, so a missile that is enabled again does not inherit the turns and
// searches of its last flight.
void HomeMissile::onEnable() {
    currentRotate = 0;
    currentCountFindTarget = countFindTarget;
}

void HomeMissile::onDisable() {
    target = nullptr;
    healTarget = nullptr;
}

void HomeMissile::start() {
    rb = getComponent<engine::Rigidbody2D>();
}

// The returned list is a member that the next call refills, so it must not be kept. Without a
// level it is empty.
const std::vector<Character*>& HomeMissile::findChar() {
    candidates_.clear();
    if (LevelManger* level = LevelManger::InstanceRaw())
        for (const auto& c : level->_charList) candidates_.push_back(c.get());
    return candidates_;
}

// One pass over the candidates that keeps the nearest so far. The hook and the virtual call fire
// at each improvement: squared distances 9, 4, 6 in that order notify for 9 and again for 4.
void HomeMissile::findTargetMinDistance() {
    if (engine::SceneObject* t = target.get(); t && t->activeInHierarchy()) return;
    target = nullptr;
    healTarget = nullptr;
    const engine::Rect field = playField();
    const engine::Vector2 self = flat(transform().position());
    // Squared to match the distances below: a range of 10 gives 100, so a candidate at offset (6,
    // 8) is refused and one at (6, 7), with 85, is accepted. A range of 0 or less accepts nobody.
    const float reach = range > 0 ? range * range : 0;
    bool taken = false;
    float best = std::numeric_limits<float>::max();
    for (Character* c : findChar()) {
        if (!c) continue;
        engine::SceneObject& o = c->sceneObject();
        if (!TargetLayer.contains(o.layer()) || !o.activeInHierarchy() || ignored(&o)) continue;
        const engine::Vector2 p = flat(o.transform().position());
        // Squared distances order candidates as distances do.
        const float d = (p - self).sqrMagnitude();
        // Only a strictly nearer candidate replaces the best: a tie, or a first one at distance 0, stays.
        if (d >= reach || (taken && d >= best) || !field.contains(p)) continue;
        Health* health = c->_health ? c->_health.get() : o.getComponent<Health>();
        if (!health || c->AvailableTargets().empty()) continue;
        taken = true;
        best = d;
        target = &o;
        healTarget = health;
        onFindTarget.invoke();
        OnFindTarget();
    }
}

// With the nose at (0, 1), a speed of 200 and the aim point to the right, `dir` is (-1, 0) and the
// result is -200, a clockwise turn. An aim point 30 degrees off gives half of that, and one
// straight ahead gives 0.
float HomeMissile::turnToward(engine::Vector2 dir) const {
    const engine::Vector3 n = nose(transform(), facingDefault);
    // The z of dir × nose: its sign turns the nose toward the aim point, its size is the sine between them.
    return (dir.x * n.y - dir.y * n.x) * rotatingSpeed;
}

void HomeMissile::fixedUpdate() {
    if (engine::SceneObject* t = target.get()) {
        // A target without a health cannot be judged alive, so it is dropped like one without a collider.
        Health* h = healTarget.get();
        auto* collider = t->getComponent<engine::Collider>();
        if (ignored(t) || !h || h->CurrentHealth() <= 0 || h->Invulnerable() || !collider ||
            !collider->enabled()) {
            // With the target cleared, this same step goes on to the search branch below.
            target = nullptr;
            healTarget = nullptr;
        }
    }
    engine::Rigidbody2D* body = rb.get();
    const engine::Vector2 self = flat(transform().position());
    engine::SceneObject* t = target.get();
    if (t && t->activeInHierarchy()) {
        // Returning here leaves the velocity of the last steered step in place, which is what
        // makes the missile fly straight on. At a full 200 degrees a second and steps of 0.02
        // seconds, each step spends 4 degrees.
        if (currentRotate > limitRotate) {
            if (body) body->setAngularVelocity(0);
            return;
        }
        CachePosLastTarget = flat(t->transform().position());
        const float turn = turnToward((self - CachePosLastTarget).normalized());
        if (body) body->setAngularVelocity(turn);
        currentRotate += std::abs(turn) * engine::Time::fixedDeltaTime();
    } else {
        if (body) body->setAngularVelocity(0);
        if (isUpdateAble() && autoTarget) {
            if (t && currentCountFindTarget > 0) --currentCountFindTarget;
            findTargetMinDistance();
        }
        // Read again because the search may just have found a target, which is then steered at
        // from the next step. The direction is negated since the turn expects a vector from the
        // aim point to the missile, and this turn costs no budget.
        engine::SceneObject* now = target.get();
        if (!now || !now->activeInHierarchy()) {
            const float turn = turnToward((defaultDirection * -1.0f).normalized());
            if (body) body->setAngularVelocity(turn);
        }
    }
    const engine::Vector3 n = nose(transform(), facingDefault);
    velocity_ = engine::Vector2{n.x, n.y} * speed;
}

void HomeMissile::update() {
    const float dt = engine::Time::deltaTime();
    engine::Vector3 p = transform().position();
    transform().setPosition({p.x + velocity_.x * dt, p.y + velocity_.y * dt, p.z});
}

// ---- EnemyFollow -----------------------------------------------------------------------------------------

void EnemyFollow::awake() {
    _element = getComponent<GroupElement>();
}

// Without a level or a current plane the list is empty. The plane must still pass the layer, range
// and screen tests of the search.
const std::vector<Character*>& EnemyFollow::findChar() {
    candidates_.clear();
    LevelManger* level = LevelManger::InstanceRaw();
    if (Character* plane = level ? level->CurrentPlayer() : nullptr) candidates_.push_back(plane);
    return candidates_;
}

void EnemyFollow::leaveRow() {
    if (GroupElement* e = _element.get()) e->detachMoveGroup();
}

// Leaving the row needs both a found target and having been on screen. Whichever comes second
// triggers it: here, or in the frame step.
void EnemyFollow::OnFindTarget() {
    HomeMissile::OnFindTarget();
    findTarget = true;
    if (isActive) leaveRow();
}

void EnemyFollow::update() {
    if (!LevelManger::InstanceRaw()) return;
    const bool inside = playField().contains(flat(transform().position()));
    if (!isActive) {
        if (!inside) return;
        isActive = true;
        if (findTarget) leaveRow();
    } else if (!inside) {
        // Leaving the screen after having been on it ends the dive: it counts as a death for its wave.
        isActive = false;
        // The flag is cleared before the kill, so later frames off screen return early instead of
        // killing again.
        if (Health* h = getComponent<Health>()) h->Kill();
    }
}

void EnemyFollow::onRespawn() {
    target = nullptr;
    healTarget = nullptr;
    // A reused enemy that still counted as on screen would be killed in its first frame outside
    // it.
    isActive = findTarget = false;
    if (auto* body = getComponent<engine::Rigidbody2D>()) {
        body->setVelocity({0, 0});
        body->setAngularVelocity(0);
    }
}

// Waits until the group element no longer follows its leader. Speed and facing are this
// component's own fields, not those of the homing component.
void DiveForward::update() {
    auto* element = getComponent<GroupElement>();
    if (!element || !element->ignoreMoveFollowLeader) return;
    const engine::Vector3 n = nose(transform(), facingDefault);
    const float step = speed * time()->deltaTime();
    engine::Vector3 p = transform().position();
    transform().setPosition({p.x + n.x * step, p.y + n.y * step, p.z});
}

}  // namespace VexaEngine::Space
