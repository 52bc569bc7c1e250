/*
 * Pins down how small value types store, convert and compare their data. The dictionaries live in
 * two forms, a live map and parallel key and value arrays: `OnBeforeSerialize` fills the arrays
 * from the map and `OnAfterDeserialize` rebuilds the map from them. The layer, position and vector
 * types are checked on boundary values and conversions.
 */
#include "core/serializable_types.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/world.h"

TEST(SerializableDictionary, StoredArraysReadBackAsTheDictionaryAndAreDropped) {
    StringIntDictionary d;
    d.keys = std::vector<std::string>{"a", "b"};
    d.values = std::vector<std::int32_t>{1, 2};
    d.OnAfterDeserialize();
    ASSERT_TRUE(d.dictionary);
    EXPECT_EQ(*d.dictionary, (StringIntDictionary::Dictionary{{"a", 1}, {"b", 2}}));
    EXPECT_FALSE(d.keys);
    EXPECT_FALSE(d.values);
}

TEST(SerializableDictionary, AKeyStoredTwiceKeepsItsLaterValue) {
    StringIntDictionary d;
    d.keys = std::vector<std::string>{"a", "a"};
    d.values = std::vector<std::int32_t>{1, 7};
    d.OnAfterDeserialize();
    // Pairs are applied in array order, so 7 overwrites 1 and the duplicate key raises no error.
    EXPECT_EQ(*d.dictionary, (StringIntDictionary::Dictionary{{"a", 7}}));
}

TEST(SerializableDictionary, AFreshDictionaryWritesTwoEmptyArrays) {
    StringIntDictionary d;
    EXPECT_FALSE(d.dictionary);
    // Writing without a map creates an empty one first, so both arrays exist even when there is
    // nothing to store.
    d.OnBeforeSerialize();
    ASSERT_TRUE(d.keys && d.values);
    EXPECT_TRUE(d.keys->empty());
    EXPECT_TRUE(d.values->empty());
    EXPECT_TRUE(d.dictionary && d.dictionary->empty());
}

TEST(SerializableDictionary, WritingThenReadingKeepsEveryEntry) {
    auto d = StringIntDictionary::New<StringIntDictionary>();
    ASSERT_TRUE(d.dictionary);
    EXPECT_TRUE(d.dictionary->empty());
    (*d.dictionary)["x"] = 3;
    (*d.dictionary)["y"] = -4;
    d.OnBeforeSerialize();
    ASSERT_EQ(d.keys->size(), 2u);
    // Keys may come out in either order, so the check relies only on key i belonging to value i.
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(d.dictionary->at((*d.keys)[i]), (*d.values)[i]);
    // The live map is dropped so that the result can come only from the arrays.
    d.dictionary.reset();
    d.OnAfterDeserialize();
    EXPECT_EQ(*d.dictionary, (StringIntDictionary::Dictionary{{"x", 3}, {"y", -4}}));
}

TEST(SerializableDictionary, SceneObjectKeysNameTheirObjects) {
    engine::testing::World world;
    auto& a = engine::SceneObject::create("a");
    auto& b = engine::SceneObject::create("b");
    SceneObjectFloatDictionary d;
    d.keys = std::vector<engine::Ref<engine::SceneObject>>{&a, &b};
    d.values = std::vector<float>{0.5f, 2};
    d.OnAfterDeserialize();
    EXPECT_FLOAT_EQ(d.dictionary->at(&a), 0.5f);
    EXPECT_FLOAT_EQ(d.dictionary->at(&b), 2);
}

TEST(SingleLayer, TakesOnlyLayersOneToThirtyOne) {
    struct Case {
        int set;
        // The index starts at 5, so a refused value shows up as an unchanged 5. Layer 0 is refused
        // although it is the default index.
        int expected;
    } cases[] = {{0, 5}, {32, 5}, {-1, 5}, {1, 1}, {31, 31}, {17, 17}};
    for (auto c : cases) {
        SingleLayer l;
        l.m_LayerIndex = 5;
        l.Set(c.set);
        EXPECT_EQ(l.LayerIndex(), c.expected) << "Set(" << c.set << ")";
    }
}

TEST(SingleLayer, MaskIsTheLayersBitAsASignedInteger) {
    SingleLayer l;
    EXPECT_EQ(l.Mask(), 1);
    l.Set(8);
    EXPECT_EQ(l.Mask(), 256);
    l.Set(31);
    // Bit 31 is the sign bit of a 32-bit integer, so the mask is negative. Test it with a bitwise
    // and, not with a greater-than-zero check.
    EXPECT_EQ(l.Mask(), INT_MIN);
}

TEST(Pos, ValuesOperatorsAndEquality) {
    EXPECT_EQ(Pos::None, Pos(-1, -1));
    EXPECT_EQ(Pos::Zero, Pos(0, 0));
    EXPECT_NE(Pos::None, Pos::Zero);
    EXPECT_EQ(Pos(2, 3) * 2, Pos(4, 6));
    EXPECT_EQ(2 * Pos(2, 3), Pos(4, 6));
    EXPECT_EQ(Pos(2, 3) + Pos(1, -5), Pos(3, -2));
    EXPECT_EQ(Pos(2, 3) - Pos(1, -5), Pos(1, 8));
    // Coordinates wrap around: INT_MAX + 1 gives INT_MIN and INT_MIN - 1 gives INT_MAX. Plain
    // signed addition would be undefined behaviour here.
    EXPECT_EQ(Pos(INT_MAX, INT_MIN) + Pos(1, -1), Pos(INT_MIN, INT_MAX));
    EXPECT_EQ(Pos(4, -6).vec2(), engine::Vector2(4, -6));
    EXPECT_TRUE(Pos(1, 2).Equals(std::any(Pos(1, 2))));
    EXPECT_FALSE(Pos(1, 2).Equals(std::any(Pos(2, 1))));
    // A value of another type compares unequal instead of throwing a bad cast.
    EXPECT_FALSE(Pos(1, 2).Equals(std::any(12)));
    // Different positions may share a hash, so equality has to tell them apart.
    EXPECT_EQ(Pos(1, 2).GetHashCode(), Pos(9, 9).GetHashCode());
}

TEST(SerializableVector2, TextAndConversions) {
    EXPECT_EQ(SerializableVector2(1.5f, -2).ToString(), "[1.5, -2]");
    // Numbers appear in short form, without the rounding error of 0.1f and without an exponent for
    // 100000.
    EXPECT_EQ(SerializableVector2(0.1f, 100000).ToString(), "[0.1, 100000]");
    engine::Vector2 v = SerializableVector2(3, 4);
    EXPECT_EQ(v, engine::Vector2(3, 4));
    SerializableVector2 s = engine::Vector2(-1, 0.25f);
    EXPECT_EQ(s, SerializableVector2(-1, 0.25f));
}
