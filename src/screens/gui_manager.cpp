/*
 * Keeps the HUD's timed statuses and decides which control steers the main plane. Statuses count
 * down in one list, and the icons and label are redrawn only when a status is added or runs out.
 * The end of level set-up or a "Control" message picks either the on-screen pad or the plane's own
 * drag, and the pad still moves the plane through that same drag component.
 */
#include "screens/gui_manager.h"

#include <algorithm>

#include "combat/character.h"
#include "combat/player_control.h"
#include "core/input_manager.h"
#include "engine/object/rect_transform.h"
#include "engine/runtime/runtime.h"
#include "level/level_manger.h"

namespace VexaEngine::Space {

// Adding an id already listed restarts it instead of stacking: with 2 seconds left, an add of 5
// leaves 5, not 7.
void BoxStatusPlane::addStatus(const std::string& pId, float pDuration) {
    auto it =
        std::find_if(cacheData.begin(), cacheData.end(), [&](const StatusInfo& s) { return s.id == pId; });
    if (it == cacheData.end()) {
        cacheData.push_back({pId, pDuration, pDuration});
    } else {
        it->timeLeft = pDuration;
        it->duration = pDuration;
    }
    refreshShown();
}

// The pointer leads into `cacheData`, so the next add or expiry may invalidate it; use it at once.
const StatusInfo* BoxStatusPlane::find(const std::string& pId) const {
    for (const StatusInfo& s : cacheData)
        if (s.id == pId) return &s;
    return nullptr;
}

void BoxStatusPlane::update() {
    if (cacheData.empty()) return;
    const float dt = engine::Time::deltaTime();
    const std::size_t before = cacheData.size();
    for (StatusInfo& s : cacheData) s.timeLeft -= dt;
    std::erase_if(cacheData, [](const StatusInfo& s) { return s.timeLeft <= 0; });
    // Nothing is added in this method, so a changed size can only mean that something ran out.
    if (cacheData.size() != before) refreshShown();
}

void BoxStatusPlane::refreshShown() {
    for (auto& [id, icon] : icons)
        if (engine::SceneObject* o = icon.get()) o->setActive(find(id) != nullptr);
    engine::UILabel* l = label.get();
    if (!l) return;
    std::string text;
    for (const StatusInfo& s : cacheData) text += (text.empty() ? "" : "\n") + s.id;
    l->setText(text);
}

void ControlPad::update() {
    InputManager* input = InputManager::InstanceRaw();
    LevelManger* level = LevelManger::InstanceRaw();
    const bool touch = input && input->isTouch();
    if (!touch) {
        held_ = false;
        return;
    }
    const engine::Vector3 t3 = input->TouchPos();
    const engine::Vector2 t{t3.x, t3.y};
    if (!held_) {
        // Only a touch that comes down on the pad takes it.
        auto* r = getComponent<engine::RectTransform>();
        const engine::Vector3 at = transform().position();
        // The rect is relative to the pad, hence the pad's position is taken off the touch first.
        if (!r || !r->rect().contains(t - engine::Vector2{at.x, at.y})) return;
        held_ = true;
        last_ = t;
        return;
    }
    const engine::Vector2 delta = t - last_;
    // Stored before the level checks, so a drag made outside a match is not replayed later as one
    // jump.
    last_ = t;
    Character* main = level ? level->CurrentPlayer() : nullptr;
    if (!main || !level->IsMatching()) return;
    if (auto* drag = main->getComponent<DragObjectAOT>()) drag->movement(delta);
}

void GUIManager::onEnable() {
    Tools::VxEventManager::AddListener<UIMessEvent>(this);
}

void GUIManager::onDisable() {
    Tools::VxEventManager::RemoveListener<UIMessEvent>(this);
}

void GUIManager::addStatus(const std::string& pID, float pDuration) {
    if (BoxStatusPlane* box = boxStatus.get()) box->addStatus(pID, pDuration);
}

void GUIManager::setBarBooster(int pValue) {
    barBoosterValue = pValue;
    if (ProgressBarInt* bar = barBooster.get()) bar->setProcessInt(pValue);
}

void GUIManager::initLevelDone() {
    chooseControl(onScreenControlChosen());
}

void GUIManager::OnVxEvent(UIMessEvent e) {
    // A prefix test: "Control1" shows the pad, "Control0" gives the plane its drag, other messages
    // are ignored.
    if (e.Event.rfind("Control", 0) != 0) return;
    chooseControl(e.Event.find('1') != std::string::npos);
}

void GUIManager::chooseControl(bool onScreen) {
    if (engine::SceneObject* pad = control1.get()) pad->setActive(onScreen);
    LevelManger* level = LevelManger::InstanceRaw();
    Character* main = level ? level->CurrentPlayer() : nullptr;
    if (!main) return;
    if (auto* drag = main->getComponent<DragObjectAOT>()) drag->setEnabled(!onScreen);
}

}  // namespace VexaEngine::Space
