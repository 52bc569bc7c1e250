/*
 * Keeps the table of graph element types, found by family and authored name or by C++ type.
 * Registration fills an entry with the functions that create and copy its elements, and the
 * builder then adds the fields. Both lookups call ensureBuiltins before they read the tables.
 */
#include "engine/graph/registry.h"

#include <map>
#include <stdexcept>
#include <unordered_map>

#include "engine/graph/builtins.h"

namespace engine::graph {
namespace {
struct Tables {
    // One map per family. Entries are held by pointer so that byType and callers can keep their
    // addresses while the maps grow.
    std::map<std::string, std::unique_ptr<ElementType>, std::less<>> byName[3];
    std::unordered_map<std::type_index, ElementType*> byType;
};

Tables& tables() {
    static Tables t;
    return t;
}
}  // namespace

const FieldInfo* ElementType::field(std::string_view name) const {
    for (auto& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

std::unique_ptr<GraphElement> ElementType::create() const {
    return create_();
}

// The copy function made by registerType casts without a check, so the element must really be of
// this type.
std::unique_ptr<GraphElement> ElementType::copy(const GraphElement& element) const {
    return copy_(element);
}

ElementType& addElementType(std::string name, ElementKind kind, std::type_index type,
                            std::function<std::unique_ptr<GraphElement>()> create,
                            std::function<std::unique_ptr<GraphElement>(const GraphElement&)> copy) {
    auto& t = tables();
    auto& names = t.byName[static_cast<int>(familyOf(kind))];
    ElementType* entry;
    if (auto it = names.find(name); it != names.end()) {
        // Thrown before the entry is touched, so the earlier registration stays intact.
        if (it->second->cpp_ != type) throw std::logic_error("graph element name registered twice: " + name);
        entry = it->second.get();
        // The entry is reused, so pointers to it stay valid, and its fields are emptied because
        // the builder appends them again.
        entry->fields_.clear();
    } else {
        auto owned = std::make_unique<ElementType>();
        entry = owned.get();
        names.emplace(name, std::move(owned));
    }
    entry->name_ = std::move(name);
    entry->kind_ = kind;
    entry->cpp_ = type;
    entry->create_ = std::move(create);
    entry->copy_ = std::move(copy);
    t.byType.emplace(type, entry);  // a type registered under two names keeps its first
    return *entry;
}

ElementFamily familyOf(ElementKind kind) {
    switch (kind) {
        case ElementKind::TreeNode:
            return ElementFamily::TreeNode;
        // Actions and conditions share one family, so an action named "Wait" rules out a condition
        // type of that name.
        case ElementKind::ActionTask:
        case ElementKind::ConditionTask:
            return ElementFamily::Task;
        case ElementKind::FlowNode:
            return ElementFamily::FlowNode;
    }
    return ElementFamily::TreeNode;
}

const ElementType* findElementType(ElementFamily family, std::string_view name) {
    ensureBuiltins();
    auto& names = tables().byName[static_cast<int>(family)];
    auto it = names.find(name);
    return it == names.end() ? nullptr : it->second.get();
}

const ElementType* findElementType(std::type_index type) {
    ensureBuiltins();
    auto& t = tables();
    auto it = t.byType.find(type);
    return it == t.byType.end() ? nullptr : it->second;
}

void identify(const GraphElement& element) {
    (void)element.elementType();
}

std::unique_ptr<GraphElement> copyElement(const GraphElement& element) {
    return element.elementType().copy(element);
}

}  // namespace engine::graph
