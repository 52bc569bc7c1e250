/*
 * Turns mission records into list rows, pays out what they earn and keeps a marker lit while a
 * reward waits. Enabling a box sets the sort order first, then binds the missions of its module
 * from the shared container, and each row draws itself from its record. A claim changes the record
 * at once, but the row is redrawn, the MissionEvent sent and the game saved 0.1 s later. That
 * event makes the marker count again and the matching row bind again. Rows and marker hear it only
 * between their enable and disable steps.
 */
#include "screens/box_mission.h"

#include <cmath>
#include <string>

#include "app/game_manager.h"
#include "data/mission_container.h"
#include "engine/prefs/prefs.h"
#include "engine/serial/codec.h"
#include "engine/ui/scroll_view.h"
#include "engine/util/random.h"
#include "screens/box_show_reward.h"
#include "screens/button_look.h"

namespace VexaEngine::Space {

namespace {
// Gives null while no container exists, so callers test the result before reading a module from
// it.
std::shared_ptr<MissionContainerInfo> missionInfo() {
    MissionContainer* host = MissionContainer::Instance();
    return host ? host->Info() : nullptr;
}

// Stops at the first mission that is complete and still unclaimed; a null or empty module gives
// false.
bool claimable(const std::shared_ptr<MissionModule>& module) {
    if (!module) return false;
    for (auto& m : module->Missions())
        if (m && m->process >= 1.0f && !m->claimed) return true;
    return false;
}
}  // namespace

// ---- rows
// --------------------------------------------------------------------------------------------------

void ItemMissionGame::Data(std::shared_ptr<MissionItemInstanced> value) {
    _data = std::move(value);
    // Every binding, even to null, arms the claim again.
    claimedBinding_ = false;
    MissionItemInstanced* m = _data.get();
    if (!m) return;
    if (m->mission) m->ModuleID(m->mission->InstancedModuleId());
    const bool complete = m->process >= 1.0f;
    if (content) content->setText(m->mission ? m->mission->Desc() : "");
    // A claimed mission goes back to frame 0, although its complete icon stays on.
    if (status) status->setFrameIndex(complete && !m->claimed ? 1 : 0);
    if (iconComplete) iconComplete->setActive(complete);
    if (itemReward) {
        const RewardInfo* first = m->rewards.size() > 0 ? m->rewards[0].get() : nullptr;
        if (first && first->item) {
            itemReward->Data(std::make_shared<BaseItemGameInstanced>(first->item.get(), first->Quantity()));
            // Fills in the picture only where the slot has an icon widget that is still without a
            // sprite.
            if (itemReward->icon && !itemReward->icon->sprite2D)
                itemReward->icon->sprite2D = itemPicture(first->item.get());
        }
    }
    if (btnWatch) btnWatch->sceneObject().setActive(false);
    if (btnClaim) {
        // An unfinished mission keeps a visible but dead button; a claimed one has the button
        // hidden.
        setButtonLive(btnClaim.get(), complete);
        btnClaim->sceneObject().setActive(!m->claimed);
    }
    // Progress can pass 1, so the bar's share is held within 0 to 1.
    if (progress) progress->setFillAmount(std::fmin(std::fmax(m->process, 0.0f), 1.0f));
    if (progressLabel) {
        const float goal = m->DestinyFloat();
        // The label is cut to whole numbers and, unlike the bar, not capped: progress 0.5 of goal
        // 5 reads "2/5", while 1.25 of goal 20 reads "25/20".
        progressLabel->setText(std::to_string(static_cast<long long>(std::trunc(m->process * goal))) + "/" +
                               std::to_string(static_cast<long long>(std::trunc(goal))));
    }
    if (iconClaimed) {
        iconClaimed->setActive(m->claimed);
        iconClaimed->transform().setLocalScale({1.5f, 1.5f, 1.5f});
    }
}

void ItemMissionGame::claim() {
    MissionItemInstanced* m = _data.get();
    // The rebinding comes 0.1 s later; until then the button must not pay a second time.
    if (!m || claimedBinding_) return;
    claimedBinding_ = true;
    setButtonLive(btnClaim.get(), false);
    GameManager* game = GameManager::InstanceRaw();
    const int today = dayOfYearToday();
    // The draw is made only if today is not the stored day and the counter is at most 1. The
    // second interstitial brings the counter to 2 and stores today's day of the year, which keeps
    // later runs of the app on that day from showing more.
    if (engine::Prefs::getInt("InterMission", 0) != today && timeInter <= 1 &&
        engine::Random::range(0, 2) == 0) {
        if (game) game->showInterstitialAds();
        ++timeInter;
        if (timeInter == 2) engine::Prefs::setInt("InterMission", today);
    }
    if (GameDataBaseInstance* record = game ? game->Database() : nullptr)
        for (auto& reward : m->rewards)
            if (reward && reward->item) {
                // The reward is added to what the owner already has: 100 held and a reward of 50
                // leave 150. Rewards without an item are skipped.
                auto entry = record->getComonItem(reward->item.get());
                entry->Quantity(entry->Quantity() + reward->Quantity());
            }
    m->Claimed(true);
    ++m->currentLevel;
    // Only a tier below the limit gets its details prepared. With a limit of 3, the claims that
    // raise the level to 1 and 2 call extraInfo, and the one that raises it to 3 does not.
    if (m->currentLevel < m->limitLevel) m->extraInfo();
    Tools::VxEventManager::TriggerEvent(MessageGamePlayEvent("MissionDirty"));
    // The record is held so that it outlives the delay, while the row may be gone by then and is
    // tested before use. Sending the event after the rebinding lets listeners see the finished
    // change.
    std::shared_ptr<MissionItemInstanced> held = _data;
    engine::Ref<ItemMissionGame> self(this);
    startRoutine(GameManager::delayAction(0.1f, [self, held] {
        if (self) self->Data(held);
        Tools::VxEventManager::TriggerEvent(MissionEvent());
        if (GameManager* g = GameManager::InstanceRaw()) g->SaveGame();
    }));
    if (itemReward) itemReward->showEffect();
}

// Fades the row in, later for rows further down; the argument is ignored. Row 3 waits 0.15 s and
// then fades for 0.2 s, so it is fully visible after 0.35 s.
void ItemMissionGame::show(bool) {
    sceneObject().setActive(true);
    // An earlier fade must end first, or two tweens would write the same alpha.
    if (cacheTween) cacheTween->kill();
    engine::UIWidget* widget = getComponent<engine::UIWidget>();
    if (!widget) return;
    widget->setAlpha(0);
    // The tween callbacks hold this reference and test it, since the widget can vanish while the
    // fade runs.
    engine::Ref<engine::UIWidget> w(widget);
    auto& seq = engine::Tweens::sequence();
    seq.setTarget(sceneObject());
    seq.appendInterval(static_cast<float>(Index()) * 0.05f);
    seq.append(engine::Tweens::to([w] { return w ? w->alpha() : 1.0f; },
                                  [w](float a) {
                                      if (w) w->setAlpha(a);
                                  },
                                  1.0f, 0.2f));
    cacheTween = engine::Ref<engine::Tween>(&seq);
}

// Rebinds the row only if the event names its own mission; other rows stay as they are.
void ItemMissionGame::OnVxEvent(MissionEvent e) {
    if (_data && _data->mission && e.missionID == _data->mission->itemID) Data(_data);
}

void ItemMissionGame::onEnable() {
    Tools::VxEventManager::AddListener<MissionEvent>(this);
}

void ItemMissionGame::onDisable() {
    Dirty(true);
    // The row switches itself off here, so it stays hidden until it is activated again, as show
    // does.
    sceneObject().setActive(false);
    Tools::VxEventManager::RemoveListener<MissionEvent>(this);
}

// ---- lists
// -------------------------------------------------------------------------------------------------

int BoxMissionGeneric::sortCompare(const std::shared_ptr<MissionItemInstanced>& a,
                                   const std::shared_ptr<MissionItemInstanced>& b) {
    // A negative result puts a first: unclaimed at 0.2 comes before claimed at 1.0, and among
    // unclaimed ones 0.8 comes before 0.2. Null entries compare as equal, but bindModule leaves
    // them out of the list.
    if (!a || !b) return 0;
    if (a->claimed != b->claimed) return a->claimed ? 1 : -1;
    if (a->process == b->process) return 0;
    return a->process > b->process ? -1 : 1;
}

void BoxMissionGeneric::setDataItem(std::shared_ptr<MissionItemInstanced> pData, ItemMissionGame* pItem) {
    BaseBox::setDataItem(std::move(pData), pItem);
    // Sibling order follows the list index, so the rows stand in the scene in sorted order.
    pItem->transform().setSiblingIndex(pItem->Index());
}

void BoxMissionGeneric::enableBox() {
    Comparison(&BoxMissionGeneric::sortCompare);
}

// A null module still binds a new, empty list, so missions from an earlier binding do not remain.
void BoxMissionGeneric::bindModule(const std::shared_ptr<MissionModule>& module) {
    auto list = std::make_shared<List>(true, 0);
    if (module)
        for (auto& m : module->Missions())
            if (m) list->Add(m);
    DataSource(list);
    if (auto* view = getComponentInChildren<engine::UIScrollView>()) {
        // Back to the start: pushed far past its top, the content is brought back within the clip there.
        view->moveRelative({0, -1e5f, 0});
        view->restrictWithinBounds(true);
    }
}

void BoxMissionDaily::enableBox() {
    // The base step comes first so that the comparison is in place before the list is bound.
    BoxMissionGeneric::enableBox();
    auto info = missionInfo();
    bindModule(info && info->dailyMission ? info->dailyMission->missionProcessing : nullptr);
}

void BoxAchievement::enableBox() {
    BoxMissionGeneric::enableBox();
    auto info = missionInfo();
    bindModule(info ? info->mainMission : nullptr);
}

// ---- the dot
// -----------------------------------------------------------------------------------------------

void CheckMissionComplete::onEnable() {
    Tools::VxEventManager::AddListener<MissionEvent>(this);
    // Events sent while the component was disabled were not heard, so the state is counted afresh.
    checkSelf();
}

void CheckMissionComplete::onDisable() {
    Tools::VxEventManager::RemoveListener<MissionEvent>(this);
}

// The two flags choose which modules count; with both off, or without a game record, the marker
// stays dark.
void CheckMissionComplete::checkSelf() {
    GameManager* game = GameManager::InstanceRaw();
    GameDataBaseInstance* record = game ? game->Database() : nullptr;
    std::shared_ptr<MissionContainerInfo> info = record ? record->missionContainerInfo : nullptr;
    bool on = false;
    if (info) {
        if (moduleDaily && info->dailyMission) on |= claimable(info->dailyMission->missionProcessing);
        if (moduleAchievement) on |= claimable(info->mainMission);
    }
    if (!noti) return;
    // Switching off before on gives a marker that was already lit a fresh activation at each
    // check.
    noti->setActive(false);
    if (on) noti->setActive(true);
}

void registerBoxMissionTypes() {
    // The static initialiser runs on the first call only, so repeated calls register nothing
    // twice. The strings are the names the content reader knows, so renaming a member must leave
    // its string unchanged.
    static bool done = [] {
        using engine::serial::define;
        const std::string S = "VexaEngine::Space::";
        define<ItemMissionGame>(S + "ItemMissionGame")
            .field("content", &ItemMissionGame::content)
            .field("status", &ItemMissionGame::status)
            .field("iconComplete", &ItemMissionGame::iconComplete)
            .field("itemReward", &ItemMissionGame::itemReward)
            .field("btnClaim", &ItemMissionGame::btnClaim)
            .field("btnWatch", &ItemMissionGame::btnWatch)
            .field("progress", &ItemMissionGame::progress)
            .field("progressLabel", &ItemMissionGame::progressLabel)
            .field("iconClaimed", &ItemMissionGame::iconClaimed)
            .method("claim", &ItemMissionGame::claim);
        // The list fields are registered on each concrete box, under its own type.
        define<BoxMissionDaily>(S + "BoxMissionDaily")
            .field("attachMent", &BoxMissionDaily::attachMent)
            .field("templateItem", &BoxMissionDaily::templateItem);
        define<BoxAchievement>(S + "BoxAchievement")
            .field("attachMent", &BoxAchievement::attachMent)
            .field("templateItem", &BoxAchievement::templateItem);
        define<CheckMissionComplete>(S + "CheckMissionComplete")
            .field("moduleDaily", &CheckMissionComplete::moduleDaily)
            .field("moduleAchievement", &CheckMissionComplete::moduleAchievement)
            .field("noti", &CheckMissionComplete::noti)
            .method("checkSelf", &CheckMissionComplete::checkSelf);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
