/*
 * Tells the registries which built-in types graphs can use: value types with their JSON readers
 * and conversions, then tree nodes, tasks and flow nodes with their named fields. ensureBuiltins
 * runs the steps once, value types first. Readers reject bad content by throwing ContentError with
 * the offending JSON in the message, and the helpers at the top hold the checks that several
 * readers share.
 */
#include "engine/graph/builtins.h"

#include <cmath>

#include "engine/graph/control_nodes.h"
#include "engine/graph/registry.h"
#include "engine/graph/standard_nodes.h"
#include "engine/graph/standard_tasks.h"
#include "engine/graph/tree_nodes.h"
#include "engine/util/color.h"
#include "engine/util/errors.h"
#include "engine/util/vector.h"

namespace engine::graph {
namespace {

using nlohmann::json;

// Whole and fractional JSON numbers both pass, but a number written as text does not.
float number(const json& j, const char* what) {
    if (!j.is_number()) throw ContentError(std::string(what) + " must be a number, not " + j.dump());
    return j.get<float>();
}

/// Components of a vector or colour written as a list or an object.
std::vector<float> components(const json& j, std::initializer_list<const char*> names, std::size_t required,
                              const char* what) {
    // The result follows the order of `names` and has at least `required` entries, so callers may
    // index that many without a check but must test the size before reading an optional one.
    std::vector<float> out;
    if (j.is_array()) {
        // For a Vector3, with 2 required out of 3 names, [1, 2] and [1, 2, 3] pass while [1] and
        // [1, 2, 3, 4] throw.
        if (j.size() < required || j.size() > names.size())
            throw ContentError(std::string(what) + " takes " + std::to_string(required) + " to " +
                               std::to_string(names.size()) + " numbers, not " + j.dump());
        for (auto& x : j) out.push_back(number(x, what));
    } else if (j.is_object()) {
        std::size_t i = 0;
        // Reading stops at the first optional name that is missing, so a number's position in the
        // result still matches its name. A colour with r, g and b gives three numbers; one without
        // b throws, because the first three names are required.
        for (const char* n : names) {
            if (j.contains(n))
                out.push_back(number(j[n], what));
            else if (i < required)
                throw ContentError(std::string(what) + " needs \"" + n + "\"");
            else
                break;
            ++i;
        }
        // This second pass rejects keys outside `names`, so a misspelt optional component raises
        // an error instead of quietly taking its default.
        for (auto& item : j.items())
            if (const std::string& k = item.key();
                std::find_if(names.begin(), names.end(), [&](const char* n) { return k == n; }) ==
                names.end())
                throw ContentError(std::string(what) + " has no \"" + k + "\"");
    } else {
        throw ContentError(std::string(what) + " is written as a list of numbers, not " + j.dump());
    }
    return out;
}

template <class G>
std::shared_ptr<G> graphOf(const json& j, ReadContext& c, const char* what) {
    // No graph at all is passed on as a null pointer; only a graph of another class is an error.
    std::shared_ptr<Graph> g = c.graphAt(j);
    if (!g) return nullptr;
    auto typed = std::dynamic_pointer_cast<G>(g);
    if (!typed) throw ContentError("graph \"" + g->name() + "\" is not a " + what);
    return typed;
}

// Such a reference leads to an object in the running program, so JSON may hold only null for it.
// The reader captures `name` as a bare pointer and uses it in later errors, so the text must
// outlive the registration, as a string literal does.
template <class T>
void refType(const char* name) {
    ValueType t;
    t.name = name;
    t.type = typeid(Ref<T>);
    t.read = [name](const json& j, ReadContext&) -> std::any {
        if (!j.is_null())
            throw ContentError(std::string("a ") + name + " cannot be written in a graph, only null");
        return Ref<T>();
    };
    // The default is an any that holds an empty Ref, not an empty any, so the value still carries
    // its type.
    t.makeDefault = [] { return std::any(Ref<T>()); };
    // Equality means the same object, so two empty references are equal. Both arguments must hold
    // a Ref<T>, or the any_cast throws.
    t.equals = [](const std::any& a, const std::any& b) {
        return std::any_cast<const Ref<T>&>(a).get() == std::any_cast<const Ref<T>&>(b).get();
    };
    t.isNone = [](const std::any& v) { return !std::any_cast<const Ref<T>&>(v); };
    ValueTypes::add(std::move(t));
    // Conversions go both ways, so values can pass between code that takes plain pointers and code
    // that takes references.
    ValueTypes::addConversion<Ref<T>, T*>([](const Ref<T>& r) { return r.get(); });
    ValueTypes::addConversion<T*, Ref<T>>([](T* const& p) { return Ref<T>(p); });
}

template <class From, class To>
void upcast() {
    ValueTypes::addConversion<std::shared_ptr<From>, std::shared_ptr<To>>(
        [](const std::shared_ptr<From>& p) { return std::static_pointer_cast<To>(p); });
}

// The object behind a base pointer may be of another kind, and the dynamic cast then yields a null
// pointer.
template <class From, class To>
void downcast() {
    ValueTypes::addConversion<std::shared_ptr<From>, std::shared_ptr<To>>(
        [](const std::shared_ptr<From>& p) { return std::dynamic_pointer_cast<To>(p); });
}

void registerValueTypes() {
    ValueTypes::add<bool>("bool", [](const json& j) {
        if (!j.is_boolean()) throw ContentError("expected true or false, not " + j.dump());
        return j.get<bool>();
    });
    ValueTypes::add<int>("int", [](const json& j) {
        // A float without a fraction also counts as whole: 3.0 reads as 3, while 3.5 throws.
        if (j.is_number_integer()) return j.get<int>();
        if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>())
            return static_cast<int>(j.get<double>());
        throw ContentError("expected a whole number, not " + j.dump());
    });
    ValueTypes::add<float>("float", [](const json& j) { return number(j, "a float"); });
    ValueTypes::add<double>("double", [](const json& j) {
        if (!j.is_number()) throw ContentError("expected a number, not " + j.dump());
        return j.get<double>();
    });
    ValueTypes::add<std::string>("string", [](const json& j) {
        if (!j.is_string()) throw ContentError("expected a text, not " + j.dump());
        return j.get<std::string>();
    });
    ValueTypes::add<Vector2>("Vector2", [](const json& j) {
        auto c = components(j, {"x", "y"}, 2, "a Vector2");
        return Vector2(c[0], c[1]);
    });
    // Only x and y are required, and z falls back to 0: [1, 2] becomes (1, 2, 0).
    ValueTypes::add<Vector3>("Vector3", [](const json& j) {
        auto c = components(j, {"x", "y", "z"}, 2, "a Vector3");
        return Vector3(c[0], c[1], c.size() > 2 ? c[2] : 0.0f);
    });
    ValueTypes::add<Color>("Color", [](const json& j) {
        auto c = components(j, {"r", "g", "b", "a"}, 3, "a Color");
        return Color(c[0], c[1], c[2], c.size() > 3 ? c[3] : 1.0f);
    });

