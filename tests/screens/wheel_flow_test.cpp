// The lucky wheel and the cloud copy as a player reaches them from "Home": real frames, taps on the real
// buttons, the desktop game services, real files and screenshots checked by pixels at named widgets.
#include "engine/services/game_services.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite_2d.h"
#include "engine/util/random.h"
#include "screens/main_menu_support.h"
#include "screens/screen_layers.h"
#include "screens/wheel_manager.h"

using namespace menu_test;
using namespace VexaEngine::Space;

namespace {
// Looks up the box by name and then the path below it. A function that returns a reference can't
// use the fatal ASSERT macros, so EXPECT prints the name or path that was not found. It does not
// check whether the object is showing.
engine::SceneObject& under(const char* box, const char* path) {
    engine::SceneObject* root = engine::SceneObject::find(box);
    EXPECT_NE(root, nullptr) << box;
    engine::Transform* t = root ? root->transform().find(path) : nullptr;
    EXPECT_NE(t, nullptr) << path;
    return t->sceneObject();
}
// The three channels added up, so the limit of 150 used below equals an average of 50 per channel.
int brightness(engine::Color32 c) {
    return c.r + c.g + c.b;
}
}  // namespace

TEST(WheelFlow, AFreeSpinStopsOnTheDrawnSlotAndGrantsIt) {
    MenuRun m([] { engine::Prefs::setInt("firstGame", 9999); });
    ASSERT_TRUE(m.waitMenu());
    engine::SceneObject& dot = under("WheelRankButtons", "Wheel/Dot");
    // Draws a new frame before reading the pixel, so each call moves the game on by one step.
    // Strong red with little green counts as lit: a white pixel fails on green and a dark one on
    // red.
    auto lit = [&] {
        m.graphics->requestFrame();
        m.world.step(Frame);
        const engine::Color32 c = m.pixelAt(dot, {-4, -3});  // the dot's bright half
        return c.r > 200 && c.g < 120;
    };
    m.shot("menu_wheel_dot");
    EXPECT_TRUE(lit()) << "a free spin is due: the wheel's dot is lit";
    m.tap(*MenuRun::shown("Wheel"));
    m.world.step(Frame, 30);
    WheelManager* wheel = WheelManager::InstanceRaw();
    ASSERT_TRUE(wheel);
    ASSERT_TRUE(MenuRun::shown("BoxLucky"));
    m.shot("wheel_open");
    engine::SceneObject& pointer = under("BoxLucky", "Pointer");
    const engine::Color32 red = m.pixelAt(pointer, {0, 10});
    EXPECT_GT(red.r, 180);
    EXPECT_LT(red.g, 140) << "the pointer is drawn over the wheel";

    engine::SceneObject& free = under("BoxLucky", "Free");
    ASSERT_TRUE(wheel->btnFree->isEnabled());
    // A fixed draw: the brightness check below needs a prize whose picture is light at its centre.
    engine::Random::setSeed(5);
    m.tap(free);
    // The draw is made by the tap itself, before the wheel turns. cacheResult therefore already
    // names the slot, and the stop can be compared with it later.
    ASSERT_TRUE(wheel->isRolling);
    EXPECT_FALSE(wheel->btnFree->isEnabled());
    const WheelSlot drawn = wheel->cacheInfos[static_cast<std::size_t>(wheel->cacheResult)];
    // Prize and stock are both read before the grant, because the grant changes the stock and can
    // rebuild the slots when it brings a level-up.
    const ItemWheelInfoConfig prize = drawn->infos[0];
    const int before = m.record().getComonItem(prize.item.get())->Quantity();
    m.world.step(Frame, 20);
    m.shot("wheel_spinning");
    // Gives the wheel up to 480 frames, 8 s at 60 frames a second, so a wheel that keeps turning
    // fails the test and does not hang it.
    ASSERT_TRUE(m.stepUntil([&] { return !wheel->parallax->spinning; }, 60 * 8));
    m.shot("wheel_stopped");
    ItemWheel* slot = nullptr;
    // Matches on the slot's data object and not on its position in the list, and skips items that
    // are not in use.
    for (auto& item : wheel->parallax->items)
        if (item && item->Using() && item->Data() == drawn) slot = item.get();
    ASSERT_TRUE(slot);
    const engine::Vector2 at = MenuRun::screenOf(slot->icon->sceneObject()), tip = MenuRun::screenOf(pointer);
    EXPECT_NEAR(at.x, tip.x, 2.0f) << "the drawn slot stands under the pointer";
    EXPECT_LT(at.y, tip.y);
    EXPECT_GT(brightness(m.pixelAt(slot->icon->sceneObject())), 150) << "its prize picture is drawn there";

    // The grant comes 0.3 s after the stop. 15 frames are 0.25 s, too early for it; the 6 frames
    // after the check make 0.35 s, just past it.
    m.world.step(Frame, 15);  // 0.25 s
    EXPECT_EQ(m.record().getComonItem(prize.item.get())->Quantity(), before);
    m.world.step(Frame, 6);
    // Up to what the inventory may hold (a full energy stock stays full).
    const auto& limit = prize.item->limitModule;
    // A missing limit or a negative one means no cap, and 1 << 30 then leaves the sum as it is.
    // With a stock of 48, a prize of 5 and a limit of 50, the expected stock is 50 and not 53.
    const int cap = limit && limit->limitInInventory >= 0 ? limit->limitInInventory : 1 << 30;
    EXPECT_EQ(m.record().getComonItem(prize.item.get())->Quantity(),
              std::min(before + prize.Quantity(), cap));
    EXPECT_FALSE(wheel->isRolling);
    m.world.step(Frame, 30);
    EXPECT_TRUE(MenuRun::shown("BoxReward"));
    m.shot("wheel_reward");
    EXPECT_FALSE(wheel->btnFree->isEnabled()) << "the free spin counts down again";
    under("BoxReward", "Claim").getComponent<engine::UIButton>()->click();
    under("BoxLucky", "Close").getComponent<engine::UIButton>()->click();
    // The dot lights for a free spin or for a ticket. The prize may have been a ticket, so the
    // stock is cleared to leave the countdown as the only thing that decides.
    m.record().getComonItem("TicketSpin")->Quantity(0);
    m.world.step(Frame, 60);
    m.shot("menu_wheel_no_dot");
    EXPECT_FALSE(lit()) << "no ticket and the free spin counting down";
    m.record().getComonItem("TicketSpin")->Quantity(1);
    m.world.step(Frame, 2);
    EXPECT_TRUE(lit()) << "a ticket lights it again";
}

