/*
 * Checks how values are read and written through strings: a scene object, a component type name
 * and a member name are resolved by the engine's reflection registry to a live field, property or
 * method. Small local types are registered once, and each test that needs them triggers that
 * registration before building its world. Bindings then read from a component, configs write
 * numbers or vectors into it, and type and member lookups are compared with what was registered.
 * The defaults of the local component double as expected values, so both have to change together.
 */
#include "core/reflection_values.h"

#include <gtest/gtest.h>

#include "core/vexa_type.h"
#include "engine/util/color.h"
#include "engine/util/log.h"
#include "support/world.h"

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// Carries members of many value kinds for the tests to read or write. The initial power of 2.5,
// ammo of 3 and aim of (1, 2, 3) reappear as literals in the expectations below.
struct Turret : engine::Component {
    float power = 2.5f;
    int ammo = 3;
    short clips = 0;
    unsigned char level = 0;
    bool armed = false;
    double spread = 0;
    Vector2 offset;
    Vector3 aim{1, 2, 3};
    engine::Color tint{0.5f, 0.5f, 0.5f, 1};
    engine::Ref<SceneObject> muzzle;
    std::string label = "main";

    float getPower() const { return power; }
    int getAmmo() const { return ammo; }
    Vector3 getAim() const { return aim; }
    // No field stands behind this value. It is registered as a property, so a result of 7 can come
    // from a property lookup alone.
    float range() const { return 7; }
    void reload() { ammo = 10; }
};

// Adds no members, so whatever is found on it by name has to come through its registered base.
struct HeavyTurret : Turret {};

/// A plain engine object, not on any scene object.
struct Clock : engine::Object {
    float now() { return 4; }
    // Returns an int so that asking for it as a float can be shown to fail, while now() succeeds
    // on the same object.
    int ticks() { return 9; }
};

struct Types {
    // Registration sits in a constructor so that one static instance can run it. The strings given
    // here are what lookups match against, and the kind counts too: power is defined as a field
    // and is not found when a property is asked for.
    Types() {
        namespace reflect = engine::reflect;
        reflect::define<Turret>("ReflectTest::Turret")
            .field("power", &Turret::power)
            .field("ammo", &Turret::ammo)
            .field("clips", &Turret::clips)
            .field("level", &Turret::level)
            .field("armed", &Turret::armed)
            .field("spread", &Turret::spread)
            .field("offset", &Turret::offset)
            .field("aim", &Turret::aim)
            .field("tint", &Turret::tint)
            .field("muzzle", &Turret::muzzle)
            .field("label", &Turret::label)
            .property("range", &Turret::range)
            .method("getPower", &Turret::getPower)
            .method("getAmmo", &Turret::getAmmo)
            .method("getAim", &Turret::getAim)
            .method("reload", &Turret::reload);
        // Naming the base is what lets HeavyTurret.ammo reach the field declared on Turret, and
        // lets Turret.ammo match a HeavyTurret component.
        reflect::define<HeavyTurret>("ReflectTest::HeavyTurret").base<Turret>();
        reflect::define<Clock>("ReflectTest::Clock")
            .method("now", &Clock::now)
            .method("ticks", &Clock::ticks);
    }
};

void registerTypes() {
    // A function-local static is built on the first call and not again, so a test can start with
    // this call and run alone or in any order without defining the types twice.
    static Types types;
}

// Fills the public fields one by one. The constructor that takes an object and a method name would
// not do here, since it sets the kind to Method and leaves the target and component name empty.
VexaMethodInfo binding(SceneObject& target, TypeReflection kind, std::string component, std::string member) {
    VexaMethodInfo info;
    info.typeReflection = kind;
    info.target = &target;
    info.componentString = std::move(component);
    info.methodString = std::move(member);
    return info;
}

}  // namespace

