/*
 * Writes small JSON files into a content root, loads them through the resource store or a scene
 * provider, and checks the resulting objects, the errors and what stays loaded. The structs below
 * serve as content types; defineTypes registers them and must run before a load that names one of
 * them. A direct load reports broken content by throwing, while scene and async loads write to the
 * log, which the tests capture with a temporary sink. Tests that need scenes, instances or frames
 * also create a World and step it.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

#include "engine/object/scene.h"
#include "engine/serial/codec.h"
#include "engine/serial/json_reader.h"
#include "engine/util/color.h"
#include "engine/util/errors.h"
#include "engine/util/log.h"
#include "support/content_root.h"
#include "support/world.h"

using namespace engine;

namespace {

// The values leave a gap on purpose of the tests: 2 lies between them but names no enumerator, so
// reading it must fail, while 4 is accepted as Big.
enum class Kind { Small = 1, Big = 4 };

// Appears as a list element, as an optional and as a typed value inside vars. Content may give
// only some of its fields; the others keep these defaults.
struct Part {
    std::string label;
    int weight = 0;
};

// The virtual destructor makes the type polymorphic, which the dynamic_cast to Star in the tests
// depends on.
struct Shape {
    virtual ~Shape() = default;
    int sides = 0;
};
struct Star : Shape {
    float spikes = 0;
};

// Holds one field for each form of value the reader is tested with. The defaults of count and
// scale are not zero, so a field left out of a file can be told from one that was cleared.
struct Crate : DataAsset {
    int count = 3;
    float scale = 1;
    bool open = false;
    std::string title;
    Kind kind = Kind::Small;
    Vector2 range;
    Color tint = Color::white();
    std::vector<int> slots;
    std::vector<Part> parts;
    std::map<std::string, int> prices;
    std::map<int, std::string> byLevel;
    std::optional<Part> spare;
    std::shared_ptr<Shape> shape;
    std::map<std::string, serial::AnyValue> vars;
    // Written in JSON as the path of another asset. It may be empty, and two crates may point at
    // each other.
    Ref<Crate> next;
};

// A component with the reference forms a template or scene can contain: to an object, to another
// component and to an asset.
struct Mover : Component {
    float speed = 0;
    Ref<SceneObject> target;
    Ref<Mover> partner;
    Ref<Crate> cargo;
    // Counts wake-ups, so tests can tell that a template never wakes and that an instance or scene
    // object wakes exactly once.
    int awakened = 0;
    void awake() override { ++awakened; }
};

// The static local runs the registration once per process, however many tests call this function.
void defineTypes() {
    static bool done = [] {
        serial::enumeration<Kind>({{"Small", Kind::Small}, {"Big", Kind::Big}});
        serial::define<Part>("Test::Part").field("label", &Part::label).field("weight", &Part::weight);
        serial::define<Shape>("Test::Shape").field("sides", &Shape::sides);
        // Naming the base lets content fill the inherited sides field and lets a Star be stored
        // where a Shape is expected.
        serial::define<Star>("Test::Star").base<Shape>().field("spikes", &Star::spikes);
        serial::define<Crate>("Test::Crate")
            .field("count", &Crate::count)
            .field("scale", &Crate::scale)
            .field("open", &Crate::open)
            .field("title", &Crate::title)
            .field("kind", &Crate::kind)
            .field("range", &Crate::range)
            .field("tint", &Crate::tint)
            .field("slots", &Crate::slots)
            .field("parts", &Crate::parts)
            .field("prices", &Crate::prices)
            .field("byLevel", &Crate::byLevel)
            .field("spare", &Crate::spare)
            .field("shape", &Crate::shape)
            .field("vars", &Crate::vars)
            .field("next", &Crate::next);
        // Components may be registered with plain reflection; their fields' types are described already.
        serial::describe<Ref<Mover>>();
        serial::describe<Ref<Crate>>();
        reflect::define<Mover>("Test::Mover")
            .field("speed", &Mover::speed)
            .field("target", &Mover::target)
            .field("partner", &Mover::partner)
            .field("cargo", &Mover::cargo);
        return true;
    }();
    (void)done;
}

// Collects log messages for as long as it lives. The sink captures this, so the object has to stay
// where it was built and is used as a plain local.
struct Logged {
    std::vector<std::string> lines;
    Logged() {
        Log::setSink([this](LogLevel, std::string_view m) { lines.emplace_back(m); });
    }
    // The sink must be taken out here; otherwise later messages would be appended to a vector that
    // no longer exists.
    ~Logged() { Log::setSink({}); }
    // Matches part of a line, so a test can look for a file name or phrase without fixing the
    // whole message.
    bool contains(const std::string& s) const {
        for (auto& l : lines)
            if (l.find(s) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

TEST(Content, DataAssetReadsEveryKindOfFieldAndIsLoadedOnce) {
    defineTypes();
    engine::testing::ContentRoot root;
    root.write("Things/Box.json", R"({
        "$type": "Test::Crate", "count": 7, "scale": 2.5, "open": true, "title": "Box",
        "kind": "Big", "range": [1, 2], "tint": "#FF000080", "slots": [1, 2, 3],
        "parts": [{"label": "lid", "weight": 2}, {"label": "base"}],
        "prices": {"Coin": 100, "Crystal": 5}, "byLevel": {"3": "three"},
        "spare": {"label": "nail"},
        "shape": {"$type": "Test::Star", "sides": 5, "spikes": 1.5},
        "vars": {"Damage": 12, "Rate": 0.5, "Name": "x", "Part": {"$type": "Test::Part", "weight": 9},
                 "Exact": {"$type": "float", "value": 2}},
        "next": "Things/Other"
    })");
    // Gives the enum as a number instead of a name and leaves out count, which covers the default
    // value.
    root.write("Things/Other.json", R"({"$type": "Test::Crate", "kind": 4})");

    auto* box = Resources::load<Crate>("Things/Box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->name(), "Box");
    // The resource path has no extension, although the file on disk has one.
    EXPECT_EQ(box->resourcePath(), "Things/Box");
    EXPECT_EQ(box->count, 7);
    EXPECT_FLOAT_EQ(box->scale, 2.5f);
    EXPECT_TRUE(box->open);
    EXPECT_EQ(box->kind, Kind::Big);
    EXPECT_FLOAT_EQ(box->range.y, 2);
    EXPECT_FLOAT_EQ(box->tint.r, 1);
    // The last hex pair is alpha: 80 is 128 of 255, about 0.502, hence the tolerance.
    EXPECT_NEAR(box->tint.a, 0.5f, 0.01f);
    EXPECT_EQ(box->slots, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(box->parts.size(), 2u);
    EXPECT_EQ(box->parts[0].weight, 2);
    EXPECT_EQ(box->parts[1].label, "base");
    EXPECT_EQ(box->prices.at("Crystal"), 5);
    // JSON object keys are strings, so the key "3" has to be converted to the map's int key.
    EXPECT_EQ(box->byLevel.at(3), "three");
    ASSERT_TRUE(box->spare);
    EXPECT_EQ(box->spare->label, "nail");
    // The field is declared as a Shape; the "$type" in the content chooses Star, and sides is
    // filled through the registered base.
    auto* star = dynamic_cast<Star*>(box->shape.get());
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->sides, 5);
    EXPECT_FLOAT_EQ(star->spikes, 1.5f);
    // Values in vars have no declared type, so the content decides. A whole number becomes an int,
    // and an object with "$type" becomes that type. Exact asks for float by name, because a bare 2
    // would be read as an int.
    ASSERT_NE(box->vars["Damage"].as<int>(), nullptr);
    EXPECT_EQ(*box->vars["Damage"].as<int>(), 12);
    EXPECT_EQ(box->vars["Rate"].toString(), "0.5");
    EXPECT_EQ(box->vars["Name"].toString(), "x");
    ASSERT_NE(box->vars["Part"].as<Part>(), nullptr);
    EXPECT_EQ(box->vars["Part"].as<Part>()->weight, 9);
    ASSERT_NE(box->vars["Exact"].as<float>(), nullptr);
    EXPECT_EQ(box->vars["Exact"].toString(), "2");
    auto* other = Resources::load<Crate>("Things/Other");
    // The reference leads to the very object a direct load returns, not to a second copy.
    EXPECT_EQ(box->next.get(), other);
    EXPECT_EQ(other->count, 3) << "a field the file leaves out keeps its default";

    EXPECT_EQ(Resources::load<Crate>("Things/Box"), box) << "the second load is served from the cache";
    // Doubled and trailing slashes are dropped before the lookup, so this spelling reaches the
    // same cached object.
    EXPECT_EQ(Resources::load<Crate>("Things//Box/"), box);
    EXPECT_EQ(Resources::load("Things/Nothing"), nullptr);
    EXPECT_EQ(Resources::load("../Things/Box"), nullptr) << "paths never leave the content root";
    EXPECT_EQ(Resources::load<Mover>("Things/Box"), nullptr) << "a typed load of another type finds nothing";
}

// Each case gives the text of Bad.json together with the file, the field path and a part of the
// message that the error must carry.
TEST(Content, BadContentFailsNamingTheFileAndFieldAndKeepsNothing) {
    defineTypes();
    struct Case {
        const char* name;
        const char* text;
        // Usually the file being loaded, but a fault behind a reference must name the referenced
        // file, as the Broken.json case shows.
        const char* file;
        // The path from the top of the file to the faulty value, with list positions counted from
        // 0, as in parts[1].weight. It is empty where the fault belongs to no single field.
        const char* field;
        const char* message;
    };
    // The truncated text is 34 bytes long, so the parser is expected to stop at byte 35, one past
    // the end.
    const Case cases[] = {
        {"truncated", R"({"$type": "Test::Crate", "count": )", "Bad.json", "", "byte 35"},
        {"wrong type", R"({"$type": "Test::Crate", "count": "many"})", "Bad.json", "count", "whole number"},
        {"fraction for int", R"({"$type": "Test::Crate", "count": 1.5})", "Bad.json", "count",
         "whole number"},
        {"nested wrong type", R"({"$type": "Test::Crate", "parts": [{}, {"weight": true}]})", "Bad.json",
         "parts[1].weight", "whole number"},
        {"dangling reference", R"({"$type": "Test::Crate", "next": "Nowhere/Gone"})", "Bad.json", "next",
         "Nowhere/Gone"},
        {"reference of another type", R"({"$type": "Test::Crate", "next": "Good/Ship"})", "Bad.json", "next",
         "not a"},
        {"unknown type", R"({"$type": "Test::Nope"})", "Bad.json", "", "unknown data-asset type"},
        {"unknown field", R"({"$type": "Test::Crate", "colour": 1})", "Bad.json", "colour", "unknown field"},
        {"unknown enum name", R"({"$type": "Test::Crate", "kind": "Huge"})", "Bad.json", "kind",
         "Small, Big"},
        {"undefined enum number", R"({"$type": "Test::Crate", "kind": 2})", "Bad.json", "kind",
         "not a value"},
        {"polymorphic of wrong base", R"({"$type": "Test::Crate", "shape": {"$type": "Test::Part"}})",
         "Bad.json", "shape", "is not a"},
        {"broken asset behind a reference", R"({"$type": "Test::Crate", "next": "Good/Broken"})",
         "Broken.json", "count", "whole number"},
        {"not content", R"([1, 2])", "Bad.json", "", "JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::ContentRoot root;
        root.write("Good/Fine.json", R"({"$type": "Test::Crate"})");
        // Has a valid reference as well as a bad count, so loading through it involves Good/Fine,
        // which must not stay behind after the failure.
        root.write("Good/Broken.json", R"({"$type": "Test::Crate", "next": "Good/Fine", "count": false})");
        // A template rather than a crate, used for the case where a reference finds something of
        // the wrong type.
        root.write("Good/Ship.json", R"({"$template": {"name": "Ship"}})");
        root.write("Bad.json", c.text);
        // Either error type is accepted, but only a FieldError is compared with the expected field
        // path. For a case that raises a FormatError, the field column has no effect.
        try {
            Resources::load("Bad");
            ADD_FAILURE() << "no error";
        } catch (const serial::FieldError& e) {
            EXPECT_NE(e.file().find(c.file), std::string::npos) << e.what();
            EXPECT_EQ(e.field(), c.field) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        } catch (const FormatError& e) {
            EXPECT_NE(e.file().find(c.file), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_FALSE(Resources::isLoaded("Bad"));
        EXPECT_FALSE(Resources::isLoaded("Good/Fine")) << "what a failed load brought in is dropped with it";
        // The count covers the referenced neighbours too: a failed load leaves the store as empty
        // as it was before.
        EXPECT_EQ(Resources::loadedCount(), 0u);
    }
}

// Following next from A to B and on again must return to the same A. An asset still being read
// therefore has to be found by the references to it; loading it anew each time would never end.
TEST(Content, ReferencesMayFormCycles) {
    defineTypes();
    engine::testing::ContentRoot root;
    root.write("A.json", R"({"$type": "Test::Crate", "next": "B"})");
    root.write("B.json", R"({"$type": "Test::Crate", "next": "A"})");
    auto* a = Resources::load<Crate>("A");
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->next);
    EXPECT_EQ(a->next->next.get(), a);
}

TEST(Content, TemplatesBuildDetachedTreesThatInstantiateWithTheirInnerReferences) {
    defineTypes();
    engine::testing::World world;
    engine::testing::ContentRoot root;
    root.write("Crates/Heavy.json", R"({"$type": "Test::Crate", "count": 40})");
    // The "$id" marks name objects and components for "$ref" within the file. The root's mover
    // refers to gun and wing before either appears, so references can be settled only after the
    // whole tree is read.
    root.write("Ships/Ship.json", R"({"$template": {
        "name": "Ship", "tag": "Player", "layer": 8, "position": [1, 2, 0], "scale": 2,
        "components": [{"$type": "Test::Mover", "$id": "m", "speed": 4, "target": {"$ref": "gun"},
                        "partner": {"$ref": "wing"}, "cargo": "Crates/Heavy"}],
        "children": [
            {"$id": "gun", "name": "Gun", "position": [0, 1, 0], "active": false},
            {"name": "Wing", "components": [{"$type": "Test::Mover", "$id": "wing", "$enabled": false,
                                             "partner": {"$ref": "m"}}]}
        ]}})");

    auto* ship = Resources::load<SceneObject>("Ships/Ship");
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->scene(), nullptr) << "a template lives in the store, not in a scene";
    auto* mover = Resources::load<Mover>("Ships/Ship");
    ASSERT_NE(mover, nullptr) << "a template is also reached by its root's component";
    EXPECT_EQ(mover->awakened, 0) << "no callback runs on a template";
    // The lookup goes by the object's name, Gun, and not by its id, gun, which serves references
    // only.
    EXPECT_EQ(mover->target.get(), &ship->transform().find("Gun")->sceneObject());

    // Instantiating copies the whole tree and wakes the copy, while the loaded template stays as
    // it was.
    SceneObject& copy = instantiate(*ship);
    auto* m = copy.getComponent<Mover>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->awakened, 1);
    EXPECT_EQ(copy.tag(), "Player");
    EXPECT_EQ(copy.layer(), 8);
    EXPECT_FLOAT_EQ(copy.transform().localPosition().y, 2);
    EXPECT_FLOAT_EQ(copy.transform().localScale().x, 2);
    EXPECT_FLOAT_EQ(m->speed, 4);
    EXPECT_EQ(m->target.get(), &copy.transform().find("Gun")->sceneObject()) << "re-pointed into the copy";
    EXPECT_FALSE(m->target->activeSelf());
    auto* wing = copy.transform().find("Wing")->sceneObject().getComponent<Mover>();
    // The two movers point at each other, so both directions have to be moved over to the copy.
    EXPECT_EQ(m->partner.get(), wing);
    EXPECT_EQ(wing->partner.get(), m);
    // "$enabled" switches off just the component, whereas "active" on Gun above switches off the
    // object.
    EXPECT_FALSE(wing->enabled());
    ASSERT_TRUE(m->cargo);
    EXPECT_EQ(m->cargo->count, 40) << "references to other assets stay shared";
    EXPECT_EQ(m->cargo.get(), Resources::load<Crate>("Crates/Heavy"));
}

// Errors inside a template give the full path from "$template" down through children and
// components, so a fault deep in a tree can be located.
TEST(Content, TemplateErrorsNameTheComponentField) {
    defineTypes();
    engine::testing::ContentRoot root;
    struct Case {
        const char* text;
        const char* field;
        const char* message;
    };
    const Case cases[] = {
        {R"({"$template": {"components": [{"$type": "Test::Mover", "speed": "fast"}]}})",
         "$template.components[0].speed", "expected a number"},
        {R"({"$template": {"components": [{"$type": "Test::Crate"}]}})", "$template.components[0]",
         "not a component"},
        {R"({"$template": {"children": [{"components": [{"$type": "Test::Mover", "target": {"$ref": "x"}}]}]}})",
         "$template.children[0].components[0].target", "no object"},
        {R"({"$template": {"colour": 1}})", "$template.colour", "unknown scene-object key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The same file is rewritten for each case. The new text is read only because a failed
        // load leaves nothing cached under T, which the last check of the loop confirms.
        root.write("T.json", c.text);
        // Only FieldError is caught, so an error of another type leaves the test body and fails
        // the test.
        try {
            Resources::load("T");
            ADD_FAILURE() << "no error";
        } catch (const serial::FieldError& e) {
            EXPECT_EQ(e.field(), c.field) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(e.file().find("T.json"), std::string::npos);
        }
        EXPECT_FALSE(Resources::isLoaded("T"));
    }
}

TEST(Content, ScenesLoadByNameThroughTheProvider) {
    defineTypes();
    engine::testing::World world;
    engine::testing::ContentRoot root;
    // Connects content files to this world's scene manager. Each test has its own World, so each
    // one that loads scenes by path adds the provider again.
    serial::addSceneProvider(world.runtime().scenes());
    root.write("Levels/Zone1.json", R"({"$scene": [
        {"$id": "cam", "name": "Camera"},
        {"name": "Boss", "components": [{"$type": "Test::Mover", "target": {"$ref": "cam"}, "speed": 3}]}
    ]})");
    root.write("Levels/Broken.json",
               R"({"$scene": [{"components": [{"$type": "Test::Mover", "speed": []}]}]})");

    Scene* s = world.runtime().scenes().load("Levels/Zone1");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->rootCount(), 2u);
    auto* boss = SceneObject::find("Boss");
    ASSERT_NE(boss, nullptr);
    auto* m = boss->getComponent<Mover>();
    // Scene objects are already awake when load returns; no step is needed first.
    EXPECT_EQ(m->awakened, 1);
    EXPECT_EQ(m->target.get(), SceneObject::find("Camera")) << "references between roots land in the scene";
    EXPECT_EQ(boss->transform().parent(), nullptr);
    world.step();

    // Capturing starts only now, so the lines checked below come from the broken load and not from
    // the good one.
    Logged log;
    // A scene load reports broken content with a null result and a log entry, where
    // Resources::load would throw. The additive mode means the load is not asked to replace the
    // current scene.
    EXPECT_EQ(world.runtime().scenes().load("Levels/Broken", LoadSceneMode::Additive), nullptr);
    EXPECT_TRUE(log.contains("Broken.json")) << "the log names the file";
    EXPECT_TRUE(log.contains("speed"));
    EXPECT_NE(SceneObject::find("Boss"), nullptr) << "the scene already loaded is left alone";
}

TEST(Content, ARootKeptAcrossSceneLoadsAtItsWakeTakesOnlyItselfAlong) {
    // Moves its own object to the persistent scene from within awake, which happens while the
    // scene load is still under way.
    struct Keeper : Component {
        void awake() override { Object::dontDestroyOnLoad(&sceneObject()); }
    };
    // Registers the type once per process, even if the test is run repeatedly.
    static bool defined = [] {
        reflect::define<Keeper>("Test::Keeper");
        return true;
    }();
    (void)defined;
    defineTypes();
    engine::testing::World world;
    engine::testing::ContentRoot root;
    serial::addSceneProvider(world.runtime().scenes());
    root.write("Levels/Kept.json", R"({"$scene": [
        {"name": "Clock", "components": [{"$type": "Test::Keeper"}]},
        {"name": "Boss", "components": [{"$type": "Test::Mover", "speed": 3}]}
    ]})");
    Scene* s = world.runtime().scenes().load("Levels/Kept");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SceneObject::find("Clock")->scene(), &world.runtime().scenes().persistent());
    // Clock leaves the new scene before load returns. Boss, listed after it, must still end up in
    // the loaded scene and be awakened once, neither skipped nor woken twice.
    EXPECT_EQ(SceneObject::find("Boss")->scene(), s);
    EXPECT_EQ(SceneObject::find("Boss")->getComponent<Mover>()->awakened, 1);
}

// A scene entry may name a template. The template's content is then read as part of the scene, so
// ids are shared in both directions and the entry's own keys are applied on top.
TEST(Content, ATemplateWrittenIntoASceneIsReadInPlaceUnderTheEntrysOwnKeys) {
    defineTypes();
    engine::testing::World world;
    engine::testing::ContentRoot root;
    serial::addSceneProvider(world.runtime().scenes());
    // The id cam does not occur in this file. The reference can be settled only when the template
    // is read into a scene that supplies it, as Arena does.
    root.write("Parts/Turret.json", R"({"$template": {"name": "Turret", "position": [1, 2, 0], "components": [
        {"$type": "Test::Mover", "$id": "gun", "speed": 2, "target": {"$ref": "cam"}}],
        "children": [{"name": "Barrel", "$id": "barrel"}]}})");
    // Contains itself as a child, so reading it must be stopped instead of descending forever.
    root.write("Parts/Loop.json",
               R"({"$template": {"name": "Loop", "children": [{"$template": "Parts/Loop"}]}})");
    // Left overrides the template's name and position and adds a child. Boss refers to gun and
    // barrel, ids that exist only inside the template.
    root.write("Arena.json", R"({"$scene": [
        {"$id": "cam", "name": "Camera"},
        {"$template": "Parts/Turret", "name": "Left", "position": [-3, 0, 0],
         "children": [{"name": "Sight"}]},
        {"name": "Boss", "components": [{"$type": "Test::Mover", "partner": {"$ref": "gun"},
                                          "target": {"$ref": "barrel"}}]}
    ]})");
    // Placing the template twice brings the ids gun and barrel into one scene twice, which would
    // make a reference to them ambiguous; the load is refused.
    root.write("Twice.json", R"({"$scene": [{"$template": "Parts/Turret"}, {"$template": "Parts/Turret"}]})");
    root.write("Looping.json", R"({"$scene": [{"$template": "Parts/Loop"}]})");
    root.write("Missing.json", R"({"$scene": [{"$template": "Parts/None"}]})");

    ASSERT_NE(world.runtime().scenes().load("Arena"), nullptr);
    auto* left = SceneObject::find("Left");
    ASSERT_NE(left, nullptr) << "the entry's name overrides the template's";
    EXPECT_EQ(left->transform().localPosition(), (Vector3{-3, 0, 0}));
    // The two children are Barrel from the template and Sight from the entry.
    ASSERT_EQ(left->transform().childCount(), 2u) << "the entry's children follow the template's";
    auto* gun = left->getComponent<Mover>();
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->speed, 2);
    EXPECT_EQ(gun->target.get(), SceneObject::find("Camera")) << "the template reaches the scene's ids";
    auto* boss = SceneObject::find("Boss")->getComponent<Mover>();
    EXPECT_EQ(boss->partner.get(), gun) << "and the scene reaches the template's";
    EXPECT_EQ(boss->target.get(), SceneObject::find("Barrel"));

    Logged log;
    // Each failure has to name the scene file that was asked for, even where the cause lies in the
    // template it uses.
    for (const char* broken : {"Twice", "Looping", "Missing"}) {
        EXPECT_EQ(world.runtime().scenes().load(broken, LoadSceneMode::Additive), nullptr) << broken;
        EXPECT_TRUE(log.contains(std::string(broken) + ".json")) << broken;
    }
    EXPECT_TRUE(log.contains("is given twice"));
    EXPECT_TRUE(log.contains("without end"));
    EXPECT_TRUE(log.contains("no template at 'Parts/None'"));
}

// A path the store cannot answer is offered to the registered resolvers as a whole string, here a
// file name and a part name joined by a hash sign.
TEST(Content, AReferenceIntoAFileTheStoreDoesNotHoldGoesToThePartResolvers) {
    defineTypes();
    engine::testing::ContentRoot root;
    // Owned by the test and never handed to the store; the reference in the loaded crate only
    // points at it.
    auto inside = std::make_unique<Crate>();
    // The resolver outlives the test: it answers through a handle that reads absent afterwards.
    serial::addPartResolver([held = Ref<Crate>(inside.get())](const std::string& path) -> Object* {
        return path == "Boxes#inside" ? held.get() : nullptr;
    });
    root.write("Found.json", R"({"$type": "Test::Crate", "next": "Boxes#inside"})");
    root.write("Lost.json", R"({"$type": "Test::Crate", "next": "Boxes#other"})");
    auto* found = Resources::load<Crate>("Found");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->next.get(), inside.get());
    EXPECT_THROW(Resources::load("Lost"), ContentError) << "one no resolver knows still dangles";
}

// Requests do their work in world steps, not in the call that starts them. Progress goes from 0 to
// 0.5 after the first step and to 1 after the second, when the asset appears in the store.
TEST(Content, AsyncLoadsAdvanceOverFramesAndReportBrokenContent) {
    defineTypes();
    engine::testing::World world;
    engine::testing::ContentRoot root;
    root.write("Box.json", R"({"$type": "Test::Crate", "count": 9})");
    root.write("Bad.json", R"({"$type": "Test::Crate", "count": )");

    auto ok = Resources::loadAsync<Crate>("Box");
    auto bad = Resources::loadAsync("Bad");
    auto missing = Resources::loadAsync("Missing");
    int completions = 0;
    // The callback can still be added after the request is made, because nothing completes before
    // a step. It captures the counter by reference, so the counter must exist until the request is
    // done.
    ok->completed.push_back([&](ResourceRequest& r) {
        ++completions;
        EXPECT_NE(r.asset(), nullptr);
    });
    EXPECT_FALSE(ok->isDone);
    EXPECT_FLOAT_EQ(ok->progress, 0);
    world.step();
    EXPECT_FALSE(ok->isDone);
    EXPECT_FLOAT_EQ(ok->progress, 0.5f);
    EXPECT_FALSE(Resources::isLoaded("Box"));
    {
        // The sink covers only the second step, the one in which the broken file is reported.
        Logged log;
        world.step();
        EXPECT_TRUE(log.contains("Bad.json"));
    }
    EXPECT_TRUE(ok->isDone);
    EXPECT_FLOAT_EQ(ok->progress, 1);
    ASSERT_NE(ok->assetAs<Crate>(), nullptr);
    EXPECT_EQ(ok->assetAs<Crate>()->count, 9);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(bad->isDone);
    EXPECT_EQ(bad->asset(), nullptr);
    // Broken content and a missing file both finish without an asset. The error text tells them
    // apart: it names the file for broken content and is empty for a missing one.
    EXPECT_NE(bad->error.find("Bad.json"), std::string::npos);
    EXPECT_TRUE(missing->isDone);
    EXPECT_EQ(missing->asset(), nullptr);
    EXPECT_TRUE(missing->error.empty());
}

TEST(Content, LoadAllGathersAFolderInPathOrderByType) {
    defineTypes();
    engine::testing::World world;
    engine::testing::ContentRoot root;
    // Written before a.json, so the expected order can come only from sorting by path and not from
    // the order of creation.
    root.write("Shop/b.json", R"({"$type": "Test::Crate", "count": 2})");
    root.write("Shop/a.json", R"({"$type": "Test::Crate", "count": 1})");
    root.write("Shop/sub/c.json", R"({"$type": "Test::Crate", "count": 3})");
    // Counts as a Mover through the component on its root, but not as a Crate, so it is left out
    // of the first list.
    root.write("Shop/ship.json", R"({"$template": {"components": [{"$type": "Test::Mover"}]}})");
    // Has an extension the loads here do not take as content; it must be passed over without an
    // error.
    root.write("Shop/readme.txt", "not content");

    auto crates = Resources::loadAll<Crate>("Shop");
    // The folder is searched with its subfolders, which is how sub/c.json comes in as the third
    // crate.
    ASSERT_EQ(crates.size(), 3u);
    EXPECT_EQ(crates[0]->count, 1);
    EXPECT_EQ(crates[1]->count, 2);
    EXPECT_EQ(crates[2]->count, 3);
    EXPECT_EQ(Resources::loadAll<Mover>("Shop").size(), 1u);
    EXPECT_EQ(Resources::loadAll<Crate>("Shop/a").size(), 1u) << "a file path gives that file's objects";
    EXPECT_TRUE(Resources::loadAll("Nowhere").empty());
    EXPECT_EQ(Resources::findObjectOfType<Crate>(), crates[0]) << "the first loaded, in load order";
}

TEST(Content, OtherFileKindsComeThroughRegisteredLoaders) {
    engine::testing::ContentRoot root;
    // The inherited constructors let the loader create a sheet from just a name.
    struct Sheet : Object {
        using Object::Object;
    };
    // Guards against adding the loader twice when the test is repeated within one process.
    static bool registered = [] {
        // Called for files with this extension. It returns one main object and two parts, and
        // never opens the file, which is why an empty one is enough.
        Resources::addLoader(".sheet", [](const std::filesystem::path& file, const std::string&) {
            LoadedAsset out;
            out.main = std::make_unique<Sheet>(file.stem().string());
            out.parts.push_back(std::make_unique<Sheet>("frame0"));
            out.parts.push_back(std::make_unique<Sheet>("frame1"));
            return out;
        });
        return true;
    }();
    (void)registered;
    root.write("Atlas/Icons.sheet", "");
    EXPECT_NE(Resources::load<Sheet>("Atlas/Icons"), nullptr);
    auto all = Resources::loadAll<Sheet>("Atlas/Icons");
    // The main object comes first and the parts follow in the order they were added: Icons,
    // frame0, frame1.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2]->name(), "frame1");
}

// A scene's mover carries a crate that points at another; a template's mover carries a third; a holder keeps
// a fourth; a fifth nobody uses. Only the unused file goes, and with the scene gone the rest follow.
TEST(Content, UnloadingUnusedAssetsKeepsWhatScenesHoldersAndKeptAssetsReach) {
    defineTypes();
    engine::testing::World world;
    engine::testing::ContentRoot root;
    root.write("Crates/Carried.json", R"({"$type": "Test::Crate", "next": "Crates/Chained"})");
    root.write("Crates/Chained.json", R"({"$type": "Test::Crate"})");
    root.write("Crates/InTemplate.json", R"({"$type": "Test::Crate"})");
    root.write("Crates/Held.json", R"({"$type": "Test::Crate"})");
    root.write("Crates/Loose.json", R"({"$type": "Test::Crate"})");
    root.write("Ships/Ship.json", R"({"$template": {"name": "Ship",
        "components": [{"$type": "Test::Mover", "cargo": "Crates/InTemplate"}]}})");
    auto& mover = SceneObject::create("Mover").addComponent<Mover>();
    // Only Carried is referenced by the scene. Chained stays loaded because the search for used
    // assets goes on through the references of the assets it reaches.
    mover.cargo = Resources::load<Crate>("Crates/Carried");
    auto& launcher = SceneObject::create("Launcher").addComponent<Mover>();
    // The launcher points at a template, so the search must also enter the template's components
    // to find InTemplate.
    launcher.target = Resources::load<SceneObject>("Ships/Ship");
    Ref<Crate> held = Resources::load<Crate>("Crates/Held");
    // A Ref alone does not keep an asset loaded; loose is also a Ref and its crate goes. Held
    // stays because this callback reports it. The callback captures held by reference, so it is
    // removed before the test ends.
    const int holder = Resources::addHolder([&](const auto& keep) { keep(held.get()); });
    Ref<Crate> loose = Resources::load<Crate>("Crates/Loose");
    // Five crates and the ship. Chained and InTemplate were never loaded by name; they came in
    // through references.
    ASSERT_EQ(Resources::loadedCount(), 6u);

    EXPECT_EQ(Resources::unloadUnusedAssets(), 1u);
    EXPECT_FALSE(loose) << "its handles read absent";
    for (const char* kept :
         {"Crates/Carried", "Crates/Chained", "Crates/InTemplate", "Crates/Held", "Ships/Ship"})
        EXPECT_TRUE(Resources::isLoaded(kept)) << kept;

    // Without the holder, Held counts as unused even though the local handle still points at it.
    Resources::removeHolder(holder);
    Object::destroy(&mover.sceneObject());
    Object::destroy(&launcher.sceneObject());
    // The second sweep comes after a step, when the destroyed movers no longer keep their assets
    // in use.
    world.step();
    // The four remaining crates and the ship go together, which empties the store.
    EXPECT_EQ(Resources::unloadUnusedAssets(), 5u);
    EXPECT_EQ(Resources::loadedCount(), 0u);
}
