// Hit points of anything that can be damaged. Every hit ends in `Damage`: defence, the rapid-hit reduction,
// the boss cap, the flash, the attacker records, `DamageTakenEvent`, and at zero the death. Also heals (at
// once or over time), revives, invulnerability and child parts that guard their parent.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/animator_relays.h"
#include "core/event_hooks.h"
#include "engine/audio/audio.h"
#include "engine/object/event_hook.h"
#include "engine/physics/collider.h"
#include "level/character_instanced_config.h"

class FillColor;

namespace engine {
class UISprite;
}

namespace VexaEngine::Space {

class Character;

/// Damage received from one attacker in one wave.
class InstigatorInfo {
public:
    std::string name;
    engine::Ref<engine::SceneObject> sceneObject;
    std::string state;
    int totalDamage = 0;
    /// 1 when the last hit came from a projectile.
    int damageType = 0;
};

struct DamageTakenEvent {
    Character* AffectedCharacter = nullptr;
    engine::SceneObject* Instigator = nullptr;
    float CurrentHealth = 0;
    float DamageCaused = 0;
    float PreviousHealth = 0;

    DamageTakenEvent() = default;
    DamageTakenEvent(Character* affected, engine::SceneObject* instigator, float current, float caused,
                     float previous)
        : AffectedCharacter(affected),
          Instigator(instigator),
          CurrentHealth(current),
          DamageCaused(caused),
          PreviousHealth(previous) {}
};

class Health : public engine::Component, public IRespawn, public Tools::IListenerTriggerAnimator {
public:
    Health() = default;
    Health(const Health& other);
    ~Health() override;

    int currentHealth = 0;
    bool invulnerable = false;
    bool InvulnerableIfOutSide = true;
    bool invuOnStart = false;
    float timeInvuAfterRevie = 0;
    bool disableParrentOnDeath = false;
    bool disableOnDeath = true;
    bool activeOnRevie = true;
    int deffense = 0;
    int MaxiumHealth = 0;
    int InitialHealth = 0;
    engine::Ref<engine::SceneObject> containerHealthBar;
    /// Filled to current / maximum; may be none.
    engine::Ref<engine::UISprite> HealthBar;
    std::shared_ptr<engine::AudioClip> DamageSfx;
    std::shared_ptr<engine::AudioClip> DeathSfx;
    int preloadDeathEffect = 5;
    engine::Ref<engine::SceneObject> DeathEffect;
    engine::Ref<engine::SceneObject> DamagedEffect;
    engine::Ref<engine::SceneObject> HealingEffect;
    engine::Ref<engine::SceneObject> HealingEffectTimer;
    bool recordDamage = false;
    std::vector<std::shared_ptr<InstigatorInfo>> InstigatorInfos;
    bool subHealth = false;
    int countChildMin = 0;
    std::vector<engine::Ref<Health>> childHealth;
    engine::EventHook<> onMinChild;
    engine::EventHook<> onDeath;
    EventHookInt onTakenDamage;
    engine::EventHook<> onRevie;
    engine::Ref<Character> _character;
    bool animDeath = false;
    std::string triggerAnimDeath;
    std::string listenerDeathAnimFinish;
    int healDestiny = 0;
    float currentTime = 0;
    float timeplan = 0.1f;
    float lastFrom = 0;
    float currentDeffense = 0;
    int currentChildAlive = 0;
    float currentDurationResetDamaged = 0;
    int indexDamaged = 0;
    engine::Ref<Health> parentHealth;
    engine::Ref<engine::Collider> _collider2D;
    engine::Ref<FillColor> fillModel;
    engine::Ref<Character> parentChar;
    bool revieing = false;
    bool invuSelf = false;
    int deathtime = 0;

    void onRespawn() override {}
    bool registerListen() override { return false; }
    void TriggerFromAnimator(const engine::AnimationEvent& pEvent) override;
    virtual void Initialization();
    /// One hit; the two durations have no effect.
    virtual void Damage(int damage, engine::SceneObject* instigator, float flickerDuration,
                        float invincibilityDuration, bool reducedamage);
    virtual void onKill() {}

    void Kill() { Kill(true); }
    void Kill(bool isPing);
    void Revive() { Revive(activeOnRevie); }
    void Revive(bool pActiveObject);
    int CurrentHealth() const { return currentHealth; }
    void CurrentHealth(int value);
    float PercentageHealth() const;
    bool Invulnerable() const;
    void Invulnerable(bool value) { invulnerable = value; }
    int Deffense() const { return deffense; }
    void Deffense(int value);
    Character* CharacterMain() const { return _character.get(); }
    void CharacterMain(Character* value) { _character = value; }
    Health* ParentHealth() const { return parentHealth.get(); }
    void ParentHealth(Health* value) { parentHealth = value; }
    engine::Collider* Collider2D() const { return _collider2D.get(); }
    void Collider2D(engine::Collider* value) { _collider2D = value; }
    /// Heals at once, up to `MaxiumHealth`.
    void addHealth(int pHealth);
    void healHealthTime(float pTime, int pHealth);
    std::vector<Health*> getAllAvailableHealth();
    /// As `getAllAvailableHealth`, appending to a list the caller keeps (radars rescan every part).
    void collectAvailable(std::vector<Health*>& out);
    void triggerToParent(const std::string& pTrigger);
    void ignoreWithLayer(const std::string& layer);
    void clearIgnoreSelf();
    void showDeathEffect();
    /// The 0.1 s flash.
    void hit(int pDamage);
    void onDeathChild();
    void disableInvu() { invuSelf = false; }

protected:
    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override;

private:
    void recordHit(int damage, engine::SceneObject* instigator);
    void dieByChildren();
    std::uint64_t hitHook_ = 0;
    /// The object's respawn hooks in the order of its parts, looked for again once a part has joined it.
    std::vector<std::pair<engine::Ref<engine::Component>, IRespawn*>> respawnHooks_;
    std::uint32_t hooksJoins_ = 0;
    bool hooksKnown_ = false;
};

}  // namespace VexaEngine::Space
