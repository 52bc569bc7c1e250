/*
 * Ties a ship's health, weapon and abilities together. `awake` collects them and turns the
 * health's death and revival into `changeState` calls; from then on `update` drives the abilities
 * and `lateUpdate` moves the state between inside and outside. Stats come in through `setData` for
 * an owned plane or `setDataConfig` for a configured enemy, and both write into the same health
 * and weapon. `setData` relies on `awake` having found those two, while `setDataConfig` looks them
 * up itself if needed. The camera shake at the end is a shared countdown that callers set and
 * `CameraShake::update` runs down.
 */
#include "combat/character.h"

#include <cmath>

#include "app/game_manager.h"
#include "app/sound_manager.h"
#include "combat/character_handle_weapon.h"
#include "combat/damage_on_touch.h"
#include "combat/health.h"
#include "core/event_manager.h"
#include "core/scene_object_extensions.h"
#include "data/audio_database.h"
#include "engine/reflect/reflect.h"
#include "engine/runtime/runtime.h"
#include "engine/serial/codec.h"
#include "engine/util/random.h"
#include "level/level_manger.h"
#include "level/level_state_manager.h"

namespace VexaEngine::Space {

// Leaves out the health, weapon, abilities and listener ids, which belong to the original's own
// components; the copy's `awake` finds its own. The boss explosion hook is not carried over
// either: it is set when `EnemyType(value)` is called on the copy. `_info` and `mainInfo` are
// shared pointers, so both characters read the same records.
Character::Character(const Character& other)
    : TimeControlBehavior(other),
      machine(other.machine),
      modelObject(other.modelObject),
      _info(other._info),
      enemyType(other.enemyType),
      currentState(other.currentState),
      originalPreb(other.originalPreb),
      currentLevelState(other.currentLevelState),
      infoPreload(other.infoPreload),
      factorHP(other.factorHP),
      mainInfo(other.mainInfo),
      factorItem(other.factorItem) {}

Character::~Character() = default;

namespace {
// Judges the position point alone, in x and y; the ship's size plays no part.
bool inField(const Character& c, const LevelManger& level) {
    const engine::Vector3 p = c.transform().position();
    return Tools::OrvellineUlities::Rect(level.mainPlayCamera.get(), 0.95f).contains({p.x, p.y});
}
}  // namespace

void Character::awake() {
    // Cleared first, so that running `awake` again does not list an ability twice.
    abilities.clear();
    for (CharacrerAbility* a : getComponentsInChildren<CharacrerAbility>(true)) abilities.emplace_back(a);
    _health = getComponent<Health>();
    if (Health* h = _health.get()) {
        deathHook_ = h->onDeath.addListener([this] { changeState(StateCharacter::Death); });
        revieHook_ = h->onRevie.addListener([this] { changeState(StateCharacter::Birth); });
    }
    handleWeapon = getComponent<CharacterHandleWeapon>();
    // Runs last, so an ability can already reach the health and the weapon from `initialAbility`.
    for (auto& a : abilities)
        if (CharacrerAbility* ability = a.get()) ability->initialAbility();
}

void Character::onEnable() {
    GameManager* game = GameManager::InstanceRaw();
    LevelManger* level = LevelManger::InstanceRaw();
    if (game && game->isPlaying && level) level->_charList.emplace_back(this);
}

void Character::onDisable() {
    GameManager* game = GameManager::InstanceRaw();
    LevelManger* level = LevelManger::InstanceRaw();
    if (!game || !game->isPlaying || !level) return;
    // Also sweeps out entries whose character is gone, such as one that left while the game was
    // not playing, when this method returns early.
    std::erase_if(level->_charList,
                  [this](const engine::Ref<Character>& c) { return c.get() == this || !c; });
}

// The state is stored before the event goes out, because listeners read the new one from the
// character. `Birth` raises two events: a dead ship revived inside the field reports Death to
// Birth, then Birth to AliveInSide. Without a level manager it counts as outside. Setting the
// state it already has raises the event again.
void Character::changeState(StateCharacter state) {
    const StateCharacter previous = currentState;
    currentState = state;
    Tools::VxEventManager::TriggerEvent(CharacterChangeState{this, previous});
    if (state != StateCharacter::Birth) return;
    StateCharacter target = StateCharacter::AliveOutSide;
    if (LevelManger* level = LevelManger::InstanceRaw(); level && inField(*this, *level))
        target = StateCharacter::AliveInSide;
    changeState(target);
}

void Character::update() {
    const float dt = time()->deltaTime();
    for (auto& a : abilities)
        if (CharacrerAbility* ability = a.get(); ability && ability->enabled()) ability->EveryFrame(dt);
}

void Character::lateUpdate() {
    if (!transform().hasChanged()) return;
    // The watch looks the level manager up without making one: a character in a menu has no field to watch.
    LevelManger* level = LevelManger::InstanceRaw();
    if (!level) return;
    // Just the two alive states switch here, so a dead or idle character stays as it is wherever
    // it moves. The `else` keeps it to one switch per frame.
    if (currentState == StateCharacter::AliveOutSide && inField(*this, *level))
        changeState(StateCharacter::AliveInSide);
    else if (currentState == StateCharacter::AliveInSide && !inField(*this, *level))
        changeState(StateCharacter::AliveOutSide);
}

std::vector<Health*> Character::AvailableTargets() const {
    if (Health* h = _health.get()) return h->getAllAvailableHealth();
    return {};
}

void Character::EnemyType(VexaEngine::Space::EnemyType value) {
    enemyType = value;
    if (!_health) _health = getComponent<Health>();
    // The listener is taken off the health it was added to, which is remembered apart from
    // `_health`. Without this, setting the type twice would play the explosion twice.
    if (Health* old = enemyDeathHealth_.get(); old && enemyDeathHook_)
        old->onDeath.removeListener(enemyDeathHook_);
    enemyDeathHook_ = 0;
    enemyDeathHealth_ = _health;
    if (Health* h = _health.get()) enemyDeathHook_ = h->onDeath.addListener([this] { enemyTypeDeath(); });
}

void Character::enemyTypeDeath() {
    // The hook is set for every type, so the type is tested here, at the moment of death.
    if (enemyType != EnemyType::MINIBOSS && enemyType != EnemyType::BOSS) return;
    if (auto* sound = Audio::SoundManager::Instance())
        sound->PlaySound(AudioGroupConstrant::BossExplore, nullptr, "");
    if (CameraShake* shake = CameraShake::Instance()) {
        shake->shakeAmount = 0.25f;
        shake->shakeDuration = 0.2f;
    }
}

// The first match wins, and entries without an ability are skipped. The result points into the
// caller's list, so it holds only until that list is resized.
AbilityConfig* Character::getAbility(const std::string& pID, std::vector<AbilityConfig>& abilities) {
    for (AbilityConfig& a : abilities)
        if (a._ability && a._ability->itemID == pID) return &a;
    return nullptr;
}

void Character::setData(std::shared_ptr<PlaneInfoConfig> pData) {
    _info = pData;
    if (!pData || !pData->info) return;
    std::vector<AbilityConfig>& list = pData->info->currentAbility;
    Health* health = _health.get();
    if (AbilityConfig* hp = getAbility("Hp", list)) {
        if (health) {
            // The fraction is cut off: a factor of 1.5 on 125 gives 187.
            const int h = static_cast<int>(factorHP * static_cast<float>(hp->CurrentUnit()));
            health->MaxiumHealth = health->currentHealth = health->InitialHealth = h;
            if (AbilityConfig* def = getAbility("Defense", list)) health->Deffense(def->CurrentUnit());
        }
        // `typeid` asks for exactly this type, so a class derived from it would not pass. The unit
        // is a percentage: 150 becomes a factor of 1.5.
        if (AbilityConfig* speed = getAbility("SpeedFire", list);
            speed && typeid(*pData) == typeid(SupportPlaneInfoConfig) && handleWeapon)
            handleWeapon->setFactorSpeedWeapon(static_cast<float>(speed->CurrentUnit()) / 100);
    }
    PlaneInfo* info = pData->Info();
    // Looked up without making one, and without reading a first plane that is not there: with none, this
    // plane is the first.
    Character* first = nullptr;
    if (LevelManger* level = LevelManger::InstanceRaw(); level && !level->Players().empty())
        first = level->Players()[0].get();
    PlaneInfo* firstInfo = first && first->_info ? first->_info->Info() : nullptr;
    // A main plane other than the first player's takes its damage from the first plane, not from
    // its own "Damage" entry: 20% at rank 1 and 10% more per rank, so rank 3 beside a first plane
    // of 500 gets 200. The value is read once, so the first plane's damage must be set before this
    // call.
    if (info && info->itemID.rfind("MainPlane", 0) == 0 && firstInfo && firstInfo->itemID != info->itemID) {
        if (handleWeapon && first->handleWeapon)
            handleWeapon->FixDamage(static_cast<int>((0.2f + 0.1f * static_cast<float>(info->RankPlane - 1)) *
                                                     static_cast<float>(first->handleWeapon->fixDamage)));
        return;
    }
    if (AbilityConfig* damage = getAbility("Damage", list); damage && handleWeapon)
        handleWeapon->FixDamage(damage->CurrentUnit());
}

void Character::setDataConfig(std::shared_ptr<CharacterInstancedConfig> pInfo) {
    if (!_health) _health = getComponent<Health>();
    mainInfo = pInfo;
    if (!pInfo) return;
    FactorEnemy g, f;
    if (LevelStateManager* states = LevelStateManager::Instance()) {
        g = states->scaleState.scaleGlobal;
        f = states->getScaleFactor(originalPreb.get());
    }
    if (Health* h = _health.get()) {
        // Worked out from the configuration, not from the present health, so repeated calls do not
        // add up: 200 with a global factor of 1.5 and an own factor of 2 gives 600 each time.
        const int hp = static_cast<int>(static_cast<float>(pInfo->Health) * g.scaleHealth * f.scaleHealth);
        h->InitialHealth = h->MaxiumHealth = hp;
        h->Deffense(static_cast<int>(static_cast<float>(pInfo->Defense) * g.scaleDeffense * f.scaleDeffense));
        h->currentHealth = hp;
    }
    if (!handleWeapon) handleWeapon = getComponent<CharacterHandleWeapon>();
    if (CharacterHandleWeapon* w = handleWeapon.get()) {
        w->FixDamage(
            static_cast<int>(static_cast<float>(pInfo->DamgageBasic) * g.scaleDamage * f.scaleDamage));
        w->setData(pInfo->weapon);
    }
    // The edits come after the health and weapon values and so can replace them; the touch damage
    // below comes later and wins over an edit of the same fields.
    for (VexaVariableConfigGroup& group : pInfo->propEdits)
        for (VexaVariableConfig& edit : group.propEdits) edit.setValue(&sceneObject());
    if (pInfo->DamgeSelf > 0)
        if (DamageOnTouch* touch = getComponent<DamageOnTouch>()) {
            touch->durationForNextDame = pInfo->DurationDamage;
            touch->DamageCaused = static_cast<int>(static_cast<float>(pInfo->DamgeSelf) * g.scaleDamageSelf *
                                                   f.scaleDamageSelf);
        }
}

// Applies the stored configuration again with the scale factors of the moment, which also sets the
// health back to full.
void Character::refresh() {
    if (mainInfo) setDataConfig(mainInfo);
}

void Character::setFactorHP(float pFactor) {
    if (_info)
        if (Health* h = _health.get()) {
            const int k = static_cast<int>(pFactor);
            h->MaxiumHealth *= k;
            h->currentHealth *= k;
            h->InitialHealth *= k;
        }
    factorHP = pFactor;
}

float Character::getFactorWithItem(const std::string& pID) const {
    auto it = factorItem.find(pID);
    // An item without an entry gives the neutral factor 1, and the lookup adds nothing to the map.
    return it == factorItem.end() ? 1.0f : it->second;
}

void Character::setFactorWithItemId(const std::string& pId, float factor) {
    factorItem[pId] = factor;
}

void Character::addChild(Character* child) {
    for (auto& a : abilities)
        if (CharacrerAbility* ability = a.get()) ability->addChild(child);
}

int Character::randomInfo() const {
    if (infoPreload.empty()) return -1;
    // The upper bound is excluded, so passing the size itself cannot give an index past the end.
    return engine::Random::range(0, static_cast<int>(infoPreload.size()));
}

// ---- CameraShake -----------------------------------------------------------------------------------------

void CameraShake::awake() {
    Tools::Singleton<CameraShake>::awake();
    if (!camTransform) camTransform = &transform();
}

void CameraShake::onEnable() {
    if (!camTransform) camTransform = &transform();
    // The rest position for every shake, taken anew each time the component is enabled. `update`
    // writes it back even when idle, so moving this transform by other means lasts only until the
    // next frame.
    originalPos = camTransform->localPosition();
}

void CameraShake::update() {
    if (!camTransform) return;
    if (shakeDuration > 0) {
        // A point inside the unit sphere.
        engine::Vector3 r;
        // Draws from the cube until a point falls inside the sphere. About 52% do, so it takes two
        // draws on average, and no offset is longer than `shakeAmount`.
        do {
            r = {engine::Random::range(-1.0f, 1.0f), engine::Random::range(-1.0f, 1.0f),
                 engine::Random::range(-1.0f, 1.0f)};
        } while (r.x * r.x + r.y * r.y + r.z * r.z > 1);
        camTransform->setLocalPosition(originalPos + r * shakeAmount);
        // `decreaseFactor` speeds up the countdown: at 2, a shake of 0.2 s ends after 0.1 s.
        shakeDuration -= engine::Time::deltaTime() * decreaseFactor;
    } else {
        shakeDuration = 0;
        camTransform->setLocalPosition(originalPos);
    }
}

void CameraShakeInvoke::shake() {
    if (CameraShake* s = CameraShake::Instance()) {
        // Replaces what is left of a running shake instead of adding to it.
        s->shakeAmount = 0.25f;
        s->shakeDuration = 0.2f;
    }
}

void CameraShakeInvoke::shakeDuration(float pDurtion) {
    if (CameraShake* s = CameraShake::Instance()) {
        s->shakeAmount = 0.1f;
        // Zero or less ends a running shake at the next update, which puts the camera back at
        // rest.
        s->shakeDuration = pDurtion;
    }
}

namespace {
// The constant exists to run the lambda once during static initialisation. The two shake methods
// are registered under their names so that hooks can call them by text.
const bool registered = [] {
    engine::serial::define<Character>("VexaEngine::Space::Character")
        .field("modelObject", &Character::modelObject);
    engine::reflect::define<CameraShake>("VexaEngine::Space::CameraShake");
    engine::reflect::define<CameraShakeInvoke>("VexaEngine::Space::CameraShakeInvoke")
        .method("shake", &CameraShakeInvoke::shake)
        .method("shakeDuration", &CameraShakeInvoke::shakeDuration);
    return true;
}();
}  // namespace

}  // namespace VexaEngine::Space
