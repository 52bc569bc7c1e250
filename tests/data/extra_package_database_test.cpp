/*
 * Exercises timed offers from the condition that starts them, through their layer buttons,
 * countdown, purchase and claim, to a restart of the game. Offers puts its own manager in the
 * singleton slot, Player supplies a temporary save folder and a GameManager, and FixedClock
 * decides what time it is. An offer's status lives in the game record's packageInfo under its
 * itemID, while the manager lists offers on sale in packageRegister and their layers in
 * registerLayer. The fixtures are declared before the World, so its scene objects go first.
 * Graphs, deferred destruction and delayed saves need world steps to take effect.
 */
#include "data/extra_package_database.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "app/game_manager.h"
#include "core/time_extension.h"
#include "data/data_support.h"
#include "data/planes.h"
#include "engine/graph/blackboard.h"
#include "engine/graph/owner.h"
#include "engine/object/find.h"
#include "engine/ui/button.h"
#include "engine/util/clock.h"
#include "engine/util/log.h"
#include "presentation/ui/layer_model_box_extra_package.h"
#include "screens/layer_extra_package.h"
#include "screens/screen_layers.h"

using namespace VexaEngine::Space;
using data_test::Recorder;

namespace {

/// The local clock fixed at a moment for the length of a test; `pass` moves it on.
struct FixedClock {
    // Pins the time at construction, so it has to exist before a test reads or stores a start
    // time.
    FixedClock() {
        engine::DateTime start(2026, 3, 14, 10, 0, 0, engine::DateTimeKind::Local);
        engine::Clock::setNow(start.toTimePoint());
    }
    // The empty value takes the fixed time away again, so that later tests do not inherit it.
    ~FixedClock() { engine::Clock::setNow(std::nullopt); }
    void pass(double seconds) {
        // The cast cuts off fractions of a millisecond: pass(0.0015) moves the clock by 1 ms.
        engine::Clock::advance(std::chrono::milliseconds(static_cast<long long>(seconds * 1000)));
    }
    // The same clock the manager's times are checked against, in Unix seconds. It stands still
    // between calls to pass(), which is why a test can expect a stored start time to equal now().
    static double now() { return TimeExtension::ToUnixTime(engine::DateTime::now()); }
};

/// Opens the manager's slot to the tests.
struct OfferSlot : ExtraPackageDatabase {
    using VexaEngine::Tools::VxDataAssetSingleton<ExtraPackageDatabase>::_instance;
};

/// Templates read from JSON text by the content reader, kept for the length of a test.
struct Templates {
    engine::testing::TempDir dir;
    // make() returns bare pointers into these assets, so this list has to live as long as a
    // template is in use.
    std::vector<engine::LoadedAsset> kept;

