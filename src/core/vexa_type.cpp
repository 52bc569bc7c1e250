/*
 * Keeps two names and a resolved type in step: setting a type rewrites the names, while changing a
 * name drops the type until it is resolved again.
 */
#include "core/vexa_type.h"

#include "core/reflection_values.h"

const engine::reflect::Type* VexaType::Type() {
    if (cache) return cache;
    // A failed lookup leaves the cache null, so the next call tries again.
    cache = TypeExtension::convertToType(this);
    return cache;
}

void VexaType::Type(const engine::reflect::Type* value) {
    cache = value;
    if (value) {
        mainType = value->name();
        assembly = TypeExtension::assemblyName(*value);
    }
}

void VexaType::MainType(std::string value) {
    if (value == mainType) return;
    mainType = std::move(value);
    cache = nullptr;
}

void VexaType::Assembly(std::string value) {
    if (value == assembly) return;
    assembly = std::move(value);
    cache = nullptr;
}

void VexaType::OnBeforeSerialize() {
    if (cache) Type(cache);
}

void VexaType::OnAfterDeserialize() {
    cache = TypeExtension::convertToType(this);
}
