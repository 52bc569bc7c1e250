/*
 * Checks that a value holder survives being stored as text plus type names. Setting a value fills
 * jsonObject and type at once; OnBeforeSerialize writes the live value to text again, and
 * OnAfterDeserialize rebuilds it from text and type. storedAndRead runs that path into a new
 * object, so the tests can compare type and content on both sides. Plain values, a record with an
 * asset reference and values without a usable type are covered.
 */
#include "core/vx_serialize_object.h"

#include <gtest/gtest.h>

#include "core/load_assets.h"
#include "data/items.h"
#include "data/level_values.h"
#include "engine/util/errors.h"
#include "support/content_root.h"

using engine::serial::AnyValue;
using VexaReflectionSupport::VxAllTypeShow;
using VexaReflectionSupport::VxSerializeObject;

namespace {
/// What the engine keeps of a value (its text and type names), read back into a new value.
VxSerializeObject storedAndRead(VxSerializeObject& source) {
    // Only the text and the two names are carried over, into a VexaType of the reader's own, so
    // the live value cannot slip through. OnAfterDeserialize comes last because it needs both the
    // text and the type.
    source.OnBeforeSerialize();
    VxSerializeObject read;
    read.jsonObject = source.jsonObject;
    read.type = std::make_shared<VexaType>();
    read.type->MainType(source.type->MainType());
    read.type->Assembly(source.type->Assembly());
    read.OnAfterDeserialize();
    return read;
}
}  // namespace

TEST(VxSerializeObject, EachKindGivesItsDefaultValueAsPlainText) {
    struct Case {
        VxAllTypeShow kind;
        std::string text, typeName;
    };
    for (const Case& c : {Case{VxAllTypeShow::VxInt, "0", "System::Int32"},
                          Case{VxAllTypeShow::VxString, "A", "System::String"},
                          Case{VxAllTypeShow::VxBool, "False", "System::Boolean"}}) {
        SCOPED_TRACE(c.typeName);
        VxSerializeObject value;
        value.setVxType(c.kind);
        EXPECT_EQ(value.getVxType(), c.kind);
        EXPECT_EQ(value.jsonObject, c.text);
        ASSERT_TRUE(value.type);
        EXPECT_EQ(value.type->MainType(), c.typeName);
        EXPECT_EQ(value.Value().toString(), c.text);
    }
    VxSerializeObject text, number, flag;
    text.setVxType(VxAllTypeShow::VxString);
    EXPECT_EQ(*text.Value().as<std::string>(), "A");
    number.setVxType(VxAllTypeShow::VxInt);
    EXPECT_EQ(*number.Value().as<int>(), 0);
    flag.setVxType(VxAllTypeShow::VxBool);
    EXPECT_FALSE(*flag.Value().as<bool>());

    VxSerializeObject other;
    // An int is set first so that the unknown kind has something to leave in place; the kind
    // itself is still recorded.
    other.setVxType(VxAllTypeShow::VxInt);
    other.setVxType(static_cast<VxAllTypeShow>(7));
    EXPECT_EQ(other.getVxType(), static_cast<VxAllTypeShow>(7));
    EXPECT_EQ(*other.Value().as<int>(), 0) << "an unknown kind sets no value";
}

TEST(VxSerializeObject, PlainValuesComeBackFromTheirText) {
    struct Case {
        AnyValue value;
        std::string text;
    };
    const Case cases[] = {{AnyValue(42), "42"},
                          {AnyValue(-1.5f), "-1.5"},
                          {AnyValue(2.25), "2.25"},
                          {AnyValue(true), "True"},
                          {AnyValue(std::string("hello world")), "hello world"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        VxSerializeObject value;
        value.Value(c.value);
        EXPECT_EQ(value.jsonObject, c.text);
        VxSerializeObject read = storedAndRead(value);
        // The type is compared as well, since the string "42" and the int 42 have the same text.
        EXPECT_EQ(read.Value().type(), c.value.type());
        EXPECT_EQ(read.Value().toString(), c.value.toString());
    }

    VxSerializeObject cleared;
    cleared.Value(AnyValue(5));
    cleared.Value(AnyValue());
    EXPECT_EQ(cleared.jsonObject, "") << "no value is the empty text";
    EXPECT_EQ(cleared.type->MainType(), "System::Int32") << "the type stays";

    VxSerializeObject broken;
    broken.Value(AnyValue(1));
    // Trailing letters must make the read fail instead of yielding 12.
    broken.jsonObject = "12abc";
    EXPECT_THROW(broken.OnAfterDeserialize(), engine::FormatError);
    struct Unregistered {
        int n = 3;
    };
    VxSerializeObject unknown;
    // Gives the holder a text and a type first, which shows that the unregistered value clears the
    // type name but leaves the old text 9.
    unknown.Value(AnyValue(9));
    unknown.Value(AnyValue(Unregistered{}));
    EXPECT_EQ(unknown.type->MainType(), "") << "a type that cannot be named is not recorded";
    EXPECT_EQ(unknown.jsonObject, "9") << "and has no text";
    // Writing mainObject directly bypasses Value(), which leaves a string beside the recorded type
    // System::Int32 set on the next line.
    unknown.mainObject = AnyValue(std::string("x"));
    unknown.type->MainType("System::Int32");
    unknown.OnBeforeSerialize();
    EXPECT_EQ(unknown.jsonObject, "9") << "a live value of another type than the recorded one is not written";

    VxSerializeObject untyped;
    untyped.jsonObject = "7";
    untyped.OnAfterDeserialize();
    EXPECT_FALSE(untyped.Value().hasValue()) << "without a type the text stays text";
}

TEST(VxSerializeObject, RecordsTravelAsTheirJsonContent) {
    using namespace VexaEngine::Space;
    VexaEngine::Tools::registerContentTypes();
    engine::testing::ContentRoot root;
    root.write("Abilities/Hp.json", R"({"$type": "VexaEngine::Space::AbilityInfo", "itemID": "Hp"})");
    AbilityConfig stat;
    stat._ability = engine::Resources::load<AbilityInfo>("Abilities/Hp");
    ASSERT_TRUE(stat._ability);
    stat.startUnit = 100;
    stat.algrothimTypeUpgrade = AlgrothimPriceItem::ConstrainDefineFromeSpecifiedLevel;
    stat.priceDefines = {SpecifiedLevelStepUnit(2, 10), SpecifiedLevelStepUnit(5, 30)};
    // Set to a non-zero value so that its loss on the way through the text can be seen below.
    stat.currentLevel = 6;

    VxSerializeObject value;
    value.Value(AnyValue(stat));
    EXPECT_EQ(value.type->MainType(), "VexaEngine::Space::AbilityConfig");
    // The asset reference is stored as its path, so the ability's content is not copied into the
    // text.
    EXPECT_EQ(nlohmann::json::parse(value.jsonObject)["_ability"], "Abilities/Hp");
    VxSerializeObject read = storedAndRead(value);
    const AbilityConfig* back = read.Value().as<AbilityConfig>();
    ASSERT_NE(back, nullptr);
    // Equal pointers mean that reading found the asset already loaded instead of making a second
    // copy.
    EXPECT_EQ(back->_ability.get(), stat._ability.get()) << "the asset by its path";
    EXPECT_EQ(back->algrothimTypeUpgrade, stat.algrothimTypeUpgrade);
    // The levels lie below the first step at 2, between it and the step at 5, and above both.
    for (int level : {0, 3, 6}) EXPECT_EQ(back->getUnitAtLevel(level), stat.getUnitAtLevel(level)) << level;
    EXPECT_EQ(back->currentLevel, 0) << "a run-time field the content does not hold";
}
