// The menu's plane carousels and the unlock watcher on the real menu scene, stepped through real frames.
#include "screens/plane_carousel.h"

#include "data/game_database.h"
#include "screens/main_menu_support.h"

using namespace menu_test;
using namespace VexaEngine::Space;

namespace {
// Runs the real menu scene to check how the carousels list planes, turn pages, store the selection
// and load models, and when the unlock watcher fires. Apart from the sorting test, each test
// builds a MenuRun with this preference setup, waits for the menu, acts through taps or direct
// calls, and reads the outcome from the components and the player's record. Page turns and model
// loads end in later frames, so the world is stepped before their results are read.
void returning() {
    engine::Prefs::setInt("firstGame", 9999);
}

// The lookup is by scene name and its result is dereferenced at once, so call this only after
// waitMenu() has succeeded.
BoxPlaneMain& mainCarousel() {
    return *engine::SceneObject::find("MainCarousel")->getComponent<BoxPlaneMain>();
}

// Reads the data source instead of the page objects, so planes whose page is inactive are
// included; the index in the result is the page number.
std::vector<std::string> shownIds(BoxBasePlane& box) {
    std::vector<std::string> ids;
    for (auto& p : box.DataSource()->ToArray()) ids.push_back(p->info->itemID);
    return ids;
}
}  // namespace

TEST(PlaneCarousel, OwnedPlanesComeFirstByLevelThenByRank) {
    PlaneInfo low, high, third;
    low.RankPlane = 1;
    high.RankPlane = 2;
    third.RankPlane = 3;
    // The record keeps the address of the PlaneInfo, so the three locals must outlive the records
    // made from them.
    auto record = [](PlaneInfo& info, int level) {
        auto r = std::make_shared<PlaneInfoConfig>();
        r->info = &info;
        r->currentLevel = level;
        return r;
    };
    struct Case {
        PlaneRecord a, b;
        bool aFirst;
    } cases[] = {
        {record(high, 2), record(low, 2), false},  // equal levels: the lower rank first
        {record(low, 1), record(high, 3), false},  // level 3 before level 1
        {record(third, 1), record(low, 0), true},  // unowned last
        {record(low, 0), record(high, 0), true},
    };
    // True means that the first argument goes before the second. In the third row level 1 beats
    // level 0 although its rank of 3 is the later one; in the last row both levels are 0, so rank
    // 1 goes before rank 2.
    for (const Case& c : cases) EXPECT_EQ(BoxPlaneMain::sortPlane(c.a, c.b), c.aFirst);
}

TEST(PlaneCarousel, PageTurnsHoldTheFrameRateUntilTheCentringEndsAndSelectEvenAnUnownedPlane) {
    MenuRun m(returning);
    ASSERT_TRUE(m.waitMenu());
    BoxPlaneMain& box = mainCarousel();
    const auto ids = shownIds(box);
    ASSERT_GE(ids.size(), 3u);
    EXPECT_EQ(ids.front(), m.record().selectedMainPlane) << "the owned plane first, and shown";
    EXPECT_EQ(box.currentPage, 0);
    EXPECT_FALSE(box.btnPrevious->isEnabled());
    EXPECT_EQ(MainScene::InstanceRaw()->selectedBoxPlane.size(), 2u) << "both carousels registered";

    // Other code may already hold the frame rate, so the checks compare against this starting
    // count and not against zero.
    const int held = m.scenes().countDirtyFps();
    auto* next = MenuRun::shown("MainNext");
    ASSERT_TRUE(next);
    // Each tap adds a hold of its own, and none has been given back when the two counters are
    // read, so both have risen by 3.
    for (int i = 0; i < 3; ++i) m.tap(*next);
    EXPECT_EQ(box.callFps, 3);
    EXPECT_EQ(m.scenes().countDirtyFps(), held + 3);
    ASSERT_TRUE(m.stepUntil([&] { return box.callFps == 0; }, 300)) << "the centring ends";
    EXPECT_EQ(m.scenes().countDirtyFps(), held);
    // With exactly three planes the third tap has nowhere to go and the page stays at index 2;
    // with four or more it reaches index 3.
    EXPECT_EQ(box.currentPage, std::min<int>(3, static_cast<int>(ids.size()) - 1));
    EXPECT_EQ(m.record().selectedMainPlane, ids[static_cast<std::size_t>(box.currentPage)]);
    EXPECT_EQ(m.game().freePlaneChoose, m.record().selectedMainPlane);
    // A plane that is not owned may have no record at all or one at level 0, so both are accepted.
    const auto chosen = m.record().getPlane(m.record().selectedMainPlane);
    EXPECT_TRUE(!chosen || chosen->currentLevel == 0) << "not owned, still selected";
    EXPECT_FALSE(MainScene::InstanceRaw()->btnFight->isEnabled());
    int shown = 0;
    for (auto& item : box.items) shown += item && item->sceneObject().activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1) << "one page at rest";
    m.shot("carousel_unowned_plane");
}

