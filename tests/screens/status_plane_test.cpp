// The status box of the level HUD template in real frames: adds, overrides, the countdown on its time line,
// the half-second stay at the plane and the place it takes on the HUD.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "screens/hud_support.h"

using namespace VexaEngine::Space;
using hud_testing::Frame;
using hud_testing::LevelHud;

namespace {
// Hidden rows stay in the box's list, so only active ones count. The order is that of the list,
// which need not be the order seen in the grid.
std::vector<ItemStatusPlane*> shownRows(BoxStatusPlane& box) {
    std::vector<ItemStatusPlane*> out;
    for (auto& r : box.items)
        if (r && r->sceneObject().activeSelf()) out.push_back(r.get());
    return out;
}
// Returns the box's own entry, so a test can edit it or read its running countdown. An unknown id
// throws, which fails the test instead of handing out a bad reference.
StatusInfo& entry(BoxStatusPlane& box, const std::string& id) {
    for (StatusInfo& s : box.database)
        if (s.id == id) return s;
    throw std::runtime_error("no status " + id);
}
}  // namespace

TEST(StatusBox, AddingAgainRestartsTheTimeAndTheFill) {
    LevelHud hud;
    BoxStatusPlane& box = *hud.status;
    box.addStatus("Shield", 3);
    hud.world.step(Frame, 120);  // 2 s: 1 s left
    StatusInfo& shield = entry(box, "Shield");
    EXPECT_NEAR(shield.CurrentDuration(), 1, 0.03f);
    ItemStatusPlane* row = shownRows(box).at(0);
    EXPECT_NEAR(row->fill->fillAmount(), 1.0f / 3, 0.03f);
    box.addStatus("Shield", 3);
    EXPECT_FLOAT_EQ(shield.CurrentDuration(), 3);
    ASSERT_EQ(shownRows(box).size(), 1u);
    EXPECT_EQ(shownRows(box)[0], row) << "the row is bound again";
    EXPECT_FLOAT_EQ(row->fill->fillAmount(), 1);
    // 182 frames are 3.03 s, two more than the restarted 3 s need, which leaves room for rounding.
    hud.world.step(Frame, 182);
    EXPECT_TRUE(shownRows(box).empty()) << "run out";
    EXPECT_TRUE(box.cacheData.empty());
}

TEST(StatusBox, AnOverridingStatusAbsorbsTheIdAndAnUnknownIdOnlyRebinds) {
    LevelHud hud;
    BoxStatusPlane& box = *hud.status;
    // With "Shield" in its override list, the running "Super" takes over the later "Shield" call:
    // still one entry, now 6 s long, with the new parameter on its row.
    entry(box, "Super").idOverride = {"Shield"};
    box.addStatus("Super", 4);
    box.addStatusWithParams("Shield", 6, "", {std::string("x2")});
    ASSERT_EQ(box.cacheData.size(), 1u);
    EXPECT_EQ(box.cacheData[0]->id, "Super");
    EXPECT_FLOAT_EQ(box.cacheData[0]->Duration(), 6);
    ASSERT_EQ(shownRows(box).size(), 1u);
    EXPECT_EQ(shownRows(box)[0]->param1->text(), "x2");

    auto before = box.DataSource();
    box.addStatus("Nothing", 2);
    EXPECT_EQ(box.cacheData.size(), 1u);
    EXPECT_NE(box.DataSource(), before) << "the data source is set anew";
}