    // Runs before the first make(), so that the reader can resolve the type names in the JSON.
    Templates() { VexaEngine::Tools::registerContentTypes(); }
    engine::SceneObject* make(const std::string& name, const std::string& json) {
        const auto file = dir.path() / (name + ".json");
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // readFile opens the same file.
        std::ofstream(file) << json;
        kept.push_back(engine::Resources::readFile(file, "Test/" + name));
        // The cast gives null if the file's main object is not a scene object.
        return dynamic_cast<engine::SceneObject*>(kept.back().main.get());
    }
    /// A condition object whose graph answers `show`, or never answers.
    engine::SceneObject* condition(const std::string& name, std::optional<bool> show) {
        // Without an answer the graph has just its Start node and no links, so it runs but reports
        // nothing.
        std::string nodes = R"([{"id": "start", "node": "Start"})";
        std::string links;
        // Tests whether an answer was given, not what it is: a false answer still builds the full
        // chain from Start through ShowPackageResult to Finish.
        if (show) {
            nodes += R"(, {"id": "answer", "node": "ShowPackageResult",
                           "inputs": {"Result": {"var": "result"}, "Show": )" +
                     std::string(*show ? "true" : "false") + R"(}}, {"id": "end", "node": "Finish"})";
            links = R"({"from": ["start", "Out"], "to": ["answer", "In"]},
                       {"from": ["answer", "Out"], "to": ["end", "In"]})";
        }
        // The name also becomes the template's name, which is how tests later look for a condition
        // object in the scene, as with find("AskYes").
        return make(name, R"({"$template": {"name": ")" + name + R"(", "components": [
            {"$type": "engine::graph::Blackboard"},
            {"$type": "engine::graph::FlowGraphOwner", "graph": {"type": "FlowGraph",
                "variables": [{"name": "result", "type": "EventResultShowPackage"}],
                "nodes": )" + nodes +
                              R"(], "connections": [)" + links + R"(]}}]}})");
    }
};

/// The offer manager of a test: installed in the manager's slot while it lives, with offers built on
/// templates read from JSON.
struct Offers {
    // Has to stay the first member: members are initialised in declaration order, and the ones
    // below call templates.make().
    Templates templates;
    engine::SceneObject* button = templates.make("Button", R"({"$template": {"name": "Button", "components": [
        {"$type": "engine::UISprite", "width": 100, "height": 100}, {"$type": "engine::UIButton"}]}})");
    // The banner remembers that it was asked to show.
    engine::SceneObject* banner = templates.make("Banner", R"({"$template": {"name": "Banner", "components": [
        {"$type": "engine::graph::Blackboard"},
        {"$type": "engine::graph::FlowGraphOwner", "graph": {"type": "FlowGraph",
            "variables": [{"name": "shown", "type": "int"}],
            "nodes": [{"id": "on", "node": "OnEvent", "event": "Show"},
                      {"id": "keep", "node": "SetVariable", "variable": {"var": "shown"}, "inputs": {"Value": 1}}],
            "connections": [{"from": ["on", "Out"], "to": ["keep", "In"]}]}}]}})");
    engine::SceneObject* yes = templates.condition("AskYes", true);
    engine::SceneObject* no = templates.condition("AskNo", false);
    // Offers on this template get no state from their graph, so a test can write the status it
    // needs into packageInfo by hand.
    engine::SceneObject* silent = templates.condition("AskSilent", std::nullopt);
    // A layer with one slot at (100, 50) scaled by 2, two at x -100 and 100, and four.
    engine::SceneObject* layer = templates.make("Layer", R"({"$template": {"name": "Layer", "components": [
        {"$type": "VexaEngine::Space::LayerExtraPackage", "layerID": "Main", "maxSlot": 1,
         "slots": {"1": [{"$ref": "one"}], "2": [{"$ref": "left"}, {"$ref": "right"}]}}],
        "children": [{"$id": "one", "name": "One", "position": [100, 50, 0], "scale": 2},
                     {"$id": "left", "name": "Left", "position": [-100, 0, 0]},
                     {"$id": "right", "name": "Right", "position": [100, 0, 0]}]}})");

    ExtraPackageDatabase manager;
    // Owns the offers, while manager.combos just refers to them. Each sits behind its own pointer,
    // so a reference returned by add() stays valid when a later add() makes the vector grow.
    std::vector<std::unique_ptr<ComboPackage>> owned;
    // Initialised before the constructor body overwrites the slot, so it captures what was
    // installed earlier; the destructor puts that back.
    engine::Ref<ExtraPackageDatabase> previous = OfferSlot::_instance;

    Offers() { OfferSlot::_instance = &manager; }
    ~Offers() { OfferSlot::_instance = previous; }

    /// An offer for the layer "Main" that gives 3000 "Coin" and 60 "Crystal".
    ComboPackage& add(const std::string& id, engine::SceneObject* condition, int scoreOrder = 0,
                      double timeExp = 3600) {
        auto combo = std::make_unique<ComboPackage>();
        combo->itemID = id;
        combo->layers = {LayerAssignBtnIcon{"Main", {}}};
        combo->btnIcon = button;
        combo->banner = banner;
        combo->conditionAnchorObject = condition;
        combo->scoreOrder = scoreOrder;
        combo->timeExp = timeExp;
        combo->extraType = ExtraType::Queue;
        combo->randomQuantity = {2, 2};
        // The claim tests expect exactly 3000 and 60, so each range is one wide, with its upper
        // end left out: {3000, 3001} gives 3000.
        combo->items = {{item("Coin"), {3000, 3001}, 100}, {item("Crystal"), {60, 61}, 100}};
        // Has to come before the move below, which leaves combo empty.
        manager.combos.emplace_back(combo.get());
        owned.push_back(std::move(combo));
        return *owned.back();
    }
    static BaseItemGame* item(const std::string& id) {
        return engine::Resources::load<BaseItemGame>("Variants/Database/Items/" + id);
    }
    /// A layer made from the template under a parent placed at (1000, 0, 0).
    LayerExtraPackage& makeLayer(int maxSlot = 1) {
        // The offset parent tells world positions from local ones: a slot at local x 100 ends up
        // at world x 1100.
        auto& parent = engine::SceneObject::create("Screen");
        parent.transform().setPosition({1000, 0, 0});
        auto* authored = layer->getComponent<LayerExtraPackage>();
        // This changes the shared template, not the copy. Since each call sets it again before
        // copying, a value from an earlier call does not carry over.
        authored->maxSlot = maxSlot;
        return engine::instantiate(*authored, &parent.transform());
    }
    bool onSale(const std::string& id) const {
        // Looks at what the manager has registered, not at the record's status, and skips empty
        // references.
        for (auto& r : manager.packageRegister)
            if (r && r->itemID == id) return true;
        return false;
    }
};

/// A data folder and a game manager holding the record of that folder.
struct Player {
    // Belongs to the Player and not to a World, so two worlds started in turn with the same Player
    // share one save folder. The restart tests depend on this.
    data_test::DataFolder folder;