TEST(PlaneCarousel, SupportPlanesOfLevelZeroAreNotListed) {
    MenuRun m(returning);
    ASSERT_TRUE(m.waitMenu());
    ASSERT_FALSE(m.record().spPlanes.empty());
    const std::string kept = m.record().spPlanes.front()->info->itemID;
    // Copying a listed plane's record leaves only the plane and the level different, so level 0 is
    // what has to keep the new one out.
    auto unowned = std::make_shared<SupportPlaneInfoConfig>(*m.record().spPlanes.front());
    unowned->info = dynamic_cast<PlaneInfo*>(GameDatabase::Instance()->getItem("SpPlane2"));
    ASSERT_TRUE(unowned->info);
    unowned->currentLevel = 0;
    m.record().spPlanes.push_back(unowned);
    // The menu is loaded again so that the carousel builds its list from the changed record.
    ASSERT_TRUE(m.reloadMenu());
    auto& box = *engine::SceneObject::find("SpCarousel")->getComponent<BoxSpPlaneMain>();
    EXPECT_EQ(shownIds(box), std::vector<std::string>{kept});
}

TEST(UnlockWatcher, FiresWhenAnInventoryChangeReachesThePriceAndSkipsAShortFirstAlternative) {
    MenuRun m(returning);
    ASSERT_TRUE(m.waitMenu());
    GameDatabase* db = GameDatabase::Instance();
    auto* coin = db->getItem("Coin");
    auto* crystal = db->getItem("Crystal");
    auto* two = dynamic_cast<PlaneInfo*>(db->getItem("MainPlane2"));
    auto* three = dynamic_cast<PlaneInfo*>(db->getItem("MainPlane3"));
    ASSERT_TRUE(coin && crystal && two && three);
    auto entry = [&](PlaneInfo* plane, std::vector<PaymentWay> ways) {
        ShopItemInfo info;
        info.itemSell = plane;
        SpecifiedLevelStepMultipeUnit step;
        step.levelRequire = 0;
        step.unit = std::move(ways);
        info.priceDefines = {step};
        return info;
    };
    // The first number of each payment groups it into an alternative: for plane 2, alternative 0
    // asks for 100 Coin and 80 Crystal together, and alternative 1 for 5000 Coin. The second item
    // of the first alternative, the crystals, is what the watcher compares with the inventory.
    ShopDatabase shop;
    // Plane 3's first alternative holds one item only: nothing to read as its unlock item.
    shop.items = {
        entry(three, {{0, BaseItemGameInstanced(coin, 1), 0}, {1, BaseItemGameInstanced(coin, 9), 0}}),
        entry(two, {{0, BaseItemGameInstanced(coin, 100), 0},
                    {0, BaseItemGameInstanced(crystal, 80), 0},
                    {1, BaseItemGameInstanced(coin, 5000), 0}})};
    m.record().getComonItem(crystal)->Quantity(10);
    auto& watcher = engine::SceneObject::create("Watcher").addComponent<CheckUnlockPlane>();
    watcher.shop = &shop;
    // Plane 3 stands first, so skipping it must not end the search before plane 2 is looked at.
    watcher.infos = {three, two};
    int able = 0, unable = 0;
    watcher.onAbleUnlock.addListener([&] { ++able; });
    watcher.onUnAbleUnlock.addListener([&] { ++unable; });
    // 10 crystals are fewer than the 80 asked for, so this explicit check reports that nothing can
    // be unlocked.
    watcher.check();
    EXPECT_EQ(able, 0);
    EXPECT_EQ(unable, 1);
    // No check() follows: setting the quantity has to wake the watcher by itself. Holding exactly
    // the price, 80 of 80, is enough.
    m.record().getComonItem(crystal)->Quantity(80);
    EXPECT_EQ(able, 1) << "the inventory change reached the price";
    // The watcher points at the local shop and its listeners at local counters, so it is
    // destroyed, with a frame for that to take effect, before they go out of scope.
    engine::Object::destroy(&watcher.sceneObject());
    m.world.step(Frame);
}

TEST(PlaneCarousel, TappingTheSelectedSupportCarouselOpensTheUpgradeScreenOnItsSupportTab) {
    MenuRun m(returning);
    ASSERT_TRUE(m.waitMenu());
    // Registers itself for as long as it lives; declared after the menu run, it is removed before
    // the run ends.
    struct Messages : VexaEngine::Tools::VxEventListener<UIMessEvent> {
        std::vector<std::string> seen;
        Messages() { VexaEngine::Tools::VxEventManager::AddListener<UIMessEvent>(this); }
        ~Messages() override { VexaEngine::Tools::VxEventManager::RemoveListener<UIMessEvent>(this); }
        void OnVxEvent(UIMessEvent e) override { seen.push_back(e.Event); }
    } messages;
    MainScene& menu = *MainScene::InstanceRaw();
    auto& sp = *engine::SceneObject::find("SpCarousel")->getComponent<BoxSpPlaneMain>();
    BoxPlaneMain& main = mainCarousel();
    // The carousel must already be selected, since that is the case in which a tap opens the
    // upgrade screen.
    ASSERT_TRUE(sp.isSelected);
    menu.addSelectedBoxPlane(&sp);
    EXPECT_EQ(menu.stateGames, (std::vector<std::string>{"Main", "Upgrade"}));
    m.world.step(Frame, 8);
    EXPECT_EQ(messages.seen, (std::vector<std::string>{"Upgrade", "ChangeTabSp"}));
    menu.addSelectedBoxPlane(&main);
    EXPECT_EQ(menu.stateGames.size(), 2u) << "a tap while Upgrade is on top does nothing";
}