TEST(VexaMethodInfo, ReadsMembersOfExactlyTheAskedType) {
    registerTypes();
    engine::testing::World world;
    auto& turret = world.add<Turret>("turret");
    SceneObject& o = turret.sceneObject();

    // A row pairs a kind, a component name and a member name with the outcome of asking for a
    // float. The component answers to its full registered name and also to the part after the
    // namespace.
    struct Case {
        TypeReflection kind;
        const char* component;
        const char* member;
        bool found;
        float value;
    } floats[] = {
        {TypeReflection::Field, "Turret", "power", true, 2.5f},
        {TypeReflection::Field, "ReflectTest::Turret", "power", true, 2.5f},
        {TypeReflection::Properties, "Turret", "range", true, 7},
        {TypeReflection::Method, "Turret", "getPower", true, 2.5f},
        {TypeReflection::Method, "Turret", "getAmmo", false, 0},    // an int is not a float
        {TypeReflection::Field, "Turret", "ammo", false, 0},        // no number conversion
        {TypeReflection::Properties, "Turret", "power", false, 0},  // a field is not a property
        {TypeReflection::Method, "Turret", "reload", false, 0},     // gives nothing
        {TypeReflection::None, "Turret", "power", false, 0},
        {TypeReflection::Field, "Cannon", "power", false, 0},
        {TypeReflection::Field, "Turret", "missing", false, 0},
    };
    for (auto& c : floats) {
        // The start value of -1 is not the result of any row, so a failed lookup is also shown to
        // leave the output alone: the ammo row must end at -1, not at 0 or 3.
        float v = -1;
        EXPECT_EQ(binding(o, c.kind, c.component, c.member).getValue(v), c.found)
            << c.component << "." << c.member;
        EXPECT_FLOAT_EQ(v, c.found ? c.value : -1) << c.member;
    }

    Vector3 aim;
    EXPECT_TRUE(binding(o, TypeReflection::Method, "Turret", "getAim").getValue(aim));
    EXPECT_EQ(aim, Vector3(1, 2, 3));
    engine::Color tint;
    EXPECT_TRUE(binding(o, TypeReflection::Field, "Turret", "tint").getValue(tint));
    EXPECT_EQ(tint, engine::Color(0.5f, 0.5f, 0.5f, 1));
    // The field exists, but it is a Vector3 and a Color is asked for, so nothing is converted
    // between the two.
    EXPECT_FALSE(binding(o, TypeReflection::Field, "Turret", "aim").getValue(tint));
}

TEST(VexaMethodInfo, ObjectResultsMustBeExactlyTheAskedType) {
    registerTypes();
    engine::testing::World world;
    auto& turret = world.add<Turret>("turret");
    auto& muzzle = SceneObject::create("muzzle");
    // The binding is made once, before the muzzle is assigned. The member is read anew on each
    // getValue, so the same info sees the later assignment.
    auto info = binding(turret.sceneObject(), TypeReflection::Field, "Turret", "muzzle");

    SceneObject* out = nullptr;
    EXPECT_FALSE(info.getValue(out));  // null result
    turret.muzzle = &muzzle;
    ASSERT_TRUE(info.getValue(out));
    EXPECT_EQ(out, &muzzle);
    // The same field can be taken as a raw pointer or as a Ref, and both lead to the same object.
    engine::Ref<SceneObject> ref;
    ASSERT_TRUE(info.getValue(ref));
    EXPECT_EQ(ref.get(), &muzzle);
    engine::Object* base = nullptr;
    EXPECT_FALSE(info.getValue(base));  // a scene object is not exactly an Object
}

TEST(VexaMethodInfo, APlainObjectsMethodIsCalledWhateverTheKindSays) {
    registerTypes();
    engine::testing::World world;
    Clock clock;
    // This constructor stores the object itself, so there is no component to search for: the
    // method is looked up directly on the clock.
    VexaMethodInfo info(clock, "now");
    EXPECT_EQ(info.typeReflection, TypeReflection::Method);
    EXPECT_TRUE(info.componentString.empty());
    EXPECT_FALSE(info.target);
    // The kind selects among the members of a component. For a plain object it has no influence:
    // even None, which makes a component binding fail, still calls now() and gets 4.
    for (auto kind : {TypeReflection::Method, TypeReflection::Field, TypeReflection::None}) {
        info.typeReflection = kind;
        float v = 0;
        EXPECT_TRUE(info.getValue(v));
        EXPECT_FLOAT_EQ(v, 4);
    }
    float v = 0;
    // ticks() gives an int, and a default-built info has nothing to call. Both report false
    // instead of throwing.
    EXPECT_FALSE(VexaMethodInfo(clock, "ticks").getValue(v));
    EXPECT_FALSE(VexaMethodInfo().getValue(v));

    // A target that has been destroyed no longer counts; the plain object answers.
    auto& turret = world.add<Turret>("turret");
    info.typeReflection = TypeReflection::Method;
    // From here the info has both a live target and the clock. getPower exists on the turret and
    // not on the clock, so 2.5 shows that the target is asked first.
    info.target = &turret.sceneObject();
    info.componentString = "Turret";
    info.methodString = "getPower";
    ASSERT_TRUE(info.getValue(v));
    EXPECT_FLOAT_EQ(v, 2.5f);
    engine::Object::destroy(&turret.sceneObject());
    // A full frame passes before the next read. now() exists on the clock and not on the turret,
    // so the 4 read afterwards comes from the fallback.
    world.step();
    info.methodString = "now";
    ASSERT_TRUE(info.getValue(v));
    EXPECT_FLOAT_EQ(v, 4);
}

