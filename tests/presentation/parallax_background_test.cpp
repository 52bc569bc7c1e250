// The scrolling background and the roller through real frames on real sprite pieces.
#include "presentation/render/parallax_background.h"

#include <gtest/gtest.h>

#include "engine/render/lines.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/types.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "level/level_manger.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using engine::SceneObject;

namespace {

// A picture of 10 by 10 with its pivot in the middle and a scale of 1, so a piece placed at y
// covers y - 5 to y + 5. The band edges and stacking positions in the tests below follow from this
// height.
std::shared_ptr<engine::Sprite> tenHigh() {
    auto texture = std::make_shared<engine::Texture>(10, 10);
    return std::make_shared<engine::Sprite>(texture, engine::Rect{0, 0, 10, 10}, engine::Vector2{0.5f, 0.5f},
                                            1.0f);
}

// A background of two stacked pieces, centred at 5 and 15, which together cover 0 to 20. The world
// is the first member because the scene objects are created in it, and it must outlive the
// pointers held beside it.
struct Band {
    engine::testing::World world;
    ParallaxBackGround* bg = nullptr;
    SceneObject* low = nullptr;
    SceneObject* high = nullptr;
    Band() {
        engine::registerRenderTypes();
        auto& root = SceneObject::create("Background");
        auto sprite = tenHigh();
        for (float y : {5.0f, 15.0f}) {
            auto& piece = SceneObject::create("Piece", root.transform());
            piece.setTag("Far");
            piece.transform().setLocalPosition({0, y, 0});
            piece.addComponent<engine::SpriteRenderer>().sprite = sprite;
            (y < 10 ? low : high) = &piece;
        }
        // A child under another tag, which the "Far" layer must leave out: the first test finds
        // two pieces in the layer, not three.
        SceneObject::create("Other", root.transform()).setTag("Near");
        bg = &root.addComponent<ParallaxBackGround>();
        ParrallaxInfo far;
        far.tag = "Far";
        // The layer list is filled before setupLayers(), which finds the pieces by tag and
        // measures the band from them.
        bg->infos = {far};
        bg->setupLayers();
    }
};

}  // namespace

TEST(ParallaxBackGround, MeasuresTheBandAndScrolls) {
    Band b;
    const ParrallaxInfo& info = b.bg->infos[0];
    ASSERT_EQ(info.transformRelative.size(), 2u);
    // Each piece is stored with its place as a fraction of the band: 5 / 20 = 0.25 and 15 / 20 =
    // 0.75.
    EXPECT_FLOAT_EQ(info.transformRelative[0].second, 0.25f);
    EXPECT_FLOAT_EQ(info.transformRelative[1].second, 0.75f);
    EXPECT_FLOAT_EQ(info.minY, 0);
    EXPECT_FLOAT_EQ(info.maxY, 20);
    EXPECT_FLOAT_EQ(info.currentPercent, 0);
    b.world.step(0.05f, 1);
    // 50 units a second over a band of 20 is 2.5 bands a second.
    EXPECT_NEAR(info.currentPercent, 1 - 0.125f, 1e-5);
    // The step covers 50 * 0.05 = 2.5 units, or 0.125 of the band, and the percent wraps from 0
    // down to 0.875. Each piece adds its own fraction and wraps again: 0.25 + 0.875 = 1.125 gives
    // 0.125, so y is 2.5, and 0.75 + 0.875 = 1.625 gives 0.625, so y is 12.5.
    EXPECT_NEAR(b.low->transform().localPosition().y, 20 * 0.125f, 1e-3);
    EXPECT_NEAR(b.high->transform().localPosition().y, 20 * 0.625f, 1e-3);
    // One second is 2.5 bands, so a single wrap by 1 would not be enough to bring the percent back
    // into range.
    b.world.step(1.0f, 1);  // a long frame still lands inside [0, 1]
    EXPECT_GE(info.currentPercent, 0);
    EXPECT_LE(info.currentPercent, 1);
}

