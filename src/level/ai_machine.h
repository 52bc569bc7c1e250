// The attack brains: when an enemy's weapons start shooting. A brain starts by its start rule, then thinks
// every frame: it schedules bursts of shots on its object's action runner and reloads between them. Each
// enemy of a wave carries an `AIElement`; the wave runner carries an `AIMachine`, which either hands each
// shot of its own bursts to a random living member (Group) or lets every member think for itself
// (SelfEmiter). `AIFindTarget` aims an object's weapons at the nearest on-screen character of a layer.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "combat/weapon_attack_event.h"
#include "core/event_manager.h"
#include "core/math_extends.h"
#include "core/observable_list.h"
#include "core/time_groups.h"
#include "engine/object/event_hook.h"
#include "engine/object/scene_object.h"
#include "engine/physics/layer_mask.h"
#include "engine/runtime/routine.h"
#include "level/character_instanced_config.h"

namespace VexaEngine::Space {

class LevelState;
class AIMachine;
class Character;
class CharacterHandleWeapon;
class Health;

/// Who acts: the wave's group brain for all its enemies, or every enemy for itself.
enum class AIBaseType : int { Group = 0, SelfEmiter = 1 };
enum class ConditionMaChineStart : int { Disable = 0, OnStart = 1, InSideScreen = 2, Trigger = 3 };
enum class ConditionAttack : int { None = 0, OnSight = 1, FaceDown = 2, Trigger = 3 };
/// How the weapons aim: at random, the way the object faces, at the main plane.
enum class TypeDirection : int { Random = 0, FaceSelf = 1, MainPlayer = 2 };

/// The rules of one brain. Ranges are (min, max); `countShoot` is whole numbers with the top excluded.
struct AIElementAttackInfo {
    ConditionMaChineStart conditionStart = ConditionMaChineStart::Disable;
    std::string triggerStringMachine = "StartMachine";
    ConditionAttack conditionAttack = ConditionAttack::None;
    std::string triggerStringAttack = "StartAttack";
    /// Shot delays of the first burst after a start or respawn.
    engine::Vector2 firstDelay{0, 0};
    /// Seconds between bursts.
    engine::Vector2 reloadTime{2, 3};
    engine::Vector2 countShoot{1, 2};
    /// Shot delays of every later burst.
    engine::Vector2 delayPerAttack{0.2f, 0.5f};
    TypeDirection _typeDirection = TypeDirection::FaceSelf;
};

/// The attack set-up of a wave in the wave table.
struct AIAttackInfo {
    AIBaseType BaseAI = AIBaseType::Group;
    AIElementAttackInfo infoAI;
};

class AIBrain : public TimeControlBehavior,
                public IRespawn,
                public Tools::VxEventListener<MessageGamePlayEvent> {
public:
    AIBrain() = default;
    AIBrain(const AIBrain& o);
    ~AIBrain() override;

    /// The rules; none until set in the template or by `setInfo`.
    std::shared_ptr<AIElementAttackInfo> _info;
    /// Reload time left; attacks are allowed at 0 or below.
    float currentDelayAttack = 0;
    engine::Ref<CharacterHandleWeapon> _characterWeapon;
    bool _isStart = false;
    /// The on-start check has run since the last enable.
    bool isInit = false;
    /// The next burst is the first since creation or the last respawn.
    bool firstTime = true;

    bool isStart() const { return _isStart; }
    /// Stores the rules and applies their aim to the weapon handler.
    void setInfo(const AIElementAttackInfo& pInfo);
    void startBrain() { _isStart = true; }

    void onRespawn() override;
    void OnVxEvent(MessageGamePlayEvent e) override;
    /// A ray 10 units long along any current weapon's direction meets the main plane's layer.
    virtual bool isSightMainPlayer();
    /// Starts the weapon handler.
    virtual void attack();
    /// The attack rule, then the burst and the reload count-down.
    virtual void EveryFrameThinking();
    virtual bool CanAttack();
    virtual bool CanThinking() const { return canThinking_; }
    virtual void CanThinking(bool value) { canThinking_ = value; }
    /// Waits a delay drawn from `delayPerAttack` (engine time), then attacks.
    engine::Routine attackTimer(bool pLast);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void lateUpdate() override;
    /// The shots of one burst on the object's action runner, shot k after the first k drawn delays.
    void scheduleBurst();
    /// The brain's position inside the level's play field; false without a level.
    bool insidePlayField() const;
    void applyAim();

private:
    bool canThinking_ = true;
    bool listening_ = false;
};

/// One enemy's brain.
class AIElement : public AIBrain {
public:
    AIElement() = default;
    AIElement(const AIElement& o) : AIBrain(o), ignoreAIMAchine(o.ignoreAIMAchine) {}

    /// This enemy never shoots.
    bool ignoreAIMAchine = false;
    engine::Ref<Health> _heath;
    bool isDeath = false;
    engine::Ref<AIMachine> parent;

    AIMachine* ParentMachine() const { return parent.get(); }
    void ParentMachine(AIMachine* value) { parent = value; }

    void onRespawn() override;
    void attack() override;
    void EveryFrameThinking() override { AIBrain::EveryFrameThinking(); }
    bool CanAttack() override;
    void onAttackStatus(AttackStatus) {}

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    void onDeathElement();
    std::uint64_t deathHook_ = 0;
    engine::Ref<Health> hooked_;
};

/// A wave's brain.
class AIMachine : public AIBrain {
public:
    AIMachine() = default;
    AIMachine(const AIMachine& o) : AIBrain(o), _infoMachine(o._infoMachine), hasInfo_(o.hasInfo_) {}

    Tools::ObservableList<engine::Ref<AIElement>> _elements;
    AIAttackInfo _infoMachine;
    std::shared_ptr<LevelState> parentState;
    int countDeathElement = 0;

    /// Adds the member (once) and makes this machine its parent.
    void addElement(AIElement* element);
    /// A fresh wave: no members, no deaths counted.
    void clearElements();
    /// The wave's set-up for the machine and every member.
    void setInfoAIMachine(const AIAttackInfo& pInfo);
    /// A member reports "Death".
    void triggerFromElement(const std::string& pMess, AIElement* pElement);
    const std::shared_ptr<LevelState>& ParentState() const { return parentState; }
    void ParentState(std::shared_ptr<LevelState> state) { parentState = std::move(state); }

    void onRespawn() override;
    bool isSightMainPlayer() override;
    /// One shot by a random member that can attack.
    void attack() override;

protected:
    void awake() override;

private:
    bool hasInfo_ = false;
};

/// Hands the nearest on-screen character of `TargetLayer` to its object's weapons.
class AIFindTarget : public engine::Component, public IRespawn {
public:
    engine::Ref<engine::SceneObject> target;
    ::TranformExtension::FacingDirection facingDefault = ::TranformExtension::FacingDirection::UP;
    engine::LayerMask TargetLayer;
    engine::EventHook<> onFindTarget;
    float SpeedRotation = 360;
    engine::Ref<CharacterHandleWeapon> handleWeapon;

    void onRespawn() override { target = nullptr; }
    /// Every active character object of the loaded scenes.
    virtual std::vector<Character*> findChar();
    virtual void findTargetMinDistance();
    virtual void OnFindTarget() {}

protected:
    void awake() override;
    void update() override;
};

/// Registers the brains and their rules with the content reader (once).
void registerEnemyAiTypes();

}  // namespace VexaEngine::Space
