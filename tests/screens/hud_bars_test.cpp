// The skill and item bars of the level HUD template, pressed through their real buttons in real frames.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/clean_run.h"
#include "core/event_manager.h"
#include "core/input_manager.h"
#include "data/data_support.h"
#include "engine/graph/blackboard.h"
#include "engine/l10n/localization.h"
#include "engine/render/graphics.h"
#include "engine/ui/panel.h"
#include "screens/hud_support.h"

using namespace VexaEngine::Space;
using data_test::Recorder;
using hud_testing::Frame;
using hud_testing::LevelHud;
using VexaEngine::Tools::VxEventManager;

namespace {
/// A skill definition and the plane's slot holding it.
struct Skill {
    SkillInfo info;
    // Points at the `info` beside it. A copied or moved Skill would still point at the old
    // object's `info`, so use it where it was built.
    SkillInfoInstance slot;
    Skill(const std::string& id, int level, bool active, float coolDown = 2) {
        info.itemID = id;
        info.currentLevel = level;
        info.isActive = active;
        info.categoryItem = CategoryItem::SKILL;
        info.coolDownTime = UnitDefineLevel(coolDown);
        info.displayNameItem = LocalString("Skill " + id);
        slot.info = &info;
    }
};

// The bar's list may hold empty entries and buttons that are switched off, so its size is not the
// number of buttons the player sees.
std::vector<ButtonSkill*> shownButtons(SkillContainer& bar) {
    std::vector<ButtonSkill*> out;
    for (auto& r : bar.items)
        if (r && r->sceneObject().activeSelf()) out.push_back(r.get());
    return out;
}
}  // namespace

TEST(SkillBar, LockedSkillsGetNothingOutsideFreePlayAndPassiveOnesACarrier) {
    LevelHud hud;
    // Carriers for passive skills are made from this child of the plane, so it must exist before
    // the list is set. It is left out of the count of carriers below.
    auto& model = engine::SceneObject::create("DefaultDeactiveSkill", hud.plane->transform());
    model.setActive(false);
    Skill laser("BigLaser", 1, true), locked("SkillDrone", 0, true), passive("SkillHeal", 2, false),
        lockedPassive("SkillWingFire", 0, false);
    // One variable on the slot and one on the skill, with different names and types, so the board
    // shows whether both sources were copied and in which order.
    passive.slot.skillBlackBoard["FromSlot"] = engine::serial::AnyValue(7);
    passive.info.VariableDict["FromSkill"] = engine::serial::AnyValue(std::string("x"));
    engine::Ref<Character> owner(hud.plane);
    // Four skills, two outcomes that leave a trace: the laser (level 1, active) gets a button and
    // the heal (level 2, passive) a carrier, while the two at level 0 get neither.
    hud.skills->DataSource(std::vector<SkillInputData>{
        {&laser.slot, owner}, {&locked.slot, owner}, {&passive.slot, owner}, {&lockedPassive.slot, owner}});
    hud.world.step(Frame);
    auto buttons = shownButtons(*hud.skills);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->sceneObject().name(), "CoreBigLaser");
    EXPECT_TRUE(hud.skills->isGuideExist);

    std::vector<engine::SceneObject*> carriers;
    for (std::size_t i = 0; i < hud.plane->transform().childCount(); ++i) {
        auto& c = hud.plane->transform().child(i)->sceneObject();
        if (&c != &model) carriers.push_back(&c);
    }
    ASSERT_EQ(carriers.size(), 1u) << "one carrier: the unlocked passive skill";
    EXPECT_TRUE(carriers[0]->activeSelf());
    auto* board = carriers[0]->getComponent<engine::graph::Blackboard>();
    ASSERT_TRUE(board);
    std::vector<std::string> names;
    for (auto& v : board->variables()) names.push_back(v.name);
    // The order is part of the check: six fixed names, then the slot's variable, then the skill's.
    EXPECT_EQ(names, (std::vector<std::string>{"Condition", "Controller", "Info", "Duration", "Cooldown",
                                               "CurrentLevel", "FromSlot", "FromSkill"}));
    EXPECT_EQ(board->get<int>("CurrentLevel"), 2);
    EXPECT_EQ(board->get<int>("FromSlot"), 7);
}