    // Adds the game manager to the world and prepares its record; start-up completion follows in
    // the next world step. Pass false to keep that step from bringing in the offers, for tests
    // that write states themselves or call the manager directly.
    GameManager& start(engine::testing::World& world, bool offersAtStartUp = true) {
        auto& manager = world.add<GameManager>("GameManager");
        // Only a record that holds a support plane is read back at the next start-up.
        if (GameDataBaseInstance* record = manager.Database(); record->spPlanes.empty()) {
            auto* plane = engine::Resources::load<PlaneInfo>("Variants/Database/SupportPlanes/SpPlane1");
            record->spPlanes.push_back(
                std::make_shared<SupportPlaneInfoConfig>(SupportPlaneInfoConfig::CloneDefaultSp(plane)));
        }
        // More than six unlocked levels bring the offers in at start-up completion.
        if (offersAtStartUp) manager.container->getLevelInfo(7, 0)->isLocked = false;
        return manager;
    }
    /// The record as the save file holds it.
    std::shared_ptr<GameDataBaseInstance> saved() const {
        // Reads the file and not the live record, so step the world past the save delay first.
        // Callers check the result for null before using it.
        return GameManager::LoadFile<GameDataBaseInstance>("/GameInfo.dat", false);
    }
};

std::vector<std::string> buttonNames(const LayerExtraPackage& layer) {
    std::vector<std::string> names;
    // An empty reference becomes "?" and keeps its place, so a lost button shows up in the
    // comparison instead of being skipped.
    for (auto& b : layer.listBtn) names.push_back(b ? b->name() : "?");
    return names;
}

/// Hears every global "CountDown" on a running graph and keeps the last value.
engine::graph::Blackboard& countDownListener(Templates& templates) {
    // Returns the blackboard of a copy placed in the current world. Step the world once before the
    // first Update(): the graph has to be running to hear the event.
    auto* authored = templates.make("Listener", R"({"$template": {"name": "Listener", "components": [
        {"$type": "engine::graph::Blackboard"},
        {"$type": "engine::graph::FlowGraphOwner", "graph": {"type": "FlowGraph",
            "variables": [{"name": "heard", "type": "any"}],
            "nodes": [{"id": "on", "node": "OnEvent", "event": "CountDown"},
                      {"id": "keep", "node": "SetVariable", "variable": {"var": "heard"}}],
            "connections": [{"from": ["on", "Out"], "to": ["keep", "In"]},
                            {"from": ["on", "Value"], "to": ["keep", "Value"]}]}}]}})");
    return *engine::instantiate(*authored).getComponent<engine::graph::Blackboard>();
}

std::optional<CoundDownEvent> lastCountDown(const engine::graph::Blackboard& board) {
    const engine::graph::Variable* v = board.find("heard");
    if (!v) return std::nullopt;
    // The pointer form of any_cast gives null for an empty value or another type instead of
    // throwing, so "nothing heard yet" comes back as nullopt.
    if (auto* e = std::any_cast<CoundDownEvent>(&v->value)) return *e;
    return std::nullopt;
}

}  // namespace

