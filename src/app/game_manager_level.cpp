// Level launch and the guide preferences.
#include "app/game_manager.h"
#include "app/scene_manager.h"
#include "app/vexa_analytic_tool.h"
#include "core/load_assets.h"
#include "core/time_extension.h"
#include "core/time_groups.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs.h"
#include "engine/serial/codec.h"
#include "level/group_manager.h"
#include "level/level_manger.h"
#include "level/player_enviroment.h"
#include "screens/screen_layers.h"

using namespace VexaEngine::Space;

namespace {
// The start is given in local time, so the Unix value it turns into depends on the time zone of
// the device.
double guidesStart() {
    return TimeExtension::ToUnixTime(engine::DateTime(2020, 7, 5, 0, 0, 0, engine::DateTimeKind::Local));
}
}  // namespace

// Takes the payment, fills in the level's settings, saves, and only then starts the delayed scene
// change. The caller must have set choosedHard, isFree and configLevel beforehand, as they are
// read here. Without a record, or without energy in a paid run, it returns before any scene is
// requested.
void GameManager::LoadLevel(int pIndex) {
    inGame = true;
    // The level scene's own manager takes the slot.
    VexaEngine::Tools::Singleton<LevelManger>::InstanceRaw(nullptr);
    GroupManager::clearCache();
    PlayerEnviroment::clear();
    // The scale left on this timer by earlier play is put back to 1, so the new level does not
    // inherit it.
    if (auto* keeper = VexaEngine::Timer::TimeKeeper::Instance())
        if (auto* global = keeper->getTimer("Global")) global->TimScale(1);
    showBannerAds(false);

    Record* record = Database();
    if (!record) return;
    // A free run skips this whole block: it costs no energy and leaves lastPlayStage as it was.
    if (!isFree) {
        std::shared_ptr<BaseItemGameInstanced> energy = record->getComonItem("Energy");
        if (energy->quantity <= 0) {
            BaseItemGame* item = energy->item.get();
            const std::string name = item ? item->displayNameItem.Value() : std::string("Energy");
            // The shop names its tabs by the categories of what they sell.
            VexaEngine::Tools::registerContentTypes();
            const std::string category =
                engine::serial::enumName(item ? item->categoryItem : CategoryItem::ENERGY);
            // The category is captured by copy because the dialog may call this after LoadLevel
            // has returned and its locals are gone.
            auto openShop = [category] {
                if (ShopManager* shop = ShopManager::Instance()) shop->showBoxShop(category);
                if (HUDLayer* hud = HUDLayer::Instance())
                    if (hud->boxDialog) hud->boxDialog->close();
            };
            if (HUDLayer* hud = HUDLayer::Instance())
                hud->showDialogNotEnoughMoney(name, openShop, nullptr, true);
            return;
        }
        // With one energy left, this launch brings it to 0 and the next paid one ends in the
        // dialog above.
        energy->Quantity(energy->Quantity() - 1);
        record->lastPlayStage = Pos{pIndex, choosedHard};
    }
    if (container) {
        auto level = container->getLevelInfo(pIndex, choosedHard);
        // A level without infos gets a fresh one, since the next line writes through it.
        if (!level->infos) level->infos = std::make_shared<LevelInfo>();
        level->infos->inputConfig = configLevel;
    }
    isPlaying = true;

    std::string used;
    if (configLevel) {
        auto& chosen = configLevel->itemUsed;
        // The index moves on only when an entry stays. If the first of two items is erased, the
        // second slides to position 0 and is looked at next instead of being skipped.
        for (std::size_t i = 0; i < chosen.size();) {
            ItemGame* item = chosen[i].get();
            if (!item) {
                // An empty slot stays in the list but adds nothing to the text.
                ++i;
                continue;
            }
            std::shared_ptr<BaseItemGameInstanced> entry = record->getComonItem(item->itemID);
            // Only items that are not active are charged here; an active one is listed below with
            // its stock untouched.
            if (!item->isActive) {
                // An item that acts by itself is taken now; one the player no longer holds is not handed
                // out, so it leaves the choice instead of driving the stock below zero.
                if (entry->quantity <= 0) {
                    chosen.erase(chosen.begin() + static_cast<std::ptrdiff_t>(i));
                    continue;
                }
                entry->Quantity(entry->Quantity() - 1);
            }
            used += item->itemID + ",";
            ++i;
        }
    }
    // Written on every launch that gets this far, so the previous level's list never lingers. Each
    // id ends in a comma, the last one too: items A and B give "A,B,".
    engine::Prefs::setString("ItemUsed", used);
    SaveGame();

    if (TopLayer* top = TopLayer::Instance())
        if (top->block) top->block->setActive(true);
    engine::Physics::get().setAutoSimulation(false);
    engine::Time::setTimeScale(1);
    VexaEngine::Tools::VexaAnalyticTool::LogEvent("LoadLevelStart");
    // The scene change waits 0.75 seconds. The layers and the scene manager are looked up again
    // after the wait rather than captured, because they may have changed meanwhile.
    startRoutine(delayAction(0.75f, [this, pIndex] {
        if (MidLayer* mid = MidLayer::Instance())
            if (mid->boxPrepare) mid->boxPrepare->close();
        if (TopLayer* top = TopLayer::Instance()) top->inGame(true);
        if (SceneManager* scenes = SceneManager::Instance()) {
            // The manager's own database is preferred to the shared one. With neither, the level
            // falls back to "Zone1", a scene that prepareGame can supply itself.
            GameDatabase* database = databaseGame ? databaseGame.get() : GameDatabase::Instance();
            scenes->loadScene(database ? database->LevelScene(pIndex) : std::string("Zone1"));
        }
    }));
}

void GameManager::LoadScene(const std::string& pScene) {
    if (SceneManager* scenes = SceneManager::Instance()) scenes->loadScene(pScene);
}

// A guide shows until disableGuide stores 1 under its id; an id never stored reads as 0 and still
// shows. A device clock set earlier than the start moment hides all guides.
bool GameManager::CheckGuide(const std::string& id) {
    return TimeExtension::ToUnixTime(engine::DateTime::now()) >= guidesStart() &&
           engine::Prefs::getInt(id, 0) == 0;
}

void GameManager::disableGuide(const std::string& id) {
    engine::Prefs::setInt(id, 1);
}