// Three outcomes are told apart: a binding that resolves to the right type gives the member's
// value, one that does not resolve gives the stored value, and one that resolves to another type
// throws.
TEST(VexaGetValue, StoredOrBoundValues) {
    registerTypes();
    engine::testing::World world;
    auto& turret = world.add<Turret>("turret");

    VexaGetFloatValue f;
    // Value with an argument sets the stored value; Value without one reads the result. Because
    // 1.25 differs from both 2.5 and 7, each check reveals which source answered.
    f.Value(1.25f);
    EXPECT_FLOAT_EQ(f.Value(), 1.25f);
    f.target = &turret.sceneObject();
    f.componentString = "Turret";
    f.methodString = "power";
    EXPECT_FLOAT_EQ(f.Value(), 1.25f);  // kind None: the stored value
    f.typeReflection = TypeReflection::Field;
    EXPECT_FLOAT_EQ(f.Value(), 2.5f);
    f.typeReflection = TypeReflection::Properties;
    f.methodString = "range";
    EXPECT_FLOAT_EQ(f.Value(), 7);
    f.typeReflection = TypeReflection::Method;
    f.methodString = "getAmmo";
    // getAmmo is found but yields an int. Where getValue returns false for this mismatch, Value()
    // throws, so a caller has to expect an exception when the member's type differs.
    EXPECT_THROW(f.Value(), engine::reflect::ReflectError);
    f.methodString = "nothing";
    EXPECT_FLOAT_EQ(f.Value(), 1.25f);  // unresolved binding

    VexaGetVector3Value v;
    v.typeReflection = TypeReflection::Method;
    v.target = &turret.sceneObject();
    v.componentString = "Turret";
    v.methodString = "getAim";
    EXPECT_EQ(v.Value(), Vector3(1, 2, 3));

    VexaGetSceneObjectValue s;
    s.typeReflection = TypeReflection::Field;
    s.target = &turret.sceneObject();
    s.componentString = "Turret";
    s.methodString = "muzzle";
    // The stored value is set to a real object on purpose. The null read on the next line
    // therefore comes from the member: a resolved binding that holds null does not fall back to
    // what is stored.
    s.Value(&turret.sceneObject());
    EXPECT_FALSE(s.Value());  // the member is null
    auto& muzzle = SceneObject::create("muzzle");
    turret.muzzle = &muzzle;
    EXPECT_EQ(s.Value().get(), &muzzle);
    s.methodString = "label";
    EXPECT_THROW(s.Value(), engine::reflect::ReflectError);
}