TEST(ExtraPackageDatabase, AConditionThatHoldsStartsTheOfferAndItsButtonShowsInTheLayer) {
    FixedClock clock;
    Player player;
    Offers offers;
    ComboPackage& started = offers.add("OfferYes", offers.yes);
    offers.add("OfferNo", offers.no);
    engine::testing::World world;
    GameManager& manager = player.start(world);
    LayerExtraPackage& early = offers.makeLayer();  // on screen before the answers come

    world.step();  // start-up completion asks the conditions
    EXPECT_TRUE(offers.manager.isInit);
    EXPECT_TRUE(manager.Database()->packageInfo.empty()) << "the graphs answer once they run";
    world.step();
    auto& states = manager.Database()->packageInfo;
    // Checked with count() first, because operator[] would insert a missing offer with a default
    // state and hide the failure.
    ASSERT_EQ(states.count("OfferYes"), 1u);
    EXPECT_EQ(states["OfferYes"].status, StatusPackage::START);
    EXPECT_DOUBLE_EQ(states["OfferYes"].timeStart, FixedClock::now());
    EXPECT_EQ(states["OfferYes"].timeEnd, 0);
    EXPECT_EQ(states.count("OfferNo"), 0u) << "a false answer leaves no state";
    EXPECT_TRUE(offers.onSale("OfferYes"));
    EXPECT_FALSE(offers.onSale("OfferNo"));
    world.step();
    EXPECT_EQ(engine::SceneObject::find("AskYes"), nullptr) << "each condition object goes after its answer";
    EXPECT_EQ(engine::SceneObject::find("AskNo"), nullptr);
    EXPECT_TRUE(early.listBtn.empty()) << "a late answer shows at the next placement";

    // Creating a second layer makes the manager place buttons again. That fills the early layer
    // too, so the loop expects the same button in both.
    LayerExtraPackage& late = offers.makeLayer();
    for (LayerExtraPackage* layer : {&early, &late}) {
        ASSERT_EQ(buttonNames(*layer), std::vector<std::string>{"OfferYes"});
        engine::SceneObject& button = *layer->listBtn[0];
        EXPECT_EQ(button.parentObject(), &layer->sceneObject());
        // The one-button layout of this very copy: its slot is at (100, 50) of a screen at x 1000.
        EXPECT_FLOAT_EQ(button.transform().position().x, 1100);
        // The x value tells this copy from its template: 1000 + 100, against 100 if the copied
        // slots still pointed at the template's children. The parent adds nothing to y.
        EXPECT_FLOAT_EQ(button.transform().position().y, 50);
        EXPECT_FLOAT_EQ(button.transform().localScale().x, 2);
        // The outer optional says whether the variable exists with this type; the reference inside
        // has to be the offer itself, not a copy.
        auto info = button.getComponent<engine::graph::Blackboard>()->get<engine::Ref<ComboPackage>>("info");
        ASSERT_TRUE(info);
        EXPECT_EQ(info->get(), &started);
    }
    EXPECT_EQ(offers.manager.registerLayer["OfferYes"].size(), 2u);

    // One banner serves both buttons; a click asks it to show.
    auto* holder = LayerModelBoxExtraPackage::InstanceRaw();
    ASSERT_NE(holder, nullptr);
    // Two layers show the offer, yet one child is expected: the banner is made once for each
    // offer, not for each button.
    ASSERT_EQ(holder->transform().childCount(), 1u);
    engine::SceneObject& banner = holder->transform().child(0)->sceneObject();
    EXPECT_EQ(banner.name(), "OfferYes");
    EXPECT_EQ(banner.getComponent<engine::graph::Blackboard>()->get<engine::Ref<ComboPackage>>("info")->get(),
              &started);
    // Without this step the banner's graph would not be listening yet, and the click would leave
    // "shown" unset.
    world.step();  // the banner's graph starts
    late.listBtn[0]->getComponent<engine::UIButton>()->click();
    EXPECT_EQ(banner.getComponent<engine::graph::Blackboard>()->get<int>("shown"), 1);
}

TEST(ExtraPackageDatabase, TheBestScoreTakesTheOnlySlotAndTheNextTakesItWhenItExpires) {
    FixedClock clock;
    Player player;
    Offers offers;
    // The weaker offer is added first, so showing offers in the order they were added would put
    // "Low" in the slot. It also lasts twice as long, which leaves it on sale when "High" ends
    // after 3600 seconds.
    offers.add("Low", offers.yes, 1, 7200);
    offers.add("High", offers.yes, 5, 3600);
    engine::testing::World world;
    player.start(world);
    world.step(1.0f / 60, 3);
    LayerExtraPackage& layer = offers.makeLayer(1);
    EXPECT_EQ(buttonNames(layer), std::vector<std::string>{"High"});
    EXPECT_EQ(offers.manager.packageRegister[0]->itemID, "High") << "sorted by descending score";

    // One second short of the limit the offer still stands. The next pass(1) brings the elapsed
    // time to exactly 3600, which already counts as expired.
    clock.pass(3599);
    offers.manager.Update();
    EXPECT_EQ(buttonNames(layer), std::vector<std::string>{"High"});
    clock.pass(1);
    offers.manager.Update();
    EXPECT_EQ(buttonNames(layer), std::vector<std::string>{"Low"});
    EXPECT_FALSE(offers.onSale("High"));
    // Destroyed objects leave the scene during a step, so the banners are counted after it.
    world.step();
    auto* holder = LayerModelBoxExtraPackage::InstanceRaw();
    ASSERT_EQ(holder->transform().childCount(), 1u) << "the expired offer's banner is gone";
    EXPECT_EQ(holder->transform().child(0)->sceneObject().name(), "Low");
}

