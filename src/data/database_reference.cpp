/*
 * Finds or creates the asset registry and converts between assets and id text. getUnique goes from
 * asset to id and adds an entry when there is none; findExact goes back from id to asset and never
 * adds. RefreshRef fills the registry by walking from the content database through reflected
 * fields, calling getUnique on each data asset it meets. All of this works on the references list
 * of the one registry cached in _instance.
 */
#include "data/database_reference.h"

#include <algorithm>
#include <charconv>

#include "data/game_database.h"
#include "data/serialize_game_data_base.h"
#include "engine/object/find.h"
#include "engine/reflect/reflect.h"
#include "engine/resources/resources.h"
#include "engine/runtime/runtime.h"
#include "engine/util/random.h"

namespace VexaEngine::Space {

namespace {
// The object an entry stands for when asked for an exact type: the asset itself, or, for a template, the
// component of that exact type on its root.
engine::Object* exactView(engine::Object* asset, const std::type_info& type) {
    if (engine::isAbsent(asset)) return nullptr;
    // Derived classes do not match: asking for BaseItemGame does not return a PlaneInfo. The exact
    // match is what makes the static_cast in getAsset valid.
    if (typeid(*asset) == type) return asset;
    if (auto* root = dynamic_cast<engine::SceneObject*>(asset))
        for (auto& c : root->components()) {
            engine::Component* component = c.get();
            if (component && typeid(*component) == type) return component;
        }
    return nullptr;
}

// The id text's value when it is a number written the way ids are written (decimal digits, no sign, no
// leading zero), else -1: "017" names no entry.
int idOf(const std::string& text) {
    // Nine digits at most, so the largest value, 999999999, fits an int. "0" passes, "017" does
    // not.
    if (text.empty() || text.size() > 9 || (text.size() > 1 && text[0] == '0')) return -1;
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Requiring the parse to end at the last character rejects text such as "12a".
    return ec == std::errc() && end == text.data() + text.size() ? v : -1;
}
}  // namespace

DatabaseReference* DatabaseReference::Instance() {
    if (!_instance) _instance = engine::findObjectOfType<DatabaseReference>(true);
    if (!_instance) {
        // The types are registered before the load, which has to build a DatabaseReference from
        // content.
        SerializeGameDataBase::registerTypes();
        _instance = engine::Resources::load<DatabaseReference>("Database/DatabaseReference");
    }
    // An object without a scene is the loaded template. It serves as the registry until a scene is
    // active; then a later call replaces it with a scene copy.
    if (_instance && !_instance->sceneObject().scene() && engine::Runtime::instance() &&
        engine::Runtime::get().scenes().active())
        _instance = &engine::instantiate(*_instance.get());
    return _instance.get();
}

std::string DatabaseReference::getUnique(engine::Object* pObject) {
    if (!engine::isAbsent(pObject)) {
        for (auto& r : references)
            if (r.asset.get() == pObject) return std::to_string(r.guid);
        // A component is registered through its template.
        if (auto* component = dynamic_cast<engine::Component*>(pObject)) {
            engine::SceneObject* owner = &component->sceneObject();
            for (auto& r : references)
                if (r.asset.get() == owner) return std::to_string(r.guid);
        }
    }
    int id = 0;
    do {
        id = engine::Random::range(0, 999999);
    } while (existID(id));
    references.push_back({id, engine::Ref<engine::Object>(pObject)});
    return std::to_string(id);
}

bool DatabaseReference::existID(int pID) const {
    return std::any_of(references.begin(), references.end(),
                       [&](const RefObjectInfo& r) { return r.guid == pID; });
}

engine::Object* DatabaseReference::findExact(const std::string& pGUID, const std::type_info& type) const {
    int id = idOf(pGUID);
    if (id < 0) return nullptr;
    for (auto& r : references) {
        if (r.guid != id) continue;
        // An entry with the right id but another type does not end the search.
        if (engine::Object* o = exactView(r.asset.get(), type)) return o;
    }
    return nullptr;
}

void DatabaseReference::RefreshRef() {
    std::vector<engine::Object*> visited;
    VxDataAssetSupport::SerializeVxDataAsset(GameDatabase::Instance(), visited);
}

void VxDataAssetSupport::SerializeVxDataAsset(engine::Object* pRawObject,
                                              std::vector<engine::Object*>& pObjectSerilizeds) {
    auto* asset = dynamic_cast<VxDataAsset*>(pRawObject);
    if (!asset || engine::isAbsent(asset)) return;
    if (std::find(pObjectSerilizeds.begin(), pObjectSerilizeds.end(), asset) != pObjectSerilizeds.end())
        return;
    if (DatabaseReference* registry = DatabaseReference::Instance()) registry->getUnique(asset);
    // Marked before its fields are followed, so a cycle ends: with A holding B and B holding A,
    // the second visit to A returns early.
    pObjectSerilizeds.push_back(asset);
    const engine::reflect::Type* type = engine::reflect::Registry::find(typeid(*asset));
    if (!type) return;
    void* self = type->fromObject(asset);
    using engine::reflect::ShapeKind;
    for (const engine::reflect::Field* f : type->allFields()) {
        if (!f->shape) continue;
        // A field may be declared on a base class, so the pointer is converted to that class
        // before the field's address is taken.
        void* view = type->castTo(self, *f->declaringType);
        if (!view) continue;
        void* value = f->address(view);
        const engine::reflect::Shape& s = *f->shape;
        // Lists and dictionaries are not followed, only single references and arrays of them.
        if (s.kind == ShapeKind::Handle) {
            SerializeVxDataAsset(s.handleGet(value), pObjectSerilizeds);
        } else if (s.kind == ShapeKind::Array && s.element && s.element->kind == ShapeKind::Handle) {
            for (std::size_t i = 0, n = s.size(value); i < n; ++i)
                SerializeVxDataAsset(s.element->handleGet(s.at(value, i)), pObjectSerilizeds);
        }
    }
}

}  // namespace VexaEngine::Space