// One turret serves all the rows, and each row lists the state of six fields afterwards, so a
// write that lands in the wrong one shows up too. The path is component, dot, member; a colon and
// what follows it are ignored, as in Turret.ammo:x:y.
TEST(VexaVariableConfig, WritesTheNumberConvertedToTheField) {
    registerTypes();
    engine::testing::World world;
    auto& turret = world.add<Turret>("turret");
    struct Case {
        const char* component;
        float value;
        // Expected fields after the write, kept as floats so that the table stays uniform. The
        // whole numbers used are small enough to compare exactly with the integer members.
        float ammo, power, spread, armed, clips, level;
    } cases[] = {
        {"Turret.ammo:int", 12.5f, 12, 2.5f, 0, 0, 0, 0},  // halves to the even neighbour
        {"Turret.ammo", 13.5f, 14, 2.5f, 0, 0, 0, 0},
        {"Turret.ammo:x:y", -2.5f, -2, 2.5f, 0, 0, 0, 0},
        {"Turret.ammo", 7.6f, 8, 2.5f, 0, 0, 0, 0},
        {"Turret.power", 12.5f, 3, 12.5f, 0, 0, 0, 0},
        {"ReflectTest::Turret.spread", 0.25f, 3, 2.5f, 0.25f, 0, 0, 0},
        {"Turret.armed", 0.1f, 3, 2.5f, 0, 1, 0, 0},
        {"Turret.armed", 0, 3, 2.5f, 0, 0, 0, 0},
        {"Turret.clips", 40.4f, 3, 2.5f, 0, 0, 40, 0},
        {"Turret.level", 255, 3, 2.5f, 0, 0, 0, 255},
        {"Turret.level", 256, 3, 2.5f, 0, 0, 0, 0},  // out of range: nothing written
        {"Turret.ammo", 1e10f, 3, 2.5f, 0, 0, 0, 0},
        {"Turret.label", 5, 3, 2.5f, 0, 0, 0, 0},  // takes no number
        {"Turret.missing", 5, 3, 2.5f, 0, 0, 0, 0},
        {"Cannon.ammo", 5, 3, 2.5f, 0, 0, 0, 0},
        {"Turret", 5, 3, 2.5f, 0, 0, 0, 0},
    };
    for (auto& c : cases) {
        // Without this reset a row would inherit the previous result: the power row expects ammo
        // to be 3, while the row before it leaves 8.
        turret.ammo = 3;
        turret.power = 2.5f;
        turret.spread = 0;
        turret.armed = false;
        turret.clips = 0;
        turret.level = 0;
        // A new config for each row means that no target or split path is carried over from the
        // row before.
        VexaVariableConfig config;
        config.component = c.component;
        config.value = c.value;
        // Fractions are rounded, not cut: 7.6 gives 8 and 40.4 gives 40. A value too large for the
        // field, such as 1e10 for an int, leaves it as it was, and a path that does not resolve
        // passes without an exception.
        config.setValue(&turret.sceneObject());
        EXPECT_EQ(turret.ammo, c.ammo) << c.component << " " << c.value;
        EXPECT_FLOAT_EQ(turret.power, c.power) << c.component;
        EXPECT_DOUBLE_EQ(turret.spread, c.spread) << c.component;
        // Any non-zero number in the table turns the flag on, so 0.1 gives true and is not first
        // rounded to 0.
        EXPECT_EQ(turret.armed, c.armed != 0) << c.component;
        EXPECT_EQ(turret.clips, c.clips) << c.component;
        EXPECT_EQ(turret.level, c.level) << c.component;
    }
}

TEST(VexaVariableConfig, VectorsSkippingAndCachedParts) {
    registerTypes();
    engine::testing::World world;
    auto& heavy = world.add<HeavyTurret>("heavy");

    VexaVariableConfig config;
    config.component = "HeavyTurret.offset:Vector2";
    // The type selects which stored value is written: valueVector here, and value once it is
    // switched to Float below.
    config.typeConfig = TypeConFig::Vector2;
    config.valueVector = {1.5f, -2};
    config.setValue(&heavy.sceneObject());
    EXPECT_EQ(heavy.offset, Vector2(1.5f, -2));
    // The path is kept split into component and member, with the type suffix dropped.
    EXPECT_EQ(config.cachePath, (std::vector<std::string>{"HeavyTurret", "offset"}));
    EXPECT_EQ(config.target.get(), &heavy.sceneObject());

    config.component = "HeavyTurret.ammo";
    config.setValue(nullptr);  // keeps the target it has
    EXPECT_EQ(heavy.ammo, 3);  // a vector does not go into an int

    config.typeConfig = TypeConFig::Float;
    config.value = 12.5f;
    // The refused vector write above still split the new path, which is why the member is already
    // ammo here.
    EXPECT_EQ(config.cachePath, (std::vector<std::string>{"HeavyTurret", "ammo"}));
    config.component = "Turret.ammo";
    // While this flag is set, setValue does nothing: ammo stays at 3 and the cached parts still
    // name HeavyTurret although component now says Turret.
    config.ApplyTargetNow = true;
    config.setValue(&heavy.sceneObject());
    EXPECT_EQ(heavy.ammo, 3);
    EXPECT_EQ(config.cachePath, (std::vector<std::string>{"HeavyTurret", "ammo"}));  // untouched
    config.ApplyTargetNow = false;
    config.setValue(nullptr);
    EXPECT_EQ(heavy.ammo, 12);  // found by its base type's name

    config.edit();
    EXPECT_TRUE(config.isEdit);
    config.Apply();
    EXPECT_FALSE(config.isEdit);
}