TEST(ExtraPackageDatabase, RunningOffersCountDownAndTimeOutWhileBoughtOnesWait) {
    FixedClock clock;
    Player player;
    Offers offers;
    offers.add("Running", offers.silent);
    offers.add("Bought", offers.silent);
    engine::testing::World world;
    GameManager& manager = player.start(world, false);
    auto& states = manager.Database()->packageInfo;
    // Started 100 seconds ago with the default length of 3600, so 3500 seconds are left at the
    // first count.
    const double started = FixedClock::now() - 100;
    // The fields are status, timeStart, timeEnd and version, in that order.
    states["Running"] = PackageInfo{StatusPackage::START, started, 0, 0};
    states["Bought"] = PackageInfo{StatusPackage::WAIT_CLAIM, started, 0, 0};
    engine::graph::Blackboard& heard = countDownListener(offers.templates);
    world.step();
    // Started by hand once both states are in the record. With no state there, the manager would
    // ask the silent conditions and the offers would not be registered.
    manager.startRoutine(offers.manager.initPackages());
    EXPECT_EQ(engine::SceneObject::find("AskSilent"), nullptr) << "started offers are not asked again";
    LayerExtraPackage& layer = offers.makeLayer(2);
    world.step();

    offers.manager.Update();
    auto count = lastCountDown(heard);
    ASSERT_TRUE(count);
    EXPECT_EQ(count->id, "Running");
    EXPECT_EQ(count->time, 3500);

    clock.pass(3500);
    offers.manager.Update();
    // The tick that ends the offer still sends a last count of 0, so a listening display does not
    // stop at an earlier value.
    EXPECT_EQ(lastCountDown(heard)->time, 0);
    EXPECT_EQ(states["Running"].status, StatusPackage::TIMEOUT);
    EXPECT_DOUBLE_EQ(states["Running"].timeStart, started);
    // Expiry stamps timeEnd and leaves timeStart alone. "Bought" started at the same moment and
    // has run just as long, but its waiting claim protects it.
    EXPECT_DOUBLE_EQ(states["Running"].timeEnd, FixedClock::now());
    EXPECT_EQ(states["Bought"].status, StatusPackage::WAIT_CLAIM);
    EXPECT_EQ(buttonNames(layer), std::vector<std::string>{"Bought"}) << "a bought offer keeps its button";

    clock.pass(7200);
    offers.manager.Update();
    EXPECT_EQ(buttonNames(layer), std::vector<std::string>{"Bought"});
    // Four steps of 0.05 make 0.2 seconds of world time.
    world.step(0.05f, 4);  // past the save delay
    auto saved = player.saved();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->packageInfo["Running"].status, StatusPackage::TIMEOUT);
    EXPECT_DOUBLE_EQ(saved->packageInfo["Running"].timeEnd, states["Running"].timeEnd);
}

TEST(ExtraPackageDatabase, ARestartRegistersAStartedOfferWithoutAskingAndCountsOnFromItsStart) {
    FixedClock clock;
    Player player;
    Offers offers;
    ComboPackage& offer = offers.add("Offer", offers.yes);
    {
        engine::testing::World world;
        GameManager& manager = player.start(world);
        world.step(1.0f / 60, 2);
        ASSERT_EQ(manager.Database()->packageInfo["Offer"].status, StatusPackage::START);
        // No step follows in this world, so a save that waited for its delay would not be written
        // before the world ends.
        manager.delaySave = 0;
        manager.SaveGame();
    }
    // The manager belongs to the fixture and outlives the first world. Left in place, its old
    // entries would let onSale() succeed without the restart having registered anything.
    offers.manager.packageRegister.clear();
    offers.manager.registerLayer.clear();
    // A condition that cannot answer: if the restart asked again, "AskSilent" would appear in the
    // scene and the offer would stay unregistered.
    offer.conditionAnchorObject = offers.silent;
    // Time goes on between the two runs, so the count after the restart is 3600 - 600 = 3000.
    clock.pass(600);

    // Reads the save the first world left in the Player's folder.
    engine::testing::World world;
    player.start(world);
    engine::graph::Blackboard& heard = countDownListener(offers.templates);
    world.step();
    EXPECT_EQ(engine::SceneObject::find("AskSilent"), nullptr);
    EXPECT_TRUE(offers.onSale("Offer"));
    LayerExtraPackage& layer = offers.makeLayer();
    EXPECT_EQ(buttonNames(layer), std::vector<std::string>{"Offer"});
    world.step();
    offers.manager.Update();
    ASSERT_TRUE(lastCountDown(heard));
    EXPECT_EQ(lastCountDown(heard)->time, 3000);
}

