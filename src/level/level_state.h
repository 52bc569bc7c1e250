// The records of a level's wave table: one `LevelState` per wave (what it spawns, its formation, its
// movement steps, its loot and what happens to survivors), the movement steps its leaders walk, the loot
// tables and caps, the stat factors of the level's enemies, and the event that runs a wave on demand.
// A running wave is a copy of its table entry: the copy carries the counters; hooks, curves, templates and
// pick-ups are shared with the entry.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/object/event_hook.h"
#include "engine/object/scene_object.h"
#include "engine/util/animation_curve.h"
#include "level/ai_machine.h"
#include "level/bezier_spline_raw.h"
#include "level/formation_info.h"
#include "level/pick_able_item.h"

namespace VexaEngine::Space {

class GroupManager;

/// An event hook with one scene-object argument: the hooks of the movement steps.
using EventHookObject = engine::EventHook<engine::SceneObject*>;

/// How the members of a row turn while they fly.
enum class TypeLook : int { LookDirection = 0, LookMainPlayer = 1, LookDown = 2, None = 3 };

/// When a movement step is over.
enum class ConditionEndMoveType : int { EndMove = 0, DestroyAll = 1, DestroyQuantity = 2, CustomTrigger = 3 };

struct ConditionEndMoveInfo {
    ConditionEndMoveType condition = ConditionEndMoveType::EndMove;
    int destroyQuantity = 1;
    std::string triggerString;
};

/// A hook at a path node: `nodeListen` is the curve or segment index, -1 for every one.
struct EventNodeMove {
    int nodeListen = -1;
    EventHookObject onComplate;
};

/// One movement step of a row.
struct MoveInfo {
    int indexStateMove = 0;
    /// Seconds before the path starts.
    float DelayStart = 0;
    /// Extra seconds per row index.
    float RowDelay = 0;
    /// The path, in the wave runner's local space.
    BezierSplineRaw splineRaw;
    TypeLook lookType = TypeLook::LookDirection;
    /// Seconds to walk the path, or units a second with `speedBase`.
    float durationMove = 1;
    bool speedBase = false;
    /// Easing of the walk; shared by every copy of the step.
    std::shared_ptr<engine::AnimationCurve> curvesMoving =
        std::make_shared<engine::AnimationCurve>(std::vector<engine::Keyframe>{{0, 0, 0, 0}, {1, 1, 0, 0}});
    /// How many times the path is walked.
    int loop = 1;
    std::vector<EventNodeMove> onCompleteNode;
    std::vector<ConditionEndMoveInfo> conditionComplete{ConditionEndMoveInfo{}};
    /// Fired when the step is over: with the runner's object, then with each member's.
    EventHookObject onComplete;
    /// Fired when the step starts, with each member's object.
    EventHookObject onStart;
};

/// What happens to enemies still alive when their path ends.
enum class CompleteAction : int { Nothing = 0, DestroyLeft = 1 };

/// A loot entry of a wave: dealt among its enemies (`Group`) or drawn by each (`SelfEmiter`).
struct LootInfo {
    AIBaseType baseLoot = AIBaseType::Group;
    std::vector<engine::Ref<PickAbleItem>> items;
    /// Chance in 0..1.
    float percent = 1;
    /// Drops a successful draw makes: a whole number from x up to but not including y.
    engine::Vector2 dropCountRange{1, 1};

    LootInfo() = default;
    LootInfo(std::vector<engine::Ref<PickAbleItem>> pItems, engine::Vector2 range)
        : items(std::move(pItems)), dropCountRange(range) {}
};

/// A loot table shared by every wave (`forAll`) or by the waves it names.
struct LootInfoForGroup {
    std::vector<LootInfo> lootInfo;
    bool forAll = false;
    std::vector<std::string> states;
};

/// At most `quantity` of `item` are dealt in the level.
struct LimitLootInfo {
    engine::Ref<PickAbleItem> item;
    int quantity = 0;
};

/// Enemy stat multipliers.
struct FactorEnemy {
    float scaleHealth = 1;
    float scaleDeffense = 1;
    float scaleDamage = 1;
    float scaleDamageSelf = 1;
};

struct FactorSpecifiedEnemy {
    engine::Ref<engine::SceneObject> templateEnemy;
    FactorEnemy factor;
};

struct FactorEnemyState {
    /// Applies to every enemy of the level.
    FactorEnemy scaleGlobal;
    /// Further factors for particular templates.
    std::vector<FactorSpecifiedEnemy> scaleSpecifedEnemies;
};

/// One wave.
class LevelState {
public:
    std::string nameState = "None";
    std::string comment = "None";
    std::string nameGroup;
    bool isExpaned = false;
    /// Its enemies are placed by hand in `groupManager` instead of spawned from the pool.
    bool isManual = false;
    FormationInfo formatInfo;
    engine::Ref<GroupManager> groupManager;
    std::vector<MoveInfo> moveInfos{MoveInfo{}};
    AIAttackInfo attackInfo;
    std::vector<LootInfo> lootItems;
    CompleteAction _completeAction = CompleteAction::DestroyLeft;
    engine::EventHook<> onCompleteState;
    int totalDeath = 0;
    int totalComplete = 0;
    bool isComplete = false;

    /// The editor's copy-and-paste buffer.
    static inline std::shared_ptr<LevelState> clipboard;

    bool IsComplete() const { return isComplete; }
    int TotalComplete() const { return totalComplete; }
    /// Stores the count; at `formatInfo.quantity` or more the wave completes and `onCompleteState` fires
    /// on this set alone: later sets past the quantity fire nothing more.
    void TotalComplete(int value);

    /// Only while the game plays: raises `BehaviorStateEvent` {this wave, `RunState`}.
    void preview();
    std::string customName() const { return nameState + " (" + comment + ")"; }
    void expand() { isExpaned = true; }
    void collapse() { isExpaned = false; }
    /// Joins the last step's start to the previous step's end.
    void addNewMove();
    /// Mirrors the wave left-right.
    void FlipX();

    /// A running copy: its own formation, steps, paths, loot lists and counters (counters as in the table);
    /// hooks, curves, templates and pick-ups shared with this entry.
    std::shared_ptr<LevelState> clone() const;
};

enum class BehaviorState : int { RunState = 0 };

/// Runs one wave on demand: the wave table starts a copy of `_state`.
struct BehaviorStateEvent {
    std::shared_ptr<LevelState> _state;
    BehaviorState _behavior = BehaviorState::RunState;

    BehaviorStateEvent() = default;
    BehaviorStateEvent(BehaviorState behavior, std::shared_ptr<LevelState> state)
        : _state(std::move(state)), _behavior(behavior) {}
};

}  // namespace VexaEngine::Space
