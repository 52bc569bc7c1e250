// Merging dictionaries and copying members by name, for plain data.
#pragma once
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/reflect/reflect.h"

namespace VexaReflectionSupport {

class VexaSystemExtension {
public:
    /// A new dictionary with the entries of `me`, then of each of `others` in turn, later ones
    /// overwriting earlier ones; `me` itself when `others` is empty or starts with none. A none `me`, or a
    /// none dictionary after the first of `others`, is std::invalid_argument.
    template <class T>
    static std::shared_ptr<T> MergeLeft(const std::shared_ptr<T>& me,
                                        const std::vector<std::shared_ptr<T>>& others) {
        if (others.empty() || !others.front()) return me;
        if (!me) throw std::invalid_argument("MergeLeft: the dictionary to merge into is none");
        auto result = std::make_shared<T>();
        for (auto& [k, v] : *me) (*result)[k] = v;
        for (auto& d : others) {
            if (!d) throw std::invalid_argument("MergeLeft: a dictionary to merge is none");
            for (auto& [k, v] : *d) (*result)[k] = v;
        }
        return result;
    }
};

class objExtend {
public:
    /// Sets every reflected property, then every reflected field, of `target` to its value on `source`
    /// (those of T's bases too). A read-only property or a field that cannot be copied is a
    /// reflect::ReflectError.
    template <class T>
    static void CopyAllTo(T& source, T& target) {
        const engine::reflect::Type* type = engine::reflect::Registry::of<T>();
        if (!type) throw engine::reflect::ReflectError("CopyAllTo: type is not registered");
        for (const engine::reflect::Type* t = type; t; t = t->base()) {
            void* from = type->castTo(&source, *t);
            void* to = type->castTo(&target, *t);
            for (auto& p : t->ownProperties()) {
                if (!p.set)
                    throw engine::reflect::ReflectError("CopyAllTo: property " + p.name +
                                                        " cannot be written");
                p.set(to, p.get(from));
            }
        }
        for (const engine::reflect::Type* t = type; t; t = t->base()) {
            void* from = type->castTo(&source, *t);
            void* to = type->castTo(&target, *t);
            for (auto& f : t->ownFields()) {
                std::any value = f.get(from);
                if (!value.has_value())
                    throw engine::reflect::ReflectError("CopyAllTo: field " + f.name + " cannot be copied");
                f.set(to, value);
            }
        }
    }
};

/// Marks a field for the editor; holds nothing.
struct VxSerializeField {};

}  // namespace VexaReflectionSupport
