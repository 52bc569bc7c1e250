/*
 * Lists the missions of the level and difficulty held by the game manager and draws each as a row.
 * Enabling the box, choosing a mode and changing the language all lead to the same refresh. It
 * takes the level's record, fills it from the database if it has no missions yet, and binds a new
 * list. Filled-in missions stay in the record, so later refreshes find them and keep their
 * progress.
 */
#include "screens/box_mission_level.h"

#include "app/game_manager.h"
#include "core/string_utils.h"
#include "data/game_database.h"
#include "engine/render/sprite.h"
#include "engine/serial/codec.h"
#include "screens/box_show_reward.h"

namespace VexaEngine::Space {

namespace {
void showIcon(engine::UI2DSprite* widget, const RewardInfo* reward) {
    if (!widget) return;
    widget->sprite2D = itemPicture(reward ? reward->item.get() : nullptr);
}

// Without a reward the text is emptied, so a row bound again does not keep an old amount.
void showQuantity(engine::UILabel* label, const RewardInfo* reward) {
    if (label) label->setText(reward ? StringUtils::addDotMoney(reward->Quantity()) : "");
}
}  // namespace

void MissionLevelItem::Data(std::shared_ptr<MissionItemInstanced> value) {
    _data = std::move(value);
    MissionItemInstanced* m = _data.get();
    if (!m) return;
    const bool done = m->process >= 1.0f;
    if (content) content->setText(m->mission ? m->mission->Desc() : "");
    if (status) status->setFrameIndex(done ? 1 : 0);
    if (iconComplete) iconComplete->setActive(done);
    // The rewards give way to the complete icon once the mission is done.
    if (rewardLayer) rewardLayer->setActive(!done);
    const RewardInfo* first = m->rewards.size() > 0 ? m->rewards[0].get() : nullptr;
    showIcon(iconReward.get(), first);
    showQuantity(rewardQuantity.get(), first);
    // The first reward's widgets are always written, the second's are hidden unless there are two
    // or more. With three rewards the row shows the first two.
    const bool second = m->rewards.size() >= 2;
    const RewardInfo* other = second ? m->rewards[1].get() : nullptr;
    if (iconReward1) {
        iconReward1->sceneObject().setActive(second);
        if (second) showIcon(iconReward1.get(), other);
    }
    if (rewardQuantity1) {
        rewardQuantity1->sceneObject().setActive(second);
        if (second) showQuantity(rewardQuantity1.get(), other);
    }
}

void BoxMissionLevel::refresh() {
    GameManager* game = GameManager::InstanceRaw();
    if (!game || !game->container) return;
    auto record = game->container->getLevelInfo(game->choosedLevel, game->choosedHard);
    // This must stay a reference, because the missions added below have to land in the record
    // itself.
    auto& missions = record->infos->missions;
    if (missions.empty())
        if (GameDatabase* db = GameDatabase::Instance())
            for (auto& authored : db->getMissionForLevel(game->choosedLevel, game->choosedHard)) {
                if (!authored) continue;
                // Each authored mission gets its own new record, so progress is counted there and
                // not on the authored entry.
                auto made = std::make_shared<MissionItemInstanced>();
                made->mission = authored->mission;
                made->Process(0);
                made->rewards = authored->rewards;
                missions.push_back(made);
            }
    auto list = std::make_shared<List>();
    for (auto& m : missions) list->Add(m);
    DataSource(list);
}

void BoxMissionLevel::chooseMode(int index) {
    // The choice is stored in the game manager, where refresh reads it back, so it must be set
    // first.
    if (GameManager* game = GameManager::InstanceRaw()) game->choosedHard = index;
    refresh();
}

void BoxMissionLevel::OnVxEvent(UIMessEvent e) {
    // Tests for a prefix: "ChangeLanguage" with anything after it matches, but not with text
    // before it. Rows fetch their description while being bound, hence the full refresh.
    if (e.Event.rfind("ChangeLanguage", 0) == 0) refresh();
}

void BoxMissionLevel::onEnable() {
    // The list is rebuilt at each enable, which also covers language changes missed while the box
    // was disabled.
    refresh();
    Tools::VxEventManager::AddListener<UIMessEvent>(this);
}

void BoxMissionLevel::onDisable() {
    BaseBox::onDisable();
    Tools::VxEventManager::RemoveListener<UIMessEvent>(this);
}

void registerBoxMissionLevelTypes() {
    // Runs once, on the first call; the strings are the keys for the content reader and must stay
    // as they are when members are renamed.
    static bool done = [] {
        using engine::serial::define;
        const std::string S = "VexaEngine::Space::";
        define<MissionLevelItem>(S + "MissionLevelItem")
            .field("content", &MissionLevelItem::content)
            .field("status", &MissionLevelItem::status)
            .field("iconComplete", &MissionLevelItem::iconComplete)
            .field("rewardLayer", &MissionLevelItem::rewardLayer)
            .field("iconReward", &MissionLevelItem::iconReward)
            .field("iconReward1", &MissionLevelItem::iconReward1)
            .field("rewardQuantity", &MissionLevelItem::rewardQuantity)
            .field("rewardQuantity1", &MissionLevelItem::rewardQuantity1);
        define<BoxMissionLevel>(S + "BoxMissionLevel")
            .field("attachMent", &BoxMissionLevel::attachMent)
            .field("templateItem", &BoxMissionLevel::templateItem)
            .method("chooseMode", &BoxMissionLevel::chooseMode);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
