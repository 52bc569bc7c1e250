/*
 * Shows, hides and animates UI elements and reacts to UI messages. show() and close() ask
 * UIElementManager::doAction() for the transition named in cateGory and switch at once when there
 * is none. Messages arrive at OnVxEvent(), which picks the matching listeners, plays their tweens
 * on the element's object and keeps a list of locked entries between messages. callFps counts the
 * marks a show takes on the scene manager, which are given back on completion or on disabling. A
 * copied element takes over settings and hooks, but not the registration, marks or locks.
 */
#include "presentation/ui/ui_element.h"

#include <charconv>

#include "app/scene_manager.h"
#include "app/sound_manager.h"
#include "engine/anim/skeleton.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "presentation/actions/root_motion_controller.h"
#include "presentation/actions/sequences.h"
#include "presentation/actions/value_actions.h"
#include "presentation/ui/ui_actions.h"

namespace VexaEngine::Space {
namespace {
using VexaCustomAction::VexaActionPtr;

// The search is case-sensitive, and the lock handling depends on it: "UnlockA" does not contain
// "Lock".
bool has(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

// word must not be empty, or the loop would find it forever.
std::string without(std::string s, const std::string& word) {
    for (std::size_t at = s.find(word); at != std::string::npos; at = s.find(word, at))
        s.erase(at, word.size());
    return s;
}

// There is at least one part even for empty input, and empty parts are kept: "a||b" gives "a", ""
// and "b".
std::vector<std::string> split(const std::string& s, char by) {
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == by)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

void playSound(const char* group) {
    if (auto* sounds = VexaEngine::Audio::SoundManager::Instance()) sounds->PlaySound(group, nullptr, "");
}
}  // namespace

// ---- UIElement ------------------------------------------------------------------------------------------

UIElement::UIElement(const UIElement& other)
    : engine::Component(other),
      VexaEngine::Tools::VxEventListener<UIMessEvent>(other),
      listenTriggerUI(other.listenTriggerUI),
      listeners(other.listeners),
      cateGory(other.cateGory),
      onEnableEvent(other.onEnableEvent),
      onDisableEvent(other.onDisableEvent),
      onStartEvent(other.onStartEvent),
      onInitEvent(other.onInitEvent),
      onEnableLateUpdateEvent(other.onEnableLateUpdateEvent),
      onCompleteTweenShow(other.onCompleteTweenShow) {}

void UIElement::awake() {
    if (listenTriggerUI) {
        VexaEngine::Tools::VxEventManager::AddListener<UIMessEvent>(this);
        // onDestroy() goes by this flag and not by listenTriggerUI, which may have changed in
        // between.
        registered_ = true;
    }
}

void UIElement::onDestroy() {
    if (registered_) VexaEngine::Tools::VxEventManager::RemoveListener<UIMessEvent>(this);
    registered_ = false;
}

// onStartEvent fires at every enabling, while the hook behind start() is onInitEvent. Raising
// isFirst lets the next lateUpdate() fire its own event once per enabling.
void UIElement::onEnable() {
    isFirst = true;
    onEnableEvent.invoke();
    onStartEvent.invoke();
}

void UIElement::start() {
    onInitEvent.invoke();
}

void UIElement::lateUpdate() {
    if (!isFirst) return;
    isFirst = false;
    onEnableLateUpdateEvent.invoke();
}

void UIElement::onDisable() {
    // A show that is cut short does not reach its completion, so its marks are given back here.
    releaseFps();
    onDisableEvent.invoke();
}

// Gives back one mark per count and then clears it, so a second call does nothing. If a second
// show interrupts the first, callFps is 2 and both marks are removed together.
void UIElement::releaseFps() {
    if (callFps > 0)
        if (auto* sm = SceneManager::Instance())
            for (int i = 0; i < callFps; ++i) sm->removeDirtySlowFps();
    callFps = 0;
}

void UIElement::show() {
    // Has to be tested before showElement(), which activates the object.
    if (!sceneObject().activeSelf()) playSound("Appear");
    showElement([this] { onCompleteTweenShow.invoke(); });
}

void UIElement::showElement(std::function<void()> pComplete) {
    sceneObject().setActive(true);
    RootMotionController::stopAllAction(&sceneObject());
    if (has(cateGory, "Fade") || has(cateGory, "MoveFrom")) {
        if (auto* sm = SceneManager::Instance()) {
            sm->markDirtySlowFps();
            ++callFps;
        }
    }
    std::function<void()> completion;
    if (pComplete) {
        engine::Ref<UIElement> self(this);
        completion = [self, pComplete] {
            pComplete();
            // pComplete may destroy the element, so the reference is tested only after it has run.
            if (self) self->releaseFps();
        };
    }
    UIElementManager* manager = UIElementManager::Instance();
    // A false result means that no transition was started and completion was not taken over, so it
    // is called directly below.
    if (manager && manager->doAction(this, true, completion)) {
        if (auto* runner = getComponent<RootMotionController>()) runner->_isRunOnRealTime = true;
    } else if (completion) {
        completion();
    }
}

void UIElement::close() {
    RootMotionController::stopAllAction(&sceneObject());
    if (!sceneObject().activeInHierarchy()) return;
    playSound("Disappear");
    UIElementManager* manager = UIElementManager::Instance();
    // With a transition the object stays active until the last step turns it off. _actionOnClose
    // does not wait for that.
    if (!manager || !manager->doAction(this, false, nullptr)) sceneObject().setActive(false);
    if (_actionOnClose) {
        // The copy keeps the function alive if the callback replaces or clears _actionOnClose
        // while it runs.
        auto fn = _actionOnClose;
        fn();
    }
}

void UIElement::change() {
    if (sceneObject().activeSelf())
        close();
    else
        show();
}

void UIElement::stepEnable() {
    sceneObject().setActive(!sceneObject().activeSelf());
}

void UIElement::showRelative() {
    if (!sceneObject().activeSelf()) sceneObject().setActive(true);
    ++relative;
}

// Shows and hides have to be paired. Counting from 0, two shows give 2, the first hide leaves 1
// and the object on, and the second reaches 0 and turns it off.
void UIElement::hideRelative() {
    if (--relative <= 0) sceneObject().setActive(false);
}

// pEvent is a plain pointer used after the wait, so the hook has to outlive the delay.
engine::Routine UIElement::delayAction(float pDelay, engine::EventHook<>* pEvent) {
    co_await engine::waitSeconds(pDelay);
    if (pEvent) pEvent->invoke();
}

void UIElement::OnVxEvent(UIMessEvent message) {
    for (std::size_t i = 0; i < listeners.size(); ++i) {
        bool matches = false;
        // A trigger such as "Open|Close" matches either word, but only as a whole part.
        for (auto& part : split(listeners[i].trigger, '|')) matches |= part == message.Event;
        if (!matches) continue;
        // Hooks run on the entry itself (callbacks added from code stay with it); the other fields are read
        // from a copy, as a hook may rewrite the list.
        const UITriggerBehavior entry = listeners[i];
        const int position = static_cast<int>(i);
        auto fire = [this, i] {
            if (i < listeners.size()) listeners[i].onTriggerEvent.invoke();
        };
        // A locked entry still runs its hook, but plays no tween and changes no locks.
        if (std::find(lockedBehavior.begin(), lockedBehavior.end(), position) != lockedBehavior.end()) {
            fire();
            continue;
        }
        const bool unlocks = has(entry.lockID, "Unlock");
        bool released = false;
        // Walking backwards lets an erase shift only positions already visited. Entries 0 with
        // "LockA" and 1 with "UnlockA" both reduce to "A", so handling entry 1 removes a held 0.
        for (std::size_t k = lockedBehavior.size(); k-- > 0;) {
            int held = lockedBehavior[k];
            // Locks are stored as positions, which may no longer exist once the list has been
            // shortened.
            if (held < 0 || held >= static_cast<int>(listeners.size())) continue;
            const std::string& heldId = listeners[static_cast<std::size_t>(held)].lockID;
            if (!has(heldId, "Lock") || !unlocks) continue;
            if (without(heldId, "Lock") == without(entry.lockID, "Unlock")) {
                lockedBehavior.erase(lockedBehavior.begin() + static_cast<long>(k));
                released = true;
            }
        }
        // An unlocking entry that released nothing skips its tween; its hook still fires.
        if (!(unlocks && !released))
            if (auto* manager = UIElementManager::Instance())
                if (VexaActionPtr tween = manager->getTween(entry.tweenID, &sceneObject())) {
                    std::vector<VexaActionPtr> steps;
                    if (entry.delayToTween > 0)
                        steps.push_back(VexaCustomAction::DelayTime::create(entry.delayToTween));
                    steps.push_back(tween);
                    RootMotionController::runAction(&sceneObject(),
                                                    {VexaCustomAction::Sequences::create(steps)});
                }
        fire();
        // Locking comes last, so the entry plays in full this time and is reduced to its hook from
        // the next message on. A later entry can release it within the same message.
        if (!entry.lockID.empty() && has(entry.lockID, "Lock")) lockedBehavior.push_back(position);
    }
}

// ---- UIElementManager -----------------------------------------------------------------------------------

const engine::Vector3* UIElementManager::cachedPosition(const UIElement* element) const {
    for (auto& c : cachePos)
        if (c.element && c.element.get() == element) return &c.position;
    return nullptr;
}

void UIElementManager::cachePosition(const UIElement* element, engine::Vector3 position) {
    for (auto& c : cachePos)
        if (c.element && c.element.get() == element) {
            c.position = position;
            return;
        }
    if (element) cachePos.push_back({engine::Ref<UIElement>(const_cast<UIElement*>(element)), position});
}

float UIElementManager::slideWidth(const UIElement& element) const {
    if (root) return root->windowSize().x;
    // Without a root panel of its own, the slide takes the window of the element's own UI.
    if (engine::UIPanel* p = engine::UIPanel::find(element.transform())) return p->windowSize().x;
    if (engine::UIRoot* r = engine::UIRoot::find(element.transform())) return r->windowSize().x;
    return static_cast<float>(engine::Screen::width());
}

// Returns true when a transition was started, in which case pComplete runs at its end. On false
// pComplete has not been called and the caller has to act.
bool UIElementManager::doAction(UIElement* pElement, bool isActive, std::function<void()> pComplete) {
    if (!pElement) return false;
    engine::SceneObject& object = pElement->sceneObject();
    const std::string& category = pElement->cateGory;
    const bool fade = has(category, "Fade"), slide = has(category, "MoveFrom");
    engine::Ref<engine::SceneObject> target(&object);
    // pComplete runs before the object is switched off. The reference guards against the object
    // being destroyed during the tween.
    auto finish = [target, isActive, pComplete] {
        if (pComplete) pComplete();
        if (!isActive && target) target->setActive(false);
    };
    if (fade) {
        auto sprites = object.getComponentsInChildren<engine::SpriteRenderer>();
        auto skeletons = object.getComponentsInChildren<engine::SkeletonAnimation>();
        auto mecanims = object.getComponentsInChildren<engine::SkeletonMecanim>();
        const float start = isActive ? 0.0f : 1.0f;
        for (auto* s : sprites) s->color.a = start;
        for (auto* s : skeletons) s->color.a = start;
        for (auto* s : mecanims) s->color.a = start;
        // References are kept instead of raw pointers because children can disappear while the
        // fade runs.
        std::vector<engine::Ref<engine::SpriteRenderer>> spriteRefs(sprites.begin(), sprites.end());
        std::vector<engine::Ref<engine::SkeletonAnimation>> skeletonRefs(skeletons.begin(), skeletons.end());
        std::vector<engine::Ref<engine::SkeletonMecanim>> mecanimRefs(mecanims.begin(), mecanims.end());
        // The cast relies on getTween() returning a UiFadeAction for these two ids.
        auto tween = std::static_pointer_cast<VexaCustomAction::UiFadeAction>(
            getTween(isActive ? "FadeIn" : "FadeOut"));
        tween->setUpdateEvent([spriteRefs, skeletonRefs, mecanimRefs](float a) {
            for (auto& s : spriteRefs)
                if (s) s->color.a = a;
            for (auto& s : skeletonRefs)
                if (s) s->color.a = a;
            for (auto& s : mecanimRefs)
                if (s) s->color.a = a;
        });
        std::vector<VexaActionPtr> steps{tween};
        // With a slide beside it, the slide (the longer of the two) completes the transition alone.
        if (!slide) steps.push_back(VexaCustomAction::CallFunc::create(finish));
        RootMotionController::runAction(&object, {VexaCustomAction::Sequences::create(steps)});
    }
    if (slide) {
        const float side = has(category, "Left") ? -1.0f : 1.0f;
        // With a width of 1280, "MoveFromLeft" gives an offset of -1280: showing starts 1280 left
        // of the resting place and hiding ends there. Without "Left" the offset is positive.
        const engine::Vector3 offset{side * slideWidth(*pElement), 0, 0};
        engine::Vector3 rest = object.transform().localPosition();
        // The resting place is remembered from the first slide, because an interrupted or finished
        // slide leaves the object elsewhere and its present position would shift the rest point.
        if (const engine::Vector3* cached = cachedPosition(pElement))
            rest = *cached;
        else
            cachePos.push_back({engine::Ref<UIElement>(pElement), rest});
        std::shared_ptr<VexaCustomAction::VexaMove> move;
        if (isActive) {
            object.transform().setLocalPosition(rest + offset);
            move = VexaCustomAction::VexaMove::to(rest, 0.75f, true);
        } else {
            move = VexaCustomAction::VexaMove::to(rest + offset, 0.75f, true);
        }
        move->setLocal(true);
        move->setEase(VexaCustomAction::EaseCustomType::easeOutExpo);
        RootMotionController::runAction(
            &object,
            {VexaCustomAction::Sequences::create({move, VexaCustomAction::CallFunc::create(finish)})});
    }
    return fade || slide;
}

// Callers must expect null, which stands for no tween. "Move/H/-40" moves the object 40 to the
// left of where it is.
VexaActionPtr UIElementManager::getTween(const std::string& pID, engine::SceneObject*) {
    if (pID == "FadeOut") return VexaCustomAction::UiFadeAction::to(0, 0.25f, true);
    if (pID == "FadeIn") return VexaCustomAction::UiFadeAction::to(1, 0.25f, true);
    if (pID.rfind("Move", 0) != 0) return nullptr;
    auto parts = split(pID, '/');
    // An id that is not "Move/H/n" or "Move/V/n" with a whole number n plays nothing.
    if (parts.size() != 3 || parts[0] != "Move" || (parts[1] != "H" && parts[1] != "V")) return nullptr;
    int n = 0;
    const std::string& text = parts[2];
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The whole text has to be consumed: "12px" stops at the p and is refused, as is a number too
    // large for int.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return nullptr;
    engine::Vector3 by = parts[1] == "H" ? engine::Vector3{static_cast<float>(n), 0, 0}
                                         : engine::Vector3{0, static_cast<float>(n), 0};
    auto move = VexaCustomAction::VexaMove::by(by, 0.25f, true);
    move->setLocal(true);
    return move;
}

}  // namespace VexaEngine::Space