TEST(ParallaxBackGround, TimeScaleFreezesOrDoubles) {
    for (float scale : {0.0f, 2.0f}) {
        Band b;
        b.bg->time()->TimeScale(scale);
        b.world.step(0.02f, 1);
        // At scale 2 the percent moves by 2.5 * 0.02 * 2 = 0.1 and wraps to 0.9. At scale 0 it
        // never leaves 0, so there is no wrap and the last term takes the leading 1 away again.
        EXPECT_NEAR(b.bg->infos[0].currentPercent, 1 - 2.5f * 0.02f * scale - (scale == 0 ? 1 : 0), 1e-5);
    }
}

TEST(ParallaxBackGround, EmptyLayerIsSkipped) {
    engine::testing::World world;
    auto& bg = world.add<ParallaxBackGround>("Empty");
    ParrallaxInfo none;
    none.tag = "Missing";
    bg.infos = {none};
    bg.setupLayers();
    world.step(0.1f, 2);
    // No object carries the tag, so there is no band height to divide by. The percent stays at 0.5
    // through setup and both frames, where a layer with pieces starts at 0.
    EXPECT_FLOAT_EQ(bg.infos[0].currentPercent, 0.5f);
}

TEST(VexaParallax, ARollStopsInItsStartingLayout) {
    engine::testing::World world;
    auto& ring = SceneObject::create("Ring");
    // The ring stays inactive while its pieces and settings are put in place, because activation
    // lays the pieces out from them.
    ring.setActive(false);
    std::vector<SceneObject*> pieces;
    for (int i = 0; i < 4; ++i) {
        auto& e = SceneObject::create("E", ring.transform());
        e.addComponent<VexaParallaxElement>();
        pieces.push_back(&e);
    }
    auto& r = ring.addComponent<VexaParallax>();
    r.side = ParallaxSide::VERTICAL;
    r.distance = 100;
    r.startSpeed = 0.5f;
    r.maxSpeed = 2;
    r.durationToMaxSpeed = 0.5f;
    r.durationAtMaxSpeed = 0.5f;
    r.timeStop = 1;
    r.countRoll = 2;
    // A straight line from (0, 0) to (1, 1), with slopes of 1 at both keys.
    r.curveStop = engine::AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}});
    ring.setActive(true);
    std::vector<float> before;
    for (auto* p : pieces) before.push_back(p->transform().localPosition().y);
    // Four pieces 100 apart are centred on the ring: -150, -50, 50 and 150. The positions are read
    // only after activation, since that is what sets them.
    EXPECT_FLOAT_EQ(before[0], -150);
    int stopped = 0;
    r.callBackStop.addListener([&] { ++stopped; });
    r.startRoll();
    // 240 frames are 4 seconds, against set durations of 0.5 + 0.5 + 1 = 2 seconds, so the roll
    // has ended well before the checks. The listener must then have been called once, not once per
    // frame after the stop.
    world.step(1.0f / 60, 240);
    EXPECT_FALSE(r.Rolling());
    EXPECT_EQ(stopped, 1);
    for (std::size_t i = 0; i < pieces.size(); ++i)
        EXPECT_NEAR(pieces[i]->transform().localPosition().y, before[i], 1e-2) << i;
}

