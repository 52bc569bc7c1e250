/*
 * Runs a deep copy as one write and one read over the same in-memory byte stream, with a single
 * selector deciding per type how an object passes through. The vector surrogates store numbers and
 * rebuild the value from them. The pass-through surrogates store an index and keep the object
 * itself in their queue, so reading depends on the instances that did the writing. clone() ties
 * this together and creates fresh surrogates for each copy, so no queue carries over from one copy
 * to the next.
 */
#include "core/serialize_class.h"

#include <string>

#include "engine/util/animation_curve.h"
#include "engine/util/event_hook.h"
#include "engine/util/vector.h"
#include "level/event_hook_scene_object.h"
#include "level/group_manager.h"
#include "level/pick_able_item.h"

namespace VexaReflectionSupport {

using engine::SerializationInfo;
using engine::SerialObject;
using engine::Vector2;
using engine::Vector3;

void registerDeepCloneTypes() {
    static bool done = false;
    // DeepClone and clone() both call this, so repeated calls must return at once.
    if (done) return;
    done = true;
    using engine::reflect::define;
    define<engine::EventHook>("engine::EventHook");
    define<engine::AnimationCurve>("engine::AnimationCurve");
    define<VexaEngine::Space::EventHookSceneObject>("VexaEngine::Space::EventHookSceneObject");
    define<VexaEngine::Space::PickAbleItem>("VexaEngine::Space::PickAbleItem");
    define<VexaEngine::Space::GroupManager>("VexaEngine::Space::GroupManager");
}

namespace {
// A vector read back: into the storage the formatter gives, or as a new boxed vector.
template <class V>
SerialObject vectorResult(SerialObject obj, const V& v) {
    // When the formatter has already allocated the target, it is filled in place and the same
    // handle is returned, so whatever refers to that storage sees the values.
    if (V* target = obj.as<V>()) {
        *target = v;
        return obj;
    }
    return SerialObject::of(std::make_shared<V>(v));
}
}  // namespace

void Vector2SerializationSurrogate::GetObjectData(const SerialObject& obj, SerializationInfo& info) {
    // The result of as<Vector2>() is dereferenced unchecked, so this surrogate must be registered
    // for Vector2 alone.
    const Vector2& v = *obj.as<Vector2>();
    info.addValue("x", v.x);
    info.addValue("y", v.y);
}

SerialObject Vector2SerializationSurrogate::SetObjectData(SerialObject obj, const SerializationInfo& info,
                                                          engine::SurrogateSelector*) {
    return vectorResult(std::move(obj), Vector2(info.getSingle("x"), info.getSingle("y")));
}

void Vector3Surrogate::GetObjectData(const SerialObject& obj, SerializationInfo& info) {
    const Vector3& v = *obj.as<Vector3>();
    info.addValue("x", v.x);
    info.addValue("y", v.y);
    info.addValue("z", v.z);
}

SerialObject Vector3Surrogate::SetObjectData(SerialObject obj, const SerializationInfo& info,
                                             engine::SurrogateSelector*) {
    return vectorResult(std::move(obj),
                        Vector3(info.getSingle("x"), info.getSingle("y"), info.getSingle("z")));
}

void PassThroughSurrogate::GetObjectData(const SerialObject& obj, SerializationInfo& info) {
    // The size before the push is the index the object is about to get: the first object is stored
    // as 0, the second as 1.
    info.addValue("index", static_cast<std::int32_t>(queue.size()));
    queue.push_back(obj);
}

SerialObject PassThroughSurrogate::SetObjectData(SerialObject, const SerializationInfo& info,
                                                 engine::SurrogateSelector*) {
    std::int32_t index = info.getInt32("index");
    // With two queued objects, 0 and 1 pass and 2 throws. The sign is tested before the cast,
    // which would turn a negative index into a huge one.
    if (index < 0 || static_cast<std::size_t>(index) >= queue.size())
        throw std::out_of_range(info.className() + ": no object at index " + std::to_string(index));
    // The entry stays in the queue, so the same index can be read more than once.
    return queue[static_cast<std::size_t>(index)];
}

void ObjectSurrogate::GetObjectData(const SerialObject& obj, SerializationInfo&) {
    // Each write replaces the previous object, so reading returns the last one written.
    pObject = engine::cast<engine::SceneObject>(obj.object);
}

SerialObject ObjectSurrogate::SetObjectData(SerialObject, const SerializationInfo&,
                                            engine::SurrogateSelector*) {
    return SerialObject::ofObject(pObject.get());
}

SerialObject SerializeClass::clone(const SerialObject& root, const std::type_info& type) {
    registerDeepCloneTypes();
    // An empty root is reported here, before any surrogate or stream is used.
    if (!root)
        throw engine::FormatError(std::string("cannot copy ") + type.name() + ": type is not registered");
    std::vector<std::uint8_t> stream;
    engine::BinaryFormatter formatter;
    engine::SurrogateSelector selector;
    selector.addSurrogate<Vector2>(std::make_shared<Vector2SerializationSurrogate>());
    selector.addSurrogate<Vector3>(std::make_shared<Vector3Surrogate>());
    // Each pass-through type gets its own instance and therefore its own queue, so index 0 of the
    // hooks and index 0 of the curves do not clash.
    selector.addSurrogate<engine::EventHook>(std::make_shared<EventHookSerializationSurrogate>());
    selector.addSurrogate<VexaEngine::Space::EventHookSceneObject>(
        std::make_shared<EventHookSceneObjectSerializationSurrogate>());
    selector.addSurrogate<engine::AnimationCurve>(std::make_shared<AnimationCurveSerializationSurrogate>());
    selector.addSurrogate<VexaEngine::Space::PickAbleItem>(std::make_shared<PickAbleItemSerialize>());
    selector.addSurrogate<engine::SceneObject>(std::make_shared<SceneObjectSerialize>());
    selector.addSurrogate<VexaEngine::Space::GroupManager>(std::make_shared<GroupManagerSerialize>());
    // The formatter holds a plain pointer, so the selector must stay alive through both calls
    // below.
    formatter.surrogateSelector = &selector;
    formatter.serializeObject(stream, root);
    return formatter.deserializeObject(stream, "deep copy", nullptr);
}

}  // namespace VexaReflectionSupport
