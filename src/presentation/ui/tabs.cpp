/*
 * Switches between tabs and their layers, and flips an on/off slider. In the group, changeTab() is
 * where button clicks wired by reloadTabs(), the first choice from start() and the choices on
 * enabling come together; it switches the layers, then each tab's look, then runs the delegates. A
 * tab applies its colours and sprites before firing its hooks, so handlers find the new look in
 * place.
 */
#include "presentation/ui/tabs.h"

#include "core/scene_object_extensions.h"

namespace VexaEngine::Space {

engine::UIButton* VexaTabUi::Button() {
    if (!_button) _button = getComponent<engine::UIButton>();
    return _button.get();
}

engine::SceneObject* VexaTabUi::Target() {
    if (!target) target = &sceneObject();
    return target.get();
}

engine::UIWidget* VexaTabUi::Widget() {
    // A component once found is kept, so set the target before the first lookup; a later one does
    // not replace it.
    if (!_widget && Target()) _widget = Target()->getComponent<engine::UIWidget>();
    return _widget.get();
}

engine::UISprite* VexaTabUi::Sprite() {
    if (!_sprite && Target()) _sprite = Target()->getComponent<engine::UISprite>();
    return _sprite.get();
}

engine::UI2DSprite* VexaTabUi::Sprite2D() {
    if (!_sprite2D && Target()) _sprite2D = Target()->getComponent<engine::UI2DSprite>();
    return _sprite2D.get();
}

void VexaTabUi::Pressed(bool p) {
    _pressed = p;
    engine::Color c = p ? colorPressed : colorNormal;
    if (!ignoreColor) {
        if (auto* w = Widget()) w->color = c;
        if (auto* b = Button()) b->defaultColor = c;
    }
    // Children are coloured even with ignoreColor set.
    if (includeChild)
        for (auto* w : sceneObject().getComponentsInChildren<engine::UIWidget>()) w->color = c;
    if (auto* s = Sprite(); s && !pressedSprite.empty() && !normalSprite.empty()) {
        s->spriteName = p ? pressedSprite : normalSprite;
        if (auto* b = Button()) b->normalSprite = s->spriteName;
    }
    if (auto* s = Sprite2D(); s && pressedSprite2D && normalSprite2D) {
        s->sprite2D = p ? pressedSprite2D : normalSprite2D;
        if (auto* b = Button()) b->normalSprite2D = s->sprite2D;
    }
    if (p)
        eventOnPressed.invoke();
    else
        eventOnUnPress.invoke();
    doSomeThingOnPressed();
}

void VexaTabUi::setParrameter(engine::EventDelegate& pEvent) {
    if (pEvent.parameters().size() == 1) pEvent.parameters()[0].value = _index;
}

void VexaGroupTabUi::changeTab(int index) {
    if (index < 0) return;
    if (noneChoose) {
        noneChoose = false;
        onAnyChoosed.invoke();
    }
    currentTab = index;
    // All layers go off before one goes on, so a layer listed at several positions still ends up
    // shown. An index past the layers leaves them all hidden.
    for (auto& layer : groupLayer)
        if (layer) layer->setActive(false);
    if (index < static_cast<int>(groupLayer.size()))
        if (auto& layer = groupLayer[static_cast<std::size_t>(index)]) {
            layer->setActive(true);
            if (auto* v = layer->getComponent<VexaObject>()) v->initIndex(index);
        }
    for (std::size_t i = 0; i < groupTab.size(); ++i)
        if (groupTab[i]) groupTab[i]->Pressed(static_cast<int>(i) == index);
    // The argument is stored in the delegate, so it is refreshed before each execution.
    for (auto& d : onChooseIndex)
        if (d.parameters().size() == 1 && d.parameters()[0].expectedType == typeid(int))
            d.parameters()[0].value = index;
    engine::EventDelegate::execute(onChooseIndex);
}

void VexaGroupTabUi::reloadTabs() {
    for (std::size_t i = 0; i < groupTab.size(); ++i) {
        VexaTabUi* tab = groupTab[i].get();
        // Empty slots still count: with the second of three tabs missing, the third keeps index 2
        // and so matches its layer.
        if (!tab) continue;
        if (auto* b = tab->Button())
            engine::EventDelegate::add(b->onClickList, *this, "changeTab", {static_cast<int>(i)});
        tab->Index(static_cast<int>(i));
    }
}

void VexaGroupTabUi::UnChooseAll() {
    for (auto& t : groupTab)
        if (t) t->Pressed(false);
    onNoneChoosedEvent.invoke();
    // The layers and currentTab stay as they are; the flag makes the next accepted changeTab()
    // fire onAnyChoosed.
    noneChoose = true;
}

void VexaGroupTabUi::initTab() {
    changeTab(currentTab);
    onInitComplete.invoke();
}

engine::Routine VexaGroupTabUi::delayInit() {
    // currentTab is read after the wait, so a choice made meanwhile is kept.
    co_await engine::waitSeconds(0.01f);
    initTab();
}

void VexaGroupTabUi::onEnable() {
    reloadTabs();
    // Without isReload the first enabling is left to start(); later ones choose tab 0 again if it
    // was current and leave another tab alone.
    if (isReload)
        changeTab(0);
    else if (!isFirst && !isLockOnEnable && currentTab == 0)
        changeTab(0);
}

void VexaGroupTabUi::start() {
    isFirst = false;
    reloadTabs();
    if (autoInit && (isReload || currentTab == 0)) {
        if (delayOnStart)
            startRoutine(delayInit());
        else
            initTab();
    }
}

void ToogleSlider::Value(bool v) {
    value = v;
    updateValue();
}

void ToogleSlider::updateValue() {
    engine::SceneObject* marker = value ? posTrue.get() : posFalse.get();
    // Without a marker the knob stays put, while the frames still change.
    if (slide && marker) slide->transform().setPosition(marker->transform().position());
    int frame = value ? 1 : 0;
    for (auto* f : {slide.get(), backGround.get(), icon.get()})
        if (f) f->setFrameIndex(frame);
}

void ToogleSlider::turnValue() {
    value = !value;
    updateValue();
    eventOnChange.invoke(value);
}

}  // namespace VexaEngine::Space
