/*
 * Checks two helpers: a dictionary merge that hands back the original pointer when there is
 * nothing to merge, and a copy between two objects of one type driven by its registered fields and
 * properties. The copy works only for types defined in the reflection registry beforehand.
 */
#include "core/object_extensions.h"

#include <gtest/gtest.h>

#include <any>
#include <map>

using VexaReflectionSupport::objExtend;
using VexaReflectionSupport::VexaSystemExtension;

namespace {
using Dict = std::map<std::string, std::any>;

int intOf(const Dict& d, const std::string& k) {
    return std::any_cast<int>(d.at(k));
}

struct Stats {
    int hp = 0;
    std::string name;
    int level_ = 0;
    int level() const { return level_; }
    // The factor of ten tells a write through this setter apart from a plain copy of level_: 3
    // arrives as 30.
    void setLevel(int v) { level_ = v * 10; }
};

struct ReadOnly {
    int x = 0;
    int twice() const { return 2 * x; }
};
}  // namespace

TEST(MergeLeft, LaterDictionariesWinAndNothingIsChanged) {
    auto a = std::make_shared<Dict>(Dict{{"x", 1}, {"y", 2}});
    auto b = std::make_shared<Dict>(Dict{{"y", 20}, {"z", 30}});
    EXPECT_EQ(VexaSystemExtension::MergeLeft(a, {}), a);
    // A null at the head of the list ends the merge before b is read, whereas a null after a real
    // dictionary throws.
    EXPECT_EQ(VexaSystemExtension::MergeLeft(a, {nullptr, b}), a);

    auto merged = VexaSystemExtension::MergeLeft(a, {b});
    ASSERT_NE(merged, a);
    EXPECT_EQ(merged->size(), 3u);
    EXPECT_EQ(intOf(*merged, "x"), 1);
    EXPECT_EQ(intOf(*merged, "y"), 20);
    EXPECT_EQ(intOf(*merged, "z"), 30);
    EXPECT_EQ(intOf(*a, "y"), 2);
    EXPECT_EQ(a->size(), 2u);
    EXPECT_EQ(b->size(), 2u);

    EXPECT_THROW(VexaSystemExtension::MergeLeft(std::shared_ptr<Dict>(), {b}), std::invalid_argument);
    EXPECT_THROW(VexaSystemExtension::MergeLeft(a, {b, nullptr}), std::invalid_argument);
}

TEST(CopyAllTo, CopiesPropertiesThenFields) {
    static bool defined = false;
    // The registry outlives a single run of this test, so the flag keeps a repeated run in the
    // same process from defining the types twice.
    if (!std::exchange(defined, true)) {
        engine::reflect::define<Stats>("KestrovaTest::Stats")
            .field("hp", &Stats::hp)
            .field("name", &Stats::name)
            .property("Level", &Stats::level, &Stats::setLevel);
        engine::reflect::define<ReadOnly>("KestrovaTest::ReadOnly")
            .field("x", &ReadOnly::x)
            .property("Twice", &ReadOnly::twice);
    }
    Stats source{7, "viper", 3};
    Stats target;
    objExtend::CopyAllTo(source, target);
    EXPECT_EQ(target.hp, 7);
    EXPECT_EQ(target.name, "viper");
    EXPECT_EQ(target.level_, 30);  // through the property's setter
    ReadOnly r1{1}, r2;
    // Twice has a getter but no setter, so the copy cannot write it.
    EXPECT_THROW(objExtend::CopyAllTo(r1, r2), engine::reflect::ReflectError);
}
