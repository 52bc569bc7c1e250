// What a plane touching a pick-up tells the event bus: the level manager turns coins into gold and other
// items into the match history; the planes' pick-up graphs answer it too.
#pragma once
#include <any>
#include <map>
#include <memory>
#include <string>

#include "engine/object/scene_object.h"

namespace engine::graph {
class Graph;
}

namespace VexaEngine::Space {

struct PickEvent {
    /// The pick-up's item id ("Coin", "Booster", "Shield", ...).
    std::string _nameItem;
    int _quantityItem = 0;
    /// The pick-up itself, already hidden when the event is delivered.
    engine::SceneObject* _object = nullptr;
    /// The plane that picked it.
    engine::SceneObject* _owner = nullptr;
    /// The pick-up's effect graph; may be none.
    std::shared_ptr<engine::graph::Graph> flow;
    /// The pick-up's own variables: the same map, not a copy.
    std::shared_ptr<std::map<std::string, std::any>> Variables;
};

}  // namespace VexaEngine::Space
