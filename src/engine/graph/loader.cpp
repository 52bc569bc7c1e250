/*
 * Builds graphs from JSON text, files or resource paths and rejects content that does not fit. The
 * reading functions lead to a `Loader`, which reads the name, type and variables first and then
 * the tree or the flow nodes, looking up element types in the registry. Field readers get the
 * loader as their context and can call back through `graphAt` for a graph named or written inside
 * another. `loadGraph` keeps what it has read in a process-wide store and refuses graphs that name
 * each other in a circle. The loader remembers the graph and node it is at, so that errors can say
 * where they arose.
 */
#include "engine/graph/loader.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/graph/registry.h"
#include "engine/graph/tree_nodes.h"
#include "engine/util/errors.h"

namespace engine::graph {
namespace {

using nlohmann::json;

// Exactly one key is required: {"var": "speed"} is a reference, while an object with a second key
// beside "var" is read as a literal.
bool isVariableRef(const json& j) {
    return j.is_object() && j.size() == 1 && j.contains("var");
}

// Holds the state of one read, so a graph written inline gets a loader of its own and the outer
// one keeps its place.
class Loader : public ReadContext {
public:
    explicit Loader(std::string source) : source_(std::move(source)) {}

    std::shared_ptr<Graph> read(const json& j, std::string defaultName);
    std::vector<Variable> readVariables(const json& list);
    std::shared_ptr<Graph> graphAt(const json& literal) override;

private:
    [[noreturn]] void error(const std::string& what) const;
    void readTreeNode(const json& j, BehaviourTree& tree, TreeNode* parent, std::size_t position);
    std::unique_ptr<Task> readTask(const json& j, ElementKind expected);
    void readFlow(const json& j, FlowGraph& flow);
    void readFields(GraphElement& e, const json& j, std::initializer_list<std::string_view> reserved);
    void checkElement(GraphElement& e);
    void checkVariable(const std::string& name);
    std::string idOf(const json& j, std::size_t position);

