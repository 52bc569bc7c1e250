// The registry of graph element types: every tree node, task and flow node is registered under the name that
// authored graphs use, with the fields authors may set. Registered types are created by the loader and
// copied (with their copy constructor) whenever a graph is cloned.
//     engine::graph::registerType<SendMissionEvent>("SendMissionEvent").field("mess",
//     &SendMissionEvent::mess);
#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/graph/behaviour_tree.h"
#include "engine/graph/flow_graph.h"
#include "engine/graph/param.h"
#include "engine/graph/task.h"
#include "engine/util/errors.h"

namespace engine::graph {

/// One authored field of an element type.
struct FieldInfo {
    std::string name;
    std::type_index type = typeid(void);
    /// Reads the authored value into an element; throws ContentError saying what is wrong.
    std::function<void(GraphElement&, const nlohmann::json&, ReadContext&)> read;
    /// Calls the function for each parameter the field holds.
    std::function<void(GraphElement&, const std::function<void(ParamBase&)>&)> params;
};

class ElementType {
public:
    const std::string& name() const { return name_; }
    ElementKind kind() const { return kind_; }
    std::type_index cppType() const { return cpp_; }
    const std::vector<FieldInfo>& fields() const { return fields_; }
    const FieldInfo* field(std::string_view name) const;

    std::unique_ptr<GraphElement> create() const;
    std::unique_ptr<GraphElement> copy(const GraphElement& element) const;

private:
    template <class T>
    friend class ElementTypeBuilder;
    friend ElementType& addElementType(std::string, ElementKind, std::type_index,
                                       std::function<std::unique_ptr<GraphElement>()>,
                                       std::function<std::unique_ptr<GraphElement>(const GraphElement&)>);

    std::string name_;
    ElementKind kind_ = ElementKind::TreeNode;
    std::type_index cpp_ = typeid(void);
    std::function<std::unique_ptr<GraphElement>()> create_;
    std::function<std::unique_ptr<GraphElement>(const GraphElement&)> copy_;
    std::vector<FieldInfo> fields_;
};

/// Registers (or registers again, with its fields cleared) an element type; throws std::logic_error when
/// another type of the same family has the name. Prefer `registerType`.
ElementType& addElementType(std::string name, ElementKind kind, std::type_index type,
                            std::function<std::unique_ptr<GraphElement>()> create,
                            std::function<std::unique_ptr<GraphElement>(const GraphElement&)> copy);
/// Names are unique within a family: tree nodes, tasks (actions and conditions) and flow nodes.
enum class ElementFamily { TreeNode, Task, FlowNode };
ElementFamily familyOf(ElementKind kind);

const ElementType* findElementType(ElementFamily family, std::string_view name);
const ElementType* findElementType(std::type_index type);

namespace detail {
template <class T>
struct IsParam : std::false_type {};
template <class T>
struct IsParam<Param<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class M>
void readMember(M& member, const nlohmann::json& j, ReadContext& context) {
    if constexpr (IsParam<M>::value) {
        if (j.is_object() && j.size() == 1 && j.contains("var")) {
            if (!j["var"].is_string() || j["var"].get_ref<const std::string&>().empty())
                throw ContentError("\"var\" must name a variable");
            member.bind(j["var"].template get<std::string>());
        } else {
            member.bind("");
            member.readLiteral(j, context);
        }
    } else if constexpr (IsVector<M>::value) {
        if (!j.is_array()) throw ContentError("expected a list, not " + j.dump());
        member.clear();
        for (auto& item : j) {
            typename M::value_type x{};
            readMember(x, item, context);
            member.push_back(std::move(x));
        }
    } else {
        std::any v = ValueTypes::read(typeid(M), j, context);
        if constexpr (std::is_same_v<M, std::any>)
            member = std::move(v);
        else
            member = std::any_cast<M>(std::move(v));
    }
}

template <class M>
void visitParams(M& member, const std::function<void(ParamBase&)>& fn) {
    if constexpr (IsParam<M>::value) {
        fn(member);
    } else if constexpr (IsVector<M>::value) {
        for (auto& x : member) visitParams(x, fn);
    }
}

template <class M>
std::type_index valueTypeOf() {
    if constexpr (IsParam<M>::value)
        return typeid(decltype(std::declval<M>().value()));
    else
        return typeid(M);
}

template <class T>
constexpr ElementKind kindOf() {
    if constexpr (std::is_base_of_v<TreeNode, T>)
        return ElementKind::TreeNode;
    else if constexpr (std::is_base_of_v<ActionTask, T>)
        return ElementKind::ActionTask;
    else if constexpr (std::is_base_of_v<ConditionTask, T>)
        return ElementKind::ConditionTask;
    else
        return ElementKind::FlowNode;
}
}  // namespace detail

template <class T>
class ElementTypeBuilder {
public:
    explicit ElementTypeBuilder(ElementType& type) : type_(type) {}

    /// An authored field: a plain value of a registered value type, a `Param<X>` (a literal or
    /// {"var": "name"}), or a std::vector of either.
    template <class M, class C>
    ElementTypeBuilder& field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.type = detail::valueTypeOf<M>();
        f.read = [member](GraphElement& e, const nlohmann::json& j, ReadContext& c) {
            detail::readMember(static_cast<T&>(e).*member, j, c);
        };
        f.params = [member](GraphElement& e, const std::function<void(ParamBase&)>& fn) {
            detail::visitParams(static_cast<T&>(e).*member, fn);
        };
        type_.fields_.push_back(std::move(f));
        return *this;
    }

private:
    ElementType& type_;
};

/// Registers `T` (a tree node, an action task, a condition task or a flow node; default- and
/// copy-constructible) under `name`. Registering the same type again replaces its fields.
template <class T>
ElementTypeBuilder<T> registerType(std::string name) {
    static_assert(std::is_base_of_v<TreeNode, T> || std::is_base_of_v<ActionTask, T> ||
                      std::is_base_of_v<ConditionTask, T> || std::is_base_of_v<FlowNode, T>,
                  "graph element types derive from TreeNode, ActionTask, ConditionTask or FlowNode");
    static_assert(std::is_copy_constructible_v<T>, "graphs are cloned by copying their elements");
    ElementType& t = addElementType(
        std::move(name), detail::kindOf<T>(), typeid(T),
        []() -> std::unique_ptr<GraphElement> { return std::make_unique<T>(); },
        [](const GraphElement& e) -> std::unique_ptr<GraphElement> {
            return std::make_unique<T>(static_cast<const T&>(e));
        });
    return ElementTypeBuilder<T>(t);
}

}  // namespace engine::graph
