// Formation shapes as points and rows, the play-field rectangle, and small helpers for animators and graph
// blackboards.
#pragma once
#include <string>
#include <vector>

#include "engine/graph/blackboard.h"
#include "engine/object/scene_object.h"
#include "engine/util/rect.h"
#include "level/formation_info.h"

namespace engine {
class Animator;
class Camera;
}  // namespace engine

namespace VexaEngine::Tools {

class OrvellineUlities {
public:
    using PointRows = std::vector<std::vector<engine::Vector2>>;

    /// The points of `quantity` enemies in the formation's shape, grouped into the rows that get a leader
    /// each.
    static PointRows getPointFormat(const VexaEngine::Space::FormationInfo& info, int quantity);
    /// The objects in order, cut into rows as long as the point rows; unless `ismanual`, each object's local
    /// position becomes its point.
    static std::vector<std::vector<engine::SceneObject*>> changeFormatArray(
        const std::vector<engine::SceneObject*>& objects, const PointRows& rows, bool ismanual);
    /// The play field: 10.8 by 19.2 world units times `scale`, centred on the camera's x and y; an empty
    /// rectangle at the origin without a camera. It holds its minimum edges, not its maximum ones.
    static engine::Rect Rect(const engine::Camera* camera, float scale);
    /// Gives the clone every variable of the source it lacks, with the source's value, in order.
    static void PassVariables(const engine::graph::Blackboard& source, engine::graph::Blackboard& clone);
    /// Sets the trigger only when the animator has a parameter of exactly that name.
    static void triggerAnimator(engine::Animator* animator, const std::string& name);
    /// False as soon as a point of any list lies within `distance` (inclusive) of `point`.
    static bool checkDistance(const PointRows& points, engine::Vector2 point, float distance);
    /// How many complete rows of 1, 2, 3 ... points `n` points fill.
    static int getRowCountTriangle(int n);

    /// Sets the blackboard's variable `name` when it holds a T, otherwise adds it with `value` (a variable of
    /// that name and another type takes the value and its type). Nothing happens without a blackboard.
    template <class T>
    static void AddVariablesExtension(engine::graph::Blackboard* blackboard, const std::string& name,
                                      T value) {
        if (engine::isAbsent(blackboard)) return;
        if (blackboard->has<T>(name) && blackboard->set(name, std::any(std::move(value)))) return;
        blackboard->add(name, std::any(std::move(value)));
    }
};

}  // namespace VexaEngine::Tools