// The path is relative to the object passed to setValue. Once resolved, the found object is cached
// and wins over whatever object is passed later.
TEST(VexaVariableConfig, APathToAGrandchildIsFollowedOnceAndKept) {
    registerTypes();
    engine::testing::World world;
    auto& ship = SceneObject::create("ship");
    auto& wing = SceneObject::create("wing", ship.transform());
    auto& gun = SceneObject::create("gun", wing.transform());
    auto& gunTurret = gun.addComponent<Turret>();
    // Has a Turret of its own, so a write to the passed object instead of the cached one would
    // change its ammo from 3 to 30.
    auto& other = world.add<Turret>("other");

    VexaVariableConfig config;
    config.component = "Turret.ammo";
    config.value = 20;
    config.newTarget.path = "wing/gun";
    config.setValue(&ship);
    EXPECT_EQ(gunTurret.ammo, 20);
    EXPECT_EQ(config.Target(), &gun);
    EXPECT_EQ(config.cacheTargetForPath.get(), &gun);

    config.value = 30;
    config.setValue(&other.sceneObject());
    EXPECT_EQ(gunTurret.ammo, 30);  // still the grandchild found first
    EXPECT_EQ(other.ammo, 3);

    VexaVariableConfig lost;
    lost.component = "Turret.ammo";
    lost.value = 40;
    // The wing exists but has no child of this name. A path that breaks off partway gives no
    // target at all, and the write is dropped instead of landing on the wing or the ship.
    lost.newTarget.path = "wing/cannon";
    lost.setValue(&ship);
    EXPECT_EQ(lost.Target(), nullptr);
    EXPECT_EQ(gunTurret.ammo, 30);

    VexaVariableConfig none;
    // With no path set, the target given here is handed back unchanged.
    none.Target(&ship);
    EXPECT_EQ(none.Target(), &ship);
}

// The call assigns the group's target to the last existing entry; entries before it are left
// without one.
TEST(VexaVariableConfigGroup, AddWeaponPointsTheLastEntryAtTheGroupsTarget) {
    engine::testing::World world;
    auto& a = SceneObject::create("a");
    VexaVariableConfigGroup group;
    group._target = &a;
    group.addWeapon();  // empty: nothing to point
    group.propEdits.resize(2);
    group.addWeapon();
    EXPECT_EQ(group.propEdits[0].Target(), nullptr);
    EXPECT_EQ(group.propEdits[1].Target(), &a);
}

TEST(TypeExtension, TypesByName) {
    registerTypes();
    const auto* turret = engine::reflect::Registry::find("ReflectTest::Turret");
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(TypeExtension::getType(""), nullptr);
    EXPECT_EQ(TypeExtension::getType("ReflectTest::Turret"), turret);
    EXPECT_EQ(TypeExtension::getType("ReflectTest::Nothing"), nullptr);

    EXPECT_EQ(TypeExtension::convertToType(nullptr), nullptr);
    VexaType t;
    EXPECT_EQ(TypeExtension::convertToType(&t), nullptr);
    t.mainType = "ReflectTest::Turret";
    EXPECT_EQ(TypeExtension::convertToType(&t), nullptr);  // no library name
    t.assembly = "Elsewhere";
    EXPECT_EQ(TypeExtension::convertToType(&t), nullptr);
    // Both names have to match. The library name is taken from the registered type, so the test
    // does not depend on how the test program is called.
    t.assembly = TypeExtension::assemblyName(*turret);
    EXPECT_EQ(TypeExtension::convertToType(&t), turret);
}

