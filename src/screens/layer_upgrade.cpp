/*
 * Runs the plane upgrade screen: a chooser that lists the player's plane records with a model for
 * each, and a screen that spends items to raise plane and skill levels. A chosen tab goes through
 * choosedPlane to setDataMainPlane, which sets selectedPlane, the shared record that the upgrade
 * methods change in place. Purchases check the held amounts before taking any, then save and
 * refresh the info box. While the menu loads, the chooser's progress reports drive preloadTabs
 * from one tab to the other.
 */
#include "screens/layer_upgrade.h"

#include <algorithm>

#include "app/game_manager.h"
#include "app/vexa_analytic_tool.h"
#include "core/asset_loader_manager.h"
#include "core/load_assets.h"
#include "core/scene_object_extensions.h"
#include "data/game_database.h"
#include "data/shop.h"
#include "engine/anim/animator.h"
#include "engine/prefs/prefs.h"
#include "engine/render/particle_system.h"
#include "engine/serial/codec.h"
#include "engine/util/random.h"
#include "presentation/render/render_order.h"
#include "screens/guide_layer.h"
#include "screens/hud_bars.h"
#include "screens/item_picker.h"
#include "screens/main_menu.h"
#include "screens/plane_carousel.h"
#include "screens/screen_layers.h"

