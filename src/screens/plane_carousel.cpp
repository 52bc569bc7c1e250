/*
 * Fills the menu's plane carousels, pages through them and watches whether a locked plane can be
 * unlocked. refreshData builds a list of plane records, DataSource moves to the saved choice, and
 * a delayed updatePage centres that page. From then on paging goes through updatePage, which
 * clamps currentPage, shows the page and, in a selected carousel, runs executeItem; the main
 * carousel hands the plane to MainScene there. Both carousels write the centred plane back to the
 * player's record, so the saved choice has to be read before the first updatePage.
 * CheckUnlockPlane works apart from them, on the shop's prices and the player's items.
 */
#include "screens/plane_carousel.h"

#include <algorithm>

#include "app/game_manager.h"
#include "app/scene_manager.h"
#include "core/asset_loader_manager.h"
#include "core/load_assets.h"
#include "data/game_database.h"
#include "engine/anim/skeleton.h"
#include "engine/graph/owner.h"
#include "engine/serial/codec.h"
#include "level/orvelline_ulities.h"
#include "presentation/render/render_order.h"
#include "presentation/ui/widget_components.h"
#include "screens/item_picker.h"
#include "screens/main_menu.h"

namespace VexaEngine::Space {

namespace {
GameManager::Record* playerRecord() {
    GameManager* game = GameManager::InstanceRaw();
    return game ? game->Database() : nullptr;
}

// Also true when there is no loader or no job of that name, so a carousel whose assets are not
// being loaded as a job is not held up waiting for one.
bool jobDone(const std::string& id) {
    auto* loader = Tools::AssetLoaderManager::InstanceRaw();
    if (!loader) return true;
    return !loader->getJob(id) || loader->getPercentJob(id) >= 1;
}

}  // namespace

// ---- page -------------------------------------------------------------------------------------------

void ItemPlaneMain::Data(PlaneRecord value) {
    // Runs a second time for the same record once loadModel has stored the model in its info; that
    // second pass takes the model branch below.
    _data = std::move(value);
    if (!_data) return;
    PlaneInfo* info = _data->info.get();
    // The holder is made once and kept, so filling the page again does not stack up further
    // holders under it.
    if (!attachMentObject) {
        engine::SceneObject& made = engine::SceneObject::create("Attachment", transform());
        made.addComponent<engine::UIWidget>().setDepth(2147483647);
        attachMentObject = &made;
    }
    // Instantiated switched off, so that the material overrides and the render target below are in
    // place before the model is shown.
    if (!model && info && info->model) {
        model = &engine::instantiate(*info->model, &attachMentObject->transform());
        model->setActive(false);
    }
    if (lockIcon) lockIcon->setActive(_data->CurrentLevel() < 1);
    if (nameLabel && info) nameLabel->setText(info->displayNameItem.Value());
    if (model) {
        if (auto* custom = model->getComponentInChildren<engine::SkeletonRendererCustomMaterials>(true);
            custom && !custom->customMaterialOverrides.empty()) {
            custom->customMaterialOverrides[0].overrideDisabled = false;
            custom->setCustomMaterialOverrides();
        }
        if (auto* order = model->getComponentInChildren<RenderQueueModifier>(true); order && compareRender) {
            order->setTarget(compareRender.get());
            if (auto* r = order->getComponent<engine::Renderer>()) r->sortingOrder = 0;
        }
        // The picture stood in while the model was loading; leaving it would show both at once.
        if (picture) picture->sprite2D = nullptr;
        model->setActive(true);
        startRoutine(delayTrigger());
        return;
    }
    // Planes without a menu model show their picture, also while their model loads.
    if (picture && info) picture->sprite2D = spriteOrNone("Atlases/Planes#" + info->itemID);
    // The model is not in memory yet but can be loaded. loadModel then reports onLoadModelDone
    // itself, hence the return before the call below.
    if (info && !info->modelRef.runtimeKey.empty()) {
        loadModel(_data);
        return;
    }
    // Neither a model nor a reference to one: the page is as complete as it gets, and listeners
    // must not be left waiting for a load.
    onLoadModelDone.invoke();
}

void ItemPlaneMain::loadModel(PlaneRecord record) {
    auto request = Tools::LoadAssets::loadAssetAsync<engine::SceneObject>(record->info->modelRef);
    // A load ends whether or not the page is on at that moment (the menu switches its layers on in stages).
    engine::Ref<ItemPlaneMain> self(this);
    // The callback keeps the record alive through its shared pointer and reaches the page through
    // self, which is checked because the page may be gone by then.
    request->completed.push_back([self, record](engine::ResourceRequest& done) {
        ItemPlaneMain* page = self.get();
        // The page moved on to another plane meanwhile: this model is not the one it shows.
        if (!page || record != page->_data) return;
        if (auto* loaded = done.assetAs<engine::SceneObject>()) {
            // Stored in the shared PlaneInfo, so later pages for this plane find the model there
            // and skip the load.
            record->info->model = loaded;
            page->Data(record);
        }
        // Fires on a failed load as well. After a successful one listeners can hear it twice:
        // here, and again from the Trigger that Data queued for 0.1 s later. They must cope with
        // repeats.
        page->onLoadModelDone.invoke();
    });
}

engine::Routine ItemPlaneMain::delayTrigger() {
    co_await engine::waitSeconds(0.1f);
    Trigger();
}

void ItemPlaneMain::Trigger() {
    // Reported before the checks, so listeners are called even when the page has no model to
    // animate.
    onLoadModelDone.invoke();
    if (!model || !_data) return;
    if (engine::Transform* inner = model->transform().find("model"))
        if (auto* graph = inner->sceneObject().getComponent<engine::graph::GraphOwner>())
            graph->sendEvent("Enable", _data->CurrentLevel() > 0);
}

engine::Animator* ItemPlaneMain::AnimatorModel() const {
    return model ? model->getComponentInChildren<engine::Animator>(true) : nullptr;
}

// ---- paging -----------------------------------------------------------------------------------------

engine::UICenterOnChild* BoxBasePlane::center() {
    // Looks on the carousel's own object first, then among its children, inactive ones included.
    // The result is kept; while nothing is found, the search is repeated at the next call.
    if (!center_) center_ = getComponent<engine::UICenterOnChild>();
    if (!center_) center_ = getComponentInChildren<engine::UICenterOnChild>(true);
    return center_.get();
}

ItemPlaneMain* BoxBasePlane::currentItem() {
    // nextPage and previousPage step currentPage without a check, so it can be out of range until
    // updatePage clamps it.
    if (!_infos || currentPage < 0 || currentPage >= _infos->Count()) return nullptr;
    auto it = Item.find(_infos->ToArray()[static_cast<std::size_t>(currentPage)]);
    return it == Item.end() ? nullptr : it->second.get();
}

// An empty string means that no plane is centred; the carousels then leave the saved choice as it
// is.
std::string BoxBasePlane::centredId() {
    ItemPlaneMain* item = currentItem();
    return item && item->Data() && item->Data()->info ? item->Data()->info->itemID : std::string();
}

void BoxBasePlane::nextPage() {
    ++currentPage;
    // Counts the marks set on SceneManager by paging, so that onFinishFocus can take back the same
    // number. Two quick presses set two marks and, when the movement ends, remove two.
    ++callFps;
    if (auto* scenes = SceneManager::InstanceRaw()) scenes->markDirtySlowFps();
    updatePage();
}

void BoxBasePlane::previousPage() {
    --currentPage;
    ++callFps;
    if (auto* scenes = SceneManager::InstanceRaw()) scenes->markDirtySlowFps();
    updatePage();
}

namespace {
/// A page arrow that cannot page any further shows dimmed.
void enableArrow(engine::UIButton* button, bool on) {
    if (!button) return;
    button->setIsEnabled(on);
    if (engine::UIWidget* w = button->widget()) w->setAlpha(on ? 1.0f : 0.35f);
}
}  // namespace

void BoxBasePlane::updatePage() {
    enableArrow(btnNext.get(), true);
    enableArrow(btnPrevious.get(), true);
    // With five planes last is 4: stepping to page 5 goes back to 4 and dims the next arrow. With
    // one plane both arrows are dimmed. With none last is -1; the first check sets currentPage to
    // -1 and the second lifts it to 0, so the order of the two checks matters.
    const int last = _infos ? _infos->Count() - 1 : -1;
    if (currentPage >= last) {
        currentPage = last;
        enableArrow(btnNext.get(), false);
    }
    if (currentPage <= 0) {
        currentPage = 0;
        enableArrow(btnPrevious.get(), false);
    }
    ItemPlaneMain* item = currentItem();
    if (engine::UICenterOnChild* c = center()) {
        // Set before centerOn, so that even a movement that ends at once reaches onFinishFocus.
        c->onFinished = [this] { onFinishFocus(); };
        if (item) c->centerOn(&item->transform());
    }
    if (!item) return;
    // A carousel that is not selected still pages and centres, but must not change what the rest
    // of the menu shows.
    if (isSelected) executeItem(*item);
    // onFinishFocus switched this page off if another was centred before, so it has to come back
    // on to be seen sliding in.
    item->sceneObject().setActive(true);
    engine::Animator* animator = item->AnimatorModel();
    Tools::OrvellineUlities::triggerAnimator(animator, "Default");
    Tools::OrvellineUlities::triggerAnimator(animator, "Preview");
    onChoosePlaneIndex.invoke(currentPage);
}

void BoxBasePlane::onFinishFocus() {
    // Pages other than the centred one are hidden only when the movement has ended; until then the
    // outgoing page stays visible.
    ItemPlaneMain* shown = currentItem();
    for (auto& item : items)
        if (item && item.get() != shown && item->sceneObject().activeSelf())
            item->sceneObject().setActive(false);
    if (auto* scenes = SceneManager::InstanceRaw())
        for (; callFps > 0; --callFps) scenes->removeDirtySlowFps();
    // The loop is skipped when there is no SceneManager, so the count is reset here as well.
    callFps = 0;
}

void BoxBasePlane::selected(bool pBool) {
    isSelected = pBool;
    if (pBool)
        onSelected.invoke();
    else
        onDeselected.invoke();
    // Run after isSelected has changed, so a newly selected carousel passes its centred plane to
    // executeItem at once, without waiting for a page turn.
    updatePage();
}

void BoxBasePlane::OnVxEvent(UIMessEvent pEvent) {
    // A prefix test: the event's text may go on after "ChangeLanguage". The pages are filled again
    // because their name labels hold text already translated.
    if (pEvent.Event.rfind("ChangeLanguage", 0) == 0) reloadData();
}

void BoxBasePlane::OnVxEvent(TriggerLoadAsset pEvent) {
    // The message alone is not enough: the job must also have finished. The carousels' updatePage
    // does nothing before their job is done, so this is how they catch up.
    if (pEvent.name == assetsIDListen && jobDone(assetsIDListen)) startRoutine(delayUpdatePage(0.1f));
}

engine::Routine BoxBasePlane::delayUpdatePage(float seconds) {
    co_await engine::waitSeconds(seconds);
    updatePage();
}

void BoxBasePlane::pageTo(const std::string& id) {
    if (!_infos) return;
    const auto all = _infos->ToArray();
    // Sets the page number without moving anything; the caller has to follow with updatePage. An
    // unknown id leaves currentPage alone, and if an id occurs twice the later one wins.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] && all[i]->info && all[i]->info->itemID == id) currentPage = static_cast<int>(i);
}

void BoxBasePlane::onEnable() {
    Tools::VxEventManager::AddListener<UIMessEvent>(this);
    Tools::VxEventManager::AddListener<TriggerLoadAsset>(this);
}

void BoxBasePlane::onDisable() {
    BaseBox::onDisable();
    Tools::VxEventManager::RemoveListener<UIMessEvent>(this);
    Tools::VxEventManager::RemoveListener<TriggerLoadAsset>(this);
}

void BoxBasePlane::start() {
    if (selectOnStart)
        if (MainScene* menu = MainScene::InstanceRaw()) menu->addSelectedBoxPlane(this);
}

// ---- main planes ------------------------------------------------------------------------------------

bool BoxPlaneMain::sortPlane(const PlaneRecord& a, const PlaneRecord& b) {
    // Higher levels come first, and equal levels are ordered by ascending RankPlane. Planes with
    // level 3 rank 5, level 0 rank 2 and level 0 rank 1 end up as level 3, then rank 1, then rank
    // 2.
    if (a->CurrentLevel() != b->CurrentLevel()) return a->CurrentLevel() > b->CurrentLevel();
    const int ra = a->info ? a->info->RankPlane : 0, rb = b->info ? b->info->RankPlane : 0;
    return ra < rb;
}

void BoxPlaneMain::refreshData() {
    GameManager::Record* record = playerRecord();
    GameDatabase* database = GameDatabase::Instance();
    if (!record || !database) return;
    std::vector<PlaneRecord> planes;
    if (auto all = database->getAllItem(CategoryItem::PLANE))
        for (BaseItemGame* item : *all) {
            auto* info = dynamic_cast<PlaneInfo*>(item);
            if (!info) continue;
            PlaneRecord owned = record->getPlane(info->itemID);
            if (!owned) {
                // A plane missing from the player's record still gets a page. This new object goes
                // into the list alone, not into the record, and each refresh makes another;
                // loadModel compares records, so a load begun for an older one is ignored once the
                // page has moved on.
                owned = std::make_shared<PlaneInfoConfig>();
                owned->info = info;
                owned->ExtraInfo();
            }
            planes.push_back(owned);
        }
    // The stable sort keeps planes of equal level and rank in database order, so they do not swap
    // places between refreshes.
    std::stable_sort(planes.begin(), planes.end(), sortPlane);
    auto list = std::make_shared<List>();
    for (auto& p : planes) list->Add(p);
    // The same job name that updatePage asks jobDone about; the two strings must stay equal.
    idJob = "Main/MainScene/MainPlane";
    DataSource(list);
}

void BoxPlaneMain::DataSource(std::shared_ptr<List> value) {
    BoxBasePlane::DataSource(std::move(value));
    if (!_infos || _infos->Count() == 0) return;
    // Comes before the queued updatePage, which saves whatever plane is centred; without it the
    // player's choice could be replaced by the plane on the current page.
    if (GameManager::Record* record = playerRecord()) pageTo(record->selectedMainPlane);
    startRoutine(delayUpdatePage(0.1f));
}

void BoxPlaneMain::setDataItem(PlaneRecord pData, ItemPlaneMain* pItem) {
    BoxBasePlane::setDataItem(std::move(pData), pItem);
    // Keeps the order of the objects under the parent equal to the order of the list, which
    // sortPlane decided.
    pItem->transform().setSiblingIndex(pItem->Index());
}

void BoxPlaneMain::start() {
    refreshData();
    BoxBasePlane::start();
}

void BoxPlaneMain::onEnable() {
    BoxBasePlane::onEnable();
    // Levels may have changed while the carousel was off, so an existing list is rebuilt. Until
    // there is one, filling it is left to start.
    if (_infos && _infos->Count() > 0) refreshData();
}

void BoxPlaneMain::updatePage() {
    // Centring waits until the job has finished and pages exist. Calls that come too early are
    // dropped; the asset message or a queued update tries again.
    if (!jobDone("Main/MainScene/MainPlane") || items.empty()) return;
    BoxBasePlane::updatePage();
    const std::string id = centredId();
    if (id.empty()) return;
    // Saved whether or not this carousel is selected: the centred plane is the chosen one, even if
    // it is still locked.
    if (GameManager::Record* record = playerRecord()) record->SelectedMainPlane(id);
    if (GameManager* game = GameManager::InstanceRaw()) game->freePlaneChoose = id;
}

void BoxPlaneMain::executeItem(ItemPlaneMain& item) {
    BoxBasePlane::executeItem(item);
    if (MainScene* menu = MainScene::InstanceRaw()) menu->setDataMainPlane(item.Data());
}

// ---- support planes ---------------------------------------------------------------------------------

void BoxSpPlaneMain::refreshData() {
    GameManager::Record* record = playerRecord();
    if (!record) return;
    auto list = std::make_shared<List>();
    // Unlike the main carousel, this one lists just the support planes the player has at level 1
    // or more, so the list may be empty and DataSource then stops early.
    for (auto& sp : record->spPlanes)
        if (sp && sp->CurrentLevel() > 0) list->Add(sp);
    idJob = "Main/MainScene/SpPlane";
    DataSource(list);
}

void BoxSpPlaneMain::DataSource(std::shared_ptr<List> value) {
    BoxBasePlane::DataSource(std::move(value));
    if (!_infos || _infos->Count() == 0) return;
    if (GameManager::Record* record = playerRecord()) pageTo(record->selectedSupportPlane1);
    startRoutine(delayUpdatePage(0.25f));
}

void BoxSpPlaneMain::setDataItem(PlaneRecord pData, ItemPlaneMain* pItem) {
    BoxBasePlane::setDataItem(std::move(pData), pItem);
    pItem->transform().setSiblingIndex(pItem->Index());
    if (pItem->attachMentObject) pItem->attachMentObject->transform().setLocalScale({0.6f, 0.6f, 0.6f});
    auto& hook = clipHooks_[pItem];
    // A page can be filled repeatedly. Dropping its previous listener first leaves one per page,
    // so a finished load does not start several clip routines.
    pItem->onLoadModelDone.removeListener(hook);
    hook = pItem->onLoadModelDone.addListener([this] { delayClip(); });
}

void BoxSpPlaneMain::delayClip() {
    startRoutine(clipLater());
}

engine::Routine BoxSpPlaneMain::clipLater() {
    // The wait lets a model that has just arrived settle before refStencil is written to the
    // material edits found below the carousel, inactive ones included.
    co_await engine::waitSeconds(0.25f);
    for (auto* edit : getComponentsInChildren<RendererMaterialEdit>(true))
        edit->setEffectAmount(0, static_cast<float>(refStencil));
}

void BoxSpPlaneMain::start() {
    // The list is filled before the carousel joins the menu, because the menu takes in an
    // unregistered carousel only if it has planes.
    refreshData();
    BoxBasePlane::start();
    if (MainScene* menu = MainScene::InstanceRaw()) menu->addSelectedBoxPlane(this);
}

void BoxSpPlaneMain::onEnable() {
    BoxBasePlane::onEnable();
    if (_infos && _infos->Count() > 0) refreshData();
}

void BoxSpPlaneMain::updatePage() {
    if (!jobDone("Main/MainScene/SpPlane") || items.empty()) return;
    BoxBasePlane::updatePage();
    const std::string id = centredId();
    if (id.empty()) return;
    if (GameManager::Record* record = playerRecord()) record->SelectedSupportPlane1(id);
    if (GameManager* game = GameManager::InstanceRaw()) game->freeSpPlaneChoose = id;
    // Written again at every page change, also for pages that are switched off, so a page has the
    // value before it slides in.
    for (auto& item : items)
        if (item)
            if (auto* edit = item->getComponentInChildren<RendererMaterialEdit>(true))
                edit->setEffectAmount(0, static_cast<float>(refStencil));
}

// ---- unlock watcher ---------------------------------------------------------------------------------

void CheckUnlockPlane::check() {
    GameManager::Record* record = playerRecord();
    if (!record) return;
    // Loaded at the first check and kept; if that fails, the next check tries again.
    if (!shop) shop = Tools::LoadAssets::LoadShop("UpgradePlane");
    if (shop)
        for (ShopItemInfo& entry : shop->items) {
            PlaneInfo* plane = nullptr;
            for (auto& p : infos)
                if (p && entry.itemSell && p->itemID == entry.itemSell->itemID) {
                    plane = p.get();
                    break;
                }
            if (!plane) continue;
            // Set when the plane is still locked: missing from the record or at level 0. Planes
            // already owned say nothing about a possible unlock and are passed over.
            bool counted = false;
            if (plane->categoryItem == CategoryItem::PLANE) {
                auto owned = record->getPlane(plane->itemID);
                counted = !owned || owned->CurrentLevel() == 0;
            } else if (plane->categoryItem == CategoryItem::SP_PLANE) {
                // Support planes are matched by their PlaneInfo object, main planes by id.
                auto owned = std::find_if(record->spPlanes.begin(), record->spPlanes.end(),
                                          [&](const auto& sp) { return sp && sp->info.get() == plane; });
                counted = owned == record->spPlanes.end() || (*owned)->CurrentLevel() == 0;
            }
            if (!counted) continue;
            Price price = entry.getPrice(1);
            // The unlock item is the second of the first alternative; a shorter one cannot decide.
            if (price.size() < 2 || price[0].size() < 2 || !price[0][1].item) continue;
            const BaseItemGameInstanced& need = price[0][1];
            // Holding exactly the needed amount is enough: 50 of 50 passes, 49 does not. The first
            // plane that passes settles the answer, so onAbleUnlock fires at most once per check.
            if (record->getComonItem(need.item.get())->Quantity() >= need.Quantity()) {
                onAbleUnlock.invoke();
                return;
            }
        }
    // Reached when no locked plane passes, and also when the shop could not be loaded.
    onUnAbleUnlock.invoke();
}

void CheckUnlockPlane::OnVxEvent(GameDatabaseInventoryEvent) {
    check();
}

void CheckUnlockPlane::onEnable() {
    GameManager* game = GameManager::InstanceRaw();
    if (game && game->_databaseInstanced)
        check();
    else
        waiting = true;
    Tools::VxEventManager::AddListener<GameDatabaseInventoryEvent>(this);
}

void CheckUnlockPlane::onDisable() {
    // Cleared so that an old wait does not carry over; onEnable decides afresh whether one is
    // needed.
    waiting = false;
    Tools::VxEventManager::RemoveListener<GameDatabaseInventoryEvent>(this);
}

void CheckUnlockPlane::lateUpdate() {
    GameManager* game = GameManager::InstanceRaw();
    if (waiting && game && game->_databaseInstanced) check();
}

void registerPlaneCarouselTypes() {
    static bool done = [] {
        using engine::serial::define;
        const std::string S = "VexaEngine::Space::";
        define<ItemPlaneMain>(S + "ItemPlaneMain")
            .field("lockIcon", &ItemPlaneMain::lockIcon)
            .field("compareRender", &ItemPlaneMain::compareRender)
            .field("attachMentObject", &ItemPlaneMain::attachMentObject)
            .field("onLoadModelDone", &ItemPlaneMain::onLoadModelDone)
            .field("picture", &ItemPlaneMain::picture)
            .field("nameLabel", &ItemPlaneMain::nameLabel);
        // Adds the fields and methods both carousels share and returns the builder, so that the
        // support carousel can append refStencil. The quoted names are what the content reader
        // looks up, so they must stay as they are even if a member is renamed.
        auto base = [](auto builder) {
            return builder.field("attachMent", &BoxBasePlane::attachMent)
                .field("templateItem", &BoxBasePlane::templateItem)
                .field("loadAsync", &BoxBasePlane::loadAsync)
                .field("assetsIDListen", &BoxBasePlane::assetsIDListen)
                .field("selectOnStart", &BoxBasePlane::selectOnStart)
                .field("btnNext", &BoxBasePlane::btnNext)
                .field("btnPrevious", &BoxBasePlane::btnPrevious)
                .field("onSelected", &BoxBasePlane::onSelected)
                .field("onDeselected", &BoxBasePlane::onDeselected)
                .method("nextPage", &BoxBasePlane::nextPage)
                .method("previousPage", &BoxBasePlane::previousPage);
        };
        base(define<BoxPlaneMain>(S + "BoxPlaneMain"));
        base(define<BoxSpPlaneMain>(S + "BoxSpPlaneMain")).field("refStencil", &BoxSpPlaneMain::refStencil);
        define<CheckUnlockPlane>(S + "CheckUnlockPlane")
            .field("infos", &CheckUnlockPlane::infos)
            .field("onAbleUnlock", &CheckUnlockPlane::onAbleUnlock)
            .field("onUnAbleUnlock", &CheckUnlockPlane::onUnAbleUnlock);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
