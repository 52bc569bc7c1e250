/*
 * Checks the OrvellineUlities helpers that lay out formations, along with a few small helpers for
 * the play field, blackboards and animators. getPointFormat turns a FormationInfo and a quantity
 * into rows of points, and changeFormatArray hands those rows out to scene objects in order. The
 * layout cases are pure calculations compared with tables of expected points. The cases that need
 * scene objects or components create a World first, and the animator case also steps it, since
 * state changes show only after a frame.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/graph/blackboard.h"
#include "engine/render/camera.h"
#include "engine/util/random.h"
#include "level/orvelline_ulities.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using engine::Vector2;
using VexaEngine::Tools::OrvellineUlities;

namespace {

using Rows = std::vector<std::vector<Vector2>>;

// The spacing of 1 by 1 keeps expected points readable: neighbours in a grid are one unit apart.
FormationInfo shape(Formations type, Vector2 spacing = {1, 1}) {
    FormationInfo info;
    info.typeFomation = type;
    info.distanceEmiter = spacing;
    return info;
}

// A failed ASSERT leaves only this helper, not the calling test. That is enough to keep the loops
// from indexing past a row list or row of the wrong size, while the other shapes are still
// checked.
void expectRows(const Rows& got, const Rows& want, const char* name) {
    ASSERT_EQ(got.size(), want.size()) << name;
    for (std::size_t r = 0; r < want.size(); ++r) {
        ASSERT_EQ(got[r].size(), want[r].size()) << name << " row " << r;
        for (std::size_t i = 0; i < want[r].size(); ++i) {
            EXPECT_NEAR(got[r][i].x, want[r][i].x, 1e-5f) << name << " row " << r << " point " << i;
            EXPECT_NEAR(got[r][i].y, want[r][i].y, 1e-5f) << name << " row " << r << " point " << i;
        }
    }
}

}  // namespace

TEST(Formations, ShapesAsPointsInRows) {
    FormationInfo grid = shape(Formations::Grid);
    // Seven points in three columns make rows of 3, 3 and 1. Full rows are centred on x 0 and go
    // down in y; the single point left over takes the first column at (-1, -2) and is not centred.
    grid.maxCollum = 3;
    FormationInfo gridY = grid;
    // With AxisX set a row runs along y and the next row steps along x: four points give (0, -1),
    // (0, 0), (0, 1) and then (-1, -1).
    gridY.AxisX = true;
    FormationInfo noColumns = grid;
    // A column count of 0 is laid out like a single column, so two points give two rows of one.
    noColumns.maxCollum = 0;
    FormationInfo circle = shape(Formations::Circle);
    // Four points lie a quarter turn apart around (0, -2). The first is at the origin, at the top
    // of the ring, and the order is clockwise: right (2, -2), bottom (0, -4), left (-2, -2). Each
    // point is a row of its own.
    circle.radius = 2;
    FormationInfo diamond = circle;
    diamond.typeFomation = Formations::Diamond;
    struct Case {
        const char* name;
        FormationInfo info;
        int quantity;
        Rows points;
    };
    // In a triangle row r holds r + 1 points, starts at x = -r / 2 and lies at y = -r. With four
    // points the third row has just one, and it stays at the left end of the full row, (-1, -2). A
    // diamond of four points equals the circle of four.
    const Case cases[] = {
        {"grid", grid, 7, {{{-1, 0}, {0, 0}, {1, 0}}, {{-1, -1}, {0, -1}, {1, -1}}, {{-1, -2}}}},
        {"grid along y", gridY, 4, {{{0, -1}, {0, 0}, {0, 1}}, {{-1, -1}}}},
        {"grid of no columns", noColumns, 2, {{{0, 0}}, {{0, -1}}}},
        {"circle", circle, 4, {{{0, 0}}, {{2, -2}}, {{0, -4}}, {{-2, -2}}}},
        {"diamond", diamond, 4, {{{0, 0}}, {{2, -2}}, {{0, -4}}, {{-2, -2}}}},
        {"triangle",
         shape(Formations::Triangle),
         6,
         {{{0, 0}}, {{-0.5f, -1}, {0.5f, -1}}, {{-1, -2}, {0, -2}, {1, -2}}}},
        {"triangle, last row short",
         shape(Formations::Triangle),
         4,
         {{{0, 0}}, {{-0.5f, -1}, {0.5f, -1}}, {{-1, -2}}}},
        {"none", shape(Formations::None), 2, {{{0, 0}}, {{0, 0}}}},
    };
    for (const Case& c : cases)
        expectRows(OrvellineUlities::getPointFormat(c.info, c.quantity), c.points, c.name);
}

TEST(Formations, RandomDomainFillsEveryCellBeforeReusingOne) {
    engine::Random::setSeed(24);
    FormationInfo info = shape(Formations::DomainRandom);
    info.sizeDomain = {3, 2};
    // An area of 3 by 2 with spacing 1 has six cells, whose centres lie at x -1, 0, 1 and y 0.5,
    // -0.5. These values are exact in binary, so looking them up in a set of floats works.
    const std::set<std::pair<float, float>> cells{{-1, 0.5f},  {0, 0.5f},  {1, 0.5f},
                                                  {-1, -0.5f}, {0, -0.5f}, {1, -0.5f}};
    for (int quantity : {6, 8}) {
        Rows rows = OrvellineUlities::getPointFormat(info, quantity);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(quantity));
        std::set<std::pair<float, float>> used;
        for (auto& row : rows) {
            ASSERT_EQ(row.size(), 1u);
            EXPECT_TRUE(cells.count({row[0].x, row[0].y})) << row[0].x << ", " << row[0].y;
            used.insert({row[0].x, row[0].y});
        }
        // Six enemies must take six different cells. With eight, two have to share, yet no cell
        // may stay empty.
        EXPECT_EQ(used.size(), 6u) << quantity;
    }
    // Without a spacing the area is one cell: every enemy shares it and nothing divides by zero.
    FormationInfo flat = shape(Formations::DomainRandom, {0, 0});
    for (auto& row : OrvellineUlities::getPointFormat(flat, 3)) EXPECT_EQ(row[0], Vector2(0, 0));
}

TEST(Formations, ObjectsTakeThePointsRowByRowUnlessManual) {
    engine::testing::World world;
    std::vector<engine::SceneObject*> objects;
    for (int i = 0; i < 4; ++i) {
        objects.push_back(&engine::SceneObject::create("Enemy"));
        objects.back()->transform().setLocalPosition({9, 9, 9});
    }
    Rows rows{{{-1, 0}, {1, 0}}, {{0, -1}, {0, -2}}};
    // Manual goes first, while the objects still stand at (9, 9, 9). The other pass moves them, so
    // in the reverse order the untouched position could not be checked.
    for (bool manual : {true, false}) {
        auto placed = OrvellineUlities::changeFormatArray(objects, rows, manual);
        ASSERT_EQ(placed.size(), 2u);
        EXPECT_EQ(placed[0], (std::vector<engine::SceneObject*>{objects[0], objects[1]}));
        EXPECT_EQ(placed[1], (std::vector<engine::SceneObject*>{objects[2], objects[3]}));
        // The fourth object takes the second point of the second row, (0, -2), and its z goes from
        // 9 to 0.
        engine::Vector3 want = manual ? engine::Vector3{9, 9, 9} : engine::Vector3{0, -2, 0};
        EXPECT_EQ(objects[3]->transform().localPosition(), want) << manual;
    }
}

TEST(Formations, PlayFieldRectangleRowCountsDistancesAndBlackboards) {
    engine::testing::World world;
    auto& camera = world.add<engine::Camera>("Main Camera");
    camera.transform().setPosition({0, 5, -10});
    // The field is centred on the camera: 5.4 to each side of x 0, and 9.6 below and above y 5,
    // which gives -4.6 and 14.6.
    engine::Rect field = OrvellineUlities::Rect(&camera, 1);
    EXPECT_NEAR(field.xMin(), -5.4f, 1e-5f);
    EXPECT_NEAR(field.yMin(), -4.6f, 1e-5f);
    EXPECT_NEAR(field.xMax(), 5.4f, 1e-5f);
    EXPECT_NEAR(field.yMax(), 14.6f, 1e-5f);
    // The lower corner belongs to the field and the upper one does not, so a point on a border
    // shared by two rectangles lies in just one.
    EXPECT_TRUE(field.contains(field.min()));
    EXPECT_FALSE(field.contains(field.max()));
    EXPECT_EQ(OrvellineUlities::Rect(nullptr, 1), engine::Rect());

    // Counts completed rows of 1, 2, 3 and so on. Five points fill 1 + 2 and leave two over, which
    // gives 2; the sixth completes the third row.
    const std::pair<int, int> triangles[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {5, 2}, {6, 3}, {10, 4}};
    for (auto [n, rows] : triangles) EXPECT_EQ(OrvellineUlities::getRowCountTriangle(n), rows) << n;

    Rows points{{{0, 0}}, {{3, 0}}};
    // The point (3, 1) is exactly 1 away from (3, 0). That is not enough: the distance to every
    // point has to exceed the limit.
    EXPECT_FALSE(OrvellineUlities::checkDistance(points, {3, 1}, 1));
    EXPECT_TRUE(OrvellineUlities::checkDistance(points, {3, 1.01f}, 1));

    auto& source = world.add<engine::graph::Blackboard>("Source");
    auto& clone = world.add<engine::graph::Blackboard>("Clone");
    source.add("a", 1);
    source.add("b", 2);
    clone.add("b", 5);
    // A name the clone already has keeps the clone's value, so b stays 5 and not 2. Missing names
    // are appended after the existing ones, which puts a second.
    OrvellineUlities::PassVariables(source, clone);
    ASSERT_EQ(clone.size(), 2u);
    EXPECT_EQ(clone.variables()[0].name, "b");
    EXPECT_EQ(clone.get<int>("b"), 5);
    EXPECT_EQ(clone.variables()[1].name, "a");
    EXPECT_EQ(clone.get<int>("a"), 1);
}

TEST(Formations, AnimatorTriggerOnlyWhenTheAnimatorHasIt) {
    engine::testing::World world;
    auto& animator = world.add<engine::Animator>("Model");
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->parameters.push_back({"Hit", engine::AnimatorParameterType::Trigger});
    engine::AnimatorState idle;
    idle.name = "Idle";
    engine::AnimatorState hurt;
    hurt.name = "Hurt";
    engine::AnimatorTransition toHurt;
    toHurt.destination = "Hurt";
    toHurt.conditions.push_back({"Hit"});
    // The transition is copied into the state, and the states are copied into the controller
    // below, so each has to be complete before it is added.
    idle.transitions.push_back(toHurt);
    controller->states = {idle, hurt};
    animator.setController(controller);
    // Lets the animator enter Idle before a trigger is set.
    world.step();
    OrvellineUlities::triggerAnimator(&animator, "Miss");
    OrvellineUlities::triggerAnimator(nullptr, "Hit");
    // Gives a wrongly set trigger a frame in which it would move the animator out of Idle.
    world.step();
    EXPECT_EQ(animator.currentStateInfo().name, "Idle");
    OrvellineUlities::triggerAnimator(&animator, "Hit");
    world.step();
    EXPECT_EQ(animator.currentStateInfo().name, "Hurt");
}