TEST(ExtraPackageDatabase, AClaimGivesTheContentsOnceAndTheOfferNeverReturns) {
    FixedClock clock;
    Player player;
    Offers offers;
    ComboPackage& offer = offers.add("Offer", offers.silent);
    Recorder<RewardEvent> rewards;
    {
        engine::testing::World world;
        GameManager& manager = player.start(world);
        auto& top = world.add<TopLayer>("TopLayer");
        auto& box = engine::SceneObject::create("BoxReward");
        // Hidden at first, so that finding it active after the claim shows the claim opened it.
        box.setActive(false);
        top.boxReward = &box.addComponent<UIElement>();
        // Written before the step that completes start-up, so the offer is registered as already
        // bought and its condition is not asked.
        manager.Database()->packageInfo["Offer"] =
            PackageInfo{StatusPackage::WAIT_CLAIM, FixedClock::now(), 0, 0};
        GameDataBaseInstance& record = *manager.Database();
        // A balance that is not zero shows that the claim adds instead of overwriting: 100 + 3000
        // = 3100.
        record.getComonItem(Offers::item("Coin"))->quantity = 100;
        world.step();
        LayerExtraPackage& layer = offers.makeLayer();
        ASSERT_EQ(buttonNames(layer), std::vector<std::string>{"Offer"});

        // What a press does depends on the status: WAIT_CLAIM hands out the contents, while START
        // opens the shop.
        offers.manager.executePackage(&offer);
        EXPECT_TRUE(box.activeSelf()) << "the reward box shows";
        EXPECT_EQ(record.getComonItem(Offers::item("Coin"))->Quantity(), 3100);
        EXPECT_EQ(record.getComonItem(Offers::item("Crystal"))->Quantity(), 60);
        // One event for the whole offer, not one for each of its two items: it carries the offer
        // itself with quantity 1.
        ASSERT_EQ(rewards.seen.size(), 1u);
        EXPECT_EQ(rewards.seen[0].item->item.get(), &offer);
        EXPECT_EQ(rewards.seen[0].item->Quantity(), 1);
        EXPECT_EQ(record.packageInfo["Offer"].status, StatusPackage::CLAIMED);
        EXPECT_TRUE(layer.listBtn.empty());
        EXPECT_FALSE(offers.onSale("Offer"));

        // Asked again by content, a claimed offer gives nothing more.
        offers.manager.claim(&offer);
        offers.manager.executePackage(&offer);
        EXPECT_EQ(record.getComonItem(Offers::item("Coin"))->Quantity(), 3100);
        EXPECT_EQ(rewards.seen.size(), 1u);
        world.step(0.05f, 4);
        auto saved = player.saved();
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->packageInfo["Offer"].status, StatusPackage::CLAIMED);
        EXPECT_EQ(saved->getComonItem("Coin")->Quantity(), 3100);
    }
    // Later start-ups neither offer it nor ask its condition, even one that would hold.
    offers.manager.packageRegister.clear();
    offers.manager.registerLayer.clear();
    offer.conditionAnchorObject = offers.yes;
    engine::testing::World world;
    player.start(world);
    // Asking would create "AskYes" in this step and get its answer in the next, hence a check
    // after each.
    world.step();
    EXPECT_EQ(engine::SceneObject::find("AskYes"), nullptr);
    world.step();
    EXPECT_FALSE(offers.onSale("Offer"));
    EXPECT_TRUE(offers.makeLayer().listBtn.empty());
}

TEST(ExtraPackageDatabase, PressingARunningOfferOpensTheShopAndAnOfferWithoutStateDoesNothing) {
    FixedClock clock;
    Player player;
    Offers offers;
    ComboPackage& running = offers.add("Running", offers.silent);
    ComboPackage& unknown = offers.add("Unknown", offers.silent);
    std::vector<std::string> errors;
    Recorder<RewardEvent> rewards;
    engine::testing::World world;
    GameManager& manager = player.start(world, false);
    manager.Database()->packageInfo["Running"] = PackageInfo{StatusPackage::START, FixedClock::now(), 0, 0};
    world.step();

    // A running offer has not been bought, so the press leads to the shop, gives nothing and
    // leaves the status at START.
    offers.manager.executePackage(&running);
    ASSERT_NE(ShopManager::InstanceRaw(), nullptr);
    EXPECT_TRUE(ShopManager::InstanceRaw()->sceneObject().activeSelf()) << "the shop is open";
    EXPECT_EQ(manager.Database()->packageInfo["Running"].status, StatusPackage::START);

    engine::Log::setSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    // Closed again, or the check below would still see the shop that the first press opened.
    ShopManager::InstanceRaw()->sceneObject().setActive(false);
    offers.manager.executePackage(&unknown);
    offers.manager.claim(&unknown);
    // The sink refers to the local errors vector, so it is taken out before that vector goes.
    engine::Log::setSink(nullptr);
    // One error from executePackage and one from claim, both refused for want of a state.
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_FALSE(ShopManager::InstanceRaw()->sceneObject().activeSelf());
    EXPECT_TRUE(rewards.seen.empty());
    // The refused calls must not create an entry either, which a lookup with operator[] would do.
    EXPECT_EQ(manager.Database()->packageInfo.count("Unknown"), 0u);
    EXPECT_EQ(manager.Database()->getComonItem(Offers::item("Coin"))->Quantity(), 0);
}

