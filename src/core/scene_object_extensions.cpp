/*
 * Walks object hierarchies and component lists, and goes through engine::reflect where a type is
 * known only at run time. Component types come out as a type_index list, which a second step turns
 * into readable names. Copying works on two components of one exact type, using the members its
 * registry entry declares itself. The state shared between calls is the cached component list,
 * which stays as first gathered until changeScene drops it.
 */
#include "core/scene_object_extensions.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/reflect/reflect.h"
#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/util/random.h"

namespace VexaEngine::Tools {

void SceneObjectExtensions::SetLayerRecursively(engine::SceneObject& object, int layer) {
    object.setLayer(layer);
    for (auto& ch : object.children()) SetLayerRecursively(*ch, layer);
}

std::string SceneObjectExtensions::GetSceneObjectPath(const engine::SceneObject& object,
                                                      const engine::SceneObject* stop) {
    // The object's own name goes in before the walk, so `stop` is compared with ancestors only:
    // for A/B/C, stopping at A gives "/B/C", and a null `stop` gives "/A/B/C".
    std::string path = "/" + object.name();
    for (const engine::SceneObject* p = object.parentObject(); p && p != stop; p = p->parentObject())
        path = "/" + p->name() + path;
    return path;
}

std::optional<std::vector<std::type_index>> SceneObjectExtensions::getAllComponentStringType(
    const engine::SceneObject* object) {
    if (engine::isAbsent(object)) return std::nullopt;
    std::vector<std::type_index> out;
    for (auto& c : object->components())
        if (c->alive()) out.emplace_back(typeid(*c));
    return out;
}

std::vector<std::string> SceneObjectExtensions::convertStrings(const std::vector<std::type_index>& types) {
    std::vector<std::string> out;
    for (auto& t : types) {
        if (const auto* r = engine::reflect::Registry::find(t)) {
            out.push_back(r->name());
            continue;
        }
        int status = 0;
        // The demangler allocates its result with malloc, hence std::free; if it fails, the
        // mangled name is used.
        std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status),
                                                    std::free);
        out.push_back(status == 0 && name ? name.get() : t.name());
    }
    return out;
}

const std::vector<engine::Ref<engine::Component>>& ComponentExtension::Monos() {
    if (!listMono) {
        listMono.emplace();
        for (auto* c : engine::findObjectsOfType<engine::Component>(true)) listMono->emplace_back(c);
    }
    return *listMono;
}

bool ComponentExtension::copyDeclaredMembers(engine::Component& target, const engine::Component& source) {
    if (typeid(target) != typeid(source)) return false;
    const auto* type = engine::reflect::Registry::find(typeid(target));
    if (!type) return true;  // nothing declared for copying
    void* dst = type->fromObject(&target);
    void* src = type->fromObject(const_cast<engine::Component*>(&source));
    for (const auto& p : type->ownProperties()) {
        if (!p.set) continue;
        try {
            p.set(dst, p.get(src));
        } catch (...) {
            // A failing property is skipped, as the copy promises.
        }
    }
    // Fields follow properties, so a copied field value has the last word over whatever a setter
    // wrote there.
    for (const auto& f : type->ownFields()) {
        try {
            f.set(dst, f.get(src));
        } catch (...) {
        }
    }
    return true;
}

void CacheBehaviorExtension::scheduleUpdate(engine::Component& component, std::shared_ptr<UpdateObject> entry) {
    ScheduleLayer* layer = component.getComponent<ScheduleLayer>();
    if (!layer) layer = &component.sceneObject().addComponent<ScheduleLayer>();
    layer->scheduleUpdate(std::move(entry));
}

}  // namespace VexaEngine::Tools

void HierachyColor::awake() {
    if (engine::Application::isPlaying()) return;
    // All zeros counts as no colour chosen yet; the alpha of 1 makes this test fail next time, so
    // the pick is kept.
    if (color == engine::Color{0, 0, 0, 0})
        color = {engine::Random::value(), engine::Random::value(), engine::Random::value(), 1};
}
