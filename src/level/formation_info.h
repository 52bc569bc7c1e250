// What a wave spawns and in which shape it flies: the templates, the count, where its leaders start, which
// way it faces and its formation. Formation points are offsets in a row leader's frame, forward +y.
#pragma once
#include <string>
#include <vector>

#include "engine/object/scene_object.h"

namespace VexaEngine::Space {

enum class Formations : int { None = 0, DomainRandom = 1, Grid = 2, Circle = 3, Triangle = 4, Diamond = 5 };

/// How each enemy's template is picked: at random, in order, or one at random for the whole wave.
enum class TypeSpawn : int { Random = 0, Queue = 1, RandomForAll = 2 };

struct FormationInfo {
    std::vector<engine::Ref<engine::SceneObject>> templateEnemies;
    /// Resource paths parallel to `templateEnemies`, for a slot left empty.
    std::vector<std::string> pathEnemies;
    int quantity = 1;
    TypeSpawn typeSpawn = TypeSpawn::Random;
    Formations typeFomation = Formations::None;
    /// Start of the leaders in the wave runner's local space.
    engine::Vector2 startSpawnPos{0, 3};
    /// A grid's columns run along y instead of x.
    bool AxisX = false;
    /// Size of the `DomainRandom` area.
    engine::Vector2 sizeDomain{1, 1};
    /// Spacing (dx, dy) of cells, columns and rows.
    engine::Vector2 distanceEmiter{1, 1};
    /// Points per grid row.
    int maxCollum = 1;
    /// Radius of `Circle` and `Diamond`.
    float radius = 1;
    /// The direction the wave faces when it is placed.
    engine::Vector2 directionStart{0, -1};

    /// Whether the spacing means anything for the shape (not for `None` and `Circle`).
    bool validateFormationDistance() const {
        return typeFomation != Formations::None && typeFomation != Formations::Circle;
    }
};

/// A marker holding two points.
class Line : public engine::Component {
public:
    engine::Vector3 p0;
    engine::Vector3 p1;
};

}  // namespace VexaEngine::Space
