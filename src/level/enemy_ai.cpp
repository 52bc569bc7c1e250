/*
 * Decides when enemies fire and at what. A brain starts on a message, on entering the play field
 * or on its first late update; it then waits out a reload and schedules a burst of delayed shots,
 * each ending in the virtual `attack`. An element adds death handling and reports to its machine,
 * which either lets its members think for themselves or thinks for them and picks a ready member
 * per shot. A separate target finder keeps a weapon handler aimed at a nearby character.
 */
#include <algorithm>
#include <array>
#include <limits>

#include "combat/character.h"
#include "combat/character_handle_weapon.h"
#include "combat/health.h"
#include "combat/weapon.h"
#include "engine/object/find.h"
#include "engine/runtime/runtime.h"
#include "engine/util/random.h"
#include "level/ai_machine.h"
#include "level/level_manger.h"
#include "level/orvelline_ulities.h"
#include "presentation/actions/root_motion_controller.h"
#include "presentation/actions/sequences.h"

namespace VexaEngine::Space {

namespace {
// The first object a game message carries, the one it is addressed to; null when it names none.
const engine::SceneObject* addressee(const MessageGamePlayEvent& e) {
    // The caller must have checked that the list is not empty. `any_cast` matches the exact stored
    // type, so the const pointer, the plain pointer and the `Ref` each need their own attempt.
    const std::any& a = e._objects.front();
    if (auto* o = std::any_cast<engine::SceneObject*>(&a)) return *o;
    if (auto* o = std::any_cast<const engine::SceneObject*>(&a)) return *o;
    if (auto* r = std::any_cast<engine::Ref<engine::SceneObject>>(&a)) return r->get();
    return nullptr;
}

engine::Rect playField() {
    LevelManger* level = LevelManger::InstanceRaw();
    return Tools::OrvellineUlities::Rect(level ? level->mainPlayCamera.get() : nullptr, 1);
}

engine::Vector2 flat(const engine::Vector3& p) {
    return {p.x, p.y};
}
}  // namespace

// ---- AIBrain ---------------------------------------------------------------------------------------------

AIBrain::AIBrain(const AIBrain& o)
    : TimeControlBehavior(o),
      _info(o._info ? std::make_shared<AIElementAttackInfo>(*o._info) : nullptr),
      canThinking_(o.canThinking_) {}

AIBrain::~AIBrain() {
    // The flag limits this to a brain destroyed while still registered; `onDisable` has already
    // removed the others.
    if (listening_) Tools::VxEventManager::RemoveListener<MessageGamePlayEvent>(this);
}

void AIBrain::awake() {
    _characterWeapon = getComponent<CharacterHandleWeapon>();
    firstTime = true;
    // A copied brain already owns a copy of the rules, so it can aim here without waiting for
    // `setInfo`.
    if (_info) applyAim();
}

void AIBrain::onEnable() {
    isInit = false;
    Tools::VxEventManager::AddListener<MessageGamePlayEvent>(this);
    listening_ = true;
}

void AIBrain::onDisable() {
    Tools::VxEventManager::RemoveListener<MessageGamePlayEvent>(this);
    listening_ = false;
}

void AIBrain::setInfo(const AIElementAttackInfo& pInfo) {
    // The brain keeps its own copy, so later changes to the caller's rules do not reach it.
    _info = std::make_shared<AIElementAttackInfo>(pInfo);
    applyAim();
}

void AIBrain::applyAim() {
    if (!_characterWeapon) _characterWeapon = getComponent<CharacterHandleWeapon>();
    CharacterHandleWeapon* handler = _characterWeapon.get();
    if (!handler || !_info) return;
    if (_info->_typeDirection == TypeDirection::MainPlayer) {
        LevelManger* level = LevelManger::InstanceRaw();
        // The plane is looked up at this moment only. With no level or no plane the handler's
        // target is set to null.
        Character* plane = level ? level->CurrentPlayer() : nullptr;
        handler->setTarget(plane ? &plane->sceneObject() : nullptr);
    } else if (_info->_typeDirection == TypeDirection::Random) {
        handler->IsRandom(true);
    }
}

void AIBrain::onRespawn() {
    firstTime = true;
    _isStart = false;
    isInit = false;
    currentDelayAttack = 0;
}

void AIBrain::OnVxEvent(MessageGamePlayEvent e) {
    if (!_info) return;
    // A message without objects speaks to every brain; one with objects concerns only the brain
    // whose object comes first.
    if (!e._objects.empty() && addressee(e) != &sceneObject()) return;
    // The two cases exclude each other, so a message that starts the brain does not also fire it,
    // even when both trigger strings are equal.
    if (_info->conditionStart == ConditionMaChineStart::Trigger && !_isStart &&
        e._message == _info->triggerStringMachine)
        startBrain();
    else if (_isStart && _info->conditionAttack == ConditionAttack::Trigger &&
             e._message == _info->triggerStringAttack)
        attack();
}

bool AIBrain::insidePlayField() const {
    if (!LevelManger::InstanceRaw()) return false;
    return playField().contains(flat(transform().position()));
}

void AIBrain::update() {
    if (!_isStart && _info && _info->conditionStart == ConditionMaChineStart::InSideScreen &&
        LevelManger::InstanceRaw() && insidePlayField())
        startBrain();
    if (CanThinking() && _isStart) EveryFrameThinking();
}

void AIBrain::lateUpdate() {
    // Without rules this returns before `isInit` is set, so rules that arrive some frames later
    // can still start the brain. Once they are there, the test runs once per enable or respawn.
    if (isInit || !_info) return;
    if (_info->conditionStart == ConditionMaChineStart::OnStart) startBrain();
    isInit = true;
}

bool AIBrain::isSightMainPlayer() {
    LevelManger* level = LevelManger::InstanceRaw();
    Character* plane = level ? level->CurrentPlayer() : nullptr;
    CharacterHandleWeapon* handler = _characterWeapon.get();
    if (!plane || !handler) return false;
    // The mask holds the plane's whole layer, so another collider on that layer within the ray's
    // 10 units also counts as a sighting.
    const engine::LayerMask mask = engine::LayerMask::of(plane->sceneObject().layer());
    const engine::Vector2 origin = flat(transform().position());
    // Only whether a ray meets the plane's layer matters, not where: the buffered cast answers that from the
    // few colliders of that layer instead of walking every enemy and bullet the ray passes.
    std::array<engine::RayHit, 1> hit;
    for (const auto& w : handler->_currentWeapons)
        if (Weapon* weapon = w.get())
            if (::DebugTools::MonoRayCastNonAlloc(hit, origin, weapon->directionWeapon(), 10, mask, {}, false)
                    .collider)
                return true;
    return false;
}

void AIBrain::attack() {
    if (CharacterHandleWeapon* handler = _characterWeapon.get()) handler->ShootStart();
}

bool AIBrain::CanAttack() {
    // This also vouches for `_info`: `scheduleBurst` and `AIElement::CanAttack` dereference it
    // without a test of their own.
    return currentDelayAttack <= 0 && _info;
}

void AIBrain::scheduleBurst() {
    const AIElementAttackInfo& rules = *_info;
    // The upper bound is exclusive and the fractions are cut off, so a `countShoot` of (2, 5)
    // gives 2, 3 or 4 shots.
    const int n =
        engine::Random::range(static_cast<int>(rules.countShoot.x), static_cast<int>(rules.countShoot.y));
    const engine::Vector2 range = firstTime ? rules.firstDelay : rules.delayPerAttack;
    // The shots run later from the object's actions, so they hold a `Ref` and test it instead of
    // capturing `this`.
    engine::Ref<AIBrain> self(this);
    // Each shot waits for the ones before it, so the burst spreads out instead of firing in one moment.
    float wait = 0;
    for (int k = 0; k < n; ++k) {
        // Drawn delays of 0.5, 0.3 and 0.4 put the shots at 0.5, 0.8 and 1.2 seconds.
        wait += engine::Random::range(range.x, range.y);
        RootMotionController::runAction(
            &sceneObject(), {VexaCustomAction::Sequences::create({VexaCustomAction::DelayTime::create(wait),
                                                                  VexaCustomAction::CallFunc::create([self] {
                                                                      if (AIBrain* b = self.get())
                                                                          b->attack();
                                                                  })})});
    }
    firstTime = false;
    // The reload counts from the scheduling of the burst, not from its last shot. A reload of 1
    // second therefore ends before a shot due at 1.2.
    currentDelayAttack = engine::Random::range(rules.reloadTime.x, rules.reloadTime.y);
}

void AIBrain::EveryFrameThinking() {
    if (!_info) return;
    if (_info->conditionAttack == ConditionAttack::OnSight) {
        // The reload is tested first: it is far cheaper than the rays, and while it runs no ray is needed.
        if (CanAttack() && isSightMainPlayer()) {
            // On sight one shot goes out at once and the burst follows, so a burst of 3 makes 4
            // shots in all.
            attack();
            scheduleBurst();
        }
    } else if (CanAttack()) {
        scheduleBurst();
    }
    // The countdown comes after the test, so a reload set in this frame already loses this frame's
    // time. It uses the component's own clock.
    if (currentDelayAttack > 0) currentDelayAttack -= time()->deltaTime();
}

engine::Routine AIBrain::attackTimer(bool) {
    // Without rules the single delayed attack falls back to a wait between 0.2 and 0.5 seconds.
    const engine::Vector2 range = _info ? _info->delayPerAttack : engine::Vector2{0.2f, 0.5f};
    co_await engine::waitSeconds(engine::Random::range(range.x, range.y));
    attack();
}

// ---- AIElement -------------------------------------------------------------------------------------------

void AIElement::awake() {
    AIBrain::awake();
    _heath = getComponent<Health>();
    isDeath = false;
}

void AIElement::onEnable() {
    AIBrain::onEnable();
    _heath = getComponent<Health>();
    if (Health* h = _heath.get()) {
        deathHook_ = h->onDeath.addListener([this] { onDeathElement(); });
        // The `Health` that received the listener is remembered, so `onDisable` removes the hook
        // from that same one and repeated enabling does not stack listeners.
        hooked_ = h;
    }
    isDeath = false;
}

void AIElement::onDisable() {
    AIBrain::onDisable();
    if (Health* h = hooked_.get()) h->onDeath.removeListener(deathHook_);
    hooked_ = nullptr;
}

void AIElement::onDeathElement() {
    // Stopping the thinking ends new bursts, while `isDeath` makes `CanAttack` refuse, which keeps
    // the machine from choosing this member. The machine is told last, once both are set.
    CanThinking(false);
    isDeath = true;
    if (AIMachine* machine = parent.get()) machine->triggerFromElement("Death", this);
}

void AIElement::onRespawn() {
    AIBrain::onRespawn();
    isDeath = false;
}

void AIElement::attack() {
    // With the flag set the shot is dropped here, but the burst and reload timing run on as
    // before.
    if (!ignoreAIMAchine) AIBrain::attack();
}

bool AIElement::CanAttack() {
    if (!AIBrain::CanAttack() || isDeath) return false;
    // A member that starts inside the screen must also be inside the play field for each attack it
    // is asked about; the other start conditions set no such limit.
    return _info->conditionStart != ConditionMaChineStart::InSideScreen || insidePlayField();
}

// ---- AIMachine -------------------------------------------------------------------------------------------

void AIMachine::awake() {
    AIBrain::awake();
    // The handler runs on changes of the collection and treats the last member as the new one.
    // Members added before the machine has rules are skipped here and served by
    // `setInfoAIMachine`.
    _elements.OnCollectionChange().add(this, [this] {
        if (!hasInfo_ || _elements.Count() == 0) return;
        AIElement* last = _elements[_elements.Count() - 1].get();
        if (!last) return;
        last->setInfo(_infoMachine.infoAI);
        if (_infoMachine.BaseAI == AIBaseType::SelfEmiter) last->CanThinking(true);
    });
}

void AIMachine::addElement(AIElement* element) {
    if (!element) return;
    // The parent is set before the member is added, because adding fires the collection handler
    // that gives it the rules. A member already listed is not added twice, so it is counted once
    // among the deaths.
    element->ParentMachine(this);
    if (!_elements.Contains(engine::Ref<AIElement>(element))) _elements.Add(engine::Ref<AIElement>(element));
}

void AIMachine::clearElements() {
    _elements.Clear();
    countDeathElement = 0;
}

void AIMachine::setInfoAIMachine(const AIAttackInfo& pInfo) {
    _infoMachine = pInfo;
    hasInfo_ = true;
    // With `SelfEmiter` the members think and fire on their own. Otherwise their thinking is
    // switched off and they fire when the machine picks them.
    const bool self = pInfo.BaseAI == AIBaseType::SelfEmiter;
    if (!self) CanThinking(true);
    setInfo(pInfo.infoAI);
    for (int i = 0; i < _elements.Count(); ++i)
        if (AIElement* member = _elements[i].get()) {
            member->CanThinking(self);
            member->setInfo(pInfo.infoAI);
        }
}

void AIMachine::triggerFromElement(const std::string& pMess, AIElement* pElement) {
    if (pMess != "Death" || !pElement || !_elements.Contains(engine::Ref<AIElement>(pElement))) return;
    // With three members the first two deaths only raise the count; the third reaches 3 and stops
    // the machine.
    if (++countDeathElement >= _elements.Count()) CanThinking(false);
}

void AIMachine::onRespawn() {
    AIBrain::onRespawn();
    countDeathElement = 0;
}

bool AIMachine::isSightMainPlayer() {
    // One member with a clear ray is enough. The machine's own weapons are not asked.
    for (int i = 0; i < _elements.Count(); ++i)
        if (AIElement* member = _elements[i].get(); member && member->isSightMainPlayer()) return true;
    return false;
}

void AIMachine::attack() {
    // The choice is made anew for each shot, so one burst of the machine can be spread over
    // several members. If nobody is ready when a shot falls due, that shot is lost and not
    // postponed.
    std::vector<AIElement*> ready;
    for (int i = 0; i < _elements.Count(); ++i)
        if (AIElement* member = _elements[i].get(); member && member->CanAttack()) ready.push_back(member);
    if (ready.empty()) return;
    AIElement* chosen =
        ready[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(ready.size())))];
    if (chosen->CanAttack()) chosen->attack();
}