TEST(ExtraPackageDatabase, CompletingAnOfferReadiesItsClaimButAClaimedOfferStaysClaimed) {
    struct Case {
        // The status before and the status expected after; nullopt stands for no entry in the
        // record. A row with an expected status needs a starting one too, as the loop reads both.
        std::optional<StatusPackage> from, to;
    };
    const Case cases[] = {
        {StatusPackage::START, StatusPackage::WAIT_CLAIM},
        {StatusPackage::TIMEOUT, StatusPackage::WAIT_CLAIM},  // a bought offer that just ran out
        {StatusPackage::WAIT_CLAIM, StatusPackage::WAIT_CLAIM},
        {StatusPackage::CLAIMED, StatusPackage::CLAIMED},
        {std::nullopt, std::nullopt},
    };
    FixedClock clock;
    Player player;
    Offers offers;
    engine::testing::World world;
    GameManager& manager = player.start(world, false);
    world.step();
    auto& states = manager.Database()->packageInfo;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from ? static_cast<int>(*c.from) : -1);
        states.clear();
        // Distinct values in the other fields make it visible if completing an offer touches more
        // than its status.
        if (c.from) states["Offer"] = PackageInfo{*c.from, 10, 20, 3};
        // No offer is added in this test: completing goes by the id in the record alone.
        offers.manager.completeCombo("Offer");
        if (!c.to) {
            EXPECT_EQ(states.count("Offer"), 0u);
            continue;
        }
        EXPECT_EQ(states["Offer"].status, *c.to);
        EXPECT_EQ(states["Offer"].timeStart, 10);
        EXPECT_EQ(states["Offer"].timeEnd, 20);
        EXPECT_EQ(states["Offer"].version, 3);
        // Rows that change nothing skip the file check, since a save is expected just for a real
        // change.
        if (*c.to == *c.from) continue;
        world.step(0.05f, 4);
        EXPECT_EQ(player.saved()->packageInfo["Offer"].status, *c.to) << "a bought offer is saved at once";
    }
}

TEST(ExtraPackageDatabase, OfferGraphsCompleteAndExecuteThroughTheManager) {
    FixedClock clock;
    Player player;
    Offers offers;
    ComboPackage& offer = offers.add("Offer", offers.silent);
    Recorder<RewardEvent> rewards;
    // The chain is Start, CompleteCombo, ExecutePackage, Finish, and its order matters: the first
    // call turns START into WAIT_CLAIM, so the press that follows claims. Pressed first, the offer
    // would open the shop instead.
    auto* authored = offers.templates.make("Buy", R"({"$template": {"name": "Buy", "components": [
        {"$type": "engine::graph::Blackboard"},
        {"$type": "engine::graph::FlowGraphOwner", "graph": {"type": "FlowGraph",
            "variables": [{"name": "info", "type": "ComboPackage"}],
            "nodes": [{"id": "start", "node": "Start"},
                      {"id": "bought", "node": "CompleteCombo", "inputs": {"ID": "Offer"}},
                      {"id": "press", "node": "ExecutePackage", "inputs": {"Package": {"var": "info"}}},
                      {"id": "end", "node": "Finish"}],
            "connections": [{"from": ["start", "Out"], "to": ["bought", "In"]},
                            {"from": ["bought", "Out"], "to": ["press", "In"]},
                            {"from": ["press", "Out"], "to": ["end", "In"]}]}}]}})");
    engine::testing::World world;
    GameManager& manager = player.start(world, false);
    manager.Database()->packageInfo["Offer"] = PackageInfo{StatusPackage::START, FixedClock::now(), 0, 0};
    world.step();
    auto& buy = engine::instantiate(*authored);
    // Set on the copy before the step that starts its graph, because ExecutePackage reads its
    // package from this variable.
    buy.getComponent<engine::graph::Blackboard>()->setOrAdd("info", engine::Ref<ComboPackage>(&offer));
    world.step();
    EXPECT_EQ(manager.Database()->packageInfo["Offer"].status, StatusPackage::CLAIMED);
    EXPECT_EQ(rewards.seen.size(), 1u);
    EXPECT_EQ(manager.Database()->getComonItem(Offers::item("Crystal"))->Quantity(), 60);
}

