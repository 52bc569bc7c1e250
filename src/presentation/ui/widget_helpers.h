// Small widget helpers of the screens: a plain coloured rectangle, a button in the game world pressed by
// touch, fixed arguments written into click lists, and a layout record of 2D objects.
#pragma once
#include <string>
#include <vector>

#include "core/time_groups.h"
#include "engine/object/event_hook.h"
#include "engine/object/scene_object.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/delegate.h"
#include "engine/ui/sprite_2d.h"
#include "engine/util/color.h"

namespace engine {
class BoxCollider2D;
class UIRect;
}  // namespace engine

namespace VexaEngine::Space {

/// A rectangle of one colour drawn by its texture widget with a white pixel made at start.
class VexaRectUI : public engine::Component {
public:
    engine::Ref<engine::UITexture> _texture;
    engine::Color color = engine::Color::white();

    /// The object's texture widget, looked up when not set.
    engine::UITexture* Texture();

protected:
    void start() override;
    void onDestroy() override;

private:
    std::shared_ptr<engine::Texture> pixel_;
};

/// A button in the game world: a sprite renderer and a 2D collider, pressed by the first touch.
class ButtonCustom : public engine::Component {
public:
    engine::Color buttonNColor{0.5f, 0.5f, 0.5f, 1};
    engine::Color buttonHColor = engine::Color::white();
    bool isWorldSpace = false;
    engine::EventHook<> onClicked;
    engine::Vector3 sizeMain;
    engine::Ref<engine::SpriteRenderer> _render;
    bool hit = false;

    void Action() { onClicked.invoke(); }
    void beingHit() { hit = true; }
    /// Fires `onClicked` when a touch exists and the first one has just ended.
    void handleHit();

protected:
    void start() override;
    void update() override;
};

/// Writes fixed arguments into the click list of the object's button, or into a callback member (one entry
/// or a list) of a component of another object named by type and member name.
template <class V>
class UiButtonParameterBase : public engine::Component {
public:
    bool isIgnoreButton = false;
    engine::Ref<engine::SceneObject> _target;
    std::string nameComponent;
    std::string nameEventDelegate;
    engine::Ref<engine::UIButton> button;
    std::vector<V> parameters;

    /// The object's button, looked up when not set.
    engine::UIButton* Button();
    void updateParameters();

protected:
    /// Step one: the button's click list (`ignoreFlag` false writes it whatever `isIgnoreButton` says).
    void fillButton(bool honourIgnore);
    void fill(engine::EventDelegate& entry) const;
    void awake() override { updateParameters(); }
};

class UiButtonParameterString : public UiButtonParameterBase<std::string> {
public:
    const std::vector<std::string>& Parameters() const { return parameters; }
    void Parameters(std::vector<std::string> value) {
        parameters = std::move(value);
        updateParameters();
    }

protected:
    void start() override { updateParameters(); }
};

class UiParameterInt : public UiButtonParameterBase<int> {
public:
    const std::vector<int>& Parameters() const { return parameters; }
    void Parameters(std::vector<int> value) { parameters = std::move(value); }

protected:
    void start() override { fillButton(false); }
    void update() override { updateParameters(); }
};

/// A layout record for 2D objects: size, sorting order, a locked position and the records below it.
class PL2dWidget : public TimeControlBehavior {
public:
    engine::Ref<engine::UIRect> rectTrans;
    engine::Ref<engine::BoxCollider2D> boxCollider2D;
    int orderLayer = 0;
    engine::Vector2 sizeWidget;
    bool autoColliderResize = false, autoRiszeByCollider = false, autoResizeTransform = false;
    bool resizeByGrid = false;
    bool islock = false;

    engine::UIRect* RectTrans();
    engine::BoxCollider2D* BoxCollider2D();
    int OrderLayer() const { return orderLayer; }
    void OrderLayer(int value) { orderLayer = value; }
    engine::Vector2 Size() const { return sizeWidget; }
    void Size(engine::Vector2 value) { sizeWidget = value; }
    bool ResizeByGrid() const { return resizeByGrid; }
    void ResizeByGrid(bool value) { resizeByGrid = value; }
    /// Made on first read.
    std::vector<engine::Ref<PL2dWidget>>& Childs();
    engine::Vector3 LockPos() const { return lockPos_; }
    /// Also sets `islock`.
    void LockPos(engine::Vector3 value) {
        lockPos_ = value;
        islock = true;
    }
    bool Islock() const { return islock; }
    void Islock(bool value) { islock = value; }
    /// The editor's change notification: the sprite renderer's sorting order := `orderLayer`.
    void onValidate();

protected:
    void onDestroy() override;

private:
    std::vector<engine::Ref<PL2dWidget>> childs_;
    bool childsMade_ = false;
    engine::Vector3 lockPos_;
};

}  // namespace VexaEngine::Space
