/*
 * Keeps the controls of the settings box and the stored settings in step. Each time the box is
 * enabled, `reload` pushes the stored values into the switches, tabs and pager, then `enableCloud`
 * prepares the cloud part. In the other direction, the controls call the `turn...`, `choose...`
 * and `centerLanguage` handlers, which write to the preferences, the sound manager or the
 * localisation service. The `init` flag separates the two directions: it is set at the end of the
 * first `reload`, and until then handler calls are dropped. Pausing, replaying and leaving a level
 * act on the shared managers instead.
 */
#include "screens/box_setting.h"

#include "app/game_manager.h"
#include "app/scene_manager.h"
#include "app/sound_manager.h"
#include "core/time_groups.h"
#include "engine/l10n/localization.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/runtime.h"
#include "engine/serial/codec.h"
#include "level/group_manager.h"
#include "level/level_manger.h"
#include "level/player_enviroment.h"
#include "screens/screen_layers.h"

namespace VexaEngine::Space {

namespace {
void raise(const std::string& message) {
    Tools::VxEventManager::TriggerEvent(UIMessEvent{message});
}
}  // namespace

// Prefers the rows in `items` that are in use. Only when there are none does it look at the direct
// children of the pager, skipping those without an `ItemLanguage`. With neither rows nor a pager
// the result is empty. The pointers are borrowed, so fetch them anew rather than keeping them.
std::vector<ItemLanguage*> BoxSetting::rows() {
    std::vector<ItemLanguage*> out;
    for (auto& item : items)
        if (item && item->Using()) out.push_back(item.get());
    if (!out.empty() || !center) return out;
    for (std::size_t i = 0; i < center->transform().childCount(); ++i)
        if (auto* row = center->transform().child(i)->sceneObject().getComponent<ItemLanguage>())
            out.push_back(row);
    return out;
}

void BoxSetting::awake() {
    BaseBox::awake();
    // The switches, tabs and the pager tell the box; the handlers ignore them until the first reload.
    if (slideSound) slideSound->eventOnChange.addListener([this](bool on) { turnSound(on); });
    if (slideVibrate) slideVibrate->eventOnChange.addListener([this](bool on) { turnVibrate(on); });
    // The tab callbacks test this reference before touching the box, so a choice reported after
    // the box is gone does nothing.
    engine::Ref<BoxSetting> self(this);
    if (groupSide)
        engine::EventDelegate::add(groupSide->onChooseIndex, [self] {
            if (self && self->groupSide) self->chooseSide(self->groupSide->CurrentTab());
        });
    if (groupControl)
        engine::EventDelegate::add(groupControl->onChooseIndex, [self] {
            if (self && self->groupControl) self->chooseControl(self->groupControl->CurrentTab());
        });
    if (center) center->onCenterEvent.addListener([this](engine::SceneObject* o) { centerLanguage(o); });
}

void BoxSetting::onEnable() {
    reload();
    enableCloud();
}

void BoxSetting::reload() {
    auto* sound = Audio::SoundManager::InstanceRaw();
    // `turnValue` flips the switch rather than setting it, so it may only be called when the shown
    // value differs from the stored one; calling it regardless would show the opposite.
    if (slideSound && sound && slideSound->Value() != sound->SfxOn()) slideSound->turnValue();
    if (groupControl) groupControl->changeTab(engine::Prefs::getInt("Control", 1));
    if (groupSide) groupSide->changeTab(engine::Prefs::getInt("Handle", 0));
    if (slideVibrate && slideVibrate->Value() != (engine::Prefs::getInt("Vibrate", 1) == 1))
        slideVibrate->turnValue();
    const std::vector<ItemLanguage*> languages = rows();
    // The position in `rows()` is used as the page number, so the rows must come in the same order
    // as the pager's pages.
    for (std::size_t i = 0; i < languages.size(); ++i)
        if (center && languages[i]->Data() == engine::Localization::currentLanguage())
            center->setCurrentPage(static_cast<int>(i));
    // Set last, so that changes reported while the first `reload` is still placing the controls
    // are not taken for the player's choices.
    init = true;
}

void BoxSetting::turnSound(bool pBool) {
    if (!init) return;
    if (auto* sound = Audio::SoundManager::InstanceRaw()) sound->SfxOn(pBool);
}

// Flips the current sound state through the overload above, so it too has no effect before the
// first `reload`.
void BoxSetting::turnSound() {
    if (auto* sound = Audio::SoundManager::InstanceRaw()) turnSound(!sound->SfxOn());
}

void BoxSetting::turnVibrate(bool pBool) {
    if (!init) return;
    // Stored as 1 or 0; `reload` treats a missing key as 1, so vibration starts switched on.
    engine::Prefs::setInt("Vibrate", pBool ? 1 : 0);
}

// The tab groups and the pager report their choice again as they settle after opening; a choice that
// changes nothing is not announced or stored again.
void BoxSetting::chooseSide(int index) {
    // The default here must equal the one in `reload`. With nothing stored, a report of 0 stops
    // here, while 1 raises "ChangeSideRight" and stores 1.
    if (!init || index == engine::Prefs::getInt("Handle", 0)) return;
    raise(std::string("ChangeSide") + (index != 0 ? "Right" : "Left"));
    engine::Prefs::setInt("Handle", index);
}

void BoxSetting::chooseControl(int index) {
    // The default is 1 here, unlike the handle's 0. With nothing stored, tab 1 is ignored and tab
    // 2 raises "Control2" and stores 2.
    if (!init || index == engine::Prefs::getInt("Control", 1)) return;
    raise("Control" + std::to_string(index));
    engine::Prefs::setInt("Control", index);
}

void BoxSetting::centerLanguage(engine::SceneObject* pObject) {
    if (!init || !pObject) return;
    // The pager hands over a scene object, so the row is found by comparing addresses. A row that
    // already holds the current language is passed over, which keeps `reload` from announcing the
    // language it has just centred.
    for (ItemLanguage* row : rows())
        if (&row->sceneObject() == pObject && row->Data() != engine::Localization::currentLanguage()) {
            raise("ChangeLanguage" + row->Data());
            engine::Localization::setCurrentLanguage(row->Data());
        }
}

void BoxSetting::pause(bool pBool) {
    LevelManger* level = LevelManger::InstanceRaw();
    // Without a level nothing is touched, not even the "Global" timer. With one, pausing sets
    // matching to false and the timer's scale to 0; resuming sets them to true and 1.
    if (!level) return;
    level->IsMatching(!pBool);
    if (auto* keeper = Timer::TimeKeeper::Instance())
        if (auto* global = keeper->getTimer("Global")) global->TimScale(pBool ? 0 : 1);
}

void BoxSetting::replay() {
    GameManager* game = GameManager::InstanceRaw();
    // A free game has no replay: it goes to the leave question instead. Otherwise the game is
    // marked as a replay before the prepare box is shown.
    if (game && game->isFree) {
        Home();
        return;
    }
    if (game) game->scehduleUI = ScheduleUIMain::REPLAY;
    if (MidLayer* mid = MidLayer::Instance())
        if (mid->boxPrepare) mid->boxPrepare->show();
}

void BoxSetting::Home() {
    HUDLayer* hud = HUDLayer::Instance();
    if (!hud) return;
    // Captures nothing and looks up each manager when it runs, so the answer does not depend on
    // this box still existing.
    auto leave = [] {
        PlayerEnviroment::clear();
        GroupManager::clearCache();
        // The time scale is global, so a stopped or slowed scale would otherwise carry over into
        // the Main scene.
        engine::Time::setTimeScale(1);
        if (GameManager* game = GameManager::InstanceRaw()) game->inGame = false;
        Tools::Singleton<LevelManger>::InstanceRaw(nullptr);
        if (SceneManager* scenes = SceneManager::InstanceRaw())
            scenes->loadScene("Kestrova/Scene/variant/Main");
        if (HUDLayer* h = HUDLayer::Instance())
            if (h->boxDialog) h->boxDialog->close();
    };
    hud->showDialogTag("ui/notice", "ui/alert_leave", ButtonInfo("ui/yes", leave, true),
                       ButtonInfo("ui/no", nullptr, true), true);
}

void registerBoxSettingTypes() {
    // The static initialiser makes the registration run once, however often the function is
    // called. The strings are the names the content reader knows the members by, so renaming a C++
    // member does not require changing its string.
    static bool done = [] {
        using engine::serial::define;
        const std::string S = "VexaEngine::Space::";
        define<ItemLanguage>(S + "ItemLanguage")
            .field("_data", &ItemLanguage::_data)
            .field("sprite", &ItemLanguage::sprite);
        define<BoxSetting>(S + "BoxSetting")
            .field("center", &BoxSetting::center)
            .field("slideSound", &BoxSetting::slideSound)
            .field("slideVibrate", &BoxSetting::slideVibrate)
            .field("groupSide", &BoxSetting::groupSide)
            .field("groupControl", &BoxSetting::groupControl)
            .field("statussave", &BoxSetting::statussave)
            .field("btnSave", &BoxSetting::btnSave)
            .field("btnLoad", &BoxSetting::btnLoad)
            .field("btnLogOut", &BoxSetting::btnLogOut)
            .method("reload", &BoxSetting::reload)
            .method("pauseOn", &BoxSetting::pauseOn)
            .method("pauseOff", &BoxSetting::pauseOff)
            .method("replay", &BoxSetting::replay)
            .method("Home", &BoxSetting::Home)
            .method("saveGame", &BoxSetting::saveGame)
            .method("LoadGame", &BoxSetting::LoadGame)
            .method("logout", &BoxSetting::logout);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
