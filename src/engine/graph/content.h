// Graphs in content files. A field that holds a graph takes its resource path ("Graphs/Missions/Check"), a
// graph written in place, or null; graph owners and blackboards are authored on template objects:
//     {"$type": "engine::graph::BehaviourTreeOwner", "graph": "Graphs/Missions/DefaultMission"}
//     {"$type": "engine::graph::Blackboard"}
// Variables an owner's graph needs are declared by the graph itself and added to the blackboard at start.
// Content's "any value" fields (engine::serial::AnyValue) that reach a blackboard read as their text, and as
// a number when their text is one.
#pragma once

namespace engine::graph {

/// Registers the graph types with the content reader; calling it again does nothing.
void registerGraphContentTypes();

}  // namespace engine::graph