TEST(PlaneCarousel, TheSupportPlanesMenuModelComesByItsReferenceAndGetsTheCarouselsStencil) {
    MenuRun m(returning);
    ASSERT_TRUE(m.waitMenu());
    auto& sp = *engine::SceneObject::find("SpCarousel")->getComponent<BoxSpPlaneMain>();
    // Must be above 0, or a material whose stencil value was left at 0 would satisfy the
    // comparison below.
    ASSERT_GT(sp.refStencil, 0);
    ItemPlaneMain* page = sp.currentItem();
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->model) << "loaded through its runtime key";
    EXPECT_TRUE(page->model->activeInHierarchy());
    // Compared by address, so the reference must have led to this very prefab and not to a copy of
    // it.
    EXPECT_EQ(page->Data()->info->model.get(),
              engine::Resources::load<engine::SceneObject>("Variants/prefabs/planes/Menu" +
                                                           page->Data()->info->itemID));
    auto* renderer = page->model->getComponentInChildren<engine::Renderer>();
    ASSERT_TRUE(renderer);
    EXPECT_FLOAT_EQ(renderer->drawMaterial().getFloat(engine::Material::StencilProperty),
                    static_cast<float>(sp.refStencil))
        << "clipped to the carousel";
    m.shot("support_carousel_model");
}

// A page asked for a plane whose model is only a reference, then for another plane before the load ends:
// the late model is dropped. Asked again, the model shows after its load, and the page reports it after the
// load and again 0.1 s after the model is shown.
TEST(PlaneCarousel, AModelLoadThatEndsAfterTheNextChoiceIsDroppedAndAnAnimatedModelIsTriggeredOnItsPage) {
    MenuRun m(returning);
    ASSERT_TRUE(m.waitMenu());
    PlaneInfo referenced, plain;
    referenced.itemID = "SpPlane3";
    referenced.modelRef.runtimeKey = "menu/SpPlane3";
    plain.itemID = "SpPlane2";
    auto a = std::make_shared<PlaneInfoConfig>(), b = std::make_shared<PlaneInfoConfig>();
    a->info = &referenced;
    b->info = &plain;
    auto& page = engine::SceneObject::create("Page", MenuRun::shown("SpCarousel")->transform())
                     .addComponent<ItemPlaneMain>();
    int done = 0;
    page.onLoadModelDone.addListener([&] { ++done; });
    // The two calls follow each other without a frame between them, so the first plane's load is
    // still under way when the second plane replaces it.
    page.Data(a);
    page.Data(b);
    EXPECT_EQ(done, 1) << "the plain plane has nothing to load";
    m.world.step(Frame, 10);
    EXPECT_FALSE(page.model) << "the late model is not the shown plane's";
    // The dropped load leaves no model in the plane's own data either, so the next request has to
    // load again.
    EXPECT_FALSE(referenced.model);
    EXPECT_EQ(done, 1);

    page.Data(a);
    ASSERT_TRUE(m.stepUntil([&] { return page.model; }, 10));
    EXPECT_EQ(done, 2) << "after the load";
    // Eight frames are about 0.13 s, just past the 0.1 s delay of the second report.
    m.world.step(Frame, 8);
    EXPECT_EQ(done, 3) << "and 0.1 s after the model is shown";

    // A centred page whose model has an animator gets "Preview" (and no "Default" it lacks).
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->parameters = {{"Preview"}};
    engine::AnimatorState idle, preview;
    idle.name = "Idle";
    idle.loop = true;
    preview.name = "Preview";
    controller->states = {idle, preview};
    controller->anyStateTransitions = {{"Preview", {{"Preview"}}}};
    auto& sp = *engine::SceneObject::find("SpCarousel")->getComponent<BoxSpPlaneMain>();
    ItemPlaneMain* shown = sp.currentItem();
    ASSERT_TRUE(shown && shown->model);
    auto& animator = shown->model->addComponent<engine::Animator>();
    animator.setController(controller);
    // Idle has to be seen first, so that the later change of state can only come from
    // updatePage().
    m.world.step(Frame);
    EXPECT_EQ(animator.currentStateInfo().name, "Idle");
    // Sets the trigger on the centred page's animator; the transition itself needs the step that
    // follows.
    sp.updatePage();
    m.world.step(Frame);
    EXPECT_EQ(animator.currentStateInfo().name, "Preview");
}