    // This type stands for no fixed type: naturalValue picks one from the form of the JSON, and
    // the default is an empty any.
    ValueType any;
    any.name = "any";
    any.type = typeid(std::any);
    any.read = [](const json& j, ReadContext&) { return naturalValue(j); };
    any.makeDefault = [] { return std::any(); };
    ValueTypes::add(std::move(any));

    refType<SceneObject>("SceneObject");
    refType<Component>("Component");
    // A component stands for the object it sits on, so it can be given where an object is wanted.
    // In all three conversions a missing component becomes a missing object and is not followed.
    ValueTypes::addConversion<Ref<Component>, Ref<SceneObject>>(
        [](const Ref<Component>& c) { return c ? Ref<SceneObject>(&c->sceneObject()) : Ref<SceneObject>(); });
    ValueTypes::addConversion<Component*, SceneObject*>(
        [](Component* const& c) { return isAbsent(c) ? nullptr : &c->sceneObject(); });
    ValueTypes::addConversion<Ref<Component>, SceneObject*>(
        [](const Ref<Component>& c) { return c ? &c->sceneObject() : nullptr; });

    // Graphs are resolved through the ReadContext, so their readers are added with it. The two
    // narrower types go through graphOf, which also checks the kind of graph.
    ValueTypes::addWithContext<std::shared_ptr<Graph>>(
        "Graph", [](const json& j, ReadContext& c) { return c.graphAt(j); });
    ValueTypes::addWithContext<std::shared_ptr<FlowGraph>>(
        "FlowGraph", [](const json& j, ReadContext& c) { return graphOf<FlowGraph>(j, c, "flow graph"); });
    ValueTypes::addWithContext<std::shared_ptr<BehaviourTree>>(
        "BehaviourTree",
        [](const json& j, ReadContext& c) { return graphOf<BehaviourTree>(j, c, "behaviour tree"); });
    // std::any matches exact types and knows nothing of inheritance, so each pair of pointer types
    // needs a conversion of its own in each direction.
    upcast<FlowGraph, Graph>();
    upcast<BehaviourTree, Graph>();
    downcast<Graph, FlowGraph>();
    downcast<Graph, BehaviourTree>();