    std::string source_, graphName_, node_;
    Graph* graph_ = nullptr;
    std::vector<std::string> inherited_;  // variables of the graphs a graph written inline sits in
};

// Puts the known places before the message, as in: a.json: graph "patrol", node "n1": unknown node
// type "X". It relies on `node_` being set on entering a node and cleared on leaving the nodes.
void Loader::error(const std::string& what) const {
    std::string where = source_.empty() ? std::string() : source_ + ": ";
    if (!graphName_.empty()) where += "graph \"" + graphName_ + "\"";
    if (!node_.empty()) where += std::string(graphName_.empty() ? "" : ", ") + "node \"" + node_ + "\"";
    if (!graphName_.empty() || !node_.empty()) where += ": ";
    throw ContentError(where + what);
}

// Null means no graph, a text goes through the shared cache, and an object is read anew each time.
std::shared_ptr<Graph> Loader::graphAt(const json& literal) {
    if (literal.is_null()) return nullptr;
    if (literal.is_string()) return loadGraph(literal.get_ref<const std::string&>());
    if (literal.is_object()) {
        // A graph written inside another runs on its blackboard and sees the variables it declares.
        Loader inner(source_);
        // The names add up with depth: a graph two levels down sees the variables of both graphs
        // around it.
        inner.inherited_ = inherited_;
        // `graph_` is null when only a variable list is being read.
        if (graph_)
            for (auto& v : graph_->variables()) inner.inherited_.push_back(v.name);
        // An inline graph without a name is called after its place, such as "patrol/n1".
        return inner.read(literal, graphName_ + "/" + node_);
    }
    // Thrown without a location because the code here that reads fields, variables and inputs
    // catches it and adds its own through `error`.
    throw ContentError("a graph is named by its resource path or written inline as an object, not " +
                       literal.dump());
}

std::vector<Variable> Loader::readVariables(const json& list) {
    if (!list.is_array()) error("\"variables\" must be a list");
    std::vector<Variable> out;
    for (auto& v : list) {
        if (!v.is_object() || !v.contains("name") || !v["name"].is_string() ||
            v["name"].get_ref<const std::string&>().empty())
            error("a variable is {\"name\": ..., \"type\": ..., \"value\": ...}, not " + v.dump());
        const std::string name = v["name"].get<std::string>();
        // Unknown keys are refused, so a misspelt "value" is reported and does not quietly become
        // the default.
        for (auto& [key, value] : v.items())
            if (key != "name" && key != "type" && key != "value")
                error("variable \"" + name + "\": unknown key \"" + key + "\"");
        // Caught here because `declareVariable` would let the second declaration replace the
        // first.
        for (auto& o : out)
            if (o.name == name) error("variable \"" + name + "\" is declared twice");
        if (!v.contains("type") || !v["type"].is_string())
            error("variable \"" + name + "\" needs a \"type\"");
        const std::string& typeName = v["type"].get_ref<const std::string&>();
        const ValueType* type = ValueTypes::find(typeName);
        if (!type) error("variable \"" + name + "\": unknown type \"" + typeName + "\"");
        Variable var{name, type->type, {}};
        // The type's reader knows nothing of the variable, so its error is thrown again with the
        // name in front.
        try {
            var.value = v.contains("value") ? type->read(v["value"], *this) : type->makeDefault();
        } catch (const ContentError& e) {
            error("variable \"" + name + "\": " + e.what());
        }
        out.push_back(std::move(var));
    }
    return out;
}

// The order matters: the name comes first so that later errors can carry it, and the variables
// come before the nodes because `checkVariable` looks them up in the graph.
std::shared_ptr<Graph> Loader::read(const json& j, std::string defaultName) {
    graphName_ = std::move(defaultName);
    if (!j.is_object()) error("a graph must be a JSON object");
    if (j.contains("name")) {
        if (!j["name"].is_string()) error("\"name\" must be a text");
        graphName_ = j["name"].get<std::string>();
    }
    if (!j.contains("type") || !j["type"].is_string())
        error("a graph needs a \"type\": \"BehaviourTree\" or \"FlowGraph\"");
    const std::string& kind = j["type"].get_ref<const std::string&>();
    const bool tree = kind == "BehaviourTree";
    if (!tree && kind != "FlowGraph") error("unknown graph type \"" + kind + "\"");

    // The keys allowed depend on the type: "repeat" is fine in a behaviour tree and an error in a
    // flow graph.
    for (auto& item : j.items()) {
        const std::string& key = item.key();
        static const std::vector<std::string> common = {"name", "type", "unscaledTime", "variables"};
        static const std::vector<std::string> treeKeys = {"repeat", "root"};
        static const std::vector<std::string> flowKeys = {"nodes", "connections"};
        auto in = [&](const std::vector<std::string>& keys) {
            return std::find(keys.begin(), keys.end(), key) != keys.end();
        };
        if (!in(common) && !in(tree ? treeKeys : flowKeys)) error("unknown key \"" + key + "\"");
    }

    std::shared_ptr<Graph> graph;
    if (tree)
        graph = std::make_shared<BehaviourTree>();
    else
        graph = std::make_shared<FlowGraph>();
    // Must be set before any node is read, since `checkVariable` uses it without a test.
    graph_ = graph.get();
    graph->setName(graphName_);
    if (j.contains("unscaledTime")) {
        if (!j["unscaledTime"].is_boolean()) error("\"unscaledTime\" must be true or false");
        graph->setUnscaledTime(j["unscaledTime"].get<bool>());
    }
    if (j.contains("variables"))
        for (Variable& v : readVariables(j["variables"]))
            graph->declareVariable(v.name, v.type, std::move(v.value));

    if (tree) {
        auto& bt = static_cast<BehaviourTree&>(*graph);
        if (j.contains("repeat")) {
            if (!j["repeat"].is_boolean()) error("\"repeat\" must be true or false");
            bt.setRepeat(j["repeat"].get<bool>());
        }
        // The root is optional, so a tree without one loads as an empty tree.
        if (j.contains("root")) readTreeNode(j["root"], bt, nullptr, 0);
    } else {
        readFlow(j, static_cast<FlowGraph&>(*graph));
    }
    node_.clear();
    return graph;
}

std::string Loader::idOf(const json& j, std::size_t position) {
    // Until the id is known the node goes by its place among its siblings, so an error about a
    // third node without an id still says "#3".
    node_ = "#" + std::to_string(position + 1);
    if (!j.is_object()) error("a node must be a JSON object");
    if (!j.contains("id") || !j["id"].is_string() || j["id"].get_ref<const std::string&>().empty())
        error("a node needs an \"id\"");
    node_ = j["id"].get<std::string>();
    return node_;
}

// `reserved` names the keys the caller handles itself. One left out would be looked up as a field
// and reported as unknown.
void Loader::readFields(GraphElement& e, const json& j, std::initializer_list<std::string_view> reserved) {
    const ElementType& type = e.elementType();
    for (auto& [key, value] : j.items()) {
        if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) continue;
        const FieldInfo* f = type.field(key);
        if (!f) error(type.name() + " has no field \"" + key + "\"");
        try {
            f->read(e, value, *this);
        } catch (const ContentError& x) {
            error("field \"" + key + "\": " + x.what());
        }
    }
}

// Catches a bound name that nothing declares while loading, before the graph ever runs.
void Loader::checkVariable(const std::string& name) {
    if (name.find('/') != std::string::npos) return;  // a global blackboard's variable
    if (graph_->declares(name) || std::find(inherited_.begin(), inherited_.end(), name) != inherited_.end())
        return;
    error("unknown variable \"" + name + "\" (the graph's \"variables\" declare it)");
}

// Call it after the fields are read. For a flow node that is still before its "inputs", so
// `readFlow` checks variables bound there by itself.
void Loader::checkElement(GraphElement& e) {
    std::string problem = e.checkFields();
    if (!problem.empty()) error(problem);
    e.forEachParam([&](ParamBase& p) {
        if (p.isBound()) checkVariable(p.variableName());
    });
}

// `expected` comes from the node that will hold the task; a task of the other kind is refused
// before it is created.
std::unique_ptr<Task> Loader::readTask(const json& j, ElementKind expected) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
        error("a task is an object with a \"type\", not " + j.dump());
    const std::string& name = j["type"].get_ref<const std::string&>();
    const ElementType* type = findElementType(ElementFamily::Task, name);
    if (!type) error("unknown task type \"" + name + "\"");
    if (type->kind() != expected)
        error(name +
              (type->kind() == ElementKind::ActionTask ? " is an action task" : " is a condition task") +
              "; this node takes " +
              (expected == ElementKind::ActionTask ? "an action task" : "a condition task"));
    // The lookup in the task family is what makes this downcast valid.
    std::unique_ptr<Task> task(static_cast<Task*>(type->create().release()));
    // Read here and not by `readFields`, which is why "invert" is among the reserved keys below.
    if (j.contains("invert")) {
        auto* c = dynamic_cast<ConditionTask*>(task.get());
        if (!c) error("only condition tasks take \"invert\"");
        if (!j["invert"].is_boolean()) error("\"invert\" must be true or false");
        c->invert = j["invert"].get<bool>();
    }
    readFields(*task, j, {"type", "invert"});
    checkElement(*task);
    return task;
}

