// Formation rows in flight: the invisible leader of a row walks the wave's movement steps along their paths
// (start delays per step and row, easing, repetitions, node hooks, end conditions); each member keeps its
// offset from the leader turned with the leader's heading, follows at a constant speed after every frame's
// updates, turns by the step's look rule and reports reaching its spot. `MovingAbility` walks one object
// along one step without a formation.
#pragma once
#include <memory>
#include <vector>

#include "core/event_manager.h"
#include "core/observable_list.h"
#include "core/time_groups.h"
#include "engine/object/scene_object.h"
#include "level/character_instanced_config.h"
#include "level/level_state.h"

namespace VexaEngine::Space {

class GroupManager;
class GroupElement;
class Health;

using ObservableListGroupElement = Tools::ObservableList<engine::Ref<GroupElement>>;

class MovingLeader : public TimeControlBehavior {
public:
    /// The row's members in formation.
    ObservableListGroupElement elements;
    MoveInfo _moveInfo;
    std::shared_ptr<LevelState> _parentState;
    engine::Ref<GroupManager> _manager;
    int currentStep = 0;
    /// The leader does not turn towards its travel.
    bool stopRotation = true;
    /// The row index, which scales the row delay.
    int setUpIndex = 0;
    /// The last step's path is walked; the leader waits for its members to reach their spots.
    bool completeAllandWait = false;
    /// Local position at the last turn.
    engine::Vector2 oldPos;

    MovingLeader() = default;
    MovingLeader(const MovingLeader& o);

    /// Starts a step for row `indexLeader`.
    virtual void setInfoMove(const MoveInfo& info, int indexLeader);
    /// The step's walk ended.
    virtual void onComplete();
    /// Ends the current step and starts the next (or reports the row's end).
    void nextStep();
    /// Custom-trigger end conditions.
    void OnVxEvent(const MessageGamePlayEvent& message);
    /// Every listed member is on its spot or inactive.
    bool rightPlaceAll() const;
    void triggerRightPositionElement();
    void onCompleteStateForthis();

protected:
    void onEnable() override;
    void lateUpdate() override;

private:
    /// Whether an end condition of `info` other than the walk and the message is already met.
    bool conditionMet(const MoveInfo& info) const;
    const MoveInfo& hooks() const;
    void nodeChanged(int node);
};

class GroupElement : public TimeControlBehavior, public IRespawn {
public:
    int indexInGroup = 0;
    engine::Ref<MovingLeader> objectAnchor;
    /// Leader minus member local position at anchoring.
    engine::Vector2 deltaPos;
    engine::Ref<Health> _health;
    engine::Ref<GroupManager> _parentGroup;
    /// Degrees a second.
    float RotationSpeed = 360;
    /// Follow speed in units a second; only ever raised.
    float speedSpringPoss = 6;
    bool ignoreMoveFollowLeader = false;
    /// The member's spot in the formation.
    engine::Vector2 targetPoint;
    bool _rightPlace = false;

    GroupElement() = default;
    GroupElement(const GroupElement& o);
    ~GroupElement() override;

    bool RightPlace() const { return _rightPlace; }
    /// True tells the leader.
    void RightPlace(bool value);
    void setAnchor(MovingLeader* leader);
    /// Puts the member on its spot at once.
    void sortImediately();
    void onDeath();
    /// Leaves the row's movement; still counted by its runner.
    void detachMoveGroup();
    void pauseSelf() { ignoreMoveFollowLeader = true; }
    void resumeSelft() { ignoreMoveFollowLeader = false; }
    /// Pauses or resumes every action of the leader's runner.
    void pauseGroup(bool pause);
    void onRespawn() override { ignoreMoveFollowLeader = false; }
    void setInfoSort(int index) { indexInGroup = index; }
    /// The spot: the leader's position plus the anchoring offset turned by the leader's heading.
    engine::Vector2 spot() const;

protected:
    void awake() override;
    void lateUpdate() override;

private:
    std::uint64_t deathHook_ = 0;
};

class MovingAbility : public engine::Component {
public:
    std::shared_ptr<MoveInfo> _moveInfo;

    virtual void setInfoMove(std::shared_ptr<MoveInfo> info, int index);
    virtual void onComplete() {}
};

}  // namespace VexaEngine::Space

using VexaEngine::Space::MovingLeader;
