// Graphs authored as JSON. A graph that names an unknown node or task type, field, port or variable fails
// to load with a ContentError naming the file, the graph and the node; bad JSON is a FormatError.
//
//     {"name": "Patrol", "type": "BehaviourTree", "repeat": true,
//      "variables": [{"name": "speed", "type": "float", "value": 2}],
//      "root": {"id": "seq", "node": "Sequence", "children": [
//          {"id": "ready", "node": "Condition", "task": {"type": "CheckEvent", "event": "Go"}},
//          {"id": "wait", "node": "Action", "task": {"type": "Wait", "seconds": {"var": "speed"}}}]}}
//
//     {"name": "Check", "type": "FlowGraph",
//      "variables": [{"name": "process", "type": "float"}],
//      "nodes": [{"id": "start", "node": "Start"},
//                {"id": "get", "node": "GetVariable", "variable": {"var": "process"}},
//                {"id": "done", "node": "Compare", "op": "GreaterOrEqual", "inputs": {"B": 1}},
//                {"id": "end", "node": "Finish"}],
//      "connections": [{"from": ["start", "Out"], "to": ["end", "In"]},
//                      {"from": ["get", "Value"], "to": ["done", "A"]},
//                      {"from": ["done", "Result"], "to": ["end", "Success"]}]}
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graph/blackboard.h"
#include "engine/graph/graph.h"

namespace engine::graph {

/// Reads a graph from JSON text; `source` (a file name or resource path) starts every error message.
std::shared_ptr<Graph> readGraph(std::string_view text, std::string_view source = {});
/// As `readGraph`, from JSON already parsed.
std::shared_ptr<Graph> readGraphJson(const nlohmann::json& json, std::string_view source = {});
/// Reads a graph file.
std::shared_ptr<Graph> readGraphFile(const std::filesystem::path& file);

/// The authored graph at a resource path ("Graphs/Missions/Check"), read once and then shared. Graph
/// literals inside graphs name their graphs this way too.
std::shared_ptr<Graph> loadGraph(std::string_view path);
/// Where `loadGraph` finds graphs: by default the file content/<path>.json.
void setGraphResolver(std::function<std::shared_ptr<Graph>(std::string_view path)> resolver);
/// The resolver `loadGraph` uses when none is set: reads `root`/<path>.json.
std::shared_ptr<Graph> readGraphUnder(const std::filesystem::path& root, std::string_view path);
/// Forgets the graphs `loadGraph` has read.
void clearGraphCache();

/// Reads a "variables" list: [{"name": "goal", "type": "int", "value": 30}, ...]; a variable without a value
/// holds its type's empty value.
std::vector<Variable> readVariableList(const nlohmann::json& list, std::string_view source = {});

}  // namespace engine::graph
