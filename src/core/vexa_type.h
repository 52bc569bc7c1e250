// A reference to a type by its names, so that it survives serialisation; resolved through reflection.
#pragma once
#include <string>

#include "engine/reflect/reflect.h"

class VexaType {
public:
    /// The type's full (namespace-qualified) name.
    std::string mainType;
    /// The full name of the type's library.
    std::string assembly;
    /// The resolved type; not serialised.
    const engine::reflect::Type* cache = nullptr;

    VexaType() = default;

    /// The cached type, else the one the names resolve to (null when either name is empty or nothing
    /// matches).
    const engine::reflect::Type* Type();
    /// Caches the type and, when there is one, takes both names from it.
    void Type(const engine::reflect::Type* value);

    const std::string& MainType() const { return mainType; }
    /// A different name drops the cached type, so the next read resolves the new names.
    void MainType(std::string value);
    const std::string& Assembly() const { return assembly; }
    void Assembly(std::string value);

    /// Takes both names from the cached type, when there is one.
    void OnBeforeSerialize();
    /// Resolves the cached type from the names just read.
    void OnAfterDeserialize();
};
