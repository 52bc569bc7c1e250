/*
 * Builds the map of level nodes from an authored position list and keeps locks, stars and the
 * chosen level in step with the player's record. A rebuild turns the positions into fresh node
 * data, hands that to the list box, and then lays lines and tabs over the items the box made from
 * it, so the three stages cannot change places. Levels count from 1 while node, tab and marker
 * indices count from 0, and difficulties run from 0 to 2. The build ends by settling on a start
 * level that is not locked and writing it to the player's record, where the one-time centring of
 * the scroll view picks it up.
 */
#include "screens/level_map.h"

#include <cmath>

#include "app/game_manager.h"
#include "core/load_assets.h"
#include "core/math_extends.h"
#include "data/game_database.h"
#include "data/items.h"
#include "data/mission_records.h"
#include "engine/serial/codec.h"
#include "screens/hud_bars.h"
#include "screens/main_menu.h"

namespace VexaEngine::Space {

namespace {
// Without a game manager the answer is 1, which leaves the first node open and shows the others as
// locked.
int levelUnlocked() {
    GameManager* game = GameManager::InstanceRaw();
    return game ? game->CurrentLevelUnlock() : 1;
}

// A list with one entry serves both states, and an empty list leaves the tab as it was.
void setTabSprites(VexaTabUi* tab, const std::vector<std::string>& pair) {
    if (!tab || pair.empty()) return;
    tab->normalSprite = pair[0];
    tab->pressedSprite = pair.size() > 1 ? pair[1] : pair[0];
    // Writing the tab's own state back keeps it pressed or released as before, but goes through
    // the setter with the new sprite names already in place.
    tab->Pressed(tab->Pressed());
}
}  // namespace

int playerStars() {
    GameManager* game = GameManager::InstanceRaw();
    GameManager::Record* record = game ? game->Database() : nullptr;
    return record ? record->getComonItem("Star")->Quantity() : 0;
}

std::shared_ptr<LevelInfoInstance> levelRecord(int level, int hard) {
    GameManager* game = GameManager::InstanceRaw();
    if (!game) return nullptr;
    game->Database();
    // The container is made on first demand, so a caller can ask for a level before anything has
    // been stored.
    if (!game->container) game->container = std::make_shared<LevelContainer>();
    return game->container->getLevelInfo(level, hard);
}

// ---- node -------------------------------------------------------------------------------------------

void ChooseMapBtn::Index(int value) {
    // Besides the number, the index decides which craft item the node advertises, because the
    // mission table is looked up by level. Index 4 shows "5" and reads the missions of level 5.
    index = value;
    const std::string shown = std::to_string(value + 1);
    if (level) level->setText(shown);
    if (levelBoss) levelBoss->setText(shown);
    GameDatabase* database = GameDatabase::Instance();
    if (!database) return;
    BaseItemGame* craft = nullptr;
    for (const MissionConfig& config : database->missionConfig) {
        if (config.level != value + 1) continue;
        for (const MissionArray& list : config.missions)
            for (const auto& mission : list.missions) {
                if (!mission) continue;
                for (const auto& reward : mission->rewards)
                    if (reward && reward->item && reward->item->categoryItem == CategoryItem::CRAFT) {
                        // The break ends just this mission's reward scan: the first craft item of
                        // a mission is taken, and a later mission that also has one replaces it.
                        craft = reward->item.get();
                        break;
                    }
            }
        // The first configuration found for the level settles the search; further entries with the
        // same level are not read.
        break;
    }
    if (!craft || !boxCraft) return;
    boxCraft->setActive(true);
    if (engine::Transform* icon = boxCraft->transform().find("icon"))
        if (auto* sprite = icon->sceneObject().getComponent<engine::UI2DSprite>())
            showItemSprite(*sprite, craft->iconShop.get());
}

// Both labels are coloured because the boss flag, applied separately in Data, decides which one is
// visible.
void ChooseMapBtn::font(bool locked) {
    for (engine::UILabel* label : {level.get(), levelBoss.get()})
        if (label) label->color = locked ? fontLocked : fontOpen;
}

// The lock test reads Index(), so the index has to be set before the data. With the order
// reversed, the node would be judged by the index it held before.
void ChooseMapBtn::Data(std::shared_ptr<ChooseMapInfo> value) {
    _data = std::move(value);
    if (!_data) return;
    transform().setLocalPosition(_data->pos);
    for (int d = 0; d < 3; ++d)
        for (int k = 0; k < 3; ++k) {
            // Difficulty 1 uses elements 3, 4 and 5. With two stars won there, 3 and 4 get frame 0
            // (won) and 5 gets frame 1. A shorter sprite list is allowed, and the missing places
            // are skipped.
            const std::size_t at = static_cast<std::size_t>(3 * d + k);
            if (at < stars.size() && stars[at])
                stars[at]->setFrameIndex(k < _data->star[static_cast<std::size_t>(d)] ? 0 : 1, false);
        }
    // The open look is applied first and overwritten when the level is locked, so an item that is
    // given new data does not keep an earlier locked look.
    setTabSprites(tab.get(), _data->isBoss ? bossSprite : normalSprite);
    font(false);
    const bool locked = levelUnlocked() < Index() + 1;
    if (locked) {
        font(true);
        setTabSprites(tab.get(), _data->isBoss ? bossDisableSprite : disableSprite);
    }
    // A locked node's button is disabled, so a press on it cannot choose the level.
    if (tab)
        if (engine::UIButton* button = tab->Button()) button->setIsEnabled(!locked);
    if (starContainer) starContainer->setActive(!locked);
    if (level) level->sceneObject().setActive(!_data->isBoss);
    if (levelBoss) levelBoss->sceneObject().setActive(_data->isBoss);
}

// ---- map --------------------------------------------------------------------------------------------

void ChooseMapLayer::awake() {
    BaseBox::awake();
    reloadMap();
    // Set after the first build, so that onEnable leaves the map alone until there is one to
    // refresh.
    isInit = true;
    // MainScene listens for this name and hides the map layer again once the "Main/ChooseMap" job
    // is complete. Changing the string would leave the layer switched on.
    Tools::VxEventManager::TriggerAssetLoaded({"Main/ChooseMap/Init", 1});
}

void ChooseMapLayer::onEnable() {
    if (!isInit) return;
    // Gates open before the rebuild, because reloadMap steps back over locked levels when it picks
    // the start level and would otherwise miss one that has just opened.
    checkGates();
    reloadMap();
}

void ChooseMapLayer::chooseMap(int index) {
    if (index < 0) index = 0;
    if (GameManager* game = GameManager::InstanceRaw()) game->choosedLevel = index + 1;
    if (!select) return;
    // Items not in use are passed over, since they may still carry an index from an earlier build.
    // When no node matches, the marker stays where it was although the chosen level has already
    // changed.
    for (auto& item : items)
        if (item && item->Index() == index && item->Using()) {
            // As a child at the origin, the marker stands on its node and scrolls along with it.
            select->transform().setParent(&item->transform(), false);
            select->transform().setLocalPosition({0, 0, 0});
            select->setActive(true);
            return;
        }
}

void ChooseMapLayer::btnBack() {
    if (MainScene* menu = MainScene::InstanceRaw()) menu->onBack();
}

void ChooseMapLayer::checkGates() {
    GameDatabase* database = GameDatabase::Instance();
    if (!database) return;
    const int held = playerStars();
    std::vector<int> requirement;
    for (const LevelConfigScene& entry : database->levelConfigScene) {
        // An entry without a star price is no gate. Skipping it here keeps the requirement list
        // parallel to the gate labels, so the order of entries in the level table decides which
        // label shows which price.
        if (entry.requrireStarToUnlock <= 0) continue;
        requirement.push_back(entry.requrireStarToUnlock);
        auto gate = levelRecord(entry.level, 0);
        // Stars alone do not open a gate: the level before it must be reached as well. A gate at
        // level 10 priced at 20 stars opens with level 9 unlocked and 20 stars held, but stays
        // shut with 19 stars or with level 8 as the highest.
        if (gate && gate->isLocked && levelUnlocked() >= entry.level - 1 &&
            held >= entry.requrireStarToUnlock)
            gate->isLocked = false;
    }
    // Labels and prices are paired up to the shorter list. With 12 stars held, a gate priced at 20
    // reads "12/20".
    for (std::size_t j = 0; j < blockMap.size() && j < requirement.size(); ++j)
        if (blockMap[j]) blockMap[j]->setText(std::to_string(held) + "/" + std::to_string(requirement[j]));
}

void ChooseMapLayer::reloadMap() {
    auto* positions =
        Tools::LoadAssets::loadAsset<PositionDatabase>("PositionChooseMap", "Variants/Database/");
    // When the position asset cannot be loaded, the previous map stays as it is.
    if (!positions) return;
    // The previous build's lines are taken again below; those it no longer needs stay hidden.
    for (auto& line : lines_)
        if (line) line->setActive(false);

    auto nodes = std::make_shared<List>();
    for (std::size_t k = 0; k < positions->pos.size(); ++k) {
        const int L = static_cast<int>(k) + 1;
        auto node = std::make_shared<ChooseMapInfo>();
        node->pos = positions->pos[k].pos;
        node->isBoss = positions->pos[k].isBoss;
        // A difficulty's star count is the number of its missions with a progress of at least 1. A
        // record without mission data yields an empty list, and so 0 stars.
        for (int d = 0; d < 3; ++d) {
            int done = 0;
            if (auto r = levelRecord(L, d))
                for (const auto& mission : r->infos ? r->infos->missions : decltype(r->infos->missions){})
                    if (mission && mission->Process() >= 1.0f) ++done;
            node->star[static_cast<std::size_t>(d)] = done;
        }
        nodes->Add(node);
    }
    // The box creates its items here. The loop below finds them through Item by the same data
    // pointers, so it has to come after this call.
    DataSource(nodes);

    // The tabs are collected afresh in node order, because changeTab at the end takes a node index
    // as its tab index.
    if (group) group->groupTab.clear();
    engine::Transform* container = attachMent ? &attachMent->transform() : &transform();
    const std::vector<std::shared_ptr<ChooseMapInfo>> all = nodes->ToArray();
    const int unlocked = levelUnlocked();
    std::size_t lineUsed = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Lines join neighbours, so the last node starts none: ten nodes need nine lines.
        if (i + 1 < all.size() && lineDefault) {
            // A new line is made when the pool has run out or the object in this slot is gone;
            // otherwise the earlier one is reused.
            if (lineUsed == lines_.size() || !lines_[lineUsed])
                lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(lineUsed),
                              &engine::instantiate(*lineDefault, container));
            engine::SceneObject& line = *lines_[lineUsed++];
            line.setActive(true);
            line.transform().setLocalPosition(all[i]->pos);
            const engine::Vector2 from = all[i]->pos.xy(), to = all[i + 1]->pos.xy();
            if (auto* widget = line.getComponent<engine::UIWidget>())
                widget->setWidth(static_cast<int>(engine::Vector2::distance(from, to)));
            TranformExtension::RotationDirect2D(line.transform(), to - from,
                                                TranformExtension::FacingDirection::RIGHT);
            if (auto* frames = line.getComponent<VexaFrameCache>())
                frames->setFrameIndex(static_cast<int>(i) >= unlocked - 1 ? 1 : 0, false);
        }
        if (group)
            if (ChooseMapBtn* node = Item.count(all[i]) ? Item[all[i]].get() : nullptr)
                if (node->tab) group->groupTab.emplace_back(node->tab.get());
    }
    // The group is told once its list is complete and before changeTab below relies on it.
    if (group) group->reloadTabs();

    GameManager* game = GameManager::InstanceRaw();
    GameManager::Record* player = game ? game->Database() : nullptr;
    if (!player || all.empty()) return;
    // Stage 0 stands for no stage played yet and becomes level 1 at the difficulty currently
    // chosen.
    if (player->lastPlayStage.x == 0) player->lastPlayStage = Pos{1, game->choosedHard};
    // A stage past the map's last node (won from the last level) falls back to the last node.
    int stage = std::min(player->lastPlayStage.x, static_cast<int>(all.size()));
    // Steps back to the nearest level that is not locked. From 5, with 5 and 4 locked and 3 open,
    // it ends at 3. Level 1 is accepted without a test, so the loop always ends on a valid node.
    while (stage > 1) {
        auto r = levelRecord(stage, 0);
        if (!r || !r->isLocked) break;
        --stage;
    }
    // The corrected stage is stored because lateUpdate centres the scroll view on it.
    player->lastPlayStage.x = stage;
    if (group)
        group->changeTab(stage - 1);
    else
        chooseMap(stage - 1);
}

