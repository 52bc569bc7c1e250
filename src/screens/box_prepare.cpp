/*
 * Prepares the launch of the chosen level. When the box is enabled, the opening routine sets up
 * the difficulty tabs and picks one, which leads to chooseHardMode; that stores the difficulty,
 * decides whether Play is enabled and calls showInfo, which fills the labels through Data. The
 * choices are kept in GameManager (level, difficulty, items used), so play only has to start the
 * level from there. The routine's second half may start a first-time guide.
 */
#include "screens/box_prepare.h"

#include <algorithm>
#include <cctype>
#include <iomanip>
#include <sstream>

#include "app/game_manager.h"
#include "app/sound_manager.h"
#include "core/asset_loader_manager.h"
#include "core/string_utils.h"
#include "data/game_database.h"
#include "engine/l10n/localization.h"
#include "engine/prefs/prefs.h"
#include "engine/serial/codec.h"
#include "engine/ui/sprite.h"
#include "level/level_manger.h"
#include "screens/guide_layer.h"
#include "screens/item_picker.h"
#include "screens/level_map.h"

namespace VexaEngine::Space {

namespace {
std::string upper(std::string text) {
    // The cast matters: toupper is undefined for negative values, which a plain char can hold for
    // bytes above 127. The text is converted byte by byte.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

/// "{0}" and "{1}" of a translated pattern.
std::string format2(std::string pattern, const std::string& a, const std::string& b) {
    // The search goes on behind the inserted value, so a value that contains its own key is not
    // replaced again and cannot loop forever.
    for (auto [key, value] : {std::pair<std::string, const std::string*>{"{0}", &a}, {"{1}", &b}})
        for (std::size_t at = pattern.find(key); at != std::string::npos;
             at = pattern.find(key, at + value->size()))
            pattern.replace(at, key.size(), *value);
    return pattern;
}

std::string number(float value) {
    // Six digits, as a player reads it: 40, not 39.999996.
    std::ostringstream out;
    out << std::setprecision(6) << value;
    return out.str();
}
}  // namespace

// One missing star gives 80, two give 60, three or more give 40. BoxResult::coinPercent pays by
// the same steps, so a change here must be made there too, or the box announces another share than
// the match pays.
float LayerPrepare::goldShare(int missing) {
    if (missing <= 0) return 100;
    return (1 - std::min(0.6f, 0.2f * static_cast<float>(missing))) * 100;
}

void LayerPrepare::onEnable() {
    GameManager* game = GameManager::InstanceRaw();
    // An existing configuration is kept together with the items already chosen in it; only a
    // missing one is created.
    if (game && !game->configLevel) game->configLevel = std::make_shared<LevelConfig>();
    startRoutine(opening());
    if (boxItem) {
        const bool first = game && game->choosedLevel == 1;
        // On level 1 the item picker stays hidden until the "FirstOpenPrepare" preference is above
        // 0. On other levels it is shown regardless of that preference.
        boxItem->sceneObject().setActive(!first || engine::Prefs::getInt("FirstOpenPrepare", 0) > 0);
    }
}

// Runs in two steps: the tabs are set up after 0.1 s, and the guide is considered 0.5 s after
// that. Without a GameManager it ends before touching anything.
engine::Routine LayerPrepare::opening() {
    co_await engine::waitSeconds(0.1f);
    GameManager* game = GameManager::InstanceRaw();
    if (!game) co_return;
    const int chosen = game->choosedLevel;
    int preselected = 0;
    for (int d = 0; d < 3; ++d) {
        auto r = levelRecord(chosen, d);
        VexaTabUi* tab = nullptr;
        if (_chooseHardMode && d < static_cast<int>(_chooseHardMode->groupTab.size()))
            tab = _chooseHardMode->groupTab[static_cast<std::size_t>(d)].get();
        engine::UIButton* button = tab ? tab->Button() : nullptr;
        if (button) button->setIsEnabled(true);
        // A missing record counts as locked. As the loop climbs and skips locked difficulties,
        // preselected ends on the hardest open one: with 0 and 1 open and 2 locked it is 1. If
        // none is open it stays 0.
        if (!r || r->isLocked) {
            if (button) button->setIsEnabled(false);
            continue;
        }
        preselected = d;
        const std::string key = "ShowUnlockLevel" + std::to_string(chosen) + "Mode" + std::to_string(d);
        // Difficulty 0 gets no marker. For the others the preference is written on the first
        // opening that finds them unlocked, so this block is skipped the next time.
        if (d > 0 && engine::Prefs::getInt(key, 0) == 0) {
            if (tab && tab->transform().childCount() > 0) {
                engine::SceneObject& marker = tab->transform().child(0)->sceneObject();
                marker.setActive(true);
                if (auto* sprite = marker.getComponent<engine::UIWidget>()) sprite->color.a = 1;
            }
            engine::Prefs::setInt(key, 1);
        }
    }
    // A replay goes back to the difficulty played last, which takes precedence over the hardest
    // open one found above.
    if (game->scehduleUI == ScheduleUIMain::REPLAY)
        if (GameManager::Record* record = game->Database()) preselected = record->lastPlayStage.y;
    // Without a tab group there is no tab to change, so the difficulty is applied directly.
    if (_chooseHardMode)
        _chooseHardMode->changeTab(preselected);
    else
        chooseHardMode(preselected);
    co_await engine::waitSeconds(0.5f);

    auto* loader = Tools::AssetLoaderManager::InstanceRaw();
    const bool menuLoaded = !loader || loader->getPercentJob("Main") >= 1;
    LevelManger* level = LevelManger::InstanceRaw();
    // The guide goes on when the "Main" job is complete or there is no loader. Otherwise it needs
    // a level scene that is not in a match and at least level 2 unlocked.
    if (!menuLoaded && !(level && game->CurrentLevelUnlock() >= 2 && !level->IsMatching())) co_return;
    const int seen = engine::Prefs::getInt(StringKeyGuide::OpenPrepare, 0);
    if (seen != 0) co_return;
    // The preference is stored in the callback and not here, so the guide is offered again on a
    // later opening until the callback has run. As seen is 0 at this point, the callback stores 1.
    Tools::VxEventManager::TriggerEvent(GuideEvent(
        StringKeyGuide::OpenPrepare,
        [seen] {
            Tools::VxEventManager::TriggerEvent(GuideEvent(StringKeyGuide::StartGameNow, nullptr, true));
            engine::Prefs::setInt(StringKeyGuide::OpenPrepare, seen + 1);
        },
        false));
}

void LayerPrepare::chooseHardMode(int index) {
    GameManager* game = GameManager::InstanceRaw();
    if (!game) return;
    // Stored before the record is looked up, so the choice stands even when the level has no
    // record at this difficulty.
    game->choosedHard = index;
    auto r = levelRecord(game->choosedLevel, index);
    if (!r) return;
    // A difficulty below an open one is open as well: if 1 is unlocked, 0 is unlocked here. This
    // has to happen before the Play button reads the flag below.
    if ((index == 0 || index == 1) && r->isLocked) {
        auto next = levelRecord(game->choosedLevel, index + 1);
        if (next && !next->isLocked) r->isLocked = false;
    }
    int requirement = 0;
    // The loop has no break, so the last entry for the level decides. Without an entry the
    // requirement stays 0.
    if (GameDatabase* database = GameDatabase::Instance())
        for (const LevelConfigScene& entry : database->levelConfigScene)
            if (entry.level == game->choosedLevel) requirement = entry.requrireStarToUnlock;
    if (btnPlay) btnPlay->setIsEnabled(!r->isLocked && playerStars() >= requirement);
    showInfo(game->choosedLevel, index);
}

void LayerPrepare::showInfo(int pLevel, int pHard) {
    GameDatabase* database = GameDatabase::Instance();
    const LevelMoneyDropInfo* drop = nullptr;
    // The menu may ask for level 0, and a level may have no entry: then there is no share to show.
    if (database && pLevel >= 1 && pLevel <= static_cast<int>(database->dropMonyeconfig.size())) {
        const auto& infos = database->dropMonyeconfig[static_cast<std::size_t>(pLevel - 1)].infos;
        if (pHard >= 0 && pHard < static_cast<int>(infos.size()))
            drop = &infos[static_cast<std::size_t>(pHard)];
    }
    // With 10 stars required and 8 held, 2 are missing, and the label names a share of 60 and the
    // 10 stars. At zero or below the label is hidden, and drop is read again only when it was
    // found, since missing is 0 without it.
    const int missing = drop ? drop->requireStar - playerStars() : 0;
    if (goldReceived) {
        goldReceived->sceneObject().setActive(missing > 0);
        if (missing > 0)
            goldReceived->setText(
                upper(format2(engine::Localization::translate("ui/gold_received"), number(goldShare(missing)),
                              std::to_string(drop->requireStar))));
    }
    // A new object is built for each call, so one handed out earlier through Data is not altered.
    // A level without a stored result shows a best score of 0.
    auto info = std::make_shared<MapInfoInstanced>();
    if (auto r = levelRecord(pLevel, pHard)) info->highScore = r->infos ? r->infos->score : 0;
    info->level = pLevel;
    if (database) info->nameMap = database->getMapInfo(pLevel).mapName.Value();
    Data(info);
}

void LayerPrepare::Data(std::shared_ptr<MapInfoInstanced> value) {
    // A null value is stored too, but the labels then keep their last text.
    _data = std::move(value);
    if (!_data) return;
    if (level) level->setText("[FFDC00]MAP " + std::to_string(_data->level) + ":[-]" + _data->nameMap);
    if (highScore) highScore->setText(StringUtils::addDotMoney(_data->highScore));
}

void LayerPrepare::play() {
    GameManager* game = GameManager::InstanceRaw();
    if (!game) return;
    // Marks a regular match: BoxResult::showResult books coins and progress only while isFree is
    // false.
    game->isFree = false;
    if (auto* sounds = Audio::SoundManager::InstanceRaw()) sounds->PlaySound(fightSfx, engine::Vector3{});
    game->LoadLevel(game->choosedLevel);
}

void LayerPrepare::chooseUseItem(const std::shared_ptr<ItemOutGameInfo>& pObject) {
    if (!pObject || !pObject->item) return;
    GameManager* game = GameManager::InstanceRaw();
    if (!game) return;
    if (!game->configLevel) game->configLevel = std::make_shared<LevelConfig>();
    BaseItemGame* item = pObject->item->item.get();
    if (!item) return;
    if (desItemSp) desItemSp->setText(item->descriptionItem.Value());
    auto& used = game->configLevel->itemUsed;
    // Removing comes before adding, so applying the same row twice leaves a single entry, and a
    // row no longer chosen simply drops out. Empty references are cleared on the way.
    used.erase(
        std::remove_if(used.begin(), used.end(),
                       [&](const engine::Ref<ItemGame>& r) { return !r || r->itemID == item->itemID; }),
        used.end());
    if (desItemSp) desItemSp->sceneObject().setActive(pObject->isChoosed);
    // A chosen item with none in stock is not taken along, and neither is one that is not an
    // ItemGame, for which the cast gives null.
    if (pObject->isChoosed && pObject->item->Quantity() > 0)
        if (auto* asGame = dynamic_cast<ItemGame*>(item)) used.emplace_back(asGame);
}

void registerBoxPrepareTypes() {
    static bool done = [] {
        using engine::serial::define;
        const std::string S = "VexaEngine::Space::";
        // The strings are the names that content refers to, so a renamed member must keep its
        // string here.
        define<LayerPrepare>(S + "LayerPrepare")
            .field("level", &LayerPrepare::level)
            .field("highScore", &LayerPrepare::highScore)
            .field("goldReceived", &LayerPrepare::goldReceived)
            .field("btnPlay", &LayerPrepare::btnPlay)
            .field("_chooseHardMode", &LayerPrepare::_chooseHardMode)
            .field("desItemSp", &LayerPrepare::desItemSp)
            .field("boxItem", &LayerPrepare::boxItem)
            .field("fightSfx", &LayerPrepare::fightSfx)
            .method("chooseHardMode", &LayerPrepare::chooseHardMode)
            .method("play", &LayerPrepare::play);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