namespace VexaEngine::Space {

namespace {
// Without a loader a job counts as finished, so the code then takes its paths for a loaded menu.
float percentJob(const std::string& id) {
    auto* loader = Tools::AssetLoaderManager::InstanceRaw();
    return loader ? loader->getPercentJob(id) : 1.0f;
}

bool mainLoaded() {
    return percentJob("Main") >= 1;
}

void report(const std::string& id, float percent) {
    auto* loader = Tools::AssetLoaderManager::InstanceRaw();
    if (loader && loader->getJob(id)) Tools::VxEventManager::TriggerAssetLoaded({id, percent});
}

GameManager::Record* playerRecord() {
    GameManager* game = GameManager::InstanceRaw();
    return game ? game->Database() : nullptr;
}

// Null for a null item, an empty catalogue name or a shop that does not load; the upgrade methods
// take null as not for sale.
ShopItemInfo* entryOf(const std::string& catalogue, const BaseItemGame* item) {
    if (!item || catalogue.empty()) return nullptr;
    ShopDatabase* shop = Tools::LoadAssets::LoadShop(catalogue);
    return shop ? shop->getInfoItem(item->itemID) : nullptr;
}

void closeDialog() {
    if (HUDLayer* hud = HUDLayer::InstanceRaw())
        if (hud->boxDialog) hud->boxDialog->close();
}

std::string categoryName(CategoryItem c) {
    return engine::serial::enumName(c);
}
}  // namespace

// ---- chooser -----------------------------------------------------------------------------------------

void ItemBtnChoosePlane::Data(PlaneRecord value) {
    _data = std::move(value);
    PlaneInfo* info = _data ? _data->info.get() : nullptr;
    if (!info) return;
    // Level 0 means not owned. The record exists all the same, because recordOf makes one for each
    // listed plane.
    const bool owned = _data->CurrentLevel() > 0;
    if (icon) {
        engine::Object* picture =
            owned || !info->iconShopDisable ? info->iconShop.get() : info->iconShopDisable.get();
        showItemSprite(*icon, picture);
        if (!icon->sprite2D) icon->sprite2D = spriteOrNone("Atlases/Planes#" + info->itemID);
        // Without a picture of its own for "not owned", the plane's picture shows dimmed.
        const bool dim = !owned && !info->iconShopDisable;
        icon->color = dim ? engine::Color{0.3f, 0.32f, 0.38f, 1} : engine::Color::white();
    }
    if (auto* check = getComponent<CheckUnlockPlane>()) {
        check->infos = {engine::Ref<PlaneInfo>(info)};
        check->check();
    }
    if (effectBox) effectBox->setBehaviorIndex(info->RankPlane);
    if (effectStroke) effectStroke->setBehaviorIndex(info->RankPlane);
}

// Higher levels come first, then lower ranks: level 5 rank 3, level 0 rank 2 and level 0 rank 1
// end as 5/3, 0/1, 0/2. Equal pairs give false both ways, as the stable sort requires. The records
// must not be null, but their info may be.
bool BoxChoosePlane::sortPlane(const PlaneRecord& a, const PlaneRecord& b) {
    if (a->CurrentLevel() != b->CurrentLevel()) return a->CurrentLevel() > b->CurrentLevel();
    const int ra = a->info ? a->info->RankPlane : 0, rb = b->info ? b->info->RankPlane : 0;
    return ra < rb;
}

namespace {
/// The player's record of the plane; a plane the list lacks gets a record at level 0 (saved with the next
/// save).
template <class T>
PlaneRecord recordOf(std::vector<std::shared_ptr<T>>& list, PlaneInfo* definition) {
    const int at = BoxChoosePlane::findIndex(list, definition);
    if (at >= 0) return list[static_cast<std::size_t>(at)];
    auto made = std::make_shared<T>();
    made->info = definition;
    made->ExtraInfo();
    // The player's list and the caller share this record, so a level raised through the chooser is
    // raised in the player's data.
    list.push_back(made);
    return made;
}
}  // namespace

// Tab 0 lists the main planes, any other value the support planes. The tab index is stored even
// when the record or database is missing, while the list then stays as it was.
void BoxChoosePlane::reloadIndex(int tab) {
    currentIndexTab = tab;
    GameManager::Record* record = playerRecord();
    GameDatabase* database = GameDatabase::Instance();
    if (!record || !database) return;
    auto definitions = database->getAllItem(tab == 0 ? CategoryItem::PLANE : CategoryItem::SP_PLANE);
    std::vector<PlaneRecord> records;
    if (definitions)
        for (BaseItemGame* item : *definitions) {
            auto* definition = dynamic_cast<PlaneInfo*>(item);
            if (!definition) continue;
            if (tab == 0)
                records.push_back(recordOf<PlaneInfoConfig>(record->planes, definition));
            else
                records.push_back(recordOf<SupportPlaneInfoConfig>(record->spPlanes, definition));
        }
    std::stable_sort(records.begin(), records.end(), sortPlane);
    auto list = std::make_shared<List>();
    for (auto& r : records) list->Add(r);
    DataSource(list);
}

// Clears the old tabs and layers, lets the base box fill the buttons, then builds the models: on
// completion of the fill while the menu loads, straight after the call otherwise. A null list
// changes nothing.
void BoxChoosePlane::DataSource(std::shared_ptr<List> value) {
    if (!value) return;
    if (group) {
        group->groupTab.clear();
        // Old layers are hidden, not destroyed: cacheModel still holds them for the next time
        // their plane is listed.
        for (auto& layer : group->groupLayer)
            if (layer) layer->setActive(false);
        group->groupLayer.clear();
    }
    // Listeners of an earlier fill go first, or one completion would build the models several
    // times.
    onCompleteAsync.removeListener(completeListener_);
    onLoadingAsync.removeListener(progressListener_);
    completeListener_ = progressListener_ = 0;
    const bool loading = !mainLoaded();
    const std::string job = currentIndexTab == 0 ? "Main/Upgrade/MainPlane" : "Main/Upgrade/SpPlane";
    if (loading) {
        // Both listeners are attached before the base box starts, so they hear this fill from its
        // beginning. The Ref is tested inside because the box may be gone by then.
        engine::Ref<BoxChoosePlane> self(this);
        completeListener_ = onCompleteAsync.addListener([self, job] {
            if (!self) return;
            report(job, 0.2f);
            self->buildModels();
        });
        // Filling the buttons is the first fifth of the job: fill progress 0.5 is reported as 0.1,
        // completion as 0.2.
        progressListener_ = onLoadingAsync.addListener([job](float p) { report(job, p * 0.2f); });
    }
    BaseBox::DataSource(std::move(value));
    // A fill that ran at once (an inactive box, an empty list) has no completion to wait for.
    if (!loading || !isFilling()) {
        if (loading) {
            onCompleteAsync.removeListener(completeListener_);
            completeListener_ = 0;
            report(job, 0.2f);
        }
        buildModels();
    }
}

// Pairs each record with its button, tab and model, then opens the page of the plane in use. One
// index serves as page, tab and layer, which relies on each record having a definition and a
// button with a tab; a skipped record would shift the later ones.
void BoxChoosePlane::buildModels() {
    if (!_infos) return;
    // The handler is named by text; registerUpgradeTypes lists the same name, so a rename has to
    // cover both.
    if (group) engine::EventDelegate::add(group->onChooseIndex, *this, "choosedPlane", {0});
    for (const PlaneRecord& record : _infos->ToArray()) {
        auto found = Item.find(record);
        ItemBtnChoosePlane* item = found == Item.end() ? nullptr : found->second.get();
        if (!item || !record->info) continue;
        if (group)
            if (auto* tab = item->getComponent<VexaTabUi>()) group->groupTab.emplace_back(tab);
        PlaneInfo& definition = *record->info;
        // This is a reference into the map, so assigning holder below fills the cache. A plane's
        // model is made once and reused on later reloads, unless its object has gone.
        engine::Ref<engine::SceneObject>& holder = cacheModel[definition.itemID];
        if (!holder) {
            engine::Transform* parent = attachMentModel ? &attachMentModel->transform() : &transform();
            engine::SceneObject& made = engine::SceneObject::create("Model" + definition.itemID, *parent);
            made.transform().setLocalPosition({0, 0, 0});
            made.transform().setLocalScale({1, 1, 1});
            if (!definition.modelRef.runtimeKey.empty()) {
                loadModel(definition, made);
            } else if (definition.model) {
                engine::instantiate(*definition.model, &made.transform());
            } else {
                // A plane without a menu model shows its picture in the model's place.
                auto& picture = made.addComponent<engine::UI2DSprite>();
                picture.sprite2D = spriteOrNone("Atlases/Planes#" + definition.itemID);
                if (picture.sprite2D) {
                    // Pictures come at their atlas size; the plane fills most of the stage whatever that is.
                    picture.makePixelPerfect();
                    // The room is 70% of compareRender's width, or 300 without it. At width 1000
                    // it is 700, and a 200 by 100 picture becomes 700 by 350. Multiplying before
                    // dividing keeps the integer result close.
                    const int room = compareRender ? compareRender->width() * 7 / 10 : 300;
                    const int side = std::max(picture.width(), picture.height());
                    if (side > 0)
                        picture.setDimensions(picture.width() * room / side, picture.height() * room / side);
                }
                picture.setDepth(compareRender ? compareRender->depth() + 1 : 5);
            }
            holder = &made;
            ++modelsBuilt;
        }
        // Done for cached models too. A model still loading is not in its holder yet, so loadModel
        // repeats both steps when it arrives.
        if (attachMentModel)
            Tools::SceneObjectExtensions::SetLayerRecursively(*holder, attachMentModel->layer());
        if (auto* order = holder->getComponentInChildren<RenderQueueModifier>(true))
            order->setTarget(compareRender.get());
        holder->setActive(false);
        if (group) group->groupLayer.emplace_back(holder.get());
    }
    if (group) group->reloadTabs();
    // If no entry matches the selected id, currentPage keeps its earlier value and clampButtons
    // brings it into range.
    if (GameManager::Record* record = playerRecord()) {
        const std::string& selected =
            currentIndexTab == 0 ? record->selectedMainPlane : record->selectedSupportPlane1;
        const auto list = _infos->ToArray();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]->info && list[i]->info->itemID == selected) currentPage = static_cast<int>(i);
    }
    updatePage();
    // Sent last, when the main tab is built: LayerUpgrade sets initDone on it, which lets
    // preloadTabs move on to tab 1.
    if (currentIndexTab == 0 && !mainLoaded()) report("Main/Upgrade/Init", 1);
}