TEST(ExtraPackageDatabase, RemovingAPackageThatIsNoOfferIsRefused) {
    Offers offers;
    engine::testing::World world;
    // A package that is not a ComboPackage, which removePackage still accepts by its parameter
    // type and has to turn down at run time.
    ItemPackage plain;
    plain.itemID = "Plain";
    std::vector<std::string> errors;
    engine::Log::setSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    offers.manager.removePackage(&plain);
    engine::Log::setSink(nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Plain"), std::string::npos);
}

TEST(LayerExtraPackage, LaysButtonsOutOnTheFirstLayoutLargeEnoughAndDetachesAnOffersButtons) {
    Offers offers;  // a manager without offers
    engine::testing::World world;
    auto& screen = engine::SceneObject::create("Screen");
    // Kept inactive while the component gets its slots; the layer joins the manager once the
    // screen is switched on.
    screen.setActive(false);
    auto& layer = screen.addComponent<LayerExtraPackage>();
    auto slot = [&](float x, float scale) {
        auto& s = engine::SceneObject::create("Slot", screen.transform());
        s.transform().setPosition({x, 0, 0});
        s.transform().setLocalScale({scale, scale, 1});
        return engine::Ref<engine::SceneObject>(&s);
    };
    // Position and scale reveal which layout was used: x 1 for one button, 10 and 20 for two,
    // hundreds at scale 2 for four.
    layer.slots[1] = {slot(1, 1)};
    layer.slots[2] = {slot(10, 1), slot(20, 1)};
    layer.slots[4] = {slot(100, 2), slot(200, 2), slot(300, 2), slot(400, 2)};
    screen.setActive(true);
    EXPECT_EQ(offers.manager.waitLayer.size(), 1u) << "the layer joins when it is created";

    auto addButton = [&](const std::string& name) {
        layer.listBtn.emplace_back(&engine::SceneObject::create(name, screen.transform()));
    };
    // There is no layout for three, so the next larger one serves, and the buttons land at x 100,
    // 200 and 300. Two share the name "A" so that detaching has more than one button to find.
    for (const char* name : {"A", "B", "A"}) addButton(name);
    layer.sortPos();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(layer.listBtn[i]->transform().position().x, 100.0f * (i + 1));
        EXPECT_FLOAT_EQ(layer.listBtn[i]->transform().localScale().x, 2);
    }
    addButton("C");
    addButton("D");
    layer.sortPos();  // five buttons: no layout holds them, nothing moves
    EXPECT_FLOAT_EQ(layer.listBtn[3]->transform().position().x, 0);

    // A reference taken before the detach, to follow the button once the list has dropped it.
    engine::Ref<engine::SceneObject> firstA = layer.listBtn[0];
    // Takes out both "A" buttons, leaving three of the five. These fit the four-slot layout again,
    // so "C" at index 1 moves to x 200.
    layer.detachObject("A");
    EXPECT_EQ(buttonNames(layer), (std::vector<std::string>{"B", "C", "D"}));
    EXPECT_FLOAT_EQ(layer.listBtn[1]->transform().position().x, 200)
        << "laid out again on the four-slot layout";
    // Detaching marks the button for destruction; the object goes in the next step, after which
    // the reference reads as empty.
    EXPECT_TRUE(firstA->destroyPending());
    world.step();
    EXPECT_FALSE(firstA);

    engine::Object::destroy(&screen);
    world.step();
    EXPECT_TRUE(offers.manager.waitLayer.empty()) << "a destroyed layer leaves";
}

TEST(ExtraPackageDatabase, TheDefaultPackOffersABeginnerPackInTheMainLayer) {
    FixedClock clock;
    Player player;
    Offers holder;  // keeps the slot as it was before this test
    // With the slot empty, Instance() has to load the default pack's manager instead of returning
    // the fixture's. The destructor of Offers later restores what was there before.
    OfferSlot::_instance = nullptr;
    ExtraPackageDatabase* pack = ExtraPackageDatabase::Instance();
    ASSERT_NE(pack, nullptr);
    ASSERT_EQ(pack->combos.size(), 1u);
    ComboPackage& offer = *pack->combos[0];
    EXPECT_EQ(offer.itemID, "ComboBeginner");
    ASSERT_EQ(offer.layers.size(), 1u);
    EXPECT_EQ(offer.layers[0].layerID, "Main");
    EXPECT_TRUE(offer.btnIcon && offer.banner && offer.conditionAnchorObject);
    // 86400 seconds are 24 hours.
    EXPECT_DOUBLE_EQ(offer.timeExp, 86400);
    {
        engine::testing::World world;
        GameManager& manager = player.start(world);
        world.step(1.0f / 60, 3);
        EXPECT_EQ(manager.Database()->packageInfo["ComboBeginner"].status, StatusPackage::START);
        auto& screen = engine::SceneObject::create("Screen");
        // Inactive until layerID and maxSlot are set, since the layer is matched with offers as
        // soon as it becomes active.
        screen.setActive(false);
        screen.addComponent<LayerExtraPackage>().layerID = "Main";
        screen.getComponent<LayerExtraPackage>()->maxSlot = 2;
        screen.setActive(true);
        auto& layer = *screen.getComponent<LayerExtraPackage>();
        ASSERT_EQ(buttonNames(layer), std::vector<std::string>{"ComboBeginner"});
        auto* holder = LayerModelBoxExtraPackage::InstanceRaw();
        ASSERT_NE(holder, nullptr);
        ASSERT_NE(holder->transform().find("ComboBeginner"), nullptr);
        world.step();
        layer.listBtn[0]->getComponent<engine::UIButton>()->click();  // the banner's graph shows it

        // Stands in for the purchase: without it the status would still be START and the press
        // below would open the shop.
        pack->completeCombo("ComboBeginner");
        pack->executePackage(&offer);
        EXPECT_EQ(manager.Database()->getComonItem("Coin")->Quantity(), 3000);
        EXPECT_EQ(manager.Database()->getComonItem("Crystal")->Quantity(), 60);
        EXPECT_EQ(manager.Database()->packageInfo["ComboBeginner"].status, StatusPackage::CLAIMED);
    }
    // The loaded pack keeps what this run registered; later tests start it afresh.
    pack->packageRegister.clear();
    pack->registerLayer.clear();
    // The layers in these lists belonged to the world that has just ended.
    pack->waitLayer.clear();
}
