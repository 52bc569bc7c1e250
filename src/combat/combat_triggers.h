// Small trigger components that ship, bullet and zone templates combine: weapon switching by named zones,
// switching off on contact, a border-contact counter, and the registry by which elements sign up with every
// active zone of a kind.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/physics/layer_mask.h"
#include "level/character_instanced_config.h"

namespace VexaEngine::Space {

class CharacterHandleWeapon;

/// Sends the name of a zone it enters, and the name + "off" when it leaves, to a weapon handler.
class Trigger2DHandleWeapon : public engine::Component {
public:
    /// The name prefix of the zones it reacts to.
    std::string compareStr;
    engine::Ref<CharacterHandleWeapon> handle;

protected:
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
};

/// On its first contact it switches its object off, or (with `destoryObject`) removes itself.
class DestroyWhenCollision : public engine::Component {
public:
    engine::LayerMask _mask;
    bool destoryObject = false;

protected:
    void onTriggerEnter(engine::Collider& other) override;
};

/// Switches its object off at the border contact after `_countTriggerBoder`, counting only once the object
/// has been inside the play field.
class DisableWhenTrigger : public engine::Component, public IRespawn {
public:
    engine::LayerMask mask;
    int _countTriggerBoder = 0;
    int countTriggerBoder = 0;
    bool active = false;

    void onRespawn() override { countTriggerBoder = _countTriggerBoder; }

protected:
    void awake() override { countTriggerBoder = _countTriggerBoder; }
    void onEnable() override { checkInside(); }
    void lateUpdate() override {
        if (!active) checkInside();
    }
    void onDisable() override { active = false; }
    void onTriggerEnter(engine::Collider& other) override;

private:
    void checkInside();
};

/// Marks a bullet that must not be taken while its weapon has a target; no behaviour of its own.
class BlockWhenHaveTarget : public engine::Component {};

/// A zone that keeps the elements registered with it. The active zones of a kind are kept in a list of
/// their own, so an element finds them without walking the scene.
template <class TElement, class TZone>
class BaseEnviroment : public engine::Component {
public:
    std::vector<engine::Ref<TElement>> elements;

    BaseEnviroment() = default;
    /// A copy starts with no elements of its own.
    BaseEnviroment(const BaseEnviroment& other) : engine::Component(other) {}

    /// Appends the element (a second registration appends it again).
    virtual void registerElement(TElement* pElement) { elements.emplace_back(pElement); }
    /// Removes one entry of the element, keeping the others in order. Bullets leave oldest first when they
    /// fly out and newest first when they are cut short, so the search runs from both ends at once; which of
    /// two equal entries goes makes no difference to the list.
    virtual void unregisterElement(TElement* pElement) {
        for (std::size_t lo = 0, hi = elements.size(); lo < hi;) {
            std::size_t at = elements.size();
            if (elements[lo].get() == pElement)
                at = lo;
            else if (elements[--hi].get() == pElement)
                at = hi;
            if (at != elements.size()) {
                elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(at));
                return;
            }
            ++lo;
        }
    }

    /// The zones of this kind that are active and enabled, in the order they were enabled.
    static const std::vector<TZone*>& activeZones() { return zones(); }

protected:
    void onEnable() override { zones().push_back(static_cast<TZone*>(this)); }
    void onDisable() override { std::erase(zones(), static_cast<TZone*>(this)); }

private:
    static std::vector<TZone*>& zones() {
        static std::vector<TZone*> list;
        return list;
    }
};

/// An element that registers with every active zone of its kind when enabled and leaves them when disabled.
template <class TZone, class TElement>
class BaseElementEnviroment : public engine::Component {
public:
    std::vector<engine::Ref<TZone>> enviroments;

    BaseElementEnviroment() = default;
    /// A copy signs up with the zones itself when enabled.
    BaseElementEnviroment(const BaseElementEnviroment& other) : engine::Component(other) {}

protected:
    void onEnable() override {
        enviroments.clear();
        for (TZone* zone : TZone::activeZones()) enviroments.emplace_back(zone);
        for (auto& zone : enviroments)
            if (TZone* z = zone.get()) z->registerElement(static_cast<TElement*>(this));
    }
    void onDisable() override {
        for (auto& zone : enviroments)
            if (TZone* z = zone.get()) z->unregisterElement(static_cast<TElement*>(this));
    }
};

}  // namespace VexaEngine::Space