// Returns at once with the holder still empty; the callback puts the model in. loadingModel keeps
// just the latest request, so update reports the progress of the plane started last.
void BoxChoosePlane::loadModel(const PlaneInfo& definition, engine::SceneObject& holder) {
    loadingModel = Tools::LoadAssets::loadAssetAsync<engine::SceneObject>(definition.modelRef);
    // Several planes load at once: each model goes to the holder it was started for, unless that holder
    // went with its scene meanwhile.
    engine::Ref<engine::SceneObject> into(&holder);
    engine::Ref<BoxChoosePlane> self(this);
    loadingModel->completed.push_back([into, self](engine::ResourceRequest& done) {
        engine::SceneObject* target = into.get();
        auto* model = done.assetAs<engine::SceneObject>();
        if (!target || !model) return;  // nothing loaded: the holder stays empty
        engine::instantiate(*model, &target->transform());
        BoxChoosePlane* box = self.get();
        // The box may be gone while the holder remains; the layer then stays as it is and the
        // render order gets no target.
        if (box && box->attachMentModel)
            Tools::SceneObjectExtensions::SetLayerRecursively(*target, box->attachMentModel->layer());
        if (auto* order = target->getComponentInChildren<RenderQueueModifier>(true))
            order->setTarget(box ? box->compareRender.get() : nullptr);
    });
}

void BoxChoosePlane::update() {
    if (!loadingModel) return;
    report(currentIndexTab == 1 ? "Main/Upgrade/SpPlane/Model" : "Main/Upgrade/MainPlane/Model",
           loadingModel->progress);
}

