/*
 * Keeps the health of a ship or ship part from its start through hits and heals to death and
 * revival. A hit enters through Damage, which scales the amount, stores the result and, at zero,
 * either calls Kill or leaves that to an event of the death animation. With subHealth the objects
 * form a tree: children report their deaths upward, and the parent is closed to hits until few
 * enough are left. Initialization has to come before the first hit, since it sets the defence and
 * finds the characters that Damage reads. The two per-frame updates sleep until a heal or a hit
 * wakes them.
 */
#include "combat/health.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/game_manager.h"
#include "app/sound_manager.h"
#include "app/vexa_analytic_tool.h"
#include "combat/character.h"
#include "combat/projectile.h"
#include "core/event_manager.h"
#include "core/pool_managers.h"
#include "core/scene_object_extensions.h"
#include "engine/graph/owner.h"
#include "engine/physics/layer_mask.h"
#include "engine/reflect/reflect.h"
#include "engine/runtime/runtime.h"
#include "engine/serial/codec.h"
#include "engine/ui/sprite.h"
#include "level/level_manger.h"
#include "presentation/render/hit_effects.h"

namespace VexaEngine::Space {

// Copies settings and the current health but not the running state: a heal in progress, the hit
// count, damage records, the link to a parent and the cached respawn hooks stay with the original.
// Initialization finds the copy's own collider and character.
Health::Health(const Health& other)
    : engine::Component(other),
      currentHealth(other.currentHealth),
      invulnerable(other.invulnerable),
      InvulnerableIfOutSide(other.InvulnerableIfOutSide),
      invuOnStart(other.invuOnStart),
      timeInvuAfterRevie(other.timeInvuAfterRevie),
      disableParrentOnDeath(other.disableParrentOnDeath),
      disableOnDeath(other.disableOnDeath),
      activeOnRevie(other.activeOnRevie),
      deffense(other.deffense),
      MaxiumHealth(other.MaxiumHealth),
      InitialHealth(other.InitialHealth),
      containerHealthBar(other.containerHealthBar),
      HealthBar(other.HealthBar),
      DamageSfx(other.DamageSfx),
      DeathSfx(other.DeathSfx),
      preloadDeathEffect(other.preloadDeathEffect),
      DeathEffect(other.DeathEffect),
      DamagedEffect(other.DamagedEffect),
      HealingEffect(other.HealingEffect),
      HealingEffectTimer(other.HealingEffectTimer),
      recordDamage(other.recordDamage),
      subHealth(other.subHealth),
      countChildMin(other.countChildMin),
      childHealth(other.childHealth),
      onMinChild(other.onMinChild),
      onDeath(other.onDeath),
      onTakenDamage(other.onTakenDamage),
      onRevie(other.onRevie),
      animDeath(other.animDeath),
      triggerAnimDeath(other.triggerAnimDeath),
      listenerDeathAnimFinish(other.listenerDeathAnimFinish),
      timeplan(other.timeplan),
      fillModel(other.fillModel) {}

Health::~Health() = default;

namespace {
engine::Vector3 positionOf(const engine::Component& c) {
    return c.transform().position();
}

// Does nothing for a null effect or without a particle environment, so callers pass optional
// effects unchecked.
void effectAt(engine::SceneObject* effect, engine::Vector3 p, int order) {
    if (!effect) return;
    if (auto* effects = ParticleEnviroment::Instance())
        effects->createEffect(effect, p.x, p.y, p.z, order, false);
}
}  // namespace

void Health::awake() {
    if (DeathSfx && DeathSfx->loadState() == engine::AudioDataLoadState::Unloaded) DeathSfx->loadAudioData();
    // Preloading is limited to a running game; elsewhere the death effect is left until it is
    // played.
    if (DeathEffect && GameManager::InstanceRaw() && GameManager::InstanceRaw()->inGame)
        if (auto* effects = ParticleEnviroment::Instance())
            effects->preloadEffect(preloadDeathEffect, DeathEffect.get(), positionOf(*this), 1, false);
}

void Health::start() {
    Initialization();
}

void Health::Initialization() {
    _collider2D = getComponent<engine::Collider>();
    currentDeffense = static_cast<float>(deffense);
    _character = getComponent<Character>();
    // Only a part without a Character of its own looks up the hierarchy. Damage uses the one found
    // there to apply the boss cap to parts of a boss.
    if (!_character)
        if (engine::SceneObject* parent = sceneObject().parentObject())
            parentChar = parent->getComponentInParent<Character>();
    Character* own = _character.get();
    if (own && own->modelObject) {
        if (!fillModel) fillModel = own->modelObject->getComponent<FillColor>();
    } else if (!fillModel) {
        fillModel = getComponent<FillColor>();
    }
    if (FillColor* fill = fillModel.get()) {
        fill->colorFill = engine::Color{1, 1, 1, 0.8f};
        // The earlier listener is taken off first, so running Initialization again does not make
        // one hit flash twice.
        if (hitHook_) onTakenDamage.removeListener(hitHook_);
        hitHook_ = onTakenDamage.addListener([this](int d) { hit(d); });
    }
    CurrentHealth(InitialHealth);
    invulnerable = invuOnStart;
    if (!subHealth) return;
    for (auto& ref : childHealth) {
        Health* child = ref.get();
        if (!child) continue;
        // The child's death event drives onDeathChild, and parentHealth is what triggerToParent
        // follows back up.
        child->onDeath.addListener([this] { onDeathChild(); });
        child->parentHealth = this;
    }
    currentChildAlive = static_cast<int>(childHealth.size());
    // With 3 children and a countChildMin of 1 the parent starts closed, and opens after the
    // second child's death.
    if (countChildMin < currentChildAlive) invulnerable = true;
}

namespace {
/// The play field of a camera, worked out again only when the camera is another or has moved: every hit of
/// a heavy wave asks for it.
engine::Rect playField(const engine::Camera* camera) {
    // One cache serves every Health. The id is compared as well as the change count, because two
    // cameras can have equal counts.
    static std::uint64_t cameraId = 0;
    static std::uint32_t cameraChange = 0;
    static engine::Rect field;
    if (!camera) return Tools::OrvellineUlities::Rect(camera, 1);
    const std::uint32_t change = camera->transform().changeCount();
    if (camera->instanceId() != cameraId || change != cameraChange) {
        field = Tools::OrvellineUlities::Rect(camera, 1);
        cameraId = camera->instanceId();
        cameraChange = change;
    }
    return field;
}
}  // namespace

// With InvulnerableIfOutSide set, a missing level counts as being outside. Only the object's
// position is tested against the field, not its extent, so a large ship becomes vulnerable when
// its origin enters.
bool Health::Invulnerable() const {
    if (!InvulnerableIfOutSide) return invulnerable;
    LevelManger* level = LevelManger::InstanceRaw();
    if (!level) return true;
    const engine::Vector3 p = positionOf(*this);
    if (!playField(level->mainPlayCamera.get()).contains({p.x, p.y})) return true;
    return invulnerable || invuSelf;
}

// Damage reads the float currentDeffense, so the two are set together; writing the field deffense
// alone would not change the next hit.
void Health::Deffense(int value) {
    deffense = value;
    currentDeffense = static_cast<float>(value);
}

float Health::PercentageHealth() const {
    // Both sides are cast because integer division would give 0 for 50 of 200 instead of 0.25. The
    // result exceeds 1 when health was set above the maximum.
    return static_cast<float>(currentHealth) / static_cast<float>(MaxiumHealth);
}

// Only a fall is capped at the maximum; a rise is stored as given, so callers that raise health do
// their own capping. The old value decides which it is, and is therefore overwritten last. A fall
// also reveals the health bar.
void Health::CurrentHealth(int value) {
    if (value < currentHealth) {
        value = std::min(value, MaxiumHealth);
        if (engine::SceneObject* bar = containerHealthBar.get(); bar && !bar->activeSelf())
            bar->setActive(true);
    }
    if (engine::UISprite* bar = HealthBar.get())
        bar->setFillAmount(static_cast<float>(value) / static_cast<float>(MaxiumHealth));
    currentHealth = value;
}

// The amount passes through defence, then the repeat reduction, then the boss cap, and the order
// matters: the cap limits what is left after the other two. Records, events and effects all see
// this final amount, not the one passed in.
void Health::Damage(int damage, engine::SceneObject* instigator, float, float, bool reducedamage) {
    if (Invulnerable()) return;
    const int previous = currentHealth;
    // A ship at zero takes no more hits, which keeps the death branch below from running again
    // while a death animation plays.
    if (previous <= 0) return;
    // A hit never heals: a negative amount deals nothing.
    if (damage < 0) damage = 0;
    // Defence of 10000 halves a hit, 100 becoming 50; -10000 makes it 150, and lower values
    // approach double without reaching it. Fractions are cut off, so a hit of 1 against any
    // positive defence becomes 0.
    const float d = currentDeffense;
    if (d > 0)
        damage = static_cast<int>(static_cast<float>(damage) * 10000.0f / (d + 10000.0f));
    else if (d < 0)
        damage = static_cast<int>((2.0f - 10000.0f / (10000.0f - d)) * static_cast<float>(damage));
    // Counts the reducing hits within one short window: the first two land in full, the third
    // loses 15 percent, the fourth 45, and from the fifth on 90. The shortcut at 5 also keeps the
    // product from overflowing as the count grows. The cut is truncated, so a hit of 1 still deals
    // 1.
    if (damage >= 1 && reducedamage) {
        const int n = indexDamaged;
        const int p = n >= 5 ? 90 : std::min(90, 15 * n * (n - 1) / 2);
        indexDamaged = n + 1;
        damage -= static_cast<int>(static_cast<float>(damage) * static_cast<float>(p) / 100.0f);
    }
    Character* own = _character.get();
    Character* capBy = own ? own : parentChar.get();
    if (capBy && (capBy->enemyType == EnemyType::MINIBOSS || capBy->enemyType == EnemyType::BOSS)) {
        // The fifth is taken of this object's own maximum, even when the enemy type came from a
        // parent: a boss part with 1000 health loses at most 200 a hit.
        const float cap = static_cast<float>(MaxiumHealth) * 0.2f;
        if (cap < static_cast<float>(damage)) damage = static_cast<int>(cap);
    }
    if (recordDamage) recordHit(damage, instigator);
    CurrentHealth(currentHealth - damage);
    // Start and target drop together, which shifts the whole heal line down. A heal from 400 to
    // 900 stands at 650 halfway; after a hit of 100 it runs from 300 to 800 and stands at 550. A
    // target that falls to 0 ends the heal, as 0 means none is running.
    if (healDestiny != 0) {
        // The heal goes on from where the hit left the health, so the hit is not undone.
        healDestiny = std::max(healDestiny - damage, 0);
        lastFrom -= static_cast<float>(damage);
    }
    if (damage >= 1) {
        // Only a hit outside a window opens one, so later hits do not lengthen it. lateUpdate may
        // be asleep and has to be woken to count it down.
        if (currentDurationResetDamaged <= 0) {
            currentDurationResetDamaged = 0.1f;
            wakeLateUpdate();
        }
        if (engine::SceneObject* effect = DamagedEffect.get()) effectAt(effect, positionOf(*this), 1);
        onTakenDamage.invoke(damage);
        if (own) {
            static const std::string hurt = "Hurt";  // built once, not per hit
            own->machine.SetTrigger(hurt);
            if (engine::Animator* animator = own->machine.model.get())
                if (FillColor* fill = animator->getComponent<FillColor>()) fill->flash(0.1f);
        }
    }
    // Sent even when the amount came down to 0, and before any death handling, so listeners hear
    // of the last hit while the object is not yet killed. The first argument is null for a part
    // without its own Character.
    Tools::VxEventManager::TriggerEvent(DamageTakenEvent(own, instigator, static_cast<float>(currentHealth),
                                                         static_cast<float>(damage),
                                                         static_cast<float>(previous)));
    if (currentHealth > 0) return;
    // A dead ship's heal ends with it.
    healDestiny = 0;
    if (recordDamage) {
        LevelManger* level = LevelManger::InstanceRaw();
        if (level && !level->historyMatch.timeLifes.empty())
            level->historyMatch.timeLifes.back().IsDeath = true;
        // An ordered_json writes the keys in the order given here, where the plain json type would
        // sort them by name.
        nlohmann::ordered_json reason = nlohmann::ordered_json::array();
        for (const auto& r : InstigatorInfos) {
            if (!r) continue;
            reason.push_back({{"name", r->name},
                              {"state", r->state},
                              {"totalDamage", r->totalDamage},
                              {"damageType", r->damageType}});
        }
        GameManager* game = GameManager::InstanceRaw();
        const std::string matchId = level ? level->startMatchInfo.matchID : std::string();
        Tools::VexaAnalyticTool::LogEvent("Death", {"Level", std::to_string(game ? game->choosedLevel : 0),
                                                    "Mode", std::to_string(game ? game->choosedHard : 0),
                                                    "Reason", reason.dump(), "MatchID", matchId});
        InstigatorInfos.clear();
    }
    // Kill waits for the animation event handled in TriggerFromAnimator; until then onDeath has
    // not fired and the object stays active. The collider goes off now so that the dying ship is
    // no longer touched.
    if (animDeath) {
        if (engine::Collider* c = _collider2D.get()) c->setEnabled(false);
        if (own) own->SetTrigger(triggerAnimDeath);
        return;
    }
    Kill(true);
}

// Finds who is behind a hit in three steps: the instigator's own Character, the owner of the
// Projectile it is, then a Character among its parents. If none is found no record is made.
void Health::recordHit(int damage, engine::SceneObject* instigator) {
    Character* attacker = nullptr;
    bool viaProjectile = false;
    if (!engine::isAbsent(instigator)) {
        attacker = instigator->getComponent<Character>();
        if (!attacker)
            if (Projectile* p = instigator->getComponent<Projectile>(); p && p->owner) {
                attacker = p->owner.get();
                viaProjectile = true;
            }
        if (!attacker)
            if (engine::SceneObject* parent = instigator->parentObject())
                attacker = parent->getComponentInParent<Character>();
    }
    if (attacker) {
        std::shared_ptr<InstigatorInfo> record;
        // Records are kept per instigating object and level state, not per attacker: hits of 30
        // and 20 by one object in one state add up to 50, while two bullets of the same ship make
        // two records under the ship's name.
        for (auto& r : InstigatorInfos)
            if (r && r->sceneObject.get() == instigator && r->state == attacker->currentLevelState) {
                record = r;
                break;
            }
        if (!record) {
            record = std::make_shared<InstigatorInfo>();
            InstigatorInfos.push_back(record);
        }
        record->sceneObject = instigator;
        record->name = attacker->sceneObject().name();
        record->state = attacker->currentLevelState;
        record->totalDamage += damage;
        // 1 marks damage that came through a projectile's owner, 0 everything else.
        record->damageType = viaProjectile ? 1 : 0;
    }
    // Without a level or a life record there is no history to write into.
    if (LevelManger* level = LevelManger::InstanceRaw(); level && !level->historyMatch.timeLifes.empty())
        level->historyMatch.timeLifes.back().instigatorInfos = InstigatorInfos;
}

// Children go first and with isPing false, so their onDeath stays silent and does not call back
// into this parent's onDeathChild while it is dying.
void Health::Kill(bool isPing) {
    if (subHealth)
        for (auto& ref : childHealth)
            if (Health* child = ref.get(); child && child->currentHealth > 0) child->Kill(false);
    // Fired before anything is switched off, so listeners still find the object as it was.
    if (isPing) onDeath.invoke();
    if (DeathSfx)
        if (auto* sound = Audio::SoundManager::Instance())
            sound->PlaySound(DeathSfx.get(), {0, 0, 0}, false, 1);
    if (disableParrentOnDeath)
        if (engine::SceneObject* parent = sceneObject().parentObject()) parent->setActive(false);
    if (disableOnDeath) sceneObject().setActive(false);
    if (engine::SceneObject* bar = containerHealthBar.get()) bar->setActive(false);
    effectAt(DeathEffect.get(), positionOf(*this), 0);
    onKill();
    // Revive reads this count to tell a first launch from a return after death.
    deathtime += 1;
}

// Restores health and flags first, then runs the respawn hooks, then revives the children, and
// switches the object on last, so whatever reacts to activation sees the reset state.
void Health::Revive(bool pActiveObject) {
    onRevie.invoke();
    InstigatorInfos.clear();
    healDestiny = 0;
    revieing = true;
    CurrentHealth(InitialHealth);
    invulnerable = invuOnStart;
    if (subHealth) {
        currentChildAlive = static_cast<int>(childHealth.size());
        if (currentChildAlive >= 1) invulnerable = true;
    }
    if (engine::UISprite* bar = HealthBar.get()) {
        bar->setFillAmount(static_cast<float>(currentHealth) / static_cast<float>(MaxiumHealth));
        // CurrentHealth above reveals the bar when InitialHealth is below the old health, so the
        // container has to be hidden after it.
        if (engine::SceneObject* c = containerHealthBar.get()) c->setActive(false);
    }
    // The hooks of the parts there when the revive began: a part a respawn hook adds is not called, one it
    // destroys is passed by. A pooled object revived at every launch looks for them once.
    const engine::SceneObject& self = sceneObject();
    // The component search is repeated only when componentJoins differs from the value remembered
    // with the list.
    if (!hooksKnown_ || hooksJoins_ != self.componentJoins()) {
        hooksKnown_ = true;
        hooksJoins_ = self.componentJoins();
        respawnHooks_.clear();
        for (const auto& part : self.components())
            if (auto* r = dynamic_cast<IRespawn*>(part.get())) respawnHooks_.emplace_back(part.get(), r);
    }
    // The count is fixed at the start, and the second bound covers a hook that causes the list to
    // be rebuilt shorter.
    for (std::size_t i = 0, n = respawnHooks_.size(); i < n && i < respawnHooks_.size(); ++i)
        if (respawnHooks_[i].first.alive()) respawnHooks_[i].second->onRespawn();
    revieing = false;
    if (subHealth)
        for (auto& ref : childHealth)
            if (Health* child = ref.get()) child->Revive(child->activeOnRevie);
    // A first launch, with no death behind it, gets no protection. The timer calls by name, so the
    // string has to match the method registered at the end.
    if (timeInvuAfterRevie > 0 && deathtime > 0) {
        invuSelf = true;
        invoke("disableInvu", timeInvuAfterRevie);
    }
    if (pActiveObject && !sceneObject().activeSelf()) sceneObject().setActive(true);
}

// With a maximum of 1000, 950 plus 100 gives 1000, while a health already at 1200 stays 1200. The
// healing effect plays either way.
void Health::addHealth(int pHealth) {
    // Healing stops at the maximum; a health set above it by its set-up keeps what it has.
    int target = currentHealth + pHealth;
    if (target > MaxiumHealth) target = std::max(MaxiumHealth, currentHealth);
    CurrentHealth(target);
    effectAt(HealingEffect.get(), positionOf(*this), 0);
}

void Health::healHealthTime(float pTime, int pHealth) {
    currentTime = 0;
    timeplan = pTime;
    lastFrom = static_cast<float>(currentHealth);
    // A heal started during another builds on the running target, not on the present health: with
    // 700 still being approached, 200 more aims at 900. The interpolation starts over from the
    // current health with the new duration.
    healDestiny = std::min((healDestiny != 0 ? healDestiny : currentHealth) + pHealth, MaxiumHealth);
    wakeUpdate();
    if (engine::SceneObject* timer = HealingEffectTimer.get()) {
        effectAt(HealingEffect.get(), positionOf(*this), 0);
        timer->setActive(true);
    }
}

void Health::update() {
    // Idle until the next heal over time: a wave of ships costs the frame nothing while none heals.
    if (healDestiny == 0) {
        sleepUpdate();
        return;
    }
    currentTime += engine::Time::deltaTime();
    // A duration of zero or less finishes the heal in the first update.
    const float t = timeplan > 0 ? currentTime / timeplan : 1.0f;
    const float k = std::clamp(t, 0.0f, 1.0f);
    // A straight line in time: from 400 to 900 over 2 seconds, health is 525 after half a second.
    const int h = static_cast<int>(lastFrom + (static_cast<float>(healDestiny) - lastFrom) * k);
    // A step only raises the health: hits taken meanwhile stay taken.
    if (h > currentHealth) {
        const int current = currentHealth;
        // Heals use the same event as hits, with the gain in the damage field and this object as
        // instigator. A listener tells them apart by comparing the new health with the previous
        // one.
        Tools::VxEventManager::TriggerEvent(
            DamageTakenEvent(_character.get(), &sceneObject(), static_cast<float>(h),
                             static_cast<float>(h - current), static_cast<float>(current)));
        CurrentHealth(h);
    }
    if (t >= 1) {
        healDestiny = 0;
        if (engine::SceneObject* timer = HealingEffectTimer.get()) timer->setActive(false);
    }
}

void Health::lateUpdate() {
    // Idle until the next hit opens a window.
    if (currentDurationResetDamaged <= 0) {
        sleepLateUpdate();
        return;
    }
    currentDurationResetDamaged -= engine::Time::deltaTime();
    // The end of the window makes the next hit count as the first again, so steady fire regains
    // full strength about every tenth of a second.
    if (currentDurationResetDamaged <= 0) indexDamaged = 0;
}

// Walks the tree depth first, adding children before their parent. A parent counts only once its
// living children are down to countChildMin, and anything without health is left out.
void Health::collectAvailable(std::vector<Health*>& out) {
    for (auto& ref : childHealth)
        if (Health* child = ref.get()) child->collectAvailable(out);
    if ((!subHealth || currentChildAlive <= countChildMin) && currentHealth > 0) out.push_back(this);
}

std::vector<Health*> Health::getAllAvailableHealth() {
    std::vector<Health*> out;
    collectAvailable(out);
    return out;
}

// Reaches only the direct parent, and only after that parent's Initialization has set the link;
// without a parent or a graph on it the event is dropped.
void Health::triggerToParent(const std::string& pTrigger) {
    Health* parent = parentHealth.get();
    if (!parent) return;
    if (auto* owner = parent->getComponent<engine::graph::GraphOwner>()) owner->sendEvent(pTrigger);
}

// Stays in force until clearIgnoreSelf takes this object off the level's list.
void Health::ignoreWithLayer(const std::string& layer) {
    if (LevelManger* level = LevelManger::Instance())
        level->addIgnoreObjectWithLayer(&sceneObject(), engine::LayerMask::nameToLayer(layer));
}

void Health::clearIgnoreSelf() {
    if (LevelManger* level = LevelManger::Instance()) level->removeIgnoreObject(&sceneObject());
}

// Plays the effect alone, without the events, deactivation and death count that Kill brings.
void Health::showDeathEffect() {
    effectAt(DeathEffect.get(), positionOf(*this), 1);
}

void Health::hit(int) {
    if (FillColor* fill = fillModel.get()) fill->flash(0.1f);
}

// Makes the same choice as the end of Damage, between an animated and an immediate death, but
// without the death report.
void Health::dieByChildren() {
    if (animDeath) {
        if (engine::Collider* c = _collider2D.get()) c->setEnabled(false);
        if (Character* own = _character.get()) own->SetTrigger(triggerAnimDeath);
        return;
    }
    Kill(true);
}

// Does nothing while more than countChildMin children live. After that, a parent with no health of
// its own, such as one set up with an InitialHealth of 0, dies with them; one that has health
// loses its shield and can be hit.
void Health::onDeathChild() {
    currentChildAlive -= 1;
    if (countChildMin < currentChildAlive) return;
    if (currentHealth <= 0) {
        dieByChildren();
    } else if (Invulnerable()) {
        onMinChild.invoke();
        invulnerable = false;
    }
}

// Completes a death that Damage or dieByChildren left to the animation. Events with another string
// are ignored.
void Health::TriggerFromAnimator(const engine::AnimationEvent& pEvent) {
    if (animDeath && pEvent.stringParameter == listenerDeathAnimFinish) Kill(true);
}

namespace {
// Runs during static initialization, for its side effect; the bool only gives the initializer
// something to return. The strings are the names that authored data uses, so renaming one cuts off
// existing templates. Deffense is registered through its accessors so that loading it also updates
// currentDeffense, and the casts pick the getter and the setter from the overloads.
const bool registered = [] {
    // What enemy and plane templates author of a ship's health.
    engine::serial::define<Health>("VexaEngine::Space::Health")
        .field("MaxiumHealth", &Health::MaxiumHealth)
        .field("InitialHealth", &Health::InitialHealth)
        .field("currentHealth", &Health::currentHealth)
        .field("invulnerable", &Health::invulnerable)
        .field("InvulnerableIfOutSide", &Health::InvulnerableIfOutSide)
        .field("disableOnDeath", &Health::disableOnDeath)
        .field("DeathEffect", &Health::DeathEffect)
        .field("DamagedEffect", &Health::DamagedEffect)
        .property("Deffense", static_cast<int (Health::*)() const>(&Health::Deffense),
                  static_cast<void (Health::*)(int)>(&Health::Deffense))
        .method("disableInvu", &Health::disableInvu)
        .method("showDeathEffect", &Health::showDeathEffect)
        .method("clearIgnoreSelf", &Health::clearIgnoreSelf);
    return true;
}();
}  // namespace

}  // namespace VexaEngine::Space
