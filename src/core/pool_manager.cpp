/*
 * Files engine objects in lists by string tag and hands back the first inactive scene object of a
 * tag, switched on.
 */
#include "core/pool_manager.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

engine::Object* PoolManager::add(const std::string& tag, engine::Object* object) {
    mainPool[tag].emplace_back(object);
    return object;
}

std::vector<engine::RefBase>* PoolManager::getPool(const std::string& tag) {
    auto it = mainPool.find(tag);
    return it == mainPool.end() ? nullptr : &it->second;
}

engine::SceneObject* PoolManager::getSceneObject(const std::string& tag) {
    if (auto* list = getPool(tag))
        for (auto& ref : *list)
            if (auto* o = engine::cast<engine::SceneObject>(ref.object()); o && !o->activeSelf()) {
                o->setActive(true);
                return o;
            }
    return nullptr;
}

std::string PoolManager::fullName(std::type_index type) {
    // The registered name comes first, so the typed `add` and the `add` taking a reflected type
    // file a registered type under the same tag.
    if (const engine::reflect::Type* t = engine::reflect::Registry::find(type)) return t->name();
    int status = 0;
    // The demangler allocates its result with malloc, so the pointer releases it with free.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}