TEST(SkillBar, InFreePlayEverySkillCounts) {
    LevelHud hud;
    auto& gm = hud.world.add<GameManager>("GameManager");
    // Set before the list is handed over, since the bar decides then which skills get a button;
    // here even one at level 0 does.
    gm.isFree = true;
    Skill locked("SkillDrone", 0, true);
    hud.skills->DataSource(std::vector<SkillInputData>{{&locked.slot, engine::Ref<Character>(hud.plane)}});
    EXPECT_EQ(shownButtons(*hud.skills).size(), 1u);
}

TEST(SkillBar, APressLogsRaisesAndRunsTheCoolDownFrozenWhileGlobalStands) {
    LevelHud hud;
    Skill laser("BigLaser", 1, true, 2);
    laser.info.VariableDict["Power"] = engine::serial::AnyValue(3);
    laser.info.displayNameItem = LocalString("ui/yes", true);
    laser.info.displayNameItem.Value();  // the name as last translated is what the history keeps
    hud.skills->DataSource(std::vector<SkillInputData>{{&laser.slot, engine::Ref<Character>(hud.plane)}});
    hud.world.step(Frame);
    // The history stores whole seconds cut off, not rounded: 12.7 is logged as 12, where rounding
    // would give 13.
    hud.level->currentTime = 12.7f;
    ButtonSkill* button = shownButtons(*hud.skills).at(0);
    // Must exist before the click, as it records from here on.
    Recorder<InputButtonTrigger> triggers;
    int pressed = 0, cooled = 0;
    button->onPress.addListener([&] { ++pressed; });
    button->completeCoolDown.addListener([&] { ++cooled; });

    button->sceneObject().getComponent<engine::UIButton>()->click();
    ASSERT_EQ(triggers.seen.size(), 1u);
    EXPECT_EQ(triggers.seen[0].trigger, "BigLaser");
    EXPECT_EQ(triggers.seen[0].cateGory, static_cast<int>(CategoryItem::SKILL));
    EXPECT_EQ(triggers.seen[0].indexTarget, 0);
    EXPECT_EQ(pressed, 1);
    // The press is logged in the latest entry of the match's lives, so that list must not be empty
    // here.
    const auto& used = hud.level->historyMatch.timeLifes.back().skillUsed;
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0].itemID, engine::Localization::translate("ui/yes"));
    EXPECT_EQ(used[0].time, 12);
    auto* board = hud.plane->getComponent<engine::graph::Blackboard>();
    ASSERT_TRUE(board);
    // The skill's own variables are copied to the plane's board by the press.
    EXPECT_EQ(board->get<int>("Power"), 3);

    engine::UISprite& fill = *button->fillCoolDown;
    EXPECT_TRUE(fill.sceneObject().activeSelf());
    hud.world.step(Frame, 60);  // 1 s of 2
    // 60 frames are 1 s of the 2 s cool-down, so half the cover is left. The tolerance allows for
    // a frame or two either way.
    EXPECT_NEAR(fill.fillAmount(), 0.5f, 0.03f);
    // Frames go on but the game's scale is 0, so another full second must leave the fill where it
    // was.
    hud.global->TimScale(0);
    hud.world.step(Frame, 60);
    EXPECT_NEAR(fill.fillAmount(), 0.5f, 0.03f) << "paused with the game";
    hud.global->TimScale(1);
    // The second half needs 60 more frames; the two extra cover rounding in the summed frame
    // times.
    hud.world.step(Frame, 62);
    EXPECT_EQ(cooled, 1);
    EXPECT_FALSE(fill.sceneObject().activeSelf());
}