void ChooseMapLayer::lateUpdate() {
    // The work below is done once. The flag is cleared at the very end, so the early return for a
    // missing centring component leads to another try.
    if (!firstLateUpdate) return;
    if (!cacheCenter) cacheCenter = getComponentInChildren<engine::UICenterOnChild>(true);
    if (!cacheCenter) return;  // tried again after the next frame
    engine::UICenterOnChild* center = cacheCenter.get();
    // Centring switches itself off when it is done; left enabled, it could keep pulling the view
    // back while the player scrolls.
    center->onFinished = [center] { center->setEnabled(false); };
    GameManager* game = GameManager::InstanceRaw();
    GameManager::Record* player = game ? game->Database() : nullptr;
    if (player) {
        if (player->lastPlayStage.x == 0) player->lastPlayStage = Pos{1, game->choosedHard};
        // The first five levels need no centring, so the view stays at its starting position for
        // them.
        if (player->lastPlayStage.x < 6) {
            center->setEnabled(false);
        } else {
            const int at = player->lastPlayStage.x - 1;
            for (auto& item : items)
                if (item && item->Using() && item->Index() == at) center->centerOn(&item->transform());
        }
    }
    startRoutine(stopSpring());
    firstLateUpdate = false;
}

engine::Routine ChooseMapLayer::stopSpring() {
    // The spring gets half a second to bring the view into place and is then stopped, even if it
    // is still moving.
    co_await engine::waitSeconds(0.5f);
    if (auto* spring = getComponentInChildren<engine::SpringPanel>(true)) spring->setEnabled(false);
}

