// Task and node parameters: a typed value that is either written into the graph (a literal) or bound by name
// to a blackboard variable, which it then reads and writes. "Board/name" binds to a variable of the global
// blackboard "Board" ("Global/Main").
#pragma once
#include <any>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <typeindex>

#include "engine/graph/blackboard.h"
#include "engine/graph/values.h"

namespace engine::graph {

/// What every parameter has: its binding. (No virtual functions: parameters are many and small.)
class ParamBase {
public:
    /// The bound variable as authored; empty for a literal.
    const std::string& variableName() const { return binding_ ? binding_->name : internName(""); }
    bool isBound() const { return binding_ != nullptr; }
    /// Binds to a variable by name; an empty name makes the parameter a literal again.
    void bind(std::string variableName);
    /// Reads and writes `blackboard` from now on (a graph does this when it starts).
    void resolve(Blackboard* blackboard);

protected:
    ParamBase() = default;
    /// A copy keeps the literal and the binding, not the blackboard it was resolved against.
    ParamBase(const ParamBase& other) { copyBinding(other); }
    ParamBase& operator=(const ParamBase& other) {
        if (this != &other) copyBinding(other);
        return *this;
    }

    /// The bound variable; null when unbound, missing or its blackboard is gone. A missing one is looked up
    /// again on every read, so a variable added later is found.
    Variable* variable() const {
        if (var_ && engine::detail::gObjectSlots[boardIndex_].generation == boardGeneration_) return var_;
        return lookUp();
    }
    Blackboard* board() const;
    /// The variable's name on its blackboard.
    std::string_view localName() const { return std::string_view(binding_->name).substr(binding_->split); }
    /// The global blackboard's name; empty for the graph's own.
    std::string_view boardName() const {
        return binding_->split ? std::string_view(binding_->name).substr(0, binding_->split - 1)
                               : std::string_view();
    }

private:
    /// A variable name as authored, shared by every parameter bound to it.
    struct Binding {
        std::string name;
        std::uint32_t split;  // where the variable's own name starts, past "Board/"
    };
    static const Binding* bindingFor(std::string name);
    Variable* lookUp() const;
    void copyBinding(const ParamBase& other);
    void setBoard(const Blackboard* board) const;

    // Small (parameters are many): the blackboard is held by its object slot, as a Ref would.
    mutable Variable* var_ = nullptr;
    mutable std::uint32_t boardIndex_ = 0, boardGeneration_ = 0;
    const Binding* binding_ = nullptr;
};

template <class T>
class Param : public ParamBase {
public:
    Param() = default;
    Param(T literal) : literal_(std::move(literal)) {}

    /// The bound variable's value (converted to T), or the literal. The literal also stands in while the
    /// bound variable is missing.
    T value() const {
        if (!isBound()) return literal_;
        const Variable* v = variable();
        if (!v) return literal_;
        if constexpr (std::is_same_v<T, std::any>) {
            return v->value;
        } else {
            if (auto* p = std::any_cast<T>(&v->value)) return *p;
            if (auto c = valueAs<T>(v->value)) return std::move(*c);
            return literal_;
        }
    }

    /// The current value without a copy: the literal, or the bound variable's value when it holds a T
    /// (always for `Param<std::any>`); null when the variable holds another type (read `value` then).
    const T* peek() const {
        if (!isBound()) return &literal_;
        const Variable* v = variable();
        if (!v) return &literal_;
        if constexpr (std::is_same_v<T, std::any>)
            return &v->value;
        else
            return std::any_cast<T>(&v->value);
    }

    /// Writes the bound variable, adding it to the blackboard when missing; an unbound parameter keeps the
    /// value as its literal.
    void set(const T& value) {
        if (!isBound()) {
            literal_ = value;
            return;
        }
        Blackboard* b = board();
        if (!b) {
            literal_ = value;
            return;
        }
        Variable* v = variable();
        if (!v) {
            b->add(std::string(localName()), std::any(value));
            return;
        }
        if constexpr (!std::is_same_v<T, std::any>) {
            if (v->type == typeid(T) || v->type == typeid(std::any)) {
                if (auto* p = std::any_cast<T>(&v->value))
                    *p = value;
                else
                    v->value = value;
                return;
            }
            if (!b->set(localName(), std::any(value))) b->add(std::string(localName()), std::any(value));
        } else {
            if (!b->set(localName(), value)) b->add(std::string(localName()), value);
        }
    }

    const T& literal() const { return literal_; }
    void setLiteral(T value) { literal_ = std::move(value); }

    /// The literal from an authored value; throws ContentError when it does not fit the type.
    void readLiteral(const nlohmann::json& literal, ReadContext& context) {
        std::any v = ValueTypes::read(typeid(T), literal, context);
        if constexpr (std::is_same_v<T, std::any>)
            literal_ = std::move(v);
        else
            literal_ = std::any_cast<T>(std::move(v));
    }
    /// True when there is no value: the bound variable is missing, or the value is null or absent.
    bool isNone() const {
        if (isBound() && !variable()) return true;
        return graph::isNone(value());
    }

private:
    T literal_{};
};

}  // namespace engine::graph