TEST(SkillBar, TheSkillGuideStartsOnceAndOnlyWithABigLaserButton) {
    // The run without the laser goes first, before the other one sets the preference. It must
    // leave the preference at 0, so the guide can still come later.
    for (bool withLaser : {false, true}) {
        LevelHud hud;
        Recorder<GuideEvent> guides;
        Skill skill(withLaser ? "BigLaser" : "SkillMissile", 1, true);
        hud.skills->DataSource(std::vector<SkillInputData>{{&skill.slot, engine::Ref<Character>(hud.plane)}});
        VxEventManager::TriggerEvent(MessageGamePlayEvent("LoadLevelComplete"));
        EXPECT_EQ(guides.seen.size(), withLaser ? 1u : 0u);
        EXPECT_EQ(engine::Prefs::getInt("FirstGuideSkill", 0), withLaser ? 1 : 0);
        if (withLaser) {
            EXPECT_EQ(guides.seen[0].trigger, "FirstGuideSkill");
            // The guide's action replaces the button's own click, as the guide tests show for
            // override with an action.
            EXPECT_TRUE(guides.seen[0].overrideButton);
        }
    }
}

namespace {
// A level HUD with a game manager and its database behind it. CleanRun is the first base, so it is
// built before the HUD and destroyed after it.
struct ItemLevel : CleanRun, LevelHud {
    GameManager* gm = nullptr;
    ItemGame boom, shield;
    ItemLevel(int level, int hard) {
        // The database types are registered before the GameManager is added, and 15 frames then
        // let it start up before anything uses it.
        SerializeGameDataBase::registerTypes();
        world.add<InputManager>("Input");
        gm = &world.add<GameManager>("GameManager");
        world.step(Frame, 15);
        // Has to be set before fill(), because the level decides whether the bomb row starts
        // hidden.
        gm->choosedLevel = level;
        gm->choosedHard = hard;
        boom.itemID = "Boom";
        boom.isActive = true;
        boom.categoryItem = CategoryItem::SP_ITEM;
        shield.itemID = "ItemShield";
        shield.isActive = true;
        shield.categoryItem = CategoryItem::SP_ITEM;
    }
    // The stock the player owns, as opposed to the number taken into the level, which the row
    // shows. An unknown id is not handled.
    int held(const std::string& id) { return gm->Database()->getComonItem(id)->Quantity(); }
    void fill(std::vector<ItemGameInstanced> list) {
        items->DataSource(list);
        world.step(Frame);
    }
    // Also finds rows that are switched off; null if no row has that name.
    ItemButtonInGame* row(const std::string& name) {
        for (auto& r : items->items)
            if (r && r->sceneObject().name() == name) return r.get();
        return nullptr;
    }
};
}  // namespace

TEST(ItemBar, AnItemChosenThreeTimesCountsDownAndHidesAtItsThirdUse) {
    ItemLevel hud(1, 0);
    // Marks the item guide as already done, so it cannot interfere with plain use of the bar.
    engine::Prefs::setInt("FirstGuideItem", 1);
    // Five owned, three taken along. Each use lowers both numbers: the row goes 3, 2, 1, 0 and the
    // stock 5, 4, 3, 2.
    hud.gm->Database()->getComonItem("ItemShield")->Quantity(5);
    hud.fill({{&hud.shield, 3}});
    ASSERT_EQ(hud.items->items.size(), 1u);
    // The reference stays good after the third use, since the row is hidden and not destroyed.
    ItemButtonInGame& button = *hud.items->items[0];
    EXPECT_EQ(button.quantity->text(), "3");
    Recorder<InputButtonTrigger> triggers;
    auto& click = *button.sceneObject().getComponent<engine::UIButton>();
    hud.level->currentTime = 4.2f;
    click.click();
    EXPECT_EQ(button.quantity->text(), "2");
    EXPECT_EQ(hud.held("ItemShield"), 4);
    click.click();
    click.click();
    EXPECT_FALSE(button.sceneObject().activeSelf());
    EXPECT_EQ(hud.held("ItemShield"), 2);
    EXPECT_EQ(triggers.seen.size(), 3u);
    EXPECT_EQ(triggers.seen[0].trigger, "ItemShield");
    const auto& used = hud.level->historyMatch.timeLifes.back().usedItems;
    ASSERT_EQ(used.size(), 3u);
    EXPECT_EQ(used[0].itemID, "ItemShield");
    // 4.2 s is logged as 4, in whole seconds like the skills.
    EXPECT_EQ(used[0].time, 4);
}