// Enables both buttons, then disables the one at an end. With 5 planes, page 7 becomes 4 and only
// "next" goes off. The order of the tests matters for an empty list: the first sets the page to
// -1, the second back to 0, and both buttons are off.
void BoxChoosePlane::clampButtons() {
    if (btnNext) btnNext->setIsEnabled(true);
    if (btnPrevious) btnPrevious->setIsEnabled(true);
    const int count = _infos ? _infos->Count() : 0;
    if (currentPage >= count - 1) {
        currentPage = count - 1;
        if (btnNext) btnNext->setIsEnabled(false);
    }
    if (currentPage <= 0) {
        currentPage = 0;
        if (btnPrevious) btnPrevious->setIsEnabled(false);
    }
    for (auto* b : {btnNext.get(), btnPrevious.get()})
        if (b && b->widget()) b->widget()->setAlpha(b->isEnabled() ? 1.0f : 0.35f);
}

// May step past the end: updatePage clamps the page before the group sees it.
void BoxChoosePlane::nextPage() {
    ++currentPage;
    updatePage();
}

void BoxChoosePlane::previousPage() {
    --currentPage;
    updatePage();
}

void BoxChoosePlane::updatePage() {
    clampButtons();
    if (group) group->changeTab(currentPage);
}

// The group's onChooseIndex leads here, so the page may have changed without the arrows;
// currentPage and the buttons are brought in line again. Without a record on the tab, the screen
// keeps its former plane.
void BoxChoosePlane::choosedPlane(int index) {
    if (!group || index < 0 || index >= static_cast<int>(group->groupLayer.size())) return;
    currentPage = index;
    clampButtons();
    PlaneRecord plane;
    if (index < static_cast<int>(group->groupTab.size()))
        if (VexaTabUi* tab = group->groupTab[static_cast<std::size_t>(index)].get())
            if (auto* item = tab->getComponent<ItemBtnChoosePlane>()) plane = item->Data();
    if (plane)
        if (LayerUpgrade* screen = LayerUpgrade::InstanceRaw()) screen->setDataMainPlane(plane);
    if (engine::SceneObject* layer = group->groupLayer[static_cast<std::size_t>(index)].get())
        if (auto* animator = layer->getComponentInChildren<engine::Animator>(true))
            animator->setTrigger("Preview");
}

// ---- upgrade screen -----------------------------------------------------------------------------------

void LayerUpgrade::playEffect(const engine::Ref<engine::SceneObject>& effect) {
    if (!effect) return;
    effect->setActive(true);
    if (auto* particles = effect->getComponentInChildren<engine::ParticleSystem>(true)) particles->play();
    // Effects are one-shot: a shown one goes again after a while, or it would stay on the screen.
    engine::Ref<engine::SceneObject> held = effect;
    startRoutine(delayAction(EffectSeconds, [held] {
        if (held) held->setActive(false);
    }));
}

void LayerUpgrade::awake() {
    Tools::Singleton<LayerUpgrade>::awake();
    if (boxInfo && boxInfo->boxSkill) {
        engine::Ref<LayerUpgrade> self(this);
        boxInfo->boxSkill->onChoose.addListener([self](SkillRow row) {
            if (self) self->chooseSkill(std::move(row));
        });
    }
    startRoutine(preloadTabs());
}

// Events arrive only while the screen is enabled, so progress reported while it is off does not
// reach initDone or initSpDone. Each listener added here needs its removal in onDisable.
void LayerUpgrade::onEnable() {
    Tools::VxEventManager::AddListener<UIMessEvent>(this);
    Tools::VxEventManager::AddListener<TriggerLoadAsset>(this);
}

void LayerUpgrade::onDisable() {
    Tools::VxEventManager::RemoveListener<UIMessEvent>(this);
    Tools::VxEventManager::RemoveListener<TriggerLoadAsset>(this);
}

void LayerUpgrade::changeTab(int tab) {
    if (auto* tabs = getComponent<VexaGroupTabUi>())
        tabs->changeTab(tab);
    else if (boxplanes)
        boxplanes->reloadIndex(tab);
}

// Builds the support tab during loading and then returns to the main one. It polls once a frame,
// first for the report that the main tab was built, then for the support job to reach 1. Both
// flags are set in OnVxEvent, so the screen has to be enabled while those reports come in.
engine::Routine LayerUpgrade::preloadTabs() {
    while (!initDone) co_await engine::endOfFrame();
    changeTab(1);
    while (!initSpDone) co_await engine::endOfFrame();
    co_await engine::endOfFrame();
    changeTab(0);
    // Built while the menu loaded; the screen shows when the menu asks for it.
    if (MainScene* menu = MainScene::InstanceRaw())
        if (menu->stateGames.empty() || menu->stateGames.back() != "Upgrade") sceneObject().setActive(false);
}

void LayerUpgrade::OnVxEvent(UIMessEvent pEvent) {
    if (pEvent.Event == "ChangeTabSp") changeTab(1);
}

