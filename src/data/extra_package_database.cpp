/*
 * Runs the timed offers from start-up to claim. Start-up lists offers that the player's record
 * shows as running or waiting to be claimed, and asks a condition graph about those with no saved
 * state. Listed offers get buttons on the registered layers, and the tick counts them down and
 * expires them. Completing an offer marks it as waiting, and executing it then gives the items and
 * removes it. The record holds the lasting state, while packageRegister, waitLayer and
 * registerLayer hold what is on show in this run and must change together.
 */
#include "data/extra_package_database.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/game_manager.h"
#include "core/event_manager.h"
#include "core/time_extension.h"
#include "engine/graph/blackboard.h"
#include "engine/graph/graph.h"
#include "engine/graph/registry.h"
#include "engine/graph/values.h"
#include "engine/object/scene.h"
#include "engine/serial/codec.h"
#include "engine/ui/button.h"
#include "engine/util/date_time.h"
#include "engine/util/errors.h"
#include "engine/util/log.h"
#include "presentation/ui/layer_model_box_extra_package.h"
#include "screens/layer_extra_package.h"
#include "screens/screen_layers.h"

namespace VexaEngine::Space {

namespace {

// Fetched again for each operation and not kept. The result is null when there is no manager or it
// has no record.
GameDataBaseInstance* currentRecord() {
    GameManager* manager = GameManager::Instance();
    return manager ? manager->Database() : nullptr;
}

void saveRecord() {
    if (GameManager* manager = GameManager::Instance()) manager->SaveGame();
}

/// The saved state of the offer, or null.
PackageInfo* stateOf(GameDataBaseInstance* record, const std::string& id) {
    if (!record) return nullptr;
    auto found = record->packageInfo.find(id);
    return found == record->packageInfo.end() ? nullptr : &found->second;
}

double unixNow() {
    return TimeExtension::ToUnixTime(engine::DateTime::now());
}

/// A count of seconds cut to a whole number, kept inside the range of an int.
int wholeSeconds(double seconds) {
    // NaN has to be caught first, since clamp would pass it through and converting it to int is
    // undefined.
    if (std::isnan(seconds)) return 0;
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // Clamped before the cast for the same reason. The cast cuts toward zero: 59.9 becomes 59 and
    // -0.5 becomes 0.
    return static_cast<int>(std::clamp(seconds, lo, hi));
}

bool names(const ComboPackage& offer, const std::string& layerID) {
    return std::any_of(offer.layers.begin(), offer.layers.end(),
                       [&](const LayerAssignBtnIcon& l) { return l.layerID == layerID; });
}

template <class T>
bool holds(const std::vector<engine::Ref<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(), [&](const engine::Ref<T>& r) { return r.get() == item; });
}

/// A layer takes buttons while it lives in a loaded scene, not while its scene is being torn down.
bool canTakeButtons(const LayerExtraPackage* layer) {
    if (engine::isAbsent(layer) || layer->destroyPending()) return false;
    const engine::Scene* scene = layer->sceneObject().scene();
    return scene && scene->isLoaded() && !layer->sceneObject().destroyPending();
}

/// The live child of `parent` named `name`, or null.
engine::SceneObject* childNamed(engine::Transform& parent, const std::string& name) {
    for (std::size_t i = 0; i < parent.childCount(); ++i) {
        engine::SceneObject& child = parent.child(i)->sceneObject();
        // Skipping children with a pending destroy lets removePackage loop until no banner is
        // found. Without it, the loop could keep finding the banner it had just destroyed.
        if (child.alive() && !child.destroyPending() && child.name() == name) return &child;
    }
    return nullptr;
}

void setLayerDeep(engine::SceneObject& object, int layer) {
    object.setLayer(layer);
    for (auto& child : object.children()) setLayerDeep(*child, layer);
}

/// Makes the offer the object's blackboard variable "info" (a blackboard is added when it has none).
void setInfo(engine::SceneObject& object, ComboPackage& offer) {
    auto* board = object.getComponent<engine::graph::Blackboard>();
    if (!board) board = &object.addComponent<engine::graph::Blackboard>();
    board->setOrAdd("info", engine::Ref<ComboPackage>(&offer));
}

}  // namespace

// ---- start-up and the tick -------------------------------------------------------------------------------

