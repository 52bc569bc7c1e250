/*
 * Plays small waves on a simulated stage and checks how row leaders fly their path and how the
 * members keep to them. Most cases fill a LevelState, put it in the stage's table and start it by
 * name with runState, so the table has to be filled first. The runner found for that wave holds
 * rows in leaderGroup, each pairing a MovingLeader with its GroupElement members. Time then passes
 * in frames through step or stepUntil, slowed or stopped by the enemies clock and the global
 * clock. Two checks build a leader and members by hand, without a wave.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/reflect/reflect.h"
#include "level/waves_support.h"

using namespace wave_test;

namespace {
/// Hears "moveAfter".
class MoveAfterProbe : public engine::Component {
public:
    // Stays at -1 until the message arrives, so a member that was not told cannot pass for one
    // told to start at 0.
    float heard = -1;
    void moveAfter(float start) { heard = start; }
};
// The lambda runs while this constant is initialised, which registers the probe before a test body
// runs. Without the entry "moveAfter" could not be found by name through reflection.
const bool probeDefined = [] {
    engine::reflect::define<MoveAfterProbe>("KestrovaTest::MoveAfterProbe")
        .method("moveAfter", &MoveAfterProbe::moveAfter);
    return true;
}();

// Drops z, so that positions are compared in the plane the formations are laid out in.
engine::Vector2 localXY(const engine::Component& c) {
    const engine::Vector3 p = c.transform().localPosition();
    return {p.x, p.y};
}
}  // namespace

TEST(FormationLeader, RocketRowsStartLateOnTheirOwnClockAndTellTheirMembers) {
    Stage s;
    SceneObject& rocket = s.enemy("Rocket");
    rocket.addComponent<MoveAfterProbe>();
    LevelState w = s.wave("W", rocket, 9, 1);
    w.formatInfo.maxCollum = 3;
    w.moveInfos[0].DelayStart = 0.5f;
    w.moveInfos[0].RowDelay = 0.4f;
    s.table.states = {w};
    s.enemies.TimScale(0.5f);
    GroupManager* runner = Stage::runnerOf(s.table.runState("W"));
    ASSERT_EQ(runner->leaderGroup.size(), 3u);
    auto& row2 = runner->leaderGroup[2];
    // No frame has been stepped yet: the members learn their start while the wave is being set up.
    // The value is in enemies time, not in seconds of frames.
    for (auto& m : row2.elements) EXPECT_NEAR(m->getComponent<MoveAfterProbe>()->heard, 2.3f, 1e-5f);
    MovingLeader* leader = row2.leader.get();
    const float startY = leader->transform().localPosition().y;
    // 2.3 s of "Enemies" time at half speed: 4.6 s of frames.
    s.world.step(Frame, static_cast<int>(4.5f / Frame));
    // 4.5 s of frames end 0.1 s short of the start, so the leader must still stand at exactly its
    // first height. The 12 frames that follow carry it over the start.
    EXPECT_FLOAT_EQ(leader->transform().localPosition().y, startY);
    s.world.step(Frame, 12);
    EXPECT_LT(leader->transform().localPosition().y, startY);
}

TEST(FormationLeader, MembersHoldTheirOffsetsTurnedByTheLeadersHeading) {
    Stage s;
    auto& leaderObject = SceneObject::create("leader");
    auto& leader = leaderObject.addComponent<MovingLeader>();
    leaderObject.transform().setLocalPosition({2, 2, 0});
    leaderObject.transform().setLocalEulerAngles({0, 0, 180});
    // A half turn negates both parts of an offset. The member placed at (3, 2) has offset (1, 0),
    // which becomes (-1, 0) and lands it on (1, 2); the one at (2, 3) lands on (2, 1).
    const engine::Vector2 offsets[] = {{1, 0}, {0, 1}}, want[] = {{1, 2}, {2, 1}};
    for (int i = 0; i < 2; ++i) {
        auto& o = SceneObject::create("m");
        auto& m = o.addComponent<GroupElement>();
        o.transform().setLocalPosition({2 + offsets[i].x, 2 + offsets[i].y, 0});
        m.setAnchor(&leader);
        // Puts the member on its spot at once; no frame is stepped before the position is read.
        m.sortImediately();
        EXPECT_NEAR(localXY(m).x, want[i].x, 1e-5f);
        EXPECT_NEAR(localXY(m).y, want[i].y, 1e-5f);
    }
}

TEST(FormationLeader, AMemberNearItsSpotIsInPlaceAndTheLastStepWaitsForStragglers) {
    Stage s;
    SceneObject& a = s.enemy("A");
    LevelState w = s.wave("W", a, 3, 0.5f);
    s.table.states = {w};
    auto wave = s.table.runState("W");
    GroupManager* runner = Stage::runnerOf(wave);
    MovingLeader* leader = runner->leaderGroup[0].leader.get();
    GroupElement* late = runner->leaderGroup[0].elements[1].get();
    s.world.step(Frame, 2);
    // A member pushed 2 units off, slowed to 4 units a second, holds the row's end until it is back.
    late->speedSpringPoss = 4;
    // The push is measured from targetPoint, the member's own spot in the row, so the gap is 2
    // units wherever the leader has got to by now.
    late->transform().setLocalPosition({late->targetPoint.x, late->targetPoint.y + 2, 0});
    s.world.step(Frame, 60);
    // The leader has finished its walk here while the wave has not. The two are tracked apart, and
    // the wave's end also needs the members in place.
    EXPECT_TRUE(leader->completeAllandWait);
    EXPECT_FALSE(wave->IsComplete()) << "still on its way back";
    ASSERT_TRUE(s.stepUntil([&] { return wave->IsComplete(); }, 3));

    // 0.005 off its spot counts as in place; exactly on it, nothing is reported.
    auto& o = SceneObject::create("m");
    auto& m = o.addComponent<GroupElement>();
    auto& still = SceneObject::create("still").addComponent<MovingLeader>();
    m.setAnchor(&still);
    m.sortImediately();
    o.transform().setLocalPosition({0.005f, 0, 0});
    s.world.step(Frame);
    EXPECT_TRUE(m.RightPlace());
    // Cleared by hand so that the next frame shows whether a new report comes. If the flag is
    // still false afterwards, none did.
    m._rightPlace = false;
    s.world.step(Frame);
    EXPECT_FALSE(m.RightPlace());
}

TEST(FormationLeader, AStepWhoseDestroyCountIsMetIsSkipped) {
    Stage s;
    SceneObject& a = s.enemy("A");
    LevelState w = s.wave("W", a, 5, 0.5f);
    w.moveInfos.push_back(w.moveInfos[0]);
    // The copied step gets a path, a duration and a condition of its own. Its 100 s could not pass
    // within the 2 s allowed below, so the wave can complete in time only if this step is not
    // flown.
    w.moveInfos[1].splineRaw = line({0, -3}, {0, -30});
    w.moveInfos[1].durationMove = 100;
    w.moveInfos[1].conditionComplete = {{ConditionEndMoveType::DestroyQuantity, 3, ""}};
    s.table.states = {w};
    auto wave = s.table.runState("W");
    int secondDone = 0;
    // Listens on the running wave's step, not on the local w, which was copied into the table.
    wave->moveInfos[1].onComplete.addListener([&](SceneObject*) { ++secondDone; });
    GroupManager* runner = Stage::runnerOf(wave);
    auto members = Stage::members(*runner);
    // Three kills before the first frame: the second step's count of 3 is already met when the
    // wave gets to it.
    for (int i = 0; i < 3; ++i) members[static_cast<std::size_t>(i)]->getComponent<Health>()->Kill();
    ASSERT_TRUE(s.stepUntil([&] { return wave->IsComplete(); }, 2));
    EXPECT_EQ(secondDone, 3) << "the runner, then the two survivors";
}

TEST(FormationLeader, MembersFollowAtLeastThePathsSpeedAndPausingGlobalStopsThem) {
    Stage s;
    SceneObject& a = s.enemy("A");
    LevelState w = s.wave("W", a, 2, 2);
    w.moveInfos[0].splineRaw = line({0, 5}, {0, -5});
    s.table.states = {w};
    GroupManager* runner = Stage::runnerOf(s.table.runState("W"));
    // The path runs 10 units, from y 5 to y -5, in 2 s, so the leader travels at 5 units a second
    // and a slower member would fall behind.
    for (GroupElement* m : Stage::members(*runner)) EXPECT_GE(m->speedSpringPoss, 5.0f);
    s.world.step(Frame, 20);
    MovingLeader* leader = runner->leaderGroup[0].leader.get();
    const engine::Vector2 leaderAt = localXY(*leader), memberAt = localXY(*runner->elements[0]);
    s.global.TimScale(0);
    s.world.step(Frame, 30);
    // Compared exactly, because a stopped clock must leave no movement at all, not just a small
    // one.
    EXPECT_EQ(localXY(*leader), leaderAt);
    EXPECT_EQ(localXY(*runner->elements[0]), memberAt);

    // A walk of no duration ends at once and raises nobody's follow speed.
    s.global.TimScale(1);
    LevelState instant = s.wave("Instant", a, 1, 0);
    s.table.states = {instant};
    auto wave = s.table.runState("Instant");
    GroupManager* r2 = Stage::runnerOf(wave);
    // Length divided by a duration of 0 would give infinity or NaN, and a member following at such
    // a speed would have no usable position.
    EXPECT_TRUE(std::isfinite(r2->elements[0]->speedSpringPoss));
    ASSERT_TRUE(s.stepUntil([&] { return wave->IsComplete(); }, 2));
}

TEST(FormationLeader, ALeaderTurnsAlongItsTravelFromItsFirstFrameAndNotWhileStill) {
    Stage s;
    SceneObject& a = s.enemy("A");
    LevelState w = s.wave("W", a, 3, 2);
    w.moveInfos[0].DelayStart = 0.5f;
    s.table.states = {w};
    MovingLeader* leader = Stage::runnerOf(s.table.runState("W"))->leaderGroup[0].leader.get();
    // Waiting at its start it keeps the heading it was placed with, and so does its row.
    s.world.step(Frame, 10);
    // These frames lie within the 0.5 s start delay. A heading worked out from a movement of zero
    // would have no direction, so the placed one of 180 has to survive.
    EXPECT_NEAR(leader->transform().localEulerAngles().z, 180, 1e-3f);
    const float startY = leader->transform().localPosition().y;
    for (int i = 0; i < 40; ++i) {
        s.world.step(Frame);
        // Skips the frames of the delay. The comparison is exact, so the very first frame with any
        // movement is already checked for its heading.
        if (leader->transform().localPosition().y == startY) continue;
        EXPECT_NEAR(leader->transform().localEulerAngles().z, 180, 0.5f) << "flying down, frame " << i;
    }
}
