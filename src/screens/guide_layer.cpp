/*
 * Runs tutorial steps from trigger to clean-up. An event picks a step, `ExcuteState` sets the
 * darkness and either flies an icon or points at a target, and a later click or timer calls
 * `passGuide`. `markDirty` counts the open steps: it rises when a step has been set up and falls
 * in `passGuide`, and the layer is cleared only when it reaches zero. Clicks go either to a copy
 * of the target's button made above the darkness or to the full background.
 */
#include "screens/guide_layer.h"

#include "engine/serial/codec.h"
#include "engine/tween/tween.h"
#include "engine/ui/panel.h"
#include "presentation/ui/layer_model_box_extra_package.h"

namespace VexaEngine::Space {

namespace {
// Looked up by name at the moment of the call, so a row can become a target just by being renamed:
// the id "BigLaser" finds the skill button that the skill bar names "CoreBigLaser".
engine::SceneObject* target(const std::string& pId) {
    return engine::SceneObject::find("Core" + pId);
}

/// `world` as seen in the UI root above `from`, carried to the same place relative to the root above `to`.
engine::Vector3 carryAcrossRoots(engine::Vector3 world, const engine::Transform& from,
                                 const engine::Transform& to) {
    engine::UIRoot* a = engine::UIRoot::find(from);
    engine::UIRoot* b = engine::UIRoot::find(to);
    if (!a || !b) return world;
    // Passing through both roots' local spaces cancels their different places and scales: a point
    // 100 units right of one root's origin lands 100 units right of the other's.
    return b->transform().transformPoint(a->transform().inverseTransformPoint(world));
}

// A button holds its click actions in three places. All three are emptied, or an earlier step's
// action would run again on the next step's click.
void clearClicks(engine::UIButton& button) {
    button.onClick.removeAllListeners();
    button.onClick.persistentCalls.clear();
    button.onClickList.clear();
}
}  // namespace

// Copies the configured references only. The open-step count, the click copies, the last trigger
// and the listening flag start fresh, so a copy never takes over steps that the source has open.
GuideLayer::GuideLayer(const GuideLayer& o)
    : Tools::Singleton<GuideLayer>(o),
      containerGuide(o.containerGuide),
      blackBG(o.blackBG),
      hole(o.hole),
      handGuide(o.handGuide),
      title(o.title),
      content(o.content),
      box(o.box) {}

void GuideLayer::awake() {
    Tools::Singleton<GuideLayer>::awake();
    // Remembered before a step can move the background; `placeCutOut(nullptr)` brings it back
    // here.
    if (blackBG) restBG_ = blackBG->transform().localPosition();
}

void GuideLayer::onEnable() {
    Tools::VxEventManager::AddListener<GuideEvent>(this);
    listening_ = true;
}

void GuideLayer::onDisable() {
    if (listening_) Tools::VxEventManager::RemoveListener<GuideEvent>(this);
    listening_ = false;
}

engine::UIButton* GuideLayer::background() const {
    engine::Transform* bg = transform().find("bg");
    return bg ? bg->sceneObject().getComponent<engine::UIButton>() : nullptr;
}

bool GuideLayer::isDark() const {
    return blackBG && blackBG->sceneObject().activeSelf();
}

void GuideLayer::showCatcher(bool on) {
    if (engine::UIButton* bg = background()) bg->sceneObject().setActive(on);
}

// A non-null point is in world space, while the rest position is local to the parent; null means
// go back to rest.
void GuideLayer::placeCutOut(const engine::Vector3* world) {
    if (!blackBG) return;
    if (world)
        blackBG->transform().setPosition(*world);
    else
        blackBG->transform().setLocalPosition(restBG_);
}

// The first match wins. A trigger with no configured step does nothing, and its action is dropped
// with the event.
void GuideLayer::OnVxEvent(GuideEvent pEvent) {
    for (const GuideInfo& info : containerGuide)
        if (info.triggerToExcute == pEvent.trigger) {
            const GuideInfo step = info;  // the action may change the list
            ExcuteState(step, std::move(pEvent.onExcute), pEvent.overrideButton);
            return;
        }
}

void GuideLayer::ExcuteState(const GuideInfo& pInfo, std::function<void()> pAction, bool pOverride) {
    // A repeat of the trigger that is already darkening the screen is ignored; it would otherwise
    // add a second click copy and a second open step for one player click.
    if (lastState == pInfo.triggerToExcute && isDark()) return;
    lastState = pInfo.triggerToExcute;
    // Tested before anything is shown or counted, so a step whose target is absent leaves the
    // darkness, the box and `markDirty` as they were.
    if (!pInfo.IDButonFocus.empty() && !target(pInfo.IDButonFocus)) return;

    if (pInfo.blockState)
        if (LayerModelBoxExtraPackage* models = LayerModelBoxExtraPackage::InstanceRaw()) {
            engine::Transform& layer = models->transform();
            for (std::size_t i = 0; i < layer.childCount(); ++i)
                if (engine::Transform* model = layer.child(i)->find("model");
                    model && model->sceneObject().activeSelf())
                    model->sceneObject().setActive(false);
        }
    if (blackBG) blackBG->sceneObject().setActive(pInfo.blockState);
    // Only switched on here: a step without darkness may still need the catcher, and `passGuide`
    // turns it off once no step is open.
    if (pInfo.blockState) showCatcher(true);

    if (pInfo.newFeature) {
        flyIcon(pInfo);
    } else {
        LocalString t = pInfo.title, c = pInfo.content;
        const std::string shownTitle = t.Value(), shownContent = c.Value();
        if (box) {
            if (shownTitle.empty() && shownContent.empty()) {
                box->close();
            } else {
                box->transform().setLocalPosition(pInfo.boxPos);
                if (UIElementManager* manager = UIElementManager::InstanceRaw())
                    manager->cachePosition(box.get(), pInfo.boxPos);
                box->show();
            }
        }
        if (title) title->setText(shownTitle);
        if (content) content->setText(shownContent);
        focusButton(pInfo.IDButonFocus, pInfo.offset, std::move(pAction), pOverride);
    }
    // Counted after the set-up because both branches only schedule their `passGuide`, for a click
    // or a timer, and so lower the count later.
    ++markDirty;
}

// Two sequences run side by side. The flight waits 0.5 s, moves for 0.5 s and passes the step at 1
// s. The pulse grows the icon from 0 to 2, holds, then shrinks it to 1, half a second each, and
// destroys it at 1.5 s, so the icon outlasts its step by half a second.
void GuideLayer::flyIcon(const GuideInfo& pInfo) {
    if (!pInfo.templateIcon) {
        // Nothing to fly: the step still closes on time.
        engine::Ref<GuideLayer> self(this);
        engine::Tweens::sequence().appendInterval(1.0f).appendCallback([self] {
            if (self) self->passGuide("");
        });
        return;
    }
    engine::SceneObject& icon = engine::instantiate(*pInfo.templateIcon, &transform());
    icon.transform().setLocalScale(engine::Vector3{0, 0, 0});
    engine::Ref<GuideLayer> self(this);
    engine::Ref<engine::SceneObject> iconRef(&icon);
    engine::Sequence& flight = engine::Tweens::sequence();
    flight.setTarget(*this);
    flight.appendInterval(0.5f);
    // The aim is worked out now, not when the flight starts, so a target that moves during the
    // first half second is not followed.
    if (engine::SceneObject* aim = pInfo.IDButonFocus.empty() ? nullptr : target(pInfo.IDButonFocus))
        flight.append(engine::Tweens::move(
            icon.transform(), carryAcrossRoots(aim->transform().position(), aim->transform(), transform()),
            0.5f));
    else
        flight.appendInterval(0.5f);  // without a target the icon plays where it was made
    flight.appendCallback([self] {
        // The empty id closes the step without touching click copies, since `focusButton` caches
        // those only under a non-empty id.
        if (self) self->passGuide("");
    });
    engine::Sequence& pulse = engine::Tweens::sequence();
    pulse.setTarget(icon);
    pulse.append(engine::Tweens::scale(icon.transform(), 2.0f, 0.5f).setEase(engine::Ease::OutElastic));
    pulse.appendInterval(0.5f);
    pulse.append(engine::Tweens::scale(icon.transform(), 1.0f, 0.5f));
    pulse.appendCallback([iconRef] {
        if (iconRef) engine::Object::destroy(iconRef.get());
    });
}

// Ends in one of three ways: no target, where the background takes the click; a target with a
// button, which gets a clickable copy; or a target without one, where the background takes the
// click again. In all three the action is added before `pass`, so it runs while the step is still
// open.
void GuideLayer::focusButton(const std::string& pId, engine::Vector3 pOffset, std::function<void()> pAction,
                             bool pOverride) {
    engine::SceneObject* aim = pId.empty() ? nullptr : target(pId);
    if (!pId.empty() && !aim) return;
    engine::UIButton* bg = background();
    if (bg) clearClicks(*bg);
    engine::Ref<GuideLayer> self(this);
    auto pass = [self, pId] {
        if (self) self->passGuide(pId);
    };

    if (!aim) {
        // A text step with nothing to point at is passed through the background, as a target without a
        // button is; otherwise nothing could ever pass it.
        if (hole) hole->setActive(false);
        if (handGuide) handGuide->setActive(false);
        if (bg) {
            if (pAction) engine::EventDelegate::add(bg->onClickList, pAction);
            engine::EventDelegate::add(bg->onClickList, pass);
            showCatcher(true);
        }
        return;
    }

    if (hole) hole->setActive(true);
    if (handGuide) handGuide->setActive(true);
    if (hole && engine::UIRoot::find(aim->transform())) {
        engine::Vector3 world =
            carryAcrossRoots(aim->transform().position(), aim->transform(), hole->transform());
        engine::Transform* parent = hole->transform().parent();
        // Worked in the space of the spotlight's parent so that depth can be flattened and the
        // offset added in its units: (120, 40, 5) with offset (0, 10, 0) becomes (120, 50, 0).
        engine::Vector3 local = parent ? parent->inverseTransformPoint(world) : world;
        local.z = 0;
        hole->transform().setLocalPosition(local + pOffset);
        if (handGuide) handGuide->transform().setPosition(hole->transform().position());
        // Read after the move, so the cut-out includes the offset as well.
        const engine::Vector3 spot = hole->transform().position();
        placeCutOut(&spot);
    }

    if (auto* button = aim->getComponent<engine::UIButton>()) {
        engine::SceneObject& copy = engine::SceneObject::create("Click" + pId, transform());
        copy.transform().setLocalScale(engine::Vector3::one());
        copy.transform().setPosition(hole ? hole->transform().position() : aim->transform().position());
        // The copy answers where the target does: a widget of the target's size above the darkness.
        auto& area = copy.addComponent<engine::UIWidget>();
        if (auto* shape = aim->getComponent<engine::UIWidget>()) {
            area.setWidth(shape->width());
            area.setHeight(shape->height());
            // The target's own scale is left out: a button still popping in (scale 0) must be clickable.
            engine::Transform* rest = aim->transform().parent();
            engine::Vector3 s = rest ? rest->lossyScale() : engine::Vector3::one(),
                            mine = copy.transform().lossyScale();
            // Makes the copy cover what the target covers at rest: if the target's parent has
            // scale 0.5 and the copy 0.25, the copy's local scale becomes 2. A zero scale is
            // skipped to avoid dividing by it.
            if (mine.x != 0 && mine.y != 0)
                copy.transform().setLocalScale(engine::Vector3{s.x / mine.x, s.y / mine.y, 1});
        }
        area.setDepth(10);
        auto& clicks = copy.addComponent<engine::UIButton>();
        clicks.defaultColor = button->defaultColor;
        // Unless an action overrides them, the target's own clicks come first, then the action,
        // then `pass`. `onClick` is invoked on the original at click time, but the list is copied
        // now, so entries added to it later are not heard.
        if (!(pAction && pOverride)) {
            engine::Ref<engine::UIButton> original(button);
            engine::EventDelegate::add(clicks.onClickList, [original] {
                if (original) original->onClick.invoke();
            });
            for (const engine::EventDelegate& d : button->onClickList) clicks.onClickList.push_back(d);
        }
        if (pAction) engine::EventDelegate::add(clicks.onClickList, pAction);
        engine::EventDelegate::add(clicks.onClickList, pass);
        // Kept as a stack per id, because two open steps may point at the same target; `passGuide`
        // removes the newest.
        cacheButton[pId].emplace_back(&copy);
    } else {
        if (handGuide) handGuide->setActive(false);
        if (bg) {
            if (pAction) engine::EventDelegate::add(bg->onClickList, pAction);
            engine::EventDelegate::add(bg->onClickList, pass);
            showCatcher(true);
        }
    }
}

void GuideLayer::passGuide(const std::string& pId) {
    --markDirty;
    if (auto it = cacheButton.find(pId); it != cacheButton.end()) {
        if (!it->second.empty()) {
            if (engine::SceneObject* copy = it->second.back().get()) engine::Object::destroy(copy);
            it->second.pop_back();
        }
        if (it->second.empty()) cacheButton.erase(it);
    }
    // With two steps open, the first pass stops here and leaves the darkness for the other. The
    // reset to 0 below absorbs a surplus call: a count left at -1 would make the next step bring
    // it only to 0.
    if (markDirty > 0) return;
    markDirty = 0;
    if (blackBG) blackBG->sceneObject().setActive(false);
    if (handGuide) handGuide->setActive(false);
    if (hole) hole->setActive(false);
    if (box) box->close();
    placeCutOut(nullptr);
    if (engine::UIButton* bg = background()) clearClicks(*bg);
    showCatcher(false);
}

void registerGuideTypes() {
    // A static initialiser, so the registration runs once however often the function is called.
    static bool done = [] {
        using engine::serial::define;
        const std::string S = "VexaEngine::Space::";
        define<GuideInfo>(S + "GuideInfo")
            .field("triggerToExcute", &GuideInfo::triggerToExcute)
            .field("title", &GuideInfo::title)
            .field("content", &GuideInfo::content)
            .field("IDButonFocus", &GuideInfo::IDButonFocus)
            .field("offset", &GuideInfo::offset)
            .field("boxPos", &GuideInfo::boxPos)
            .field("blockState", &GuideInfo::blockState)
            .field("newFeature", &GuideInfo::newFeature)
            .field("templateIcon", &GuideInfo::templateIcon);
        // Only configured fields are listed; the count, the click copies and the last trigger are
        // run-time state. `passGuide` is registered so that content can refer to it too.
        define<GuideLayer>(S + "GuideLayer")
            .field("containerGuide", &GuideLayer::containerGuide)
            .field("blackBG", &GuideLayer::blackBG)
            .field("hole", &GuideLayer::hole)
            .field("handGuide", &GuideLayer::handGuide)
            .field("title", &GuideLayer::title)
            .field("content", &GuideLayer::content)
            .field("box", &GuideLayer::box)
            .method("passGuide", &GuideLayer::passGuide);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