TEST(VexaType, ResolvesCachesAndFollowsItsNames) {
    registerTypes();
    const auto* turret = engine::reflect::Registry::find("ReflectTest::Turret");
    const auto* clock = engine::reflect::Registry::find("ReflectTest::Clock");

    VexaType empty;
    EXPECT_EQ(empty.Type(), nullptr);
    EXPECT_TRUE(empty.mainType.empty() && empty.assembly.empty());

    VexaType t;
    t.Type(turret);
    EXPECT_EQ(t.mainType, "ReflectTest::Turret");
    EXPECT_EQ(t.assembly, TypeExtension::assemblyName(*turret));
    EXPECT_EQ(t.Type(), turret);
    // Null drops the resolved type but not the names, so the next Type() looks them up again.
    t.Type(nullptr);
    EXPECT_EQ(t.mainType, "ReflectTest::Turret");  // the names stay
    EXPECT_EQ(t.Type(), turret);                   // and resolve again

    VexaType named;
    named.MainType("ReflectTest::Turret");
    named.Assembly(t.assembly);
    EXPECT_EQ(named.Type(), turret);
    // The name changes after the type has been resolved. The setter has to discard the earlier
    // result, or the next read would still give the turret type.
    named.MainType("ReflectTest::Clock");
    EXPECT_EQ(named.Type(), clock);
    named.MainType("ReflectTest::Gone");
    EXPECT_EQ(named.Type(), nullptr);

    VexaType read;
    read.mainType = "ReflectTest::Clock";
    read.assembly = t.assembly;
    // The fields were filled directly, as loading would do, so this hook is what turns the names
    // into a resolved type.
    read.OnAfterDeserialize();
    EXPECT_EQ(read.cache, clock);
    read.mainType = "edited";
    // The names are rewritten from the resolved type before saving. A direct edit of mainType is
    // therefore lost while the cache is set; the MainType setter is the way to rename.
    read.OnBeforeSerialize();
    EXPECT_EQ(read.mainType, "ReflectTest::Clock");

    VexaType copy = read;  // copied as plain data
    EXPECT_EQ(copy.Type(), clock);
}

TEST(MethodExtension, ListsCandidateMembers) {
    registerTypes();
    engine::testing::World world;
    auto& heavy = world.add<HeavyTurret>("heavy");
    SceneObject& o = heavy.sceneObject();

    auto methods = MethodExtension::getAllVxMethodReturnType(o, typeid(float));
    ASSERT_EQ(methods.size(), 1u);
    EXPECT_EQ(methods[0].typeReflection, TypeReflection::Method);
    // The entry names the type that declares the member, not the HeavyTurret the object carries.
    EXPECT_EQ(methods[0].componentString, "Turret");
    EXPECT_EQ(methods[0].methodString, "getPower");
    EXPECT_EQ(methods[0].target.get(), &o);
    float v = 0;
    EXPECT_TRUE(methods[0].getValue(v));

    auto raw = MethodExtension::getAllMethodReturnType<Vector3>(o);
    ASSERT_EQ(raw.size(), 1u);
    // The ending tells the kinds apart: () for a method, a colon for a field and ? for a property.
    EXPECT_EQ(MethodExtension::convertToStringMethod(*raw[0]), "Turret.getAim()");
    EXPECT_EQ(MethodExtension::convertToStringMethods(raw), std::vector<std::string>{"Turret.getAim()"});

    auto fields = MethodExtension::getAllVxFieldreturnType(o, typeid(float));
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(MethodExtension::convertToStringMethod(fields[0]), "Turret.power:");
    auto props = MethodExtension::getAllVxPropertyreturnType(o, typeid(float));
    ASSERT_EQ(props.size(), 1u);
    EXPECT_EQ(MethodExtension::convertToStringMethod(props[0]), "Turret.range?");

    std::vector<VexaMethodInfo> all{methods[0], fields[0]};
    EXPECT_EQ(*MethodExtension::convertToStringMethods(&all),
              (std::vector<std::string>{"Turret.getPower()", "Turret.power:"}));
    EXPECT_FALSE(MethodExtension::convertToStringMethods(nullptr));
}