engine::Routine ExtraPackageDatabase::initPackages() {
    // Set before the record is looked up, so it becomes true even when no offer can be listed.
    isInit = true;
    if (GameDataBaseInstance* record = currentRecord()) {
        for (const engine::Ref<ComboPackage>& ref : combos) {
            ComboPackage* combo = ref.get();
            if (!combo) continue;
            auto state = record->packageInfo.find(combo->itemID);
            if (state != record->packageInfo.end()) {
                // Claimed and expired offers are over: their condition is not asked again.
                if (state->second.status == StatusPackage::START ||
                    state->second.status == StatusPackage::WAIT_CLAIM)
                    loadInfoFromCombo(combo);
                continue;
            }
            engine::SceneObject* authored = combo->conditionAnchorObject.get();
            if (!authored) {
                engine::Log::error("ExtraPackageDatabase: the offer '" + combo->itemID +
                                   "' has no condition object");
                continue;
            }
            // An offer with no saved state gets its own copy of the condition object. A "no"
            // stores nothing, so the offer is asked about again at the next start-up.
            engine::SceneObject& condition = engine::instantiate(*authored);
            auto* board = condition.getComponent<engine::graph::Blackboard>();
            if (!board) board = &condition.addComponent<engine::graph::Blackboard>();

            // One answer counts; a graph that answers again changes nothing.
            auto answered = std::make_shared<bool>(false);
            // The graph may answer in a later frame, after this routine has ended. The callback
            // therefore holds references it can test instead of raw pointers.
            engine::Ref<ExtraPackageDatabase> self(this);
            engine::Ref<ComboPackage> offer(combo);
            engine::Ref<engine::SceneObject> asked(&condition);
            EventResultShowPackage ask;
            ask.result = [answered, self, offer, asked](bool show) {
                if (*answered) return;
                *answered = true;
                if (show && self && offer) {
                    if (GameDataBaseInstance* data = currentRecord()) {
                        // try_emplace keeps a state that appeared while the graph was deciding.
                        // Only a newly made entry starts its clock now.
                        auto [entry, made] = data->packageInfo.try_emplace(offer->itemID);
                        if (made) entry->second = PackageInfo{StatusPackage::START, unixNow(), 0, 0};
                        if (entry->second.status == StatusPackage::START ||
                            entry->second.status == StatusPackage::WAIT_CLAIM)
                            self->loadInfoFromCombo(offer.get());
                    } else {
                        engine::Log::error("ExtraPackageDatabase: no player record for the offer '" +
                                           offer->itemID + "'");
                    }
                }
                // The condition object has done its work once it has answered, whether yes or no.
                if (asked) engine::Object::destroy(asked.get());
            };
            board->setOrAdd("result", std::move(ask));
        }
    } else {
        engine::Log::error("ExtraPackageDatabase: no player record; no offer goes on sale");
    }
    // loadInfoFromCombo only lists an offer; this call gives the listed ones their buttons. An
    // offer approved later gets its buttons at the next assignBtnLayer call, for example when a
    // layer registers.
    assignBtnLayer();
    co_await engine::nextFrame();
}

void ExtraPackageDatabase::Update() {
    GameDataBaseInstance* record = currentRecord();
    if (!record) return;
    bool expired = false;
    // Walk a copy: expiring an offer takes it out of the list and places the buttons again.
    const auto onSale = packageRegister;
    for (auto it = onSale.rbegin(); it != onSale.rend(); ++it) {
        ComboPackage* offer = it->get();
        // An offer removed earlier in this walk is still in the copy, so it is checked against the
        // live list.
        if (!offer || !holds(packageRegister, offer)) continue;
        const PackageInfo* running = stateOf(record, offer->itemID);
        // Only running offers count down. One that waits to be claimed does not expire.
        if (!running || running->status != StatusPackage::START) continue;
        const engine::DateTime now = engine::DateTime::now();
        const double elapsed = now.secondsSince(TimeExtension::UnixTimeStampToDateTime(running->timeStart));
        // Both values are cut to whole seconds before subtracting: a 3600 second offer after 59.7
        // seconds reports 3600 - 59 = 3541. The event goes out before the expiry check, so an
        // offer that ran out while the app was closed reports a negative number once: 3600 - 10000
        // = -6400.
        engine::graph::Graph::sendGlobalEvent(
            "CountDown", CoundDownEvent{offer->itemID, wholeSeconds(offer->timeExp) - wholeSeconds(elapsed)});
        if (elapsed < offer->timeExp) continue;
        // A graph that heard the event may have changed the record.
        PackageInfo* state = stateOf(record, offer->itemID);
        if (!state || state->status != StatusPackage::START) continue;
        state->status = StatusPackage::TIMEOUT;
        state->timeEnd = TimeExtension::ToUnixTime(now);
        removePackage(offer);
        expired = true;
    }
    // One save covers all offers that expired in this tick.
    if (expired) saveRecord();
}