TEST(StatusBox, PausingTheTimeLineStopsTheCountdownAndTheStayButNotTheFill) {
    LevelHud hud;
    BoxStatusPlane& box = *hud.status;
    box.addStatus("Shield", 2);
    ItemStatusPlane* row = shownRows(box).at(0);
    // The "[block]" in a row's name marks it as held at the plane; the mark goes when the row is
    // released.
    EXPECT_NE(row->sceneObject().name().find("[block]"), std::string::npos);
    hud.world.step(Frame, 12);  // 0.2 s
    hud.global->TimScale(0);
    hud.world.step(Frame, 60);
    StatusInfo& shield = entry(box, "Shield");
    // 2 s less the 0.2 s before the pause; the 60 paused frames take nothing off.
    EXPECT_NEAR(shield.CurrentDuration(), 1.8f, 0.03f);
    EXPECT_NE(row->sceneObject().name().find("[block]"), std::string::npos) << "still held at the plane";
    // The fill counts all 72 frames, so 1.2 s of 2 s are gone and 0.4 is left.
    EXPECT_NEAR(row->fill->fillAmount(), 1 - 1.2f / 2, 0.03f) << "the fill runs in the tweens' time";
    hud.global->TimScale(1);
    // With the 12 frames before the pause this makes 32 running frames, or 0.53 s, just past the
    // half-second stay.
    hud.world.step(Frame, 20);
    EXPECT_EQ(row->sceneObject().name().find("[block]"), std::string::npos);
}

TEST(StatusBox, AStatusWithoutLengthShowsAnEmptyFillAndANegativeOneNone) {
    LevelHud hud;
    StatusInfo info;
    info.Duration(0);
    ItemStatusPlane* row = hud.status->templateItem.get();
    ASSERT_TRUE(row);
    ItemStatusPlane& live = engine::instantiate(*row, &hud.root->transform());
    live.sceneObject().setActive(true);
    live.Data(&info);
    EXPECT_FLOAT_EQ(live.fill->fillAmount(), 0);
    EXPECT_TRUE(live.fill->sceneObject().activeSelf());
    info.Duration(-1);
    live.Data(&info);
    EXPECT_FALSE(live.fill->sceneObject().activeSelf());
}

TEST(StatusBox, TheRowGoesWhereTheHudCameraSeesThePlane) {
    LevelHud hud;
    // The screen size is shared by all tests, so it is kept here and put back before the first
    // check.
    const int width = engine::Screen::width(), height = engine::Screen::height();
    engine::Screen::setSize(1080, 1920);
    auto& play = hud.world.add<engine::Camera>("Play");
    play.orthographicSize = 9.6f;
    hud.level->mainPlayCamera = &play;
    auto& gui = hud.world.add<engine::Camera>("HudCamera");
    gui.orthographicSize = 1;
    BoxStatusPlane::CamGUI = &gui;
    // At 1080x1920 the play camera sees 5.4 units to each side and 9.6 up and down, so the plane
    // is halfway to the right and top edges. The HUD camera sees 0.5625 and 1, and half of those
    // is 0.28125 and 0.5.
    hud.plane->transform().setPosition({2.7f, 4.8f, 0});
    auto& marker = engine::SceneObject::create("Marker");
    BoxStatusPlane::updatePosPlayer(marker.transform());
    // The camera pointer is static and would outlive this test's world.
    BoxStatusPlane::CamGUI = nullptr;
    engine::Screen::setSize(width, height);
    EXPECT_NEAR(marker.transform().position().x, 0.28125f, 1e-5f);
    EXPECT_NEAR(marker.transform().position().y, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(marker.transform().position().z, 0);
}

TEST(StatusBox, ANewRowIsHeldFirstInTheGridThenSlidesIntoItsPlace) {
    LevelHud hud;
    BoxStatusPlane& box = *hud.status;
    box.addStatus("Super", 10);
    hud.world.step(Frame, 40);  // released into the row
    ItemStatusPlane* super = shownRows(box).at(0);
    EXPECT_FLOAT_EQ(super->transform().localPosition().x, 0);
    box.addStatus("Shield", 10);
    ItemStatusPlane* shield = nullptr;
    for (ItemStatusPlane* r : shownRows(box))
        if (r != super) shield = r;
    ASSERT_TRUE(shield);
    // The new row takes the first cell while it is held, which pushes the older row one cell of
    // 110 along.
    EXPECT_FLOAT_EQ(super->transform().localPosition().x, 110) << "the held row comes first in the grid";
    // 32 frames are 0.53 s, just over the stay.
    hud.world.step(Frame, 32);  // released: the slide starts
    hud.world.step(Frame, 20);  // and ends
    EXPECT_FLOAT_EQ(super->transform().localPosition().x, 0);
    EXPECT_NEAR(shield->transform().localPosition().x, 110, 1e-3f);
}
