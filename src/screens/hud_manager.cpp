/*
 * Routes calls and events from the level into the HUD's widgets, testing each optional widget
 * reference first so that a scene lacking one simply shows nothing for it. Energy changes meet in
 * one helper that replaces the running tween. Steering and handle side come from the saved
 * preferences when the level is done, and from `UIMessEvent` when they change later. Pausing stops
 * the "Global" time group and resuming sets it back to normal speed, so both also need a level
 * manager to tell.
 */
#include "screens/hud_manager.h"

#include <algorithm>
#include <cstdio>

#include "app/sound_manager.h"
#include "combat/character.h"
#include "core/time_groups.h"
#include "engine/prefs/prefs.h"
#include "engine/reflect/reflect.h"
#include "engine/render/sprite.h"
#include "engine/serial/codec.h"
#include "level/level_manger.h"
#include "presentation/ui/widget_components.h"
#include "screens/box_reborn.h"

namespace VexaEngine::Space {

namespace {
void setGlobalScale(float scale) {
    if (auto* keeper = Timer::TimeKeeper::Instance())
        if (auto* global = keeper->getTimer("Global")) global->TimScale(scale);
}

// Restarts a flash: its animation plays again from its first frame when the object comes back.
void flash(engine::UIWidget* image) {
    if (!image) return;
    // Off before on: an object still active from an earlier flash must leave the active state
    // first, or a second hit in quick succession would not restart the animation.
    image->sceneObject().setActive(false);
    image->sceneObject().setActive(true);
}
}  // namespace

bool GUIManager::isPlaying() const {
    LevelManger* level = LevelManger::InstanceRaw();
    return level && level->isPlaying;
}

void GUIManager::awake() {
    Tools::Singleton<GUIManager>::awake();
    // Pausing stays locked until the "StartGame" message reaches `OnVxEvent`, which enables the
    // button again.
    if (btnPause) btnPause->setEnabled(false);
}

void GUIManager::onEnable() {
    Tools::VxEventManager::AddListener<UIMessEvent>(this);
    Tools::VxEventManager::AddListener<MessageGamePlayEvent>(this);
}

// Must remove exactly what `onEnable` adds; a listener type added there but not here would leave
// the event manager holding a disabled or destroyed HUD.
void GUIManager::onDisable() {
    Tools::VxEventManager::RemoveListener<UIMessEvent>(this);
    Tools::VxEventManager::RemoveListener<MessageGamePlayEvent>(this);
}

void GUIManager::enableEnergy(bool pBool) {
    if (!EnergyBar) return;
    // Switching the parent hides the frame and decoration along with the fill; a bar without a
    // parent is switched by itself.
    engine::Transform* parent = EnergyBar->transform().parent();
    (parent ? parent->sceneObject() : EnergyBar->sceneObject()).setActive(pBool);
}

// No start value is given, so the fill moves on from wherever it stands, even in mid-tween. A
// `percent` of 1.7 ends at 1 and -0.2 ends at 0.
void GUIManager::setEnergy(float percent) {
    tweenEnergyFill(0, std::nullopt, std::clamp(percent, 0.0f, 1.0f), 0.25f);
}

void GUIManager::cooldownEnergy(float cooldown) {
    tweenEnergyFill(1, 1.0f, 0, cooldown);
}

void GUIManager::tweenEnergyFill(int frame, std::optional<float> from, float to, float seconds) {
    // The old tween has to go before a new one starts, otherwise both would write the same fill
    // and the bar would jitter between two goals. This also happens when the bar is missing, so no
    // stale tween is kept.
    if (engine::Tween* running = tweenEnergy.get()) running->kill();
    tweenEnergy = nullptr;
    engine::UISprite* bar = EnergyBar.get();
    if (!bar) return;
    if (auto* frames = bar->getComponent<VexaFrameCache>()) frames->setFrameIndex(frame);
    // Set before the tween is made, because the tween's getter reads the bar's current fill as its
    // starting point.
    if (from) bar->setFillAmount(*from);
    // The lambdas outlive this call, so they capture a `Ref` by value and test it on each use
    // instead of holding a raw pointer to a bar that may be gone.
    engine::Ref<engine::UISprite> ref(bar);
    engine::Tween& t = engine::Tweens::to([ref] { return ref ? ref->fillAmount() : 0.0f; },
                                          [ref](float v) {
                                              if (ref) ref->setFillAmount(v);
                                          },
                                          to, seconds);
    t.setTarget(bar->sceneObject());
    // Kept so that the next energy change can find and kill this tween.
    tweenEnergy = &t;
}

void GUIManager::setBarBooster(int percent) {
    if (BoosterBar) BoosterBar->setProcessInt(percent);
}

// With finger drag chosen the preference is 0 and `useControl` has already hidden the control, so
// there is nothing to do. A missing preference counts as 1, the on-screen control.
void GUIManager::stopDrag() {
    if (engine::Prefs::getInt("Control", 1) == 1 && control1) control1->setActive(false);
}

void GUIManager::pauseGame() {
    LevelManger* level = LevelManger::InstanceRaw();
    if (!level) return;
    // Comes after the level check on purpose: time stopped without a level manager could not be
    // started again by `resumeGame`, which returns early in the same case.
    setGlobalScale(0);
    level->IsMatching(false);
    if (boxsetting) boxsetting->show();
}

void GUIManager::resumeGame() {
    LevelManger* level = LevelManger::InstanceRaw();
    if (!level) return;
    setGlobalScale(1);
    level->IsMatching(true);
    if (boxsetting) boxsetting->close();
}

void GUIManager::setIconPlane(engine::Object* pSprite) {
    if (!iconPlane) return;
    // Icons are the resource store's, kept for the run: the widget only points at them.
    auto* sprite = dynamic_cast<engine::Sprite*>(pSprite);
    // A plane without an icon leaves the one the HUD shows.
    if (!sprite) return;
    // The aliasing constructor with an empty owner gives a pointer without a reference count: it
    // never deletes the sprite, and it does not keep it alive either.
    iconPlane->sprite2D = std::shared_ptr<engine::Sprite>(std::shared_ptr<void>(), sprite);
}

void GUIManager::addStatus(const std::string& pID, float pDuration) {
    if (boxStatus) boxStatus->addStatus(pID, pDuration);
}

void GUIManager::addStatusWithParams(const std::string& pID, float pDuration, std::vector<std::any> pVars) {
    if (boxStatus) boxStatus->addStatusWithParams(pID, pDuration, "", std::move(pVars));
}

void GUIManager::addStatusWithParam(const std::string& pID, float pDuration, std::any pVar) {
    // Wraps the one value in a list, so single-value and multi-value statuses take the same path
    // in the status box.
    if (boxStatus) boxStatus->addStatusWithParams(pID, pDuration, "", {std::move(pVar)});
}

void GUIManager::addStatusWithParam(const std::string& pID, float pDuration,
                                    const std::string& pCustomParamIcon, std::any pVar) {
    if (boxStatus) boxStatus->addStatusWithParams(pID, pDuration, pCustomParamIcon, {std::move(pVar)});
}

// 1250 becomes "0001250". Seven is a minimum width, so 12345678 is shown with all eight digits,
// and the longest `int` with its sign still fits the 16-byte buffer.
void GUIManager::setGoldScore(int pGold) {
    if (!goldScore) return;
    char text[16];
    std::snprintf(text, sizeof text, "%07d", pGold);
    goldScore->setText(text);
}

void GUIManager::showDangerEffect() {
    flash(dangerImage.get());
}

void GUIManager::showHealEffect() {
    flash(healImage.get());
}

void GUIManager::showResult(bool pBool) {
    if (boxResult) boxResult->showResult(pBool);
}

// Both numbers are cast first because integer division would drop the share: 30 of 120 gives 0.25,
// not 0.
void GUIManager::setHealthMainPlane(int pCurrent, int pMax) {
    if (!hpBarImage) return;
    // No maximum: nothing to show a share of.
    hpBarImage->setFillAmount(pMax > 0 ? static_cast<float>(pCurrent) / static_cast<float>(pMax) : 0.0f);
}

void GUIManager::placeHandle(bool left) {
    engine::SceneObject* anchor = left ? posLeft.get() : posRight.get();
    if (containerHandle && anchor) containerHandle->transform().setPosition(anchor->transform().position());
}

// The two ways of steering exclude each other: showing the control disables the plane's
// "DragObjectAOT" component and hiding it enables the component. Without a current player only the
// control changes, so the call has to come once the plane exists.
void GUIManager::useControl(bool onScreen) {
    if (control1) control1->setActive(onScreen);
    LevelManger* level = LevelManger::InstanceRaw();
    Character* main = level ? level->CurrentPlayer() : nullptr;
    if (!main) return;
    if (engine::Component* drag = componentNamed(main->sceneObject(), "DragObjectAOT"))
        drag->setEnabled(!onScreen);
}

void GUIManager::initLevelDone() {
    // The defaults for a player who never opened the settings are the left side (0) and the
    // on-screen control (1).
    placeHandle(engine::Prefs::getInt("Handle", 0) == 0);
    useControl(engine::Prefs::getInt("Control", 1) != 0);
}

void GUIManager::OnVxEvent(UIMessEvent e) {
    const std::string& m = e.Event;
    // `rfind` with position 0 matches only at the start of the text, so this is a prefix test. A
    // "ChangeSide" message containing "Left" moves the handle left and any other one moves it
    // right; "Control1" selects the on-screen control, while a "Control" message without a 1
    // selects finger drag.
    if (m.rfind("ChangeSide", 0) == 0) placeHandle(m.find("Left") != std::string::npos);
    if (m.rfind("Control", 0) == 0) useControl(m.find('1') != std::string::npos);
}

void GUIManager::OnVxEvent(MessageGamePlayEvent e) {
    if (e._message == "Warning") {
        // Looked up by name under the HUD's own transform, so renaming that object in the scene
        // silently drops the warning.
        if (engine::Transform* boss = transform().find("dangerboss")) boss->sceneObject().setActive(true);
    } else if (e._message == "StartGame") {
        if (auto* sound = Audio::SoundManager::InstanceRaw()) sound->PlaySound(sfxStartNomal.groupName);
        if (btnPause) btnPause->setEnabled(true);
    }
}

void registerHudManagerTypes() {
    // The static's initializer runs once, on the first call; later calls skip the whole
    // registration.
    static bool done = [] {
        using namespace engine::serial;
        const std::string S = "VexaEngine::Space::";
        registerStatusPlaneTypes();
        registerBoxResultTypes();
        registerBoxRebornTypes();
        // The strings are the names the content is matched by, so a renamed member needs its old
        // string kept or the content changed with it.
        define<GUIManager>(S + "GUIManager")
            .field("camGUI", &GUIManager::camGUI)
            .field("boxsetting", &GUIManager::boxsetting)
            .field("boxStatus", &GUIManager::boxStatus)
            .field("dangerImage", &GUIManager::dangerImage)
            .field("healImage", &GUIManager::healImage)
            .field("hpBarImage", &GUIManager::hpBarImage)
            .field("EnergyBar", &GUIManager::EnergyBar)
            .field("BoosterBar", &GUIManager::BoosterBar)
            .field("iconPlane", &GUIManager::iconPlane)
            .field("goldScore", &GUIManager::goldScore)
            .field("containerHandle", &GUIManager::containerHandle)
            .field("posLeft", &GUIManager::posLeft)
            .field("posRight", &GUIManager::posRight)
            .field("control1", &GUIManager::control1)
            .field("btnPause", &GUIManager::btnPause)
            .field("boxResult", &GUIManager::boxResult)
            .field("sfxStartNomal", &GUIManager::sfxStartNomal);
        // What the HUD's buttons and the level's graphs call by name.
        engine::reflect::define<GUIManager>(S + "GUIManager")
            .method("pauseGame", &GUIManager::pauseGame)
            .method("resumeGame", &GUIManager::resumeGame)
            .method("showResult", &GUIManager::showResult)
            .method("setEnergy", &GUIManager::setEnergy)
            .method("cooldownEnergy", &GUIManager::cooldownEnergy)
            .method("enableEnergy", &GUIManager::enableEnergy);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
