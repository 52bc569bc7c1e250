// Selection widgets: a tab button with a pressed and a normal look, a group of tabs each with its layer,
// and an on/off switch whose knob jumps between two markers.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/event_hooks.h"
#include "engine/object/event_hook.h"
#include "engine/runtime/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_2d.h"
#include "presentation/ui/widget_components.h"

namespace VexaEngine::Space {

class VexaTabUi : public engine::Component {
public:
    engine::Ref<engine::UIButton> _button;
    engine::Ref<engine::UIWidget> _widget;
    engine::Ref<engine::UISprite> _sprite;
    engine::Ref<engine::UI2DSprite> _sprite2D;
    bool _pressed = false;
    engine::Ref<engine::SceneObject> target;
    bool ignoreColor = false;
    engine::Color colorNormal = engine::Color::white();
    engine::Color colorPressed = engine::Color::white();
    std::shared_ptr<engine::Sprite> normalSprite2D, pressedSprite2D;
    bool includeChild = false;
    std::string normalSprite, pressedSprite;
    bool isSetParameter = false;
    engine::EventHook<> eventOnPressed, eventOnUnPress;
    int _index = 0;

    engine::UIButton* Button();
    engine::UIWidget* Widget();
    engine::UISprite* Sprite();
    engine::UI2DSprite* Sprite2D();
    engine::SceneObject* Target();
    void Target(engine::SceneObject* value) { target = value; }
    bool Pressed() const { return _pressed; }
    /// Applies the pressed or normal look and fires the hooks (also when unchanged).
    void Pressed(bool p);
    int Index() const { return _index; }
    void Index(int value) { _index = value; }
    engine::EventHook<>& EventOnPressed() { return eventOnPressed; }
    engine::EventHook<>& EventOnUnPress() { return eventOnUnPress; }

    virtual void doSomeThingOnPressed() {}
    /// Gives a one-parameter delegate the tab's index.
    virtual void setParrameter(engine::EventDelegate& pEvent);
};

class VexaGroupTabUi : public engine::Component {
public:
    std::vector<engine::Ref<VexaTabUi>> groupTab;
    std::vector<engine::Ref<engine::SceneObject>> groupLayer;
    std::vector<engine::EventDelegate> onChooseIndex;
    int currentTab = 0;
    bool isLockOnEnable = false;
    bool isFirst = true;
    bool isReload = false;
    bool delayOnStart = true;
    bool autoInit = true;
    engine::EventHook<> onAwake, onInitComplete, onNoneChoosedEvent, onAnyChoosed;
    bool noneChoose = false;

    std::vector<engine::Ref<VexaTabUi>>& GroupTab() { return groupTab; }
    std::vector<engine::Ref<engine::SceneObject>>& GroupLayer() { return groupLayer; }
    int CurrentTab() const { return currentTab; }
    void CurrentTab(int value) { currentTab = value; }

    /// Presses tab `index` alone and shows its layer alone; a negative index is ignored.
    void changeTab(int index);
    /// Wires each tab's button to `changeTab` with its position (once) and numbers the tabs.
    void reloadTabs();
    void UnChooseAll();
    void initTab();
    engine::Routine delayInit();

protected:
    void awake() override { onAwake.invoke(); }
    void onEnable() override;
    void start() override;
};

class ToogleSlider : public engine::Component {
public:
    engine::Ref<VexaFrameCache> backGround, slide, icon;
    engine::Ref<engine::SceneObject> posTrue, posFalse;
    bool value = false;
    EventBool eventOnChange;

    bool Value() const { return value; }
    /// Stores the value and updates the look; fires nothing.
    void Value(bool v);
    /// The knob at its marker; frame 1 (on) or 0 (off) on the three pictures.
    void updateValue();
    /// Flips the value, updates the look and tells `eventOnChange`.
    void turnValue();

protected:
    void awake() override { updateValue(); }
};

}  // namespace VexaEngine::Space
