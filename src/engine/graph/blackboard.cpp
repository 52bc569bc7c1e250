/*
 * Keeps variables in a deque and finds them through an index of string views and pointers into it,
 * so new variables must go through append, which keeps the two in step. The writing methods differ
 * when a type does not match: set converts or refuses, add and readVariables retype in place, and
 * declare leaves the variable alone. Global blackboards are found through one list shared by the
 * whole process, which makeGlobal fills and from which both onDestroy and the destructor remove
 * the board.
 */
#include "engine/graph/blackboard.h"

#include <algorithm>
#include <stdexcept>

#include "engine/graph/loader.h"
#include "engine/object/scene.h"
#include "engine/runtime/runtime.h"

namespace engine::graph {
namespace {
std::vector<Ref<Blackboard>>& globals() {
    static std::vector<Ref<Blackboard>> list;
    return list;
}
}  // namespace

// Variables are appended afresh instead of copying the index, whose pointers and views would still
// lead into the other blackboard.
Blackboard::Blackboard(const Blackboard& other) : Component(other) {
    for (auto& v : other.variables_) append(v.name, v.type, v.value);
}

Blackboard::~Blackboard() {
    auto& g = globals();
    g.erase(std::remove_if(g.begin(), g.end(),
                           [this](const Ref<Blackboard>& r) { return !r || r.get() == this; }),
            g.end());
}

Variable* Blackboard::find(std::string_view name) {
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : it->second;
}

const Variable* Blackboard::find(std::string_view name) const {
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : it->second;
}

bool Blackboard::has(std::string_view name, std::type_index type) const {
    const Variable* v = find(name);
    return v && v->type == type;
}

std::any Blackboard::value(std::string_view name) const {
    const Variable* v = find(name);
    return v ? v->value : std::any{};
}

bool Blackboard::set(std::string_view name, std::any value) {
    Variable* v = find(name);
    if (!v) return false;
    value = normalised(std::move(value));
    // An empty value is stored whatever the declared type, so a variable can be emptied here
    // without losing its type.
    if (v->type == typeid(std::any) || !value.has_value() || value.type() == v->type) {
        v->value = std::move(value);
        return true;
    }
    std::any converted = ValueTypes::convert(value, v->type);
    // A failed conversion returns before the assignment, so the old value stays.
    if (!converted.has_value()) return false;
    v->value = std::move(converted);
    return true;
}

// The name must be new to this blackboard. The index key is a view of the name inside the stored
// variable, so the entry can be made only after the move into the deque.
Variable& Blackboard::append(std::string name, std::type_index type, std::any value) {
    Variable& ref = variables_.emplace_back(Variable{std::move(name), type, std::move(value)});
    index_[ref.name] = &ref;
    return ref;
}

Variable& Blackboard::add(std::string name, std::any value) {
    value = normalised(std::move(value));
    const std::type_index type =
        value.has_value() ? std::type_index(value.type()) : std::type_index(typeid(std::any));
    if (Variable* v = find(name)) {
        v->type = type;
        v->value = std::move(value);
        return *v;
    }
    return append(std::move(name), type, std::move(value));
}

Variable& Blackboard::declare(std::string name, std::type_index type, std::any initial) {
    // A variable already there is returned even when its type differs from the one asked for.
    if (Variable* v = find(name)) return *v;
    if (!initial.has_value())
        if (const ValueType* t = ValueTypes::find(type); t && t->makeDefault) initial = t->makeDefault();
    return append(std::move(name), type, normalised(std::move(initial)));
}

Variable& Blackboard::setOrAdd(std::string name, std::any value) {
    value = normalised(std::move(value));
    // An empty value passes this test only for a variable declared as std::any. Otherwise it goes
    // on to add, which changes the variable's type to std::any.
    if (Variable* v = find(name);
        v && (v->type == typeid(std::any) || (value.has_value() && value.type() == v->type))) {
        v->value = std::move(value);
        return *v;
    }
    return add(std::move(name), std::move(value));
}

void Blackboard::addMissingFrom(const Blackboard& source) {
    for (auto& v : source.variables_)
        if (!has(v.name)) append(v.name, v.type, v.value);
}

void Blackboard::readVariables(const nlohmann::json& list, std::string_view source) {
    for (Variable& v : readVariableList(list, source)) {
        // A name listed twice is found here the second time, so the later entry wins but keeps the
        // earlier position.
        if (Variable* existing = find(v.name)) {
            existing->type = v.type;
            existing->value = std::move(v.value);
        } else {
            append(std::move(v.name), v.type, std::move(v.value));
        }
    }
}

Blackboard* Blackboard::findGlobal(std::string_view name) {
    for (auto& r : globals())
        if (r && r->globalName_ == name) return r.get();
    return nullptr;
}

Blackboard& Blackboard::global(std::string_view name) {
    if (Blackboard* b = findGlobal(name)) return *b;
    Runtime* runtime = Runtime::instance();
    if (!runtime) throw std::logic_error("a global blackboard needs a running runtime");
    SceneObject& holder = SceneObject::create(std::string(name), &runtime->scenes().persistent());
    Blackboard& board = holder.addComponent<Blackboard>();
    board.makeGlobal(std::string(name));
    return board;
}

void Blackboard::makeGlobal(std::string name) {
    globalName_ = std::move(name);
    auto& g = globals();
    // Naming a board again changes only its name; it gets no second entry in the list.
    if (std::none_of(g.begin(), g.end(), [this](const Ref<Blackboard>& r) { return r.get() == this; }))
        g.emplace_back(this);
}

void Blackboard::onDestroy() {
    auto& g = globals();
    g.erase(std::remove_if(g.begin(), g.end(),
                           [this](const Ref<Blackboard>& r) { return !r || r.get() == this; }),
            g.end());
}

}  // namespace engine::graph
