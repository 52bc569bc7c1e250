// The editor's generator of a pattern gun's attachment group: a pool of the group's bullet templates, a row
// or a fan of launch points, and the reload (or burst) settings that go with them.
#pragma once
#include <vector>

#include "combat/projectile_weapon.h"

namespace VexaEngine::Space {

/// `Normal`: launch points in a row; `Circle`: fanned by angle.
enum class TypeGeneration : int { Normal = 0, Circle = 1 };

class GenerateWeapon : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> poolObject;
    int currentIndex = 0;
    int countAttachMent = 0;
    TypeGeneration type = TypeGeneration::Normal;
    /// Width of the row in units, or the fan's angle plus 1 in degrees.
    float total = 0;
    /// Distance of fanned points from the centre (`GenerateAttachMent` only).
    float radiusStartPos = 0;
    engine::Vector2 randomReloadTine{0.2f, 0.2f};
    /// A burst with ammunition: a volley every 0.1 s until `countEachSemi` volleys empty the magazine.
    bool isSemiType = false;
    int countEachSemi = 3;

    /// Builds group `currentIndex` of the pattern gun on this object; throws `engine::ContentError` when
    /// `currentIndex` is negative.
    void Generate();
    /// The pool and the launch points only; fanned points also stand off the centre.
    void GenerateAttachMent();

private:
    /// Steps shared by both buttons: the pool object and the point container with its points.
    std::vector<engine::Ref<engine::SceneObject>> build(bool standOff, engine::SceneObject*& poolHolder);
};

}  // namespace VexaEngine::Space