    // Texts are paired with enumerators by hand, so a new enumerator has no text until a pair is
    // added here.
    ValueTypes::addEnum<CompareOp>("CompareOp", {{"Equal", CompareOp::Equal},
                                                 {"NotEqual", CompareOp::NotEqual},
                                                 {"Less", CompareOp::Less},
                                                 {"LessOrEqual", CompareOp::LessOrEqual},
                                                 {"Greater", CompareOp::Greater},
                                                 {"GreaterOrEqual", CompareOp::GreaterOrEqual}});
    ValueTypes::addEnum<ParallelPolicy>("ParallelPolicy", {{"FirstFailure", ParallelPolicy::FirstFailure},
                                                           {"FirstSuccess", ParallelPolicy::FirstSuccess}});
    ValueTypes::addEnum<RepeatMode>("RepeatMode", {{"Forever", RepeatMode::Forever},
                                                   {"Times", RepeatMode::Times},
                                                   {"UntilSuccess", RepeatMode::UntilSuccess},
                                                   {"UntilFailure", RepeatMode::UntilFailure}});
}

// The registered name need not match the class: ActionNode goes by "Action". Fields tie a text to
// a pointer to member, so renaming a member can leave its registered name as it is.
void registerTreeNodes() {
    registerType<Sequence>("Sequence").field("dynamic", &Sequence::dynamic);
    registerType<Selector>("Selector").field("dynamic", &Selector::dynamic);
    registerType<Parallel>("Parallel")
        .field("policy", &Parallel::policy)
        .field("dynamic", &Parallel::dynamic);
    registerType<Inverter>("Inverter");
    registerType<Repeat>("Repeat").field("mode", &Repeat::mode).field("times", &Repeat::times);
    registerType<ForceResult>("ForceResult").field("success", &ForceResult::success);
    registerType<Conditional>("Conditional").field("dynamic", &Conditional::dynamic);
    registerType<Timeout>("Timeout").field("seconds", &Timeout::seconds);
    registerType<ActionNode>("Action");
    registerType<ConditionNode>("Condition");
    registerType<SubFlow>("SubFlow").field("flow", &SubFlow::flow);
}

// Wait, SendEvent, CallMethod, GetProperty and SetProperty are registered again as flow nodes, so
// a name alone does not identify a type.
void registerTasks() {
    using namespace tasks;
    registerType<Wait>("Wait").field("seconds", &Wait::seconds);
    registerType<WaitEvent>("WaitEvent").field("event", &WaitEvent::event).field("value", &WaitEvent::value);
    registerType<SendEvent>("SendEvent")
        .field("event", &SendEvent::event)
        .field("value", &SendEvent::value)
        .field("global", &SendEvent::global);
    registerType<CallMethod>("CallMethod")
        .field("component", &CallMethod::component)
        .field("method", &CallMethod::method)
        .field("arguments", &CallMethod::arguments)
        .field("result", &CallMethod::result);
    registerType<GetProperty>("GetProperty")
        .field("component", &GetProperty::component)
        .field("property", &GetProperty::property)
        .field("value", &GetProperty::value);
    registerType<SetProperty>("SetProperty")
        .field("component", &SetProperty::component)
        .field("property", &SetProperty::property)
        .field("value", &SetProperty::value);
    registerType<CheckEvent>("CheckEvent")
        .field("event", &CheckEvent::event)
        .field("value", &CheckEvent::value);
    registerType<CheckVariable>("CheckVariable")
        .field("variable", &CheckVariable::variable)
        .field("op", &CheckVariable::op)
        .field("value", &CheckVariable::value);
}

void registerFlowNodes() {
    using namespace nodes;
    registerType<Start>("Start");
    registerType<Update>("Update");
    registerType<OnEvent>("OnEvent").field("event", &OnEvent::event);
    registerType<Finish>("Finish");
    registerType<Branch>("Branch");
    registerType<GetVariable>("GetVariable").field("variable", &GetVariable::variable);
    registerType<SetVariable>("SetVariable").field("variable", &SetVariable::variable);
    registerType<nodes::SendEvent>("SendEvent")
        .field("event", &nodes::SendEvent::event)
        .field("global", &nodes::SendEvent::global);
    // The fields differ from those of the task with this name: `arity` stands here in place of
    // `arguments` and `result`.
    registerType<nodes::CallMethod>("CallMethod")
        .field("component", &nodes::CallMethod::component)
        .field("method", &nodes::CallMethod::method)
        .field("arity", &nodes::CallMethod::arity);
    registerType<nodes::GetProperty>("GetProperty")
        .field("component", &nodes::GetProperty::component)
        .field("property", &nodes::GetProperty::property);
    registerType<nodes::SetProperty>("SetProperty")
        .field("component", &nodes::SetProperty::component)
        .field("property", &nodes::SetProperty::property);
    registerType<Compare>("Compare").field("op", &Compare::op);
    registerType<nodes::Wait>("Wait");
}

}  // namespace

void ensureBuiltins() {
    static bool done = false;
    if (done) return;
    // The flag is set before the work because registering may itself reach a registry lookup,
    // which calls back here and has to return at once instead of starting over.
    done = true;
    registerValueTypes();
    registerTreeNodes();
    registerTasks();
    registerFlowNodes();
    registerControlNodes();
}

}  // namespace engine::graph