TEST(ItemBar, OnLevelTwoTheBoomRowWaitsForTheGuideWhichStopsTimeAndMakesOneUseFree) {
    ItemLevel hud(2, 0);
    hud.gm->Database()->getComonItem(&hud.boom)->Quantity(5);
    hud.fill({{&hud.boom, 2}, {&hud.shield, 1}});
    ItemButtonInGame* boom = hud.row("CoreItemBoomInGame");
    ASSERT_TRUE(boom);
    auto* widget = boom->getComponent<engine::UIWidget>();
    EXPECT_FLOAT_EQ(widget->alpha(), 0) << "hidden until the guide";
    // The guided use is judged against this figure, so the checks speak of the change in stock and
    // not of an absolute number.
    const int before = hud.held("Boom");

    // The row, the time scale, the preference and the touch block are checked before any frame
    // runs, so all of that has to happen while the message is being handled.
    VxEventManager::TriggerEvent(MessageGamePlayEvent("FirstGuideItem"));
    EXPECT_FLOAT_EQ(widget->alpha(), 1);
    EXPECT_FLOAT_EQ(hud.global->TimScale(), 0);
    EXPECT_EQ(engine::Prefs::getInt("FirstGuideItem"), 1);
    ASSERT_TRUE(InputManager::InstanceRaw());
    EXPECT_TRUE(InputManager::InstanceRaw()->BlockTouch());
    // The world still steps although the game's own time scale is 0.
    hud.world.step(Frame);
    EXPECT_TRUE(hud.guide->isDark());

    // The step's click: the spotlighted copy of the row.
    auto copies = hud.guide->cacheButton.find("ItemBoomInGame");
    // The cache uses the id without the "Core" prefix, while the row itself is called
    // "CoreItemBoomInGame".
    ASSERT_NE(copies, hud.guide->cacheButton.end());
    // This one click ends the guide and uses the item: time and touch come back and the row drops
    // from 2 to 1, but the stock stays as it was.
    copies->second.back()->getComponent<engine::UIButton>()->click();
    EXPECT_FLOAT_EQ(hud.global->TimScale(), 1);
    EXPECT_FALSE(InputManager::InstanceRaw()->BlockTouch());
    EXPECT_EQ(hud.held("Boom"), before) << "the use the guide asks for is free";
    EXPECT_EQ(boom->quantity->text(), "1");
    hud.world.step(Frame);
    EXPECT_FALSE(hud.guide->isDark());

    boom->sceneObject().getComponent<engine::UIButton>()->click();
    // The row's last bomb is used without the guide and paid for: the stock falls by one.
    EXPECT_EQ(hud.held("Boom"), before - 1) << "later uses are not";
    // After the guide the message changes nothing.
    VxEventManager::TriggerEvent(MessageGamePlayEvent("FirstGuideItem"));
    EXPECT_FLOAT_EQ(hud.global->TimScale(), 1);
}

TEST(ItemBar, WithoutABoomRowTheItemGuideStaysPending) {
    ItemLevel hud(2, 0);
    hud.fill({{&hud.shield, 1}});
    // Time must not stop here: with no bomb row there is no copy to click, and that click is what
    // starts time again. The preference stays 0, so the guide is not used up.
    VxEventManager::TriggerEvent(MessageGamePlayEvent("FirstGuideItem"));
    EXPECT_FLOAT_EQ(hud.global->TimScale(), 1);
    EXPECT_EQ(engine::Prefs::getInt("FirstGuideItem", 0), 0);
    EXPECT_FALSE(hud.guide->isDark());
}