// Two pieces of 10 units stacked at 0 and 10; the lower one slides at 60 units a second while the map moves.
TEST(MapTutorial, SlidesWhileTheMapMovesAndRestacksOnTopOfTheHighestPiece) {
    engine::testing::World world;
    engine::registerRenderTypes();
    auto& level = world.add<LevelManger>("Level");
    auto& root = SceneObject::create("Map");
    auto sprite = tenHigh();
    SceneObject* pieces[2] = {};
    for (int i = 0; i < 2; ++i) {
        pieces[i] = &SceneObject::create("Piece", root.transform());
        pieces[i]->transform().setLocalPosition({0, 10.0f * static_cast<float>(i), 0});
        pieces[i]->addComponent<engine::SpriteRenderer>().sprite = sprite;
    }
    pieces[0]->setActive(false);  // the editor data comes before creation
    auto& map = pieces[0]->addComponent<MapTutorial>();
    map.speed = 60;
    map.posRespawn = -5;
    map.parrentParralax = &root;
    pieces[0]->setActive(true);
    // Activation turns the speed into a downward vector, which is why speed is set while the piece
    // is still inactive.
    EXPECT_EQ(map.posSpeed, (engine::Vector3{0, -60, 0}));

    level.isMovingMap(false);
    world.step(1.0f / 60, 10);
    EXPECT_FLOAT_EQ(pieces[0]->transform().localPosition().y, 0) << "still while the map stands";

    level.isMovingMap(true);
    // At 60 units a second a frame of 1/60 moves the piece by 1 unit, so four frames bring it to
    // -4, one short of the respawn line at -5.
    world.step(1.0f / 60, 4);
    EXPECT_NEAR(pieces[0]->transform().localPosition().y, -4, 1e-4f);
    world.step(1.0f / 60, 1);  // reaches -5: on top of the other piece, one picture higher
    // The highest piece stands at 10 and a picture is 10 high, so the new place is 10 + 10 = 20,
    // with no gap between the two.
    EXPECT_NEAR(pieces[0]->transform().localPosition().y, 20, 1e-4f);
    EXPECT_FALSE(map.isRepawn);

    // Below the line with the map standing, the piece keeps its place and is not re-stacked.
    pieces[0]->transform().setLocalPosition({0, -8, 0});
    level.isMovingMap(false);
    world.step(1.0f / 60, 3);
    EXPECT_FLOAT_EQ(pieces[0]->transform().localPosition().y, -8);
}

TEST(ParallaxAutoRun, ScrollsByItsDeltaEveryFrameUntilPressed) {
    engine::testing::World world;
    auto& view = SceneObject::create("View");
    view.addComponent<engine::UIPanel>();
    auto& scroll = view.addComponent<engine::UIScrollView>();
    scroll.movement = engine::UIScrollView::Movement::Vertical;
    auto& run = view.addComponent<ParallaxAutoRun>();
    run.scrollView = &scroll;
    run.delta = 2;
    // The start position is read after a few frames, so the checks measure only the scrolling that
    // follows: 5 frames of 2 units make 10.
    world.step(1.0f / 60, 3);
    const float y = view.transform().localPosition().y;
    world.step(1.0f / 60, 5);
    EXPECT_FLOAT_EQ(view.transform().localPosition().y - y, 10);
    // While pressed, the view must hold still: the distance from the same start remains 10 after
    // five more frames.
    run.OnPress(true);
    world.step(1.0f / 60, 5);
    EXPECT_FLOAT_EQ(view.transform().localPosition().y - y, 10);
}

TEST(LineAnchors, KeepsItsLineBetweenTheTwoObjects) {
    engine::testing::World world;
    auto& a = SceneObject::create("A");
    auto& b = SceneObject::create("B");
    auto& o = SceneObject::create("Line");
    auto& line = o.addComponent<engine::LineRenderer>();
    auto& anchors = o.addComponent<LineAnchors>();
    // The anchors are moved after they are assigned, so the line's points must come from their
    // positions at the time of the frame, not from when they were set.
    anchors.anchor1 = &a, anchors.anchor2 = &b;
    anchors.lineRender = &line;
    a.transform().setPosition({1, 2, 0});
    b.transform().setPosition({-3, 4, 0});
    world.step(1.0f / 60);
    ASSERT_EQ(line.positionCount(), 2);
    EXPECT_EQ(line.getPosition(0), (engine::Vector3{1, 2, 0}));
    EXPECT_EQ(line.getPosition(1), (engine::Vector3{-3, 4, 0}));
    anchors.anchor2 = nullptr;  // a missing anchor leaves the line as it was
    a.transform().setPosition({9, 9, 0});
    world.step(1.0f / 60);
    // The first anchor is still there and has moved to (9, 9), yet its point stays at (1, 2): with
    // one anchor null, neither end is written.
    EXPECT_EQ(line.getPosition(0), (engine::Vector3{1, 2, 0}));
}