// Works depth first: a node joins the tree before its children, because they need it as their
// parent. Its own checks are done before the recursion, since each child overwrites `node_` and
// later errors would name the wrong node.
void Loader::readTreeNode(const json& j, BehaviourTree& tree, TreeNode* parent, std::size_t position) {
    std::string id = idOf(j, position);
    if (!j.contains("node") || !j["node"].is_string()) error("a node needs its type in \"node\"");
    const std::string& typeName = j["node"].get_ref<const std::string&>();
    const ElementType* type = findElementType(ElementFamily::TreeNode, typeName);
    if (!type) error("unknown node type \"" + typeName + "\"");
    std::unique_ptr<TreeNode> node(static_cast<TreeNode*>(type->create().release()));
    readFields(*node, j, {"id", "node", "children", "child", "task"});

    // A node that reports a task kind must be given a task, and one that reports none must not
    // have it.
    if (auto kind = node->taskKind()) {
        if (!j.contains("task")) error(typeName + " needs a \"task\"");
        std::unique_ptr<Task> task = readTask(j["task"], *kind);
        try {
            node->setTask(std::move(task));
        } catch (const ContentError& x) {
            error(x.what());
        }
    } else if (j.contains("task")) {
        error(typeName + " takes no task");
    }
    checkElement(*node);

    // Points into `j`, which outlives the recursion, so no subtree is copied.
    std::vector<const json*> kids;
    if (j.contains("children") && j.contains("child")) error("give \"children\" or \"child\", not both");
    if (j.contains("children")) {
        if (!j["children"].is_array()) error("\"children\" must be a list");
        for (auto& c : j["children"]) kids.push_back(&c);
    } else if (j.contains("child")) {
        kids.push_back(&j["child"]);
    }
    // 0 allows no children and 1 demands exactly one, whether it stands in "child" or in a list of
    // one. With other values the count is not checked here, so an empty list passes.
    const int max = node->maxChildren();
    if (max == 0 && !kids.empty()) error(typeName + " takes no children");
    if (max == 1 && kids.size() != 1) error(typeName + " takes exactly one child, in \"child\"");

    TreeNode* added = nullptr;
    try {
        added = &tree.add(std::move(node), id, parent);
    } catch (const ContentError& x) {
        error(x.what());
    }
    for (std::size_t i = 0; i < kids.size(); ++i) readTreeNode(*kids[i], tree, added, i);
}