// ---- layers and buttons ----------------------------------------------------------------------------------

void ExtraPackageDatabase::RegisterThisLayer(LayerExtraPackage* pLayer) {
    if (engine::isAbsent(pLayer)) return;
    // Registering a layer twice keeps one entry, but the buttons are still assigned again.
    if (!holds(waitLayer, pLayer)) waitLayer.emplace_back(pLayer);
    assignBtnLayer();
}

void ExtraPackageDatabase::UnRegisterThisLayer(LayerExtraPackage* pLayer) {
    // A layer that is being destroyed may already read as absent: absent entries go too.
    auto gone = [pLayer](const engine::Ref<LayerExtraPackage>& r) { return !r || r.get() == pLayer; };
    std::erase_if(waitLayer, gone);
    for (auto& [id, layers] : registerLayer) std::erase_if(layers, gone);
    assignBtnLayer();
}

// Can be called after any change: it adds missing buttons and leaves existing ones alone. It does
// not take buttons away; that is removePackage's work.
void ExtraPackageDatabase::assignBtnLayer() {
    // Empty references have to go before the sort, because the comparison dereferences both sides.
    std::erase_if(packageRegister, [](const engine::Ref<ComboPackage>& r) { return !r; });
    // Higher scoreOrder comes first, and the stable sort keeps equal scores in the order they were
    // listed.
    std::stable_sort(packageRegister.begin(), packageRegister.end(),
                     [](const engine::Ref<ComboPackage>& a, const engine::Ref<ComboPackage>& b) {
                         return a->scoreOrder > b->scoreOrder;
                     });
    const auto layers = waitLayer;  // a new button's creation may register further layers
    const auto offers = packageRegister;
    for (const engine::Ref<LayerExtraPackage>& ref : layers) {
        LayerExtraPackage* layer = ref.get();
        if (!canTakeButtons(layer)) continue;
        for (const engine::Ref<ComboPackage>& offerRef : offers) {
            ComboPackage* offer = offerRef.get();
            if (!offer) continue;
            // Slots go to the highest scores. With maxSlot 2 and offers scored 30, 20 and 10 that
            // all name this layer, the third waits until a later call finds a free slot.
            if (static_cast<int>(layer->listBtn.size()) >= layer->maxSlot) break;
            if (!names(*offer, layer->layerID)) continue;
            // registerLayer records which layers already show the offer, so repeated calls do not
            // add a second button.
            if (holds(registerLayer[offer->itemID], layer)) continue;
            placeButton(*offer, *layer);
        }
        layer->sortPos();
    }
}

void ExtraPackageDatabase::placeButton(ComboPackage& pCombo, LayerExtraPackage& pLayer) {
    engine::SceneObject* authored = pCombo.btnIcon.get();
    if (!authored) {
        engine::Log::error("ExtraPackageDatabase: the offer '" + pCombo.itemID + "' has no button");
        return;
    }
    // Recorded before the button is created: creation may lead back into assignBtnLayer, which
    // must already see this layer as taken.
    registerLayer[pCombo.itemID].emplace_back(&pLayer);
    engine::SceneObject& button = engine::instantiate(*authored, &pLayer.transform());
    button.setName(pCombo.itemID);
    setLayerDeep(button, pLayer.sceneObject().layer());
    pLayer.listBtn.emplace_back(&button);

    engine::SceneObject* banner = nullptr;
    if (LayerModelBoxExtraPackage* holder = LayerModelBoxExtraPackage::Instance()) {
        // The banner is shared by all of an offer's buttons. An offer shown on three layers has
        // three buttons but one banner, found again by its name.
        banner = childNamed(holder->transform(), pCombo.itemID);
        if (!banner && pCombo.banner) banner = &engine::instantiate(*pCombo.banner, &holder->transform());
        if (banner) banner->setName(pCombo.itemID);
    }
    if (banner) setInfo(*banner, pCombo);
    setInfo(button, pCombo);

    auto* click = button.getComponent<engine::UIButton>();
    if (!click) click = button.getComponentInChildren<engine::UIButton>(true);
    if (click) {
        // Held as a reference because the banner may be missing or destroyed by the time of a
        // click, in which case the click does nothing.
        engine::Ref<engine::SceneObject> shown(banner);
        click->onClick.addListener([shown] {
            if (shown) engine::graph::sendEvent(*shown, "Show");
        });
    }
}