TEST(ItemBar, OutsideLevelTwoTheBoomRowShowsAtOnce) {
    ItemLevel hud(3, 0);
    hud.fill({{&hud.boom, 1}});
    // Full alpha with the guide not marked as done: the hiding depends on the level, not on the
    // preference alone.
    EXPECT_FLOAT_EQ(hud.row("CoreItemBoomInGame")->getComponent<engine::UIWidget>()->alpha(), 1);
}

TEST(HudBars, TheBarsAndAStatusOnScreen) {
    ItemLevel hud(1, 0);
    // Both guides are marked as done, so neither darkens the bars that are to be photographed.
    engine::Prefs::setInt("FirstGuideSkill", 1);
    engine::Prefs::setInt("FirstGuideItem", 1);
    engine::Graphics& graphics = engine::Graphics::offscreen(hud.world.runtime(), 540, 960);
    hud.addBackdrop();
    auto& camera = hud.world.add<engine::Camera>("Play");
    camera.orthographicSize = 9.6f;
    hud.level->mainPlayCamera = &camera;
    hud.plane->transform().setPosition({0, -5, 0});

    // Keeps the sprites alive to the end of the test, as the infos and items below take plain
    // pointers into it: 0 laser, 1 missile, 2 bomb, 3 shield.
    auto icons = std::vector<std::shared_ptr<engine::Sprite>>{
        engine::loadUiSprite("Atlases/Icons#SkillLaser"), engine::loadUiSprite("Atlases/Icons#SkillMissile"),
        engine::loadUiSprite("Atlases/Icons#ItemBomb"), engine::loadUiSprite("Atlases/Icons#ItemShield")};
    Skill laser("BigLaser", 1, true, 4), missile("SkillMissile", 1, true);
    laser.info.iconGame = icons[0].get();
    missile.info.iconGame = icons[1].get();
    hud.skills->DataSource(std::vector<SkillInputData>{{&missile.slot, engine::Ref<Character>(hud.plane)},
                                                       {&laser.slot, engine::Ref<Character>(hud.plane)}});
    hud.boom.iconShop = icons[2].get();
    hud.shield.iconShop = icons[3].get();
    hud.fill({{&hud.boom, 3}, {&hud.shield, 1}});
    hud.world.step(hud_testing::Frame);
    // Pressed before the pictures so they show a running cool-down: the second is taken about 113
    // frames later, some 1.9 s into the 4 s.
    engine::SceneObject::find("CoreBigLaser")->getComponent<engine::UIButton>()->click();
    hud.status->addStatus("Super", 8);
    hud.world.step(hud_testing::Frame, 60);
    // Added a second after the first status and photographed a few frames later, while it is still
    // new; the second picture follows 45 frames after that.
    hud.status->addStatus("Shield", 5);
    hud.world.step(hud_testing::Frame, 6);
    const auto shots = std::filesystem::temp_directory_path() / "kestrova-hud-shots";
    std::filesystem::create_directories(shots);
    graphics.requestFrame();
    hud.world.step(hud_testing::Frame);
    graphics.saveScreenshot(shots / "shield_at_plane.png");
    hud.world.step(hud_testing::Frame, 45);
    graphics.requestFrame();
    hud.world.step(hud_testing::Frame);
    graphics.saveScreenshot(shots / "bars.png");
    std::vector<std::string> names;
    for (auto& r : hud.status->items)
        if (r && r->sceneObject().activeSelf()) names.push_back(r->Data()->id);
    // Both are still running at this point: "Super" has used about 1.9 s of 8 and "Shield" about
    // 0.9 s of 5.
    EXPECT_EQ(names.size(), 2u);
    // Pressing the skill and adding statuses must not use up any item.
    EXPECT_EQ(hud.row("CoreItemBoomInGame")->quantity->text(), "3");
}
