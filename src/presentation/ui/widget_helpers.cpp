/*
 * Implements four independent helpers: a one-colour rectangle, a touch button in the world, a
 * writer of fixed callback arguments and a 2D layout record. The argument writer works in two
 * steps, first the button's click list and then, if one is named, a callback member of another
 * object found by reflection. The lookup methods search the object once and keep what they find in
 * a member reference.
 */
#include "presentation/ui/widget_helpers.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/reflect/reflect.h"
#include "engine/render/camera.h"
#include "engine/ui/rect.h"

namespace VexaEngine::Space {

// ---------------------------------------------------------------------------------------------- rectangle

engine::UITexture* VexaRectUI::Texture() {
    if (!_texture) _texture = getComponent<engine::UITexture>();
    return _texture.get();
}

void VexaRectUI::start() {
    pixel_ = std::make_shared<engine::Texture>(1, 1, "black");
    // White is neutral under a multiplied tint, so `color` alone decides what is seen.
    pixel_->setPixel(0, 0, {255, 255, 255, 255});
    if (engine::UITexture* t = Texture()) {
        t->mainTexture = pixel_;
        t->color = color;
    }
}

void VexaRectUI::onDestroy() {
    // Clears the widget only if it still shows this pixel; a texture assigned by other code since
    // the start stays.
    if (_texture && _texture->mainTexture == pixel_) _texture->mainTexture.reset();
    pixel_.reset();
}

// ------------------------------------------------------------------------------------------ world button

void ButtonCustom::start() {
    // `update` finds the button through a physics query, so the object needs a collider. A
    // collider already present keeps its settings.
    if (!getComponent<engine::BoxCollider2D>())
        sceneObject().addComponent<engine::BoxCollider2D>().setIsTrigger(true);
    if (engine::Camera* cam = engine::Camera::main()) {
        const float size = cam->orthographicSize * 2;
        // The camera's visible area in world units, as `orthographicSize` is half the height. A
        // size of 5 on a 1920 by 1080 screen gives 10 high and about 17.8 wide. The max avoids
        // dividing by a zero height.
        sizeMain = {
            size * static_cast<float>(engine::Screen::width()) / std::max(1, engine::Screen::height()), size,
            0};
    }
    _render = getComponent<engine::SpriteRenderer>();
    // `update` compares against this colour to recognise a new press, so the sprite has to start
    // with it.
    if (_render) _render->color = buttonHColor;
}

void ButtonCustom::handleHit() {
    if (engine::Input::touchCount() > 0 && engine::Input::getTouch(0).phase == engine::TouchPhase::Ended)
        onClicked.invoke();
}

void ButtonCustom::update() {
    const bool touching = engine::Input::touchCount() > 0;
    if (touching) {
        const engine::Vector2 p = engine::Input::getTouch(0).position;
        engine::Camera* cam = engine::Camera::main();
        engine::Physics* physics = engine::Physics::find();
        engine::Collider* under = nullptr;
        if (cam && physics) {
            const engine::Vector3 w = cam->screenToWorldPoint({p.x, p.y, 0});
            under = physics->overlapPoint({w.x, w.y});
        }
        // If the query returns another object's collider at this point, the touch counts as being
        // off the button.
        if (under && &under->sceneObject() == &sceneObject()) {
            if (_render) {
                const bool began = engine::Input::getTouch(0).phase == engine::TouchPhase::Began;
                if (_render->color == buttonHColor && began) {
                    _render->color = buttonNColor;
                } else {
                    // Reached on the later frames of a touch as well; `handleHit` checks for the
                    // Ended phase, so a finger that is held or moving does not click.
                    handleHit();
                    _render->color = buttonHColor;
                }
            }
        } else if (_render) {
            _render->color = buttonHColor;
        }
    }
    if (!touching && hit) {
        handleHit();
        hit = false;
    }
}

// ------------------------------------------------------------------------------------- click arguments

namespace {
template <class V>
bool expects(const engine::EventDelegate::Parameter& p) {
    return p.expectedType == typeid(V);
}
}  // namespace

template <class V>
engine::UIButton* UiButtonParameterBase<V>::Button() {
    if (!button) button = getComponent<engine::UIButton>();
    return button.get();
}

template <class V>
void UiButtonParameterBase<V>::fill(engine::EventDelegate& entry) const {
    auto& slots = entry.parameters();
    // Pairs by position, and a slot of another type still uses up its argument. With {7, 9} and
    // slots (int, string, int), the first gets 7, 9 is dropped and the third keeps its value.
    for (std::size_t i = 0; i < parameters.size() && i < slots.size(); ++i)
        if (expects<V>(slots[i])) slots[i].value = parameters[i];
}

template <class V>
void UiButtonParameterBase<V>::fillButton(bool honourIgnore) {
    engine::UIButton* b = Button();
    if (!b || b->onClickList.empty() || (honourIgnore && isIgnoreButton)) return;
    for (auto& entry : b->onClickList)
        if (!entry.parameters().empty()) fill(entry);
}

template <class V>
void UiButtonParameterBase<V>::updateParameters() {
    // `UiParameterInt` repeats this in each update, so it has to assign values and never append.
    fillButton(true);
    if (nameEventDelegate.empty() || !_target || nameComponent.empty()) return;
    for (auto& c : _target->components()) {
        const engine::reflect::Type* type = engine::reflect::Registry::typeOf(*c);
        if (!type) continue;
        const std::string& name = type->name();
        // Accepts the full name or the part after a colon: "UIEditBox" matches
        // "VexaEngine::Space::UIEditBox", but "Box" does not.
        const bool named = name == nameComponent || (name.size() > nameComponent.size() &&
                                                     name.compare(name.size() - nameComponent.size(),
                                                                  nameComponent.size(), nameComponent) == 0 &&
                                                     name[name.size() - nameComponent.size() - 1] == ':');
        if (!named) continue;
        // With several base classes, the typed object may start at another address than its
        // component part, so field addresses are taken from this pointer.
        void* self = type->fromObject(c.get());
        const engine::reflect::Field* f = type->field(nameEventDelegate);
        if (!self || !f) return;
        void* at = f->address(self);
        if (f->type == typeid(engine::EventDelegate)) {
            fill(*static_cast<engine::EventDelegate*>(at));
        } else if (f->type == typeid(std::vector<engine::EventDelegate>)) {
            for (auto& entry : *static_cast<std::vector<engine::EventDelegate>*>(at)) fill(entry);
        }
        // The search ends at the first component with a matching name; a second one is not filled.
        return;
    }
}

// The template bodies are in this file, so another argument type needs its own instantiation here
// to link.
template class UiButtonParameterBase<std::string>;
template class UiButtonParameterBase<int>;

// ------------------------------------------------------------------------------------------- 2D layout

engine::UIRect* PL2dWidget::RectTrans() {
    if (!rectTrans) rectTrans = getComponent<engine::UIRect>();
    return rectTrans.get();
}

engine::BoxCollider2D* PL2dWidget::BoxCollider2D() {
    if (!boxCollider2D) boxCollider2D = getComponent<engine::BoxCollider2D>();
    return boxCollider2D.get();
}

std::vector<engine::Ref<PL2dWidget>>& PL2dWidget::Childs() {
    childsMade_ = true;
    return childs_;
}

void PL2dWidget::onValidate() {
    if (auto* r = getComponent<engine::SpriteRenderer>()) r->sortingOrder = orderLayer;
}

void PL2dWidget::onDestroy() {
    engine::Transform* parent = transform().parent();
    if (!parent) return;
    // Looks at the direct parent only. The same pass also drops entries that are already empty.
    if (auto* up = parent->sceneObject().getComponent<PL2dWidget>())
        std::erase_if(up->Childs(),
                      [this](const engine::Ref<PL2dWidget>& w) { return !w || w.get() == this; });
}

}  // namespace VexaEngine::Space
