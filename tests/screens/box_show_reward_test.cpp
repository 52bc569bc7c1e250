// The content pack's reward reveal box on the top overlay layer: plain rewards, packages opened at once or
// by their model's animation, a claim before the opening ends; the lucky-box preview of nested packages;
// and the level's mission list.
#include "screens/box_show_reward.h"

#include <gtest/gtest.h>

#include "core/event_manager.h"
#include "engine/anim/animator.h"
#include "engine/resources/resources.h"
#include "screens/box_mission_level.h"
#include "screens/result_support.h"
#include "support/overlay_layers.h"

using namespace VexaEngine::Space;
using result_test::Frame;

namespace {
// The caller gets a plain pointer to a loaded resource and does not own it. Whatever a test sets
// on the package stays there, which is why the tests below clear `cacheExtra`, and the model if
// they gave one, before they end.
ItemPackage* package(const char* id) {
    return engine::Resources::load<ItemPackage>(std::string("Variants/Database/Items/") + id);
}

// The world is declared first, so it is built before the overlay and destroyed after it.
struct Reveal {
    engine::testing::World world;
    engine::testing::OverlayLayers overlay;
    BoxShowReward* box = nullptr;
    Reveal() {
        box = overlay.top->boxReward->sceneObject().getComponent<BoxShowReward>();
        overlay.top->boxReward->show();
        // One frame with the box shown before the first reward event is raised.
        world.step(Frame);
    }
    // Sends the reward the way the box receives it in play, as an event, then gives it two frames
    // to lay itself out.
    void grant(BaseItemGame* item, int quantity) {
        VexaEngine::Tools::VxEventManager::TriggerEvent(
            RewardEvent(std::make_shared<BaseItemGameInstanced>(item, quantity)));
        world.step(Frame, 2);
    }
    bool open() const { return overlay.top->boxReward->sceneObject().activeSelf(); }
    // Needs a data source to be set on the list, as the pointer is followed unchecked.
    int listed() const { return box->boxExtract->DataSource()->Count(); }
};
}  // namespace

TEST(BoxShowReward, PlainRewardsAndPackagesOpenedAtOnce) {
    Reveal r;
    ASSERT_NE(r.box, nullptr);
    ItemPackage* elite = package("BoxElite");
    ASSERT_NE(elite, nullptr);
    // Done before the grant, so the package already has contents whose number can be compared with
    // the length of the list.
    elite->ExtractHere(true);
    r.grant(elite, 2);
    EXPECT_TRUE(r.box->layerNormal->activeSelf()) << "two packages show plainly";
    EXPECT_FALSE(r.box->boxExtract->sceneObject().activeSelf());
    EXPECT_EQ(r.box->quantity->text(), "2");
    // The same package as before with another quantity: two were shown as a plain reward, a single
    // one is opened and its contents listed.
    r.grant(elite, 1);
    EXPECT_FALSE(r.box->layerNormal->activeSelf());
    ASSERT_TRUE(r.box->boxExtract->sceneObject().activeSelf());
    EXPECT_EQ(r.listed(), elite->CacheExtraItemCount()) << "no animator: the contents at once";
    EXPECT_FALSE(r.box->waiting);
    r.box->claim();
    r.world.step(Frame, 20);
    EXPECT_FALSE(r.open()) << "closed at once";
    // The package object is shared through the resources, so the contents drawn here are dropped
    // rather than left for the next user.
    elite->cacheExtra.reset();
}

TEST(BoxShowReward, AClaimDuringTheOpeningShowsTheContentsAndTheLateExtractDoesNothing) {
    Reveal r;
    ItemPackage* box = package("BoxSupreme");
    ASSERT_NE(box, nullptr);
    box->ExtractHere(true);
    auto& model = engine::SceneObject::create("Model");
    // The animator is what makes the box wait: it holds the contents back until an "Extract"
    // animation event arrives. The test withholds that event, so the list is still empty when
    // claim() is called.
    model.addComponent<engine::Animator>();
    model.setActive(false);
    box->Model(&model);
    r.grant(box, 1);
    EXPECT_TRUE(r.box->waiting);
    EXPECT_EQ(r.listed(), 0);
    // A claim while waiting does two things: it lists the contents at once, without a frame in
    // between, and it starts the delayed close. The box is then probed after 10 frames and after
    // 40, on either side of that delay.
    r.box->claim();
    EXPECT_EQ(r.listed(), box->CacheExtraItemCount());
    EXPECT_FALSE(r.box->waiting);
    r.world.step(Frame, 10);
    EXPECT_TRUE(r.open()) << "still open just after the claim";
    r.world.step(Frame, 30);
    EXPECT_FALSE(r.open()) << "closed 0.25 s later";
    // Kept for comparison: a second extraction that installed another source would make the check
    // below fail.
    auto shown = r.box->boxExtract->DataSource();
    engine::AnimationEvent extract;
    extract.stringParameter = "Extract";
    r.box->TriggerFromAnimator(extract);
    EXPECT_EQ(r.box->boxExtract->DataSource(), shown) << "the late Extract changes nothing";
    // The model lives in this test's world, while the package outlives it, so the pointer must be
    // taken back before the world goes.
    box->Model(nullptr);
    box->cacheExtra.reset();
}

