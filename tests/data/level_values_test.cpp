/*
 * Checks how a level turns into a number under the linear rule and the table rule, and how an
 * ability's stat builds on the same rules. One test asks for explicit levels, one sets a current
 * level and reads the value back through conversions and text, and one adds extra damage on top.
 */
#include <gtest/gtest.h>

#include "data/level_values.h"

using namespace VexaEngine::Space;

namespace {
UnitDefineLevel table(int start, std::vector<SpecifiedLevelStepUnit> steps, bool specified = false) {
    UnitDefineLevel u(start);
    u.algrothimTypeUpgrade = AlgrothimPriceItem::ConstrainDefineFromeSpecifiedLevel;
    u.unitDefines = std::move(steps);
    u.isSpecifiedUnit = specified;
    return u;
}
}  // namespace

TEST(LevelValues, LinearAndTableRules) {
    UnitDefineLevel linear(10);
    linear.stepUnit = 2;
    // Under the table rule a level adds the amount of the last step it has reached, so level 6
    // gives 100 + 3 * 5 + 3 * 10 = 145. Level 0 and negative levels leave the start value.
    UnitDefineLevel sum = table(100, {{1, 5}, {4, 10}});
    // With the flag set, the last step reached is the whole value and the start of 100 drops out:
    // level 3 gives 5, not 115.
    UnitDefineLevel specified = table(100, {{1, 5}, {4, 10}}, true);
    UnitDefineLevel late = table(0, {{3, 7}});
    UnitDefineLevel empty = table(42, {});
    // Level 0 yields 0 even though a step is defined for it.
    UnitDefineLevel zeroStep = table(0, {{0, 9}}, true);
    struct Case {
        const UnitDefineLevel& value;
        int level;
        int expected;
    };
    const Case cases[] = {
        {linear, 0, 10}, {linear, 10, 30},  {sum, 0, 100},      {sum, 1, 105},      {sum, 3, 115},
        {sum, 4, 125},   {sum, 6, 145},     {specified, 0, 0},  {specified, 1, 5},  {specified, 3, 5},
        {specified, 4, 10}, {specified, 9, 10}, {late, 1, 0}, {late, 2, 0}, {late, 4, 14}, {empty, 0, 42},
        {empty, 7, 42},  {zeroStep, 0, 0},  {zeroStep, 2, 9},   {sum, -3, 100},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.getUnit(c.level), c.expected) << "level " << c.level;
}

TEST(LevelValues, CurrentLevelDrivesConversionsAndText) {
    UnitDefineLevel u = table(100, {{1, 5}, {4, 10}});
    ILevelSetter& setter = u;
    setter.setLevel(6);
    EXPECT_EQ(u.CurrentLevel(), 6);
    EXPECT_EQ(static_cast<int>(u), 145);
    EXPECT_EQ(u.toString(), "145");
    EXPECT_FLOAT_EQ(std::any_cast<float>(u.convertTo(typeid(float))), 145.0f);
    EXPECT_EQ(std::any_cast<std::int64_t>(u.convertTo(typeid(std::int64_t))), 145);
    EXPECT_THROW(u.convertTo(typeid(std::chrono::system_clock::time_point)), std::logic_error);
}

TEST(LevelValues, AbilityExtraDamageCountsOnlyInTheTableRule) {
    AbilityConfig table;
    table.startUnit = 50;
    table.algrothimTypeUpgrade = AlgrothimPriceItem::ConstrainDefineFromeSpecifiedLevel;
    table.priceDefines = {{1, 10}};
    table.ExtraDamage = 12;
    table.CurrentLevel(3);
    // The extra 12 is added once, not per level; NextUnit works out level 4 while the current
    // level stays 3.
    EXPECT_EQ(table.CurrentUnit(), 50 + 30 + 12);
    EXPECT_EQ(table.NextUnit(), 50 + 40 + 12);

    AbilityConfig linear;
    linear.startUnit = 50;
    linear.priceStep = 10;
    linear.ExtraDamage = 12;
    linear.CurrentLevel(3);
    EXPECT_EQ(linear.CurrentUnit(), 80);
    EXPECT_EQ(AbilityConfig().priceDefines.size(), 1u) << "a new stat has the one step {0, 0}";
}