// Reads all nodes before any connection, so a connection may join nodes in whatever order they are
// listed.
void Loader::readFlow(const json& j, FlowGraph& flow) {
    if (j.contains("nodes")) {
        if (!j["nodes"].is_array()) error("\"nodes\" must be a list");
        std::size_t position = 0;
        for (auto& n : j["nodes"]) {
            std::string id = idOf(n, position++);
            if (!n.contains("node") || !n["node"].is_string()) error("a node needs its type in \"node\"");
            const std::string& typeName = n["node"].get_ref<const std::string&>();
            const ElementType* type = findElementType(ElementFamily::FlowNode, typeName);
            if (!type) error("unknown node type \"" + typeName + "\"");
            std::unique_ptr<FlowNode> node(static_cast<FlowNode*>(type->create().release()));
            readFields(*node, n, {"id", "node", "inputs"});
            checkElement(*node);
            FlowNode* added = nullptr;
            try {
                added = &flow.add(std::move(node), id);
            } catch (const ContentError& x) {
                error(x.what());
            }
            if (!n.contains("inputs")) continue;
            if (!n["inputs"].is_object()) error("\"inputs\" must map value inputs to their values");
            for (auto& [portId, literal] : n["inputs"].items()) {
                // Asking for a value input is what makes the cast valid; an unknown port stays
                // null through it and is reported below.
                auto* port = static_cast<ValueInputPort*>(added->port(PortKind::ValueInput, portId));
                if (!port) error("unknown value input \"" + portId + "\"");
                ParamBase& value = port->defaultValue();
                if (isVariableRef(literal)) {
                    if (!literal["var"].is_string())
                        error("input \"" + portId + "\": \"var\" must name a variable");
                    value.bind(literal["var"].get<std::string>());
                    // Repeats the check by hand because `checkElement` ran before this port was
                    // bound.
                    checkVariable(value.variableName());
                    continue;
                }
                try {
                    port->readDefault(literal, *this);
                } catch (const ContentError& x) {
                    error("input \"" + portId + "\": " + x.what());
                }
            }
        }
    }
    // Cleared so that an error about a malformed connection does not blame the last node read.
    node_.clear();
    if (!j.contains("connections")) return;
    if (!j["connections"].is_array()) error("\"connections\" must be a list");
    for (auto& c : j["connections"]) {
        // Reads one end as a node id and a port id; anything but a list of exactly two texts is an
        // error that shows the whole connection.
        auto end = [&](const char* key) -> std::pair<std::string, std::string> {
            if (!c.is_object() || !c.contains(key) || !c[key].is_array() || c[key].size() != 2 ||
                !c[key][0].is_string() || !c[key][1].is_string())
                error("a connection is {\"from\": [node, port], \"to\": [node, port]}, not " + c.dump());
            return {c[key][0].get<std::string>(), c[key][1].get<std::string>()};
        };
        auto [fromId, outId] = end("from");
        auto [toId, inId] = end("to");
        // Set before the search, so the error names the id that was not found.
        node_ = fromId;
        FlowNode* from = flow.find(fromId);
        if (!from) error("no such node (in the connection to \"" + toId + "\")");
        // Only asks whether an output of either kind has this name; the pairing with the input is
        // left to `connect`.
        if (!from->port(PortKind::FlowOutput, outId) && !from->port(PortKind::ValueOutput, outId))
            error("no output port \"" + outId + "\"");
        node_ = toId;
        FlowNode* to = flow.find(toId);
        if (!to) error("no such node (in the connection from \"" + fromId + "\")");
        if (!to->port(PortKind::FlowInput, inId) && !to->port(PortKind::ValueInput, inId))
            error("no input port \"" + inId + "\"");
        try {
            flow.connect(*from, outId, *to, inId);
        } catch (const ContentError& x) {
            error(x.what());
        }
    }
    node_.clear();
}

