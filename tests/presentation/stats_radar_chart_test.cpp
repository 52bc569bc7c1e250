// The radar chart through real frames: the fan's corners and triangles, the tween toward a new set, a
// set of another shape and the single redraw subscription.
#include "presentation/ui/stats_radar_chart.h"

#include <gtest/gtest.h>

#include "engine/ui/types.h"
#include "support/world.h"

using namespace VexaEngine::Space;

namespace {

// The world is declared first, so it exists before the constructor creates objects and outlives
// the two plain pointers, which own nothing.
struct Chart {
    engine::testing::World world;
    UI_StatsRadarChart* chart = nullptr;
    engine::UICanvasRenderer* canvas = nullptr;
    Chart() {
        engine::registerUiTypes();
        auto& root = engine::SceneObject::create("Radar");
        auto& c = engine::SceneObject::create("Canvas");
        c.transform().setParent(&root.transform());
        auto& m = engine::SceneObject::create("radarMesh");
        m.transform().setParent(&c.transform());
        canvas = &m.addComponent<engine::UICanvasRenderer>();
        // The chart is added last, when its children already exist. Nobody assigns its canvas
        // renderer, so it has to find the one on radarMesh by itself.
        chart = &root.addComponent<UI_StatsRadarChart>();
    }
};

}  // namespace

TEST(Stats, ClampsNormalisesAndRaises) {
    // Values are held between 0 and 100: 150 becomes 100 and -20 becomes 0. Amounts can be read by
    // position or by kind.
    Stats s(150, -20, 50, 50, 50);
    EXPECT_EQ(s.GetStatAmount(0), 100);
    EXPECT_EQ(s.GetStatAmount(TypeStats::Defence), 0);
    EXPECT_EQ(s.GetStatAmount(TypeStats::Health), 50);
    s.SetStatAmount(TypeStats::Lucky, 25);
    EXPECT_FLOAT_EQ(s.GetStatAmountNormalized(TypeStats::Lucky), 0.25f);
    int raised = 0;
    s.subscribe([&](Stats& sender) {
        EXPECT_EQ(&sender, &s);
        ++raised;
    });
    // The increase may not pass the ceiling of 100, and it tells the listeners exactly once. The
    // earlier SetStatAmount came before the subscription, so it is not counted.
    s.IncreaseStatAmount(TypeStats::Attack);
    EXPECT_EQ(s.GetStatAmount(TypeStats::Attack), 100);
    EXPECT_EQ(raised, 1);
    Stats three(10, 20, 30);
    // A set of three holds other kinds than a set of five. Looking up a missing kind gives an
    // empty result, and writing to it leaves the existing values alone.
    EXPECT_FALSE(three.GetSingleStat(TypeStats::Health));
    three.SetStatAmount(TypeStats::Health, 5);  // a kind the set lacks: ignored
    EXPECT_EQ(three.GetStatAmount(2), 30);
}

TEST(UI_StatsRadarChart, FirstSetDrawsTheFan) {
    {
        Chart c;
        ASSERT_TRUE(c.chart->radarMeshCanvasRenderer);
        // No frame is stepped here: the first set is drawn within the call, without a tween.
        c.chart->SetStats(std::make_shared<Stats>(100, 0, 50, 50, 50));
        const engine::UIMesh* m = c.canvas->mesh();
        ASSERT_NE(m, nullptr);
        // Six vertices are the centre and one corner for each of the five stats.
        ASSERT_EQ(m->vertices.size(), 6u);
        EXPECT_NEAR(m->vertices[0].x, 0, 1e-4);
        EXPECT_NEAR(m->vertices[1].x, 0, 1e-4);
        // A full stat lies 30 units from the centre, and the first corner points straight up. The
        // second stat is 0, so its corner falls onto the centre.
        EXPECT_NEAR(m->vertices[1].y, 30, 1e-4);
        EXPECT_NEAR(m->vertices[2].x, 0, 1e-4);
        EXPECT_NEAR(m->vertices[2].y, 0, 1e-4);
        // Corners are 360 / 5 = 72 degrees apart, clockwise from the top. The third is at 144
        // degrees with radius 30 * 50 / 100 = 15, giving 15 * sin 144 = 8.82 and 15 * cos 144 =
        // -12.14.
        EXPECT_NEAR(m->vertices[3].x, 8.82, 0.01);
        EXPECT_NEAR(m->vertices[3].y, -12.14, 0.01);
        // Every triangle starts at the centre, and the last one joins corner 5 back to corner 1 to
        // close the fan.
        EXPECT_EQ(m->triangles, (std::vector<int>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 1}));
    }

    Chart three;
    three.chart->SetStats(std::make_shared<Stats>(100, 100, 100));
    const auto& v = three.canvas->mesh()->vertices;
    EXPECT_NEAR(v[2].x, 30 * std::sin(120 * 3.14159265 / 180), 1e-3);
    EXPECT_NEAR(v[3].x, 30 * std::sin(240 * 3.14159265 / 180), 1e-3);
}

TEST(UI_StatsRadarChart, SecondSetLandsInTheFirstAfterAQuarterSecond) {
    Chart c;
    auto first = std::make_shared<Stats>(40, 40, 40);
    c.chart->SetStats(first);
    auto second = std::make_shared<Stats>(60, 20, 40);
    c.chart->SetStats(second);
    // Six steps of 0.05 s make 0.3 s, enough to outlast the quarter-second tween.
    c.world.step(0.05f, 6);
    // The chart keeps the first object and moves the second set's values into it, so holders of
    // the first see its amounts change.
    EXPECT_EQ(c.chart->stats, first);
    EXPECT_EQ(first->GetStatAmount(0), 60);
    EXPECT_EQ(first->GetStatAmount(1), 20);
    EXPECT_EQ(first->GetStatAmount(2), 40);
    EXPECT_NEAR(c.canvas->mesh()->vertices[1].y, 30 * 0.6, 1e-4);
    // A second SetStats must not subscribe again, or each change would redraw the chart twice.
    EXPECT_EQ(first->listenerCount(), 1u);
}

TEST(UI_StatsRadarChart, SetOfAnotherShapeReshapesTheDrawnSet) {
    Chart c;
    auto first = std::make_shared<Stats>(50, 50, 50, 50, 50);
    c.chart->SetStats(first);
    c.chart->SetStats(std::make_shared<Stats>(80, 10, 90));
    c.world.step(0.05f, 6);
    ASSERT_EQ(first->stats.size(), 3u);
    // The kinds change with the shape: position 1 is now Lucky, where the set of five held
    // Defence.
    EXPECT_EQ(first->GetStatAmount(TypeStats::Attack), 80);
    EXPECT_EQ(first->GetStatAmount(TypeStats::Lucky), 10);
    EXPECT_EQ(first->GetStatAmount(TypeStats::SpeedAttach), 90);
    // The centre and three corners remain, so the mesh must be rebuilt with fewer vertices and not
    // merely moved.
    EXPECT_EQ(c.canvas->mesh()->vertices.size(), 4u);
    EXPECT_EQ(first->listenerCount(), 1u);
}
