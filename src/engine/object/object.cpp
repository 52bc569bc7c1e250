/*
 * Keeps the global slot table by which weak handles tell living objects from destroyed ones.
 * Constructors take a slot and remember its generation; destruction bumps that generation, so
 * handles holding the old number read absent. Destroy requests go through the runtime's queue when
 * there is a runtime and are carried out on the spot otherwise.
 */
#include "engine/object/object.h"

#include "engine/object/scene_object.h"
#include "engine/runtime/runtime.h"

namespace engine {

Object::Object() { registerSlot(); }
Object::Object(std::string name) : name_(std::move(name)) { registerSlot(); }
Object::Object(const Object& other) : name_(other.name_) { registerSlot(); }

Object& Object::operator=(const Object& other) {
    name_ = other.name_;
    return *this;
}

void Object::registerSlot() {
    if (!detail::gFreeSlots.empty()) {
        index_ = detail::gFreeSlots.back();
        detail::gFreeSlots.pop_back();
    } else {
        index_ = static_cast<std::uint32_t>(detail::gObjectSlots.size());
        detail::gObjectSlots.push_back({});
    }
    auto& slot = detail::gObjectSlots[index_];
    slot.object = this;
    generation_ = slot.generation;
}

void Object::markDestroyed() {
    auto& slot = detail::gObjectSlots[index_];
    // May run again from the destructor: the first call turns generation 1 into 2, the second
    // finds 2 against 1 and does nothing.
    if (slot.generation == generation_) {
        ++slot.generation;
        ++detail::gDepartures;
        slot.object = nullptr;
    }
}

Object::~Object() {
    markDestroyed();
    // The index is reusable only from here, since `alive` reads the slot until the object is gone.
    detail::gFreeSlots.push_back(index_);
}

void Object::destroyNow() { markDestroyed(); }

void Object::destroy(Object* object, float delay) {
    if (isAbsent(object) || object->destroyPending_) return;
    if (auto* rt = Runtime::instance()) {
        object->destroyPending_ = delay <= 0;
        rt->queueDestroy(object, delay);
    } else {
        destroyImmediate(object);
    }
}

void Object::destroyImmediate(Object* object) {
    if (isAbsent(object)) return;
    object->destroyNow();
}

void Object::dontDestroyOnLoad(Object* object) {
    if (isAbsent(object)) return;
    SceneObject* so = dynamic_cast<SceneObject*>(object);
    if (!so) {
        if (auto* c = dynamic_cast<Component*>(object)) so = &c->sceneObject();
    }
    if (!so) return;
    while (so->transform().parent()) so = &so->transform().parent()->sceneObject();
    if (auto* rt = Runtime::instance()) rt->scenes().moveToPersistent(*so);
}

}  // namespace engine
