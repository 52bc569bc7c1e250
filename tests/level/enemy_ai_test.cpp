/*
 * Runs enemy attack brains, the machine that shares bursts among a group, and the target finder in
 * a simulated match, then checks who fired and when. Most cases build a fresh arena, attach brains
 * with chosen rules, step the world in frames of 1/60 s and read the recorded attack starts.
 * Health kills, group time scale and broadcast messages serve as inputs between steps. Times are
 * compared with a few frames of slack, because a brain needs some frames before its first burst.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "combat/weapon.h"
#include "level/ai_machine.h"
#include "level/arena_support.h"
#include "level/group_manager.h"
#include "level/waves_support.h"

using namespace arena_test;

namespace {
// Each Vector2 is a low and high bound for a random draw. Equal bounds fix a delay, as {5, 5}
// gives 5 s. The shot count is a whole number below the high bound, so {3, 5} gives 3 or 4, {2, 3}
// gives 2 and {0, 1} gives 0.
AIElementAttackInfo rules(engine::Vector2 shots, engine::Vector2 first, engine::Vector2 per,
                          engine::Vector2 reload, ConditionAttack when = ConditionAttack::None,
                          ConditionMaChineStart start = ConditionMaChineStart::OnStart) {
    AIElementAttackInfo r;
    r.conditionStart = start;
    r.conditionAttack = when;
    r.countShoot = shots;
    r.firstDelay = first;
    r.delayPerAttack = per;
    r.reloadTime = reload;
    return r;
}

// Sets the rules before the world steps again, so the brain's first frame already runs with them.
AIElement& brain(SceneObject& o, const AIElementAttackInfo& r) {
    auto& b = o.addComponent<AIElement>();
    b.setInfo(r);
    return b;
}
}  // namespace

// The first burst is spaced by firstDelay and later ones by delayPerAttack. The table covers the
// first burst alone, and the block after it covers the change from one delay to the other.
TEST(AttackBrain, ABurstSpacesItsShotsByTheSumOfTheirDelaysAndLaterBurstsUseTheirOwnDelays) {
    struct Row {
        const char* what;
        AIElementAttackInfo info;
        // Kept below the shortest reload, 2 s for the default rules and 5 s for the others, so
        // that shots of a second burst never enter the count.
        float seconds;
        int least, most;         // shots of the first burst
        float firstAt, spacing;  // from the brain's start: the first shot, then the gap between shots
    };
    const Row rows[] = {
        {"default rules: one shot at once", AIElementAttackInfo{}, 1.9f, 1, 1, 0, 0},
        {"3 or 4 shots 0.25 s apart", rules({3, 5}, {0.25f, 0.25f}, {0.25f, 0.25f}, {5, 5}), 1.9f, 3, 4,
         0.25f, 0.25f},
        {"(0, 1) fires nothing", rules({0, 1}, {0, 0}, {0, 0}, {5, 5}), 1.9f, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Arena a;
        Shots shots;
        AIElementAttackInfo info = row.info;
        // The default row does not go through rules(), so the start condition is set here to make
        // every row begin without a message.
        info.conditionStart = ConditionMaChineStart::OnStart;
        SceneObject& e = a.enemy("E");
        AIElement& b = brain(e, info);
        const float start = Arena::now();
        a.step(row.seconds);
        const auto t = shots.times();
        ASSERT_GE(static_cast<int>(t.size()), row.least);
        ASSERT_LE(static_cast<int>(t.size()), row.most);
        // The brain starts after its first frame and thinks in the next: a few frames pass before the burst.
        if (!t.empty()) {
            EXPECT_GE(t[0] - start, row.firstAt);
            // Six frames are 0.1 s, so with a first delay of 0.25 s the first shot must fall
            // between 0.25 and 0.35 s after the start.
            EXPECT_LE(t[0] - start, row.firstAt + 6 * Frame);
        }
        for (std::size_t k = 1; k < t.size(); ++k) EXPECT_NEAR(t[k] - t[k - 1], row.spacing, 2 * Frame) << k;
        EXPECT_GT(b.currentDelayAttack, 0) << "the reload runs whether or not the burst had shots";
    }
    {
        SCOPED_TRACE("the next burst comes after the reload, spaced by the later delays");
        Arena a;
        Shots shots;
        SceneObject& e = a.enemy("E");
        // Two shots a burst and a 1 s reload: the first pair comes at about 0 s, the next burst is
        // drawn at 1 s and fires at 1.5 and 2 s. Stepping 2.3 s stops before the third burst's
        // first shot at about 2.5 s, hence four shots.
        brain(e, rules({2, 3}, {0, 0}, {0.5f, 0.5f}, {1, 1}));
        a.step(2.3f);
        const auto t = shots.times();
        ASSERT_EQ(t.size(), 4u);
        EXPECT_NEAR(t[1], t[0], Frame) << "the first burst keeps its own delays of 0";
        EXPECT_NEAR(t[2] - t[0], 1.5f, 4 * Frame);
        EXPECT_NEAR(t[3] - t[2], 0.5f, 3 * Frame);
    }
}

// The reload drawn is not visible directly, so it is rebuilt from what is left on the counter plus
// the time already counted down.
TEST(AttackBrain, TheDefaultReloadTakesTwoToThreeSecondsOfGroupTimeAndStandsStillWhileItIsPaused) {
    Arena a;
    Shots shots;
    SceneObject& e = a.enemy("E");
    AIElementAttackInfo info;
    info.conditionStart = ConditionMaChineStart::OnStart;
    AIElement& b = brain(e, info);
    int frames = 0;
    // Steps one frame at a time to learn on which frame the shot came; the limit of 30 ends the
    // loop if none comes.
    for (; frames < 30 && shots.seen.empty(); ++frames) a.step(Frame);
    ASSERT_EQ(shots.seen.size(), 1u);
    // The brain thinks from its second frame, where it draws the reload and counts it down on every frame
    // from then on; the burst's shot comes one step or more after it is scheduled.
    const float counted = (frames - 1) * Frame;
    EXPECT_GE(b.currentDelayAttack + counted, 2 - 1e-4f);
    EXPECT_LE(b.currentDelayAttack + counted, 3 + 1e-4f);
    VexaEngine::Timer::TimeKeeper::Instance()->getTimer("Enemies")->TimScale(0);
    const float left = b.currentDelayAttack;
    // Four seconds exceed the longest reload of 3 s, so a counter that ignored the group's time
    // scale would run out here and fire again.
    a.step(4);
    EXPECT_EQ(b.currentDelayAttack, left);
    EXPECT_EQ(shots.seen.size(), 1u);
    VexaEngine::Timer::TimeKeeper::Instance()->getTimer("Enemies")->TimScale(1);
    a.step(left - 0.1f);
    EXPECT_EQ(shots.seen.size(), 1u);
    // The step before ended 0.1 s short of the reload, so this one reaches 0.6 s past it, enough
    // for the longest delay of 0.5 s and a few frames.
    a.step(0.7f);
    EXPECT_EQ(shots.seen.size(), 2u) << "after the reload and the later bursts' own delay of 0.2 to 0.5 s";
}

TEST(AttackBrain, OnSightFiresOnlyWhileAWeaponPointsAtThePlaneWithinTenUnits) {
    Arena a;
    Shots shots;
    SceneObject& e = a.enemy("E", {0, 2, 0});
    auto& gun = SceneObject::create("Gun", e.transform());
    gun.transform().setLocalRotation(engine::Quaternion::euler({0, 0, 180}));  // down the screen
    auto& weapon = gun.addComponent<Weapon>();
    gun.setActive(false);
    auto* handler = e.getComponent<CharacterHandleWeapon>();
    handler->_currentWeapons = {&weapon};
    AIElement& b = brain(e, rules({2, 3}, {0.5f, 0.5f}, {0.5f, 0.5f}, {3, 3}, ConditionAttack::OnSight));
    a.plane->transform().setPosition({4, -6, 0});  // beside the line of fire
    for (int i = 0; i < 60; ++i) a.step(Frame);
    EXPECT_TRUE(shots.seen.empty());
    a.plane->transform().setPosition({0, -6, 0});  // 8 units below
    a.step(Frame * 2);
    EXPECT_EQ(shots.seen.size(), 1u) << "one shot at once";
    // The 3 s reload has been running for two frames at most, so more than 2.5 s must remain.
    EXPECT_GT(b.currentDelayAttack, 2.5f) << "and the burst with its reload";
    handler->ShootStop();
    // Covers the burst's first shot at 0.5 s but not its second at about 1 s.
    a.step(0.6f);
    EXPECT_EQ(shots.seen.size(), 2u) << "the burst's first shot";
}

// A message carrying objects reaches only the brains on those objects, and one without objects
// reaches both.
TEST(AttackBrain, TriggerMessagesStartAndFireOnlyTheBrainTheyAreAddressedTo) {
    Arena a;
    Shots shots;
    SceneObject& one = a.enemy("One");
    SceneObject& two = a.enemy("Two", {2, 4, 0});
    auto info =
        rules({0, 1}, {0, 0}, {0, 0}, {100, 100}, ConditionAttack::Trigger, ConditionMaChineStart::Trigger);
    AIElement& b1 = brain(one, info);
    AIElement& b2 = brain(two, info);
    auto send = [&](const char* m, std::vector<std::any> objects = {}) {
        VexaEngine::Tools::VxEventManager::TriggerEvent(MessageGamePlayEvent(m, std::move(objects)));
        a.step(Frame);
    };
    send("StartAttack");
    EXPECT_TRUE(shots.seen.empty()) << "a brain that has not started does not fire";
    send("StartMachine", {&one});
    EXPECT_TRUE(b1.isStart());
    EXPECT_FALSE(b2.isStart());
    send("StartMachine");
    EXPECT_TRUE(b2.isStart());
    send("StartAttack", {&two});
    EXPECT_EQ(shots.by(one), 0);
    EXPECT_EQ(shots.by(two), 1);
    send("StartAttack");
    EXPECT_EQ(shots.by(one), 1);
    EXPECT_EQ(shots.by(two), 2);
}

// Both modes must meet the same firing expectations; only the Group mode is also asked whether the
// machine can still think.
TEST(AttackMachine, GroupBurstsGoToLivingMembersTheMachineStopsWithTheLastAndAnIgnoringMemberNeverFires) {
    for (AIBaseType mode : {AIBaseType::Group, AIBaseType::SelfEmiter}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Arena a;
        Shots shots;
        auto& runner = SceneObject::create("manager");
        runner.addComponent<VexaEngine::Timer::TimeControllerElement>();
        auto& machine = runner.addComponent<AIMachine>();
        std::vector<SceneObject*> members;
        for (int i = 0; i < 3; ++i) {
            members.push_back(&a.enemy("M" + std::to_string(i), {-2.0f + 2 * static_cast<float>(i), 4, 0}));
            machine.addElement(&members.back()->addComponent<AIElement>());
        }
        // The third member stays alive until the end, so its silence comes from this flag and not
        // from its death.
        members[2]->getComponent<AIElement>()->ignoreAIMAchine = true;
        AIAttackInfo setUp;
        setUp.BaseAI = mode;
        // One shot a burst with a 0.1 s reload gives many bursts in 2 s, enough for both firing
        // members to get a turn.
        setUp.infoAI = rules({1, 2}, {0, 0}, {0, 0}, {0.1f, 0.1f});
        machine.setInfoAIMachine(setUp);
        a.step(2);
        EXPECT_GT(shots.by(*members[0]), 0);
        EXPECT_GT(shots.by(*members[1]), 0);
        EXPECT_EQ(shots.by(*members[2]), 0);
        members[0]->getComponent<Health>()->Kill();
        // Dropping the earlier shots makes the counts below cover only the time after the death.
        shots.seen.clear();
        a.step(2);
        EXPECT_EQ(shots.by(*members[0]), 0);
        EXPECT_GT(shots.by(*members[1]), 0) << "the last member that fires gets every burst";
        EXPECT_EQ(machine.countDeathElement, 1);
        members[1]->getComponent<Health>()->Kill();
        members[2]->getComponent<Health>()->Kill();
        if (mode == AIBaseType::Group) {
            EXPECT_FALSE(machine.CanThinking());
        }
        shots.seen.clear();
        a.step(1);
        EXPECT_TRUE(shots.seen.empty());
    }
}

// The same runner takes two waves in turn, of three members and then two, with one death in
// between, so leftovers from the first would show in the member count or the death count.
TEST(AttackMachine, AReusedRunnerForgetsTheLastWavesMembersAndDeaths) {
    wave_test::Stage s;
    SceneObject& t = s.enemy("A");
    GroupManager::preloadIdle(0, 1);
    GroupManager* runner = GroupManager::managers.front().get();
    runner->sceneObject().setActive(true);
    runner->ParentState(std::make_shared<LevelState>(s.wave("First", t, 3)));
    auto* machine = runner->getComponent<AIMachine>();
    ASSERT_EQ(machine->_elements.Count(), 3);
    machine->_elements[0]->getComponent<Health>()->Kill();
    EXPECT_EQ(machine->countDeathElement, 1);
    runner->ParentState(std::make_shared<LevelState>(s.wave("Second", t, 2)));
    ASSERT_EQ(machine->_elements.Count(), 2);
    EXPECT_EQ(machine->countDeathElement, 0);
    // Together with the size check, this shows that the machine holds the second wave's brains and
    // not those of the first.
    for (auto& m : runner->elements) {
        auto* ai = m->getComponent<AIElement>();
        EXPECT_TRUE(machine->_elements.Contains(engine::Ref<AIElement>(ai)));
    }
}

TEST(AIFindTarget, AimsTheWeaponsAtTheNearestOnScreenCharacterOfItsLayerTheEarlierOfEqualOnes) {
    Arena a;
    SceneObject& gunner = a.enemy("Gunner", {0, 0, 0});
    auto& aim = gunner.addComponent<AIFindTarget>();
    // Layer 10 is used by neither the arena's plane on 8 nor the gunner on 9, so only the three
    // ships made below can be picked.
    aim.TargetLayer = engine::LayerMask::of(PlayerLayer + 2);
    SceneObject& first = ship("First", PlayerLayer + 2, {-3, 0, 0});
    SceneObject& second = ship("Second", PlayerLayer + 2, {3, 0, 0});
    // Five units away against three for the other two, so the choice lies between the equal pair
    // and falls on the earlier one.
    ship("Farther", PlayerLayer + 2, {0, -5, 0});
    a.step(Frame * 2);
    EXPECT_EQ(aim.target.get(), &first);
    EXPECT_EQ(gunner.getComponent<CharacterHandleWeapon>()->_targetDirection.get(), &first);
    // The field reaches 9.6 units up from the origin, so y = 11 is outside it and the second ship
    // becomes the target.
    first.transform().setPosition({-3, 11, 0});  // off the play field
    a.step(Frame * 2);
    EXPECT_EQ(aim.target.get(), &second);
}
