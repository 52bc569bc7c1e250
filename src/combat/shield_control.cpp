/*
 * Raises timed shields and keeps the plane's health invulnerable through them. raise() shows the
 * shield's object, pins it to the plane and sets its time; update() lets runDown() count each time
 * down and hide what has run out. invu links the two: it goes up when a hidden shield is shown and
 * down when one expires, and its fall to 0 gives the invulnerable flag back.
 */
#include "combat/shield_control.h"

#include "combat/character.h"
#include "combat/health.h"
#include "engine/object/position_constraint.h"
#include "screens/hud_manager.h"

namespace VexaEngine::Space {

// The copy starts inactive, which raise() reads as a shield that is down. An existing copy is
// kept, so repeated calls make no second one.
void ShieldControl::makeInstance(engine::Ref<engine::SceneObject>& instance,
                                 const engine::Ref<engine::SceneObject>& look) {
    if (instance || !look) return;
    engine::SceneObject& copy = engine::instantiate(*look);
    copy.setActive(false);
    instance = &copy;
}

ShieldControl::ShieldControl(const ShieldControl& other)
    : TimeControlBehavior(other), shieldObject(other.shieldObject), duration(other.duration) {
    for (const ShieldInfo& s : other.extraShield) extraShield.push_back({s.shieldObject, s.duration, {}, 0});
}

void ShieldControl::awake() {
    makeInstance(currentShield, shieldObject);
    for (ShieldInfo& s : extraShield) makeInstance(s.currentShield, s.shieldObject);
}

// Raising a shield that is up only restarts its time and leaves invu alone: with 3 seconds left, a
// raise of 10 gives 10, not 13.
bool ShieldControl::raise(engine::Ref<engine::SceneObject>& instance,
                          const engine::Ref<engine::SceneObject>& look, float& left, float time) {
    makeInstance(instance, look);
    left = time;
    bool wasDown = false;
    if (engine::SceneObject* o = instance.get()) {
        o->transform().setPosition(transform().position());
        if (!o->activeSelf()) {
            wasDown = true;
            ++invu;
        }
        o->setActive(true);
        auto* pin = o->getComponent<engine::PositionConstraint>();
        if (!pin) pin = &o->addComponent<engine::PositionConstraint>();
        // Cleared first, so that repeated raises do not pile up sources on the same constraint.
        pin->sources.clear();
        pin->addSource({engine::Ref<engine::SceneObject>(&sceneObject()), 1});
        pin->constraintActive = true;
    }
    if (Health* h = getComponent<Health>()) {
        // Ownership is claimed only if the flag was clear. On a refresh it is already set, so
        // ownFlag_ keeps its earlier answer.
        if (!h->invulnerable) ownFlag_ = true;
        h->invulnerable = true;
    }
    return wasDown;
}

void ShieldControl::activeShield() {
    if (raise(currentShield, shieldObject, currentDuration, duration))
        if (GUIManager* hud = GUIManager::InstanceRaw()) hud->addStatus("Shield", duration);
}

void ShieldControl::activeShieldExtra(int index, float pDuration) {
    if (index < 0 || index >= static_cast<int>(extraShield.size())) return;
    ShieldInfo& s = extraShield[static_cast<std::size_t>(index)];
    s.duration = pDuration;
    raise(s.currentShield, s.shieldObject, s.currentDuration, s.duration);
}

// Only the step that crosses zero counts the shield down: 0.01 left with a delta of 0.02 gives
// -0.01, hides it and lowers invu once; later calls return at the first line.
void ShieldControl::runDown(engine::Ref<engine::SceneObject>& instance, float& left, float dt) {
    if (left <= 0) return;
    left -= dt;
    if (left > 0) return;
    if (engine::SceneObject* o = instance.get()) o->setActive(false);
    --invu;
}

void ShieldControl::update() {
    const float dt = time()->deltaTime();
    // The count from before the step shows whether a shield fell in it: going from 2 to 1 keeps
    // the flag, going from 1 to 0 drops it.
    const int before = invu;
    for (ShieldInfo& s : extraShield) runDown(s.currentShield, s.currentDuration, dt);
    runDown(currentShield, currentDuration, dt);
    if (invu > 0) return;
    invu = 0;
    // Only the fall of the last shield hands the flag back, so flags set by others survive.
    if (before > 0) dropInvulnerable();
}

void ShieldControl::dropInvulnerable() {
    if (ownFlag_)
        if (Health* h = getComponent<Health>()) h->invulnerable = false;
    ownFlag_ = false;
}

// Times are zeroed along with the objects, so runDown() does not count these shields down a second
// time.
void ShieldControl::onRespawn() {
    currentDuration = 0;
    if (engine::SceneObject* o = currentShield.get()) o->setActive(false);
    for (ShieldInfo& s : extraShield) {
        s.currentDuration = 0;
        if (engine::SceneObject* o = s.currentShield.get()) o->setActive(false);
    }
    const bool wereUp = invu > 0;
    invu = 0;
    if (wereUp) dropInvulnerable();
}

void ShieldControl::onDestroy() {
    // The looks are not the plane's children: they go with it.
    engine::Object::destroy(currentShield.get());
    for (ShieldInfo& s : extraShield) engine::Object::destroy(s.currentShield.get());
}

}  // namespace VexaEngine::Space

#include "engine/reflect/reflect.h"

namespace VexaEngine::Space {
namespace {
// Skill and item graphs and editor hooks raise the shields by name.
const bool registered = [] {
    engine::reflect::define<ShieldControl>("VexaEngine::Space::ShieldControl")
        .field("duration", &ShieldControl::duration)
        .field("shieldObject", &ShieldControl::shieldObject)
        .method("activeShield", &ShieldControl::activeShield)
        .method("activeShieldExtra", &ShieldControl::activeShieldExtra);
    return true;
}();
}  // namespace

void registerShieldControlType() {
    (void)registered;
}
}  // namespace VexaEngine::Space