// ---- AIFindTarget ----------------------------------------------------------------------------------------

void AIFindTarget::awake() {
    handleWeapon = getComponent<CharacterHandleWeapon>();
}

std::vector<Character*> AIFindTarget::findChar() {
    return engine::findObjectsOfType<Character>();
}

void AIFindTarget::update() {
    if (!LevelManger::InstanceRaw()) return;
    engine::SceneObject* t = target.get();
    // A target is kept while it is active and inside the field, even if another character comes
    // nearer. Without one, the scan of all characters repeats every frame.
    if (!t || !t->activeInHierarchy() || !playField().contains(flat(t->transform().position())))
        findTargetMinDistance();
    // The target is handed over even when null, so a failed search also clears the handler's aim.
    if (CharacterHandleWeapon* handler = handleWeapon.get()) handler->setTarget(target.get());
}

void AIFindTarget::findTargetMinDistance() {
    LevelManger* level = LevelManger::InstanceRaw();
    if (!level || !level->sceneObject().activeInHierarchy()) return;
    // Clearing first means a search without a match ends with no target. The return above it
    // leaves the old target in place.
    target = nullptr;
    const engine::Rect field = playField();
    const engine::Vector2 self = flat(transform().position());
    bool taken = false;
    float best = std::numeric_limits<float>::max();
    for (Character* c : findChar()) {
        if (!c || !c->sceneObject().activeInHierarchy()) continue;
        const engine::Vector2 p = flat(c->transform().position());
        if (!field.contains(p) || !TargetLayer.contains(c->sceneObject().layer())) continue;
        const float d = engine::Vector2::distance(self, p);
        // Only a strictly nearer candidate replaces the best, so a tie keeps the earlier one.
        if (taken && d >= best) continue;
        taken = true;
        best = d;
        target = &c->sceneObject();
        // Listeners hear of each improvement, not only of the final choice: candidates met at
        // distances 5, 3 and 4 raise the event twice, and the one at 3 remains.
        onFindTarget.invoke();
        OnFindTarget();
    }
}

}  // namespace VexaEngine::Space