// ---- the offers' states ----------------------------------------------------------------------------------

void ExtraPackageDatabase::loadInfoFromCombo(ComboPackage* pCombo) {
    if (engine::isAbsent(pCombo)) return;
    // The key doubles as a "seen in this run" mark, so a second call does not list the offer
    // twice. removePackage empties the layer list but leaves the key, so a removed offer is not
    // listed again in this run.
    if (!registerLayer.try_emplace(pCombo->itemID).second) return;
    packageRegister.emplace_back(pCombo);
}

void ExtraPackageDatabase::completeCombo(const std::string& pID) {
    PackageInfo* state = stateOf(currentRecord(), pID);
    if (!state) return;
    // Completing a claimed offer again would give it a second time at the next start-up.
    if (state->status == StatusPackage::CLAIMED) {
        engine::Log::info("ExtraPackageDatabase: the offer '" + pID + "' is already claimed");
        return;
    }
    // Already waiting, so there is nothing to change or save. Any state other than this and
    // CLAIMED moves to WAIT_CLAIM, including TIMEOUT, and start-up lists waiting offers again.
    if (state->status == StatusPackage::WAIT_CLAIM) return;
    state->status = StatusPackage::WAIT_CLAIM;
    saveRecord();  // a bought offer must survive the app being closed before the next save
}

// One entry point for two outcomes: an offer waiting to be claimed is given out, and in any other
// state the shop box opens.
void ExtraPackageDatabase::executePackage(ComboPackage* pPack) {
    if (engine::isAbsent(pPack)) return;
    PackageInfo* state = stateOf(currentRecord(), pPack->itemID);
    if (!state) {
        engine::Log::error("ExtraPackageDatabase: the offer '" + pPack->itemID + "' has no saved state");
        return;
    }
    if (state->status == StatusPackage::WAIT_CLAIM) {
        claim(pPack);
        return;
    }
    if (ShopManager* shop = ShopManager::Instance()) shop->showBoxShop("Crystal");
}

// Rejects a package that has no saved state or is already claimed. It does not check for
// WAIT_CLAIM; executePackage does that before calling.
void ExtraPackageDatabase::claim(ItemPackage* pPackage) {
    if (engine::isAbsent(pPackage)) return;
    const std::string id = pPackage->itemID;
    GameDataBaseInstance* record = currentRecord();
    const PackageInfo* state = stateOf(record, id);
    if (!state) {
        engine::Log::error("ExtraPackageDatabase: the offer '" + id + "' has no saved state");
        return;
    }
    if (state->status == StatusPackage::CLAIMED) {
        engine::Log::error("ExtraPackageDatabase: the offer '" + id + "' is already claimed");
        return;
    }
    if (TopLayer* top = TopLayer::Instance())
        if (UIElement* box = top->boxReward.get()) box->show();
    for (const BaseItemGameInstanced& got : pPackage->ExtractHere(true)) {
        if (!got.item) continue;
        auto entry = record->getComonItem(got.item.get());
        // Adds to what the player owns: 5 owned and 3 in the package make 8.
        entry->Quantity(entry->Quantity() + got.quantity);
    }
    // Announces the package itself, with quantity 1, not the separate items added above.
    Tools::VxEventManager::TriggerEvent(RewardEvent{std::make_shared<BaseItemGameInstanced>(pPackage, 1)});
    // The inventory's listeners may have touched the record: look the state up again.
    if (PackageInfo* given = stateOf(record, id)) given->status = StatusPackage::CLAIMED;
    // Saved after the items and the CLAIMED state are both in the record, so one save holds the
    // two together.
    saveRecord();
    removePackage(pPackage);
}