// Only Init is read from the event itself. The other two jobs are looked up in the loader, so an
// event for an unrelated id can set initSpDone too.
void LayerUpgrade::OnVxEvent(TriggerLoadAsset pEvent) {
    if (pEvent.name == "Main/Upgrade/Init" && pEvent.percent >= 1) initDone = true;
    if (percentJob("Main/Upgrade/SpPlane") >= 1) initSpDone = true;
    if (percentJob("Main/Upgrade/MainPlane") >= 1 && transform().childCount() > 0)
        transform().child(0)->sceneObject().setActive(false);
}

// Handles both kinds of plane in spite of its name. The id goes into the game manager as a mere
// candidate; the plane in use changes in selectMainPlane.
void LayerUpgrade::setDataMainPlane(PlaneRecord p) {
    if (!p || !p->info) return;
    selectedPlane = p;
    // The shop entry's limit replaces the record's; upgradePlaneWay later reads it from there.
    if (ShopItemInfo* entry = entryOf(targetShop, p->info.get())) p->limitUpgrade = entry->limitUpgrade;
    if (boxInfo) boxInfo->Data(p);
    GameManager* game = GameManager::InstanceRaw();
    GameManager::Record* record = playerRecord();
    const std::string& id = p->info->itemID;
    if (p->info->categoryItem == CategoryItem::SP_PLANE) {
        if (game) game->freeSpPlaneChoose = id;
        // With no player record the button stays enabled, but selectMainPlane then does nothing.
        enableSelect(!record || id != record->selectedSupportPlane1);
    } else {
        if (game) game->freePlaneChoose = id;
        enableSelect(!record || id != record->selectedMainPlane);
    }
}

void LayerUpgrade::enableSelect(bool on) {
    if (!btnSelect) return;
    btnSelect->setIsEnabled(on);
    // The plane already flown cannot be chosen again: its button shows dimmed.
    if (engine::UIWidget* w = btnSelect->widget()) w->setAlpha(on ? 1.0f : 0.4f);
}

// Puts the candidate noted by setDataMainPlane into use. A support plane fills both support slots
// with the same id.
void LayerUpgrade::selectMainPlane() {
    GameManager* game = GameManager::InstanceRaw();
    GameManager::Record* record = playerRecord();
    if (!game || !record || !selectedPlane || !selectedPlane->info) return;
    if (selectedPlane->info->categoryItem == CategoryItem::SP_PLANE) {
        record->SelectedSupportPlane1(game->freeSpPlaneChoose);
        record->SelectedSupportPlane2(game->freeSpPlaneChoose);
    } else {
        record->SelectedMainPlane(game->freePlaneChoose);
    }
    enableSelect(false);
}

// Rate 20 succeeds for rolls 0 to 19; with crystal it counts as 30, so for 0 to 29. The float
// keeps halves: rate 15 becomes 22.5, and a roll of 22 still succeeds. Rate 0 fails for every roll
// from 0 up.
bool LayerUpgrade::isCritical(int rate, int roll, bool crystal) {
    if (crystal) return static_cast<float>(rate) * 1.5f > static_cast<float>(roll);
    return roll < rate;
}

// Adds the level to the list of each current ability, without duplicates: {2, 5} stays the same
// for level 5 and becomes {2, 5, 7} for 7. The list is copied out, extended and stored as a new
// array.
void LayerUpgrade::recordCritical(PlaneInfoConfig& plane, int level) {
    if (!plane.info) return;
    for (const AbilityConfig& ability : plane.info->currentAbility) {
        const std::string id = ability.abilityId();
        std::vector<int> levels;
        if (auto held = plane.upgradeExtraAbility.find(id); held != plane.upgradeExtraAbility.end())
            levels.assign(held->second.begin(), held->second.end());
        if (std::find(levels.begin(), levels.end(), level) == levels.end()) levels.push_back(level);
        plane.upgradeExtraAbility[id] = engine::Array<int>(std::move(levels));
    }
}

// Callers return right after this, so nothing is spent. planeForm tells a plane upgrade from a
// skill upgrade: missing CRAFT items lead to the lucky box only for planes, otherwise to the shop.
void LayerUpgrade::notEnough(BaseItemGame* item, bool planeForm) {
    HUDLayer* hud = HUDLayer::InstanceRaw();
    if (!hud || !item) return;
    const CategoryItem category = item->categoryItem;
    hud->showDialogNotEnoughMoney(
        item->displayNameItem.Value(),
        [category, planeForm] {
            // Plane pieces come from lucky boxes; everything else from the shop's tab of its kind.
            if (planeForm && category == CategoryItem::CRAFT) {
                if (TopLayer* top = TopLayer::InstanceRaw())
                    if (top->boxLucky) top->boxLucky->show();
            } else if (ShopManager* shop = ShopManager::Instance()) {
                shop->showBoxShop(categoryName(category));
            }
            closeDialog();
        },
        nullptr, true);
}