// Shared by the whole process. The transparent comparison lets the cache be searched by
// string_view without building a string.
struct Store {
    std::function<std::shared_ptr<Graph>(std::string_view)> resolver;
    std::map<std::string, std::shared_ptr<Graph>, std::less<>> cache;
    // The paths being read right now, outermost first; reading one graph can load another through
    // `graphAt`.
    std::vector<std::string> loading;
};

Store& store() {
    static Store s;
    return s;
}

// Drops folders and extension: "ai/patrol.json" gives "patrol", the name of a graph that has none
// of its own.
std::string stemOf(std::string_view source) {
    std::filesystem::path p{std::string(source)};
    return p.stem().string();
}

}  // namespace

std::shared_ptr<Graph> readGraphJson(const nlohmann::json& json, std::string_view source) {
    Loader loader{std::string(source)};
    return loader.read(json, source.empty() ? std::string("graph") : stemOf(source));
}

// Text that is not JSON gives a FormatError with the byte position, while valid JSON that makes no
// proper graph gives a ContentError.
std::shared_ptr<Graph> readGraph(std::string_view text, std::string_view source) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw FormatError((source.empty() ? std::string("graph") : std::string(source)) +
                          ": not valid JSON at byte " + std::to_string(e.byte) + ": " + e.what());
    }
    return readGraphJson(j, source);
}

std::shared_ptr<Graph> readGraphFile(const std::filesystem::path& file) {
    // Binary mode keeps line ends as they are, so the byte position in a parse error matches the
    // file.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file.string() + ": cannot open the graph file");
    std::ostringstream text;
    text << in.rdbuf();
    return readGraph(text.str(), file.string());
}

std::shared_ptr<Graph> readGraphUnder(const std::filesystem::path& root, std::string_view path) {
    std::filesystem::path file = root / std::string(path);
    // The extension may be left out: "ai/patrol" opens "ai/patrol.json", and "patrol.v2" becomes
    // "patrol.v2.json".
    if (file.extension() != ".json") file += ".json";
    if (!std::filesystem::exists(file))
        throw ContentError("no graph \"" + std::string(path) + "\" (" + file.string() + ")");
    return readGraphFile(file);
}

// Repeated calls return the same object, so treat it as a template and run a clone. The cache goes
// by the path as written: "patrol" and "patrol.json" are two entries.
std::shared_ptr<Graph> loadGraph(std::string_view path) {
    Store& s = store();
    if (auto it = s.cache.find(path); it != s.cache.end()) return it->second;
    // If A names B and B names A, `loading` holds A and B when A is asked for again. Without this
    // test the two would load each other without end.
    if (std::find(s.loading.begin(), s.loading.end(), path) != s.loading.end())
        throw ContentError("graph \"" + std::string(path) +
                           "\" refers back to itself through the graphs it names");
    s.loading.emplace_back(path);
    std::shared_ptr<Graph> g;
    try {
        // A resolver replaces the content folder entirely; it is not tried first with the folder
        // as a fallback.
        g = s.resolver ? s.resolver(path) : readGraphUnder(KESTROVA_CONTENT_DIR, path);
    } catch (...) {
        // The path must leave the list on failure too, or the next attempt would be taken for a
        // circle.
        s.loading.pop_back();
        throw;
    }
    s.loading.pop_back();
    // A resolver's null counts as a missing graph and is not cached, so the next call asks again.
    if (!g) throw ContentError("no graph \"" + std::string(path) + "\"");
    s.cache.emplace(std::string(path), g);
    return g;
}

// Paths already in the cache keep their graphs; call `clearGraphCache` for the new resolver to be
// asked about them.
void setGraphResolver(std::function<std::shared_ptr<Graph>(std::string_view path)> resolver) {
    store().resolver = std::move(resolver);
}

// Gives up only the cache's own hold: graphs still held elsewhere live on, and later loads read
// anew.
void clearGraphCache() {
    store().cache.clear();
}

// No graph is involved, so errors carry the source alone, and a graph written inline in a value
// sees no outer variables.
std::vector<Variable> readVariableList(const nlohmann::json& list, std::string_view source) {
    Loader loader{std::string(source)};
    return loader.readVariables(list);
}

}  // namespace engine::graph