void registerLevelMapTypes() {
    // The static's initialiser runs the registration a single time, so further calls cost nothing.
    static bool done = [] {
        using engine::serial::define;
        // The strings below are the names that authored content uses for types, fields and
        // methods. A C++ member can be renamed freely, but changing its string breaks the link to
        // existing content.
        const std::string S = "VexaEngine::Space::";
        define<ChooseMapInfoElement>(S + "ChooseMapInfoElement")
            .field("pos", &ChooseMapInfoElement::pos)
            .field("isBoss", &ChooseMapInfoElement::isBoss);
        define<PositionDatabase>(S + "PositionDatabase").field("pos", &PositionDatabase::pos);
        define<ChooseMapBtn>(S + "ChooseMapBtn")
            .field("starContainer", &ChooseMapBtn::starContainer)
            .field("boxCraft", &ChooseMapBtn::boxCraft)
            .field("level", &ChooseMapBtn::level)
            .field("levelBoss", &ChooseMapBtn::levelBoss)
            .field("stars", &ChooseMapBtn::stars)
            .field("tab", &ChooseMapBtn::tab)
            .field("normalSprite", &ChooseMapBtn::normalSprite)
            .field("bossSprite", &ChooseMapBtn::bossSprite)
            .field("disableSprite", &ChooseMapBtn::disableSprite)
            .field("bossDisableSprite", &ChooseMapBtn::bossDisableSprite)
            .field("fontOpen", &ChooseMapBtn::fontOpen)
            .field("fontLocked", &ChooseMapBtn::fontLocked);
        // Fields set at run time, such as isInit and the line pool, are left out. The methods are
        // registered so that content can call them by name.
        define<ChooseMapLayer>(S + "ChooseMapLayer")
            .field("attachMent", &ChooseMapLayer::attachMent)
            .field("templateItem", &ChooseMapLayer::templateItem)
            .field("lineDefault", &ChooseMapLayer::lineDefault)
            .field("group", &ChooseMapLayer::group)
            .field("blockMap", &ChooseMapLayer::blockMap)
            .field("select", &ChooseMapLayer::select)
            .method("chooseMap", &ChooseMapLayer::chooseMap)
            .method("btnBack", &ChooseMapLayer::btnBack)
            .method("reloadMap", &ChooseMapLayer::reloadMap);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