// Buys one level with price alternative `way`, counted from 0; 1 also raises the critical chance.
// The steps run in a fixed order: limit, price, amounts held, payment, critical roll, new level,
// save.
void LayerUpgrade::upgradePlaneWay(int way) {
    GameManager* game = GameManager::InstanceRaw();
    GameManager::Record* record = playerRecord();
    if (!game || !record || !selectedPlane || !selectedPlane->info) return;
    PlaneInfoConfig& plane = *selectedPlane;
    const int level = plane.CurrentLevel();
    // The buttons hide at the limit, but a tap can land in the frame before they do.
    const int limit = plane.limitUpgrade > 0 ? plane.LimitUpgrade() : plane.info->limitUpgrade;
    // The limit is the record's when that is above 0, else the definition's. Level 10 with limit
    // 10 stops here.
    if (level >= limit) return;
    ShopItemInfo* entry = entryOf(targetShop, plane.info.get());
    if (!entry) return;
    // Plane prices go by the level to be reached: a plane at 4 asks for getPrice(5).
    const Price price = entry->getPrice(level + 1);
    if (static_cast<int>(price.size()) <= way || price[static_cast<std::size_t>(way)].empty()) return;
    const std::vector<BaseItemGameInstanced>& parts = price[static_cast<std::size_t>(way)];
    const BaseItemGameInstanced& c1 = parts[0];
    auto h1 = record->getComonItem(c1.item.get());
    if (h1->Quantity() < c1.quantity) return notEnough(c1.item.get(), true);
    if (parts.size() == 2) {
        const BaseItemGameInstanced& c2 = parts[1];
        auto h2 = record->getComonItem(c2.item.get());
        if (h2->Quantity() < c2.quantity) return notEnough(c2.item.get(), true);
        // Taken only after both amounts have been checked, so a shortage of either leaves both
        // alone.
        h2->Quantity(h2->Quantity() - c2.quantity);
    }
    h1->Quantity(h1->Quantity() - c1.quantity);

    PlaneInfo* definition = plane.Info();
    const int rate = static_cast<int>(definition->upgradeRateCriticalConfig);
    if (isCritical(rate, engine::Random::range(0, 100), way == 1)) {
        playEffect(effectBaokich);
        if (textBaokick) {
            // Switched off first, so that playEffect really activates it again even if the last
            // critical's text is still showing.
            textBaokick->setActive(false);
            playEffect(textBaokick);
        }
        // The level recorded is the one before the upgrade: going from 4 to 5 records 4.
        recordCritical(plane, level);
    }
    // The delay lets the rest of this method run first, because guideAfterUpgrade reads the raised
    // level.
    if (way == 0) startRoutine(delayAction(0.02f, [this] { guideAfterUpgrade(); }));
    if (auto daily = record->getCollectionInfo(true)) {
        // Compares the exact class: one derived from SupportPlaneInfoConfig would count as a main
        // plane.
        if (typeid(plane) == typeid(SupportPlaneInfoConfig))
            ++daily->upgradeSpCount;
        else
            ++daily->upgradeMainCount;
    }
    if (auto* sounds = Audio::SoundManager::InstanceRaw()) sounds->PlaySound(sfxUpgradePlane.groupName);
    // Payment, new level and ExtraInfo all come before SaveGame, so one save covers the whole
    // purchase.
    plane.CurrentLevel(level + 1);
    Tools::VexaAnalyticTool::LogEvent("UpgradePlane",
                                      {"Name", definition->itemID, "Level", std::to_string(level + 1), "Type",
                                       way == 0 ? "Normal" : "Crystal"});
    plane.ExtraInfo();
    playEffect(effectUpgrade);
    game->SaveGame();
    if (boxplanes) boxplanes->reloadData();
    // The box gets back the record it already holds, to show it with the new level.
    if (boxInfo) boxInfo->Data(boxInfo->Data());
    if (boxInfo && boxInfo->levelPlane && boxInfo->levelPlane->transform().childCount() > 0) {
        engine::SceneObject& anim = boxInfo->levelPlane->transform().child(0)->sceneObject();
        anim.setActive(false);
        anim.setActive(true);
    }
}

int LayerUpgrade::liveSkillLevel(const std::string& id) const {
    if (!selectedPlane) return 0;
    auto held = selectedPlane->upgradeSkill.find(id);
    return held == selectedPlane->upgradeSkill.end() ? 0 : held->second;
}

