// Blackboards: named variables of any type that graphs read and write, kept in the order they were added.
// A blackboard is a component, so an object and its graphs share one; the global blackboards ("Global")
// live on objects of their own that survive scene loads.
#pragma once
#include <any>
#include <deque>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/graph/values.h"
#include "engine/object/scene_object.h"

namespace engine::graph {

/// One named value of a declared type. Its address stays fixed while its blackboard lives.
struct Variable {
    std::string name;
    /// The declared type; `std::any` for a variable that takes values of every type.
    std::type_index type = typeid(std::any);
    std::any value;

    template <class T>
    const T* as() const {
        return std::any_cast<T>(&value);
    }
};

class Blackboard : public Component {
public:
    Blackboard() = default;
    /// A copy holds copies of every variable (not the global name).
    Blackboard(const Blackboard& other);
    ~Blackboard() override;

    /// Every variable, in the order they were added.
    const std::deque<Variable>& variables() const { return variables_; }
    std::size_t size() const { return variables_.size(); }
    Variable* find(std::string_view name);
    const Variable* find(std::string_view name) const;
    bool has(std::string_view name) const { return find(name) != nullptr; }
    /// A variable of that name declared with exactly that type.
    bool has(std::string_view name, std::type_index type) const;
    template <class T>
    bool has(std::string_view name) const {
        return has(name, typeid(T));
    }
    /// The variable's value; empty when there is none.
    std::any value(std::string_view name) const;
    /// The variable's value as T (converted when it holds another type); none when missing or not
    /// convertible.
    template <class T>
    std::optional<T> get(std::string_view name) const {
        const Variable* v = find(name);
        return v ? valueAs<T>(v->value) : std::nullopt;
    }

    /// Changes an existing variable, converting the value to the variable's type. False when there is no
    /// such variable or the value does not convert.
    bool set(std::string_view name, std::any value);
    /// Adds a variable holding `value`; one of that name already there takes the value and its type in place.
    Variable& add(std::string name, std::any value);
    /// The variable of that name; made with `type` and `initial` (or the type's empty value) when missing.
    Variable& declare(std::string name, std::type_index type, std::any initial = {});
    /// Sets the variable when it has the value's type, otherwise adds it (replacing one of another type).
    Variable& setOrAdd(std::string name, std::any value);
    /// Copies in every variable of `source` that this blackboard lacks, in the source's order.
    void addMissingFrom(const Blackboard& source);
    /// Adds (or replaces) variables written as in a graph's "variables" list; `source` names the file in
    /// errors.
    void readVariables(const nlohmann::json& list, std::string_view source = "");

    /// The global blackboard of that name, made on an object of its own when it does not exist yet.
    static Blackboard& global(std::string_view name = "Global");
    /// The global blackboard of that name, or null.
    static Blackboard* findGlobal(std::string_view name);
    /// Makes this blackboard the global one of that name (an authored global blackboard).
    void makeGlobal(std::string name);
    const std::string& globalName() const { return globalName_; }

protected:
    void onDestroy() override;

private:
    Variable& append(std::string name, std::type_index type, std::any value);

    std::deque<Variable> variables_;  // appending keeps every variable where it is
    std::unordered_map<std::string_view, Variable*> index_;
    std::string globalName_;
};

}  // namespace engine::graph