void ExtraPackageDatabase::removePackage(ItemPackage* pPackage) {
    if (engine::isAbsent(pPackage)) return;
    auto* offer = dynamic_cast<ComboPackage*>(pPackage);
    if (!offer) {
        engine::Log::error("ExtraPackageDatabase: '" + pPackage->itemID + "' is not an offer");
        return;
    }
    if (auto held = registerLayer.find(offer->itemID); held != registerLayer.end()) {
        // The list is moved out and emptied before the layers are told, so the loop does not
        // depend on registerLayer staying unchanged while buttons are detached.
        const auto layers = std::move(held->second);
        held->second.clear();
        for (const engine::Ref<LayerExtraPackage>& layer : layers)
            if (layer) layer->detachObject(offer->itemID);
    }
    if (LayerModelBoxExtraPackage* holder = LayerModelBoxExtraPackage::InstanceRaw())
        while (engine::SceneObject* banner = childNamed(holder->transform(), offer->itemID))
            engine::Object::destroy(banner);
    // Must come before assignBtnLayer. The offer's layer list is now empty, so an offer still
    // listed would get its buttons back at once.
    std::erase_if(packageRegister, [offer](const engine::Ref<ComboPackage>& r) { return r.get() == offer; });
    assignBtnLayer();
}

// ---- graph nodes -----------------------------------------------------------------------------------------

void ShowPackageResult::registerPorts() {
    result_ = addValueInput<EventResultShowPackage>("Result");
    show_ = addValueInput<bool>("Show", true);
    out_ = addFlowOutput("Out");
    addFlowInput("In", [this](engine::graph::Flow f) {
        // A copy keeps the function alive while it runs, because answering destroys the condition
        // object whose blackboard holds it.
        const EventResultShowPackage answer = result_.value();
        if (answer.result) answer.result(show_.value());
        out_.call(f);
    });
}

void ExecutePackage::registerPorts() {
    package_ = addValueInput<engine::Ref<ComboPackage>>("Package");
    out_ = addFlowOutput("Out");
    // The flow continues even when the package or the database is missing, so later nodes still
    // run.
    addFlowInput("In", [this](engine::graph::Flow f) {
        if (ComboPackage* offer = package_.value().get())
            if (ExtraPackageDatabase* offers = ExtraPackageDatabase::Instance())
                offers->executePackage(offer);
        out_.call(f);
    });
}

void CompleteCombo::registerPorts() {
    id_ = addValueInput<std::string>("ID");
    out_ = addFlowOutput("Out");
    addFlowInput("In", [this](engine::graph::Flow f) {
        if (ExtraPackageDatabase* offers = ExtraPackageDatabase::Instance())
            offers->completeCombo(id_.value());
        out_.call(f);
    });
}

// ---- registration ----------------------------------------------------------------------------------------

void registerExtraPackageTypes() {
    static bool done = [] {
        using namespace engine::serial;
        const std::string S = "VexaEngine::Space::";
        define<LayerAssignBtnIcon>(S + "LayerAssignBtnIcon")
            .field("layerID", &LayerAssignBtnIcon::layerID)
            .field("position", &LayerAssignBtnIcon::position);
        // timeExp is in seconds, compared with the time since the offer started. A higher
        // scoreOrder places the offer earlier.
        define<ComboPackage>(S + "ComboPackage")
            .base<ItemPackage>()
            .field("layers", &ComboPackage::layers)
            .field("btnIcon", &ComboPackage::btnIcon)
            .field("banner", &ComboPackage::banner)
            .field("conditionAnchorObject", &ComboPackage::conditionAnchorObject)
            .field("scoreOrder", &ComboPackage::scoreOrder)
            .field("timeExp", &ComboPackage::timeExp);
        // Only the authored offers are registered. The lists of layers and of offers on sale are
        // built at run time.
        define<ExtraPackageDatabase>(S + "ExtraPackageDatabase")
            .base<VxDataAsset>()
            .field("combos", &ExtraPackageDatabase::combos);

        using namespace engine::graph;
        // An answer holds a function and cannot be written in content, so null is the only
        // accepted literal. The real value is put on the blackboard by initPackages.
        ValueTypes::add<EventResultShowPackage>(
            "EventResultShowPackage", [](const nlohmann::json& j) -> EventResultShowPackage {
                if (!j.is_null()) throw engine::ContentError("an answer is written as null");
                return {};
            });
        // The same rule for offers: content may write only null, and a real offer arrives at run
        // time, for example through the "info" variable set by setInfo.
        ValueTypes::add<engine::Ref<ComboPackage>>(
            "ComboPackage", [](const nlohmann::json& j) -> engine::Ref<ComboPackage> {
                if (!j.is_null()) throw engine::ContentError("an offer is written as null");
                return {};
            });
        // The nodes are registered after the value types that their ports use.
        registerType<ShowPackageResult>("ShowPackageResult");
        registerType<ExecutePackage>("ExecutePackage");
        registerType<CompleteCombo>("CompleteCombo");
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