// The common gate of both skill upgrades: gives the price of the next step, or nothing if no skill
// is chosen, it is locked or at its limit. id and level may be filled even when nothing is
// returned, so callers test the result first. A returned price also means that the record and
// selectedPlane exist, which callers rely on.
std::optional<Price> LayerUpgrade::skillPrice(std::string& id, int& level) {
    if (!playerRecord() || !selectedPlane || !choosedSkill || !choosedSkill->info) return std::nullopt;
    SkillInfoInstance& slot = *choosedSkill->info;
    SkillInfo* skill = slot.Info();
    if (!skill) return std::nullopt;
    id = skill->itemID;
    // The level is read from the record, not the row: a row chosen before the last upgrade is stale.
    level = liveSkillLevel(id);
    // The test against 0 keeps skills locked on a plane not owned, even where requireLevelUnlock
    // is 0.
    const bool unlocked =
        selectedPlane->CurrentLevel() > 0 && selectedPlane->CurrentLevel() >= slot.requireLevelUnlock;
    if (!unlocked || level >= slot.LimitUpgrade()) return std::nullopt;
    ShopItemInfo* entry = entryOf(targetShopUpgradeSkill, skill);
    if (!entry) return std::nullopt;
    // Skill prices go by the level held, unlike plane prices: raising 3 to 4 asks for getPrice(3).
    return entry->getPrice(level);
}

void LayerUpgrade::upgradeSkill() {
    std::string id;
    int level = 0;
    const std::optional<Price> price = skillPrice(id, level);
    if (!price || price->empty() || (*price)[0].empty()) return;
    GameManager::Record* record = playerRecord();
    const BaseItemGameInstanced& c = (*price)[0][0];
    auto h = record->getComonItem(c.item.get());
    if (h->Quantity() < c.quantity) return notEnough(c.item.get(), false);
    if (auto* sounds = Audio::SoundManager::InstanceRaw()) sounds->PlaySound(sfxUpgradeSkill.groupName);
    h->Quantity(h->Quantity() - c.quantity);
    skillUpgraded(id, level + 1, "Gold");
}

// Pays with the second alternative. Its second part can be a condition instead of a cost: with
// parts of 50 and 3, the latter marked isRequire, the player must hold both amounts but loses only
// the 50.
void LayerUpgrade::upgradeSkill1() {
    std::string id;
    int level = 0;
    const std::optional<Price> price = skillPrice(id, level);
    if (!price || price->size() < 2 || (*price)[1].empty()) return;
    GameManager::Record* record = playerRecord();
    const std::vector<BaseItemGameInstanced>& parts = (*price)[1];
    const BaseItemGameInstanced& c1 = parts[0];
    auto h1 = record->getComonItem(c1.item.get());
    if (h1->Quantity() < c1.quantity) return notEnough(c1.item.get(), false);
    if (parts.size() > 1) {
        const BaseItemGameInstanced& c2 = parts[1];
        auto h2 = record->getComonItem(c2.item.get());
        if (h2->Quantity() < c2.quantity) {
            // An item that MainShop lists gets the dialog leading to the shop; one it lacks gets
            // the dialog without that way out.
            ShopDatabase* main = Tools::LoadAssets::LoadShop("MainShop");
            if (main && c2.item && main->getInfoItem(c2.item->itemID)) return notEnough(c2.item.get(), false);
            if (HUDLayer* hud = HUDLayer::InstanceRaw())
                hud->showDialogNotEnoughCantBuy(c2.item ? c2.item->displayNameItem.Value() : std::string(),
                                                nullptr, nullptr, true);
            return;
        }
        if (!c2.isRequire) h2->Quantity(h2->Quantity() - c2.quantity);
    }
    if (auto* sounds = Audio::SoundManager::InstanceRaw()) sounds->PlaySound(sfxUpgradeSkill.groupName);
    h1->Quantity(h1->Quantity() - c1.quantity);
    skillUpgraded(id, level + 1, "Crystal");
}

// The last step of both skill upgrades, called after payment so that the save holds cost and level
// together. It uses selectedPlane untested, relying on skillPrice.
void LayerUpgrade::skillUpgraded(const std::string& id, int level, const char* type) {
    selectedPlane->upgradeSkill[id] = level;
    Tools::VexaAnalyticTool::LogEvent("UpgradeSkill",
                                      {"Name", id, "Level", std::to_string(level), "Type", type});
    if (GameManager* game = GameManager::InstanceRaw()) game->SaveGame();
    if (boxInfo) boxInfo->Data(boxInfo->Data());
}

// The action is taken by value, so it lives in the coroutine through the wait; a reference to the
// caller's temporary would dangle.
engine::Routine LayerUpgrade::delayAction(float seconds, std::function<void()> action) {
    co_await engine::waitSeconds(seconds);
    if (action) action();
}