TEST(BoxLuckyManager, ThePreviewListsEachItemOnceAtItsLargestBoundWalkingNestedPackagesOnce) {
    BaseItemGame coin, crystal;
    coin.itemID = "Coin";
    crystal.itemID = "Crystal";
    ItemPackage outer, inner;
    outer.itemID = "Outer";
    inner.itemID = "Inner";
    // The packages form a loop: outer holds inner, and inner holds both outer and itself, so a
    // walk that did not remember visited packages would not end. Coin is bounded by 100 in outer
    // and 300 in inner, giving 300; Crystal by 5 and 3, giving 5, so the later entry does not
    // simply win.
    outer.items = {{&coin, {1, 100}, 50}, {&crystal, {1, 5}, 20}, {&inner, {1, 1}, 30}};
    inner.items = {
        {&coin, {10, 300}, 50}, {&outer, {1, 1}, 10}, {&inner, {1, 1}, 10}, {&crystal, {2, 3}, 40}};
    // The vector is both input and output. It goes in with outer alone and comes back with inner
    // added, while the references back to outer and inner add nothing.
    std::vector<engine::Ref<ItemPackage>> packages{engine::Ref<ItemPackage>(&outer)};
    auto list = BoxLuckyManager::preview(packages);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->item->itemID, "Coin");
    EXPECT_EQ(list[0]->quantity, 300);
    EXPECT_EQ(list[1]->item->itemID, "Crystal");
    EXPECT_EQ(list[1]->quantity, 5);
    EXPECT_EQ(packages.size(), 2u) << "the nested package joined once";
}

TEST(BoxMissionLevel, ARecordWithoutMissionsGetsTheLevelsAtProgressNoughtAndARowShowsOne) {
    result_test::ResultRig r;
    auto record = r.game->container->getLevelInfo(1, 0);
    // Emptied before the list exists, so the mission found afterwards must have been put there by
    // the list.
    record->infos->missions.clear();
    auto& list = engine::SceneObject::create("Missions");
    // The component is added while its object is inactive, so its start-up work waits for
    // setActive(true), after which the record is checked.
    list.setActive(false);
    auto& box = list.addComponent<BoxMissionLevel>();
    list.setActive(true);
    ASSERT_EQ(record->infos->missions.size(), 1u);
    EXPECT_EQ(record->infos->missions[0]->process, 0);
    EXPECT_EQ(box.DataSource()->Count(), 1);

    auto& rowObject = engine::SceneObject::create("Row");
    auto& row = rowObject.addComponent<MissionLevelItem>();
    // The row comes from no template here, so the widgets it writes to are created and wired by
    // hand before Data() is called.
    row.content = &engine::SceneObject::create("Text", rowObject.transform()).addComponent<engine::UILabel>();
    row.iconComplete = &engine::SceneObject::create("Done", rowObject.transform());
    row.rewardLayer = &engine::SceneObject::create("Reward", rowObject.transform());
    row.rewardQuantity =
        &engine::SceneObject::create("Quantity", rowObject.transform()).addComponent<engine::UILabel>();
    row.rewardQuantity1 =
        &engine::SceneObject::create("Quantity1", rowObject.transform()).addComponent<engine::UILabel>();
    // This is the record's own mission and not a copy, so the changes made below are changes to
    // the record too.
    auto mission = record->infos->missions[0];
    row.Data(mission);
    EXPECT_EQ(row.content->text(), "Win the level");
    EXPECT_FALSE(row.iconComplete->activeSelf());
    EXPECT_TRUE(row.rewardLayer->activeSelf());
    EXPECT_EQ(row.rewardQuantity->text(), "100");
    EXPECT_TRUE(row.rewardQuantity1->sceneObject().activeSelf()) << "level 1 gives a second reward";
    // With one reward left, the second quantity has to disappear; Process(1) completes the
    // mission, which swaps the reward layer for the done icon. Data() is then called again to show
    // the changed mission.
    mission->rewards.resize(1);
    mission->Process(1);
    row.Data(mission);
    EXPECT_TRUE(row.iconComplete->activeSelf());
    EXPECT_FALSE(row.rewardLayer->activeSelf());
    EXPECT_FALSE(row.rewardQuantity1->sceneObject().activeSelf());
}
