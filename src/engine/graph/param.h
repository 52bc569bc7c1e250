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

class ParamBase {
public:
    virtual ~ParamBase() = default;

    /// The type of value the parameter carries.
    virtual std::type_index type() const = 0;
    /// The bound variable as authored; empty for a literal.
    const std::string& variableName() const { return binding_; }
    bool isBound() const { return !binding_.empty(); }
    /// Binds to a variable by name; an empty name makes the parameter a literal again.
    void bind(std::string variableName);
    /// Reads and writes `blackboard` from now on (a graph does this when it starts).
    void resolve(Blackboard* blackboard);

    /// The literal from an authored value; throws ContentError when it does not fit the type.
    virtual void readLiteral(const nlohmann::json& literal, ReadContext& context) = 0;
    /// The current value, boxed.
    virtual std::any valueAny() const = 0;
    /// Writes a boxed value (converted to the parameter's type).
    virtual void setAny(const std::any& value) = 0;
    /// Takes another parameter's literal and binding; the two must carry the same type.
    virtual void assign(const ParamBase& other) = 0;
    /// True when there is no value: the bound variable is missing, or the value is null or absent.
    virtual bool isNone() const = 0;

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
    Variable* variable() const;
    Blackboard* board() const;
    const std::string& localName() const { return name_; }

    mutable Variable* var_ = nullptr;

private:
    void copyBinding(const ParamBase& other);

    std::string binding_;
    std::string boardName_;  // a global blackboard's name, empty for the graph's own
    std::string name_;       // the variable's name on that blackboard
    mutable RefBase board_;
};

template <class T>
class Param : public ParamBase {
public:
    Param() = default;
    Param(T literal) : literal_(std::move(literal)) {}

    std::type_index type() const override { return typeid(T); }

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
            var_ = &b->add(localName(), std::any(value));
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
            if (!b->set(localName(), std::any(value))) b->add(localName(), std::any(value));
        } else {
            if (!b->set(localName(), value)) b->add(localName(), value);
        }
    }

    const T& literal() const { return literal_; }
    void setLiteral(T value) { literal_ = std::move(value); }

    void readLiteral(const nlohmann::json& literal, ReadContext& context) override {
        std::any v = ValueTypes::read(typeid(T), literal, context);
        if constexpr (std::is_same_v<T, std::any>)
            literal_ = std::move(v);
        else
            literal_ = std::any_cast<T>(std::move(v));
    }
    std::any valueAny() const override { return std::any(value()); }
    void setAny(const std::any& value) override {
        if constexpr (std::is_same_v<T, std::any>) {
            set(value);
        } else if (auto c = valueAs<T>(value)) {
            set(*c);
        }
    }
    void assign(const ParamBase& other) override {
        if (auto* o = dynamic_cast<const Param<T>*>(&other)) *this = *o;
    }
    bool isNone() const override {
        if (isBound() && !variable()) return true;
        return graph::isNone(value());
    }

private:
    T literal_{};
};

}  // namespace engine::graph