namespace {
void raiseGuide(const std::string& trigger) {
    Tools::VxEventManager::TriggerEvent(GuideEvent{trigger, nullptr, true});
}

bool bigLaserUnset(const PlaneInfoConfig& plane) {
    auto held = plane.upgradeSkill.find("BigLaser");
    return held == plane.upgradeSkill.end() || held->second == 0;
}
}  // namespace

// The tests sit inside the delayed action, so they judge the plane selected 0.1 seconds later, not
// the one at the call.
void LayerUpgrade::checkGuide() {
    if (!mainLoaded()) return;
    startRoutine(delayAction(0.1f, [this] {
        if (!selectedPlane || !selectedPlane->info || selectedPlane->info->itemID != "MainPlane1") return;
        const int first = engine::Prefs::getInt("FirstPressUpgrade", 0);
        // A stored 0 at level 1 stores 2 and raises FirstUpgrade1. At level 3, or with a stored
        // value above 9, the skill guide comes instead, provided BigLaser is still at 0.
        if (first <= 9 && selectedPlane->CurrentLevel() <= 2) {
            engine::Prefs::setInt("FirstPressUpgrade", 2);
            raiseGuide("FirstUpgrade1");
        } else if (bigLaserUnset(*selectedPlane)) {
            raiseGuide("FirstUpgradeSkill");
        }
    }));
}

// Runs with the raised level: going from 1 to 2 raises FirstUpgrade2, while going from 2 to 3
// falls through to the skill guide. Unlike checkGuide, it leaves the stored value alone.
void LayerUpgrade::guideAfterUpgrade() {
    if (!selectedPlane || !selectedPlane->info || selectedPlane->info->itemID != "MainPlane1") return;
    const int first = engine::Prefs::getInt("FirstPressUpgrade", 0);
    if (first <= 9 && selectedPlane->CurrentLevel() <= 2)
        raiseGuide("FirstUpgrade" + std::to_string(selectedPlane->CurrentLevel()));
    else if (bigLaserUnset(*selectedPlane))
        raiseGuide("FirstUpgradeSkill");
}

// Ties text names to members, once per run. A name changed here no longer matches content written
// with the old one.
void registerUpgradeTypes() {
    static bool done = [] {
        using engine::serial::define;
        const std::string S = "VexaEngine::Space::";
        define<ItemBtnChoosePlane>(S + "ItemBtnChoosePlane")
            .field("icon", &ItemBtnChoosePlane::icon)
            .field("effectBox", &ItemBtnChoosePlane::effectBox)
            .field("effectStroke", &ItemBtnChoosePlane::effectStroke);
        define<BoxChoosePlane>(S + "BoxChoosePlane")
            .field("attachMent", &BoxChoosePlane::attachMent)
            .field("templateItem", &BoxChoosePlane::templateItem)
            .field("loadAsync", &BoxChoosePlane::loadAsync)
            .field("group", &BoxChoosePlane::group)
            .field("attachMentModel", &BoxChoosePlane::attachMentModel)
            .field("compareRender", &BoxChoosePlane::compareRender)
            .field("btnNext", &BoxChoosePlane::btnNext)
            .field("btnPrevious", &BoxChoosePlane::btnPrevious)
            .method("reloadIndex", &BoxChoosePlane::reloadIndex)
            .method("nextPage", &BoxChoosePlane::nextPage)
            .method("previousPage", &BoxChoosePlane::previousPage)
            .method("choosedPlane", &BoxChoosePlane::choosedPlane);
        define<LayerUpgrade>(S + "LayerUpgrade")
            .field("targetShop", &LayerUpgrade::targetShop)
            .field("targetShopUpgradeSkill", &LayerUpgrade::targetShopUpgradeSkill)
            .field("boxInfo", &LayerUpgrade::boxInfo)
            .field("boxplanes", &LayerUpgrade::boxplanes)
            .field("effectUpgrade", &LayerUpgrade::effectUpgrade)
            .field("effectBaokich", &LayerUpgrade::effectBaokich)
            .field("textBaokick", &LayerUpgrade::textBaokick)
            .field("btnSelect", &LayerUpgrade::btnSelect)
            .method("selectMainPlane", &LayerUpgrade::selectMainPlane)
            .method("upgradePlane", &LayerUpgrade::upgradePlane)
            .method("upgradePlane1", &LayerUpgrade::upgradePlane1)
            .method("upgradeSkill", &LayerUpgrade::upgradeSkill)
            .method("upgradeSkill1", &LayerUpgrade::upgradeSkill1)
            .method("checkGuide", &LayerUpgrade::checkGuide);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