TEST(WheelFlow, SignedInSaveWritesTheCloudFileAndLoadBringsItBack) {
    MenuRun m([] { engine::Prefs::setInt("firstGame", 9999); });
    ASSERT_TRUE(m.waitMenu());
    engine::GameServices::managedInit();
    m.world.step(Frame, 60);
    ASSERT_TRUE(engine::GameServices::isInitialized());
    m.tap(*MenuRun::shown("Settings"));
    m.world.step(Frame, 90);
    ASSERT_TRUE(MenuRun::shown("BoxSetting"));
    m.shot("settings_cloud");
    engine::SceneObject& save = under("BoxSetting", "Cloud/Save");
    ASSERT_TRUE(save.getComponent<engine::UIButton>()->isEnabled());
    // An amount that differs from the 5 set later, so the final check can tell which save the
    // coins came from.
    m.record().getComonItem("Coin")->Quantity(2468);
    m.tap(save);
    m.world.step(Frame, 45);
    EXPECT_EQ(under("BoxSetting", "Cloud/Status").getComponent<engine::UILabel>()->text(),
              "Save succesfully");
    EXPECT_TRUE(std::filesystem::exists(engine::GameServices::cloudFolder() / "My_Saved_Game.json"));
    m.shot("settings_saved");

    // Overwrites the local save with 5 coins after the cloud copy was made. Without this the 2468
    // at the end could have come from the local file, and the load would prove nothing.
    m.record().getComonItem("Coin")->Quantity(5);
    m.game().SaveGame();
    // The fetch after the save: reopening the box finds the copy and enables Load.
    under("BoxSetting", "Close").getComponent<engine::UIButton>()->click();
    m.world.step(Frame, 60);
    m.tap(*MenuRun::shown("Settings"));
    m.world.step(Frame, 90);
    engine::SceneObject& load = under("BoxSetting", "Cloud/Load");
    ASSERT_TRUE(load.getComponent<engine::UIButton>()->isEnabled());
    m.tap(load);
    m.world.step(Frame, 30);
    ASSERT_TRUE(MenuRun::shown("BoxDialog"));
    m.shot("load_dialog");
    // Confirms the load. The menu has to be ready again before the coins are read, and the dialog
    // must be gone by then.
    m.tap(under("BoxDialog", "Btn1"));
    ASSERT_TRUE(m.waitMenu());
    EXPECT_EQ(m.record().getComonItem("Coin")->Quantity(), 2468);
    EXPECT_FALSE(MenuRun::shown("BoxDialog"));
    m.shot("menu_after_load");
}

TEST(WheelFlow, TheRankBoxAsksForASignInThenShowsTheBoard) {
    MenuRun m([] { engine::Prefs::setInt("firstGame", 9999); });
    ASSERT_TRUE(m.waitMenu());
    engine::GameServices::signOut();  // the menu signs in on arrival
    m.tap(*MenuRun::shown("Rank"));
    m.world.step(Frame, 30);
    ASSERT_TRUE(MenuRun::shown("LayerLogin"));
    m.shot("rank_signed_out");
    m.tap(under("BoxRank", "LayerLogin/SignIn"));
    m.world.step(Frame, 60);
    ASSERT_TRUE(engine::GameServices::isInitialized());
    EXPECT_FALSE(MenuRun::shown("LayerLogin"));
    // The player's own score arrives with the board.
    engine::GameServices::reportScore(4200, "Vav Adedavo");
    // The box is closed and opened again after the score is reported, so the board shown is one
    // opened with the 4200 already in place.
    m.tap(under("BoxRank", "Close"));
    m.world.step(Frame, 30);
    m.tap(*MenuRun::shown("Rank"));
    m.world.step(Frame, 60);
    m.shot("rank_board");
    engine::SceneObject& self = under("BoxRank", "Self");
    EXPECT_EQ(under("BoxRank", "Self/Name").getComponent<engine::UILabel>()->text(), "Player");
    EXPECT_EQ(under("BoxRank", "Self/Level").getComponent<engine::UILabel>()->text(), "4200");
    const engine::Color32 medal = m.pixelAt(under("BoxRank", "Self/Medal"));
    EXPECT_GT(medal.r, 200) << "first place: the gold medal";
    // Asked separately because under() finds the row by its path, whether or not it is active.
    EXPECT_TRUE(self.activeSelf());
}
