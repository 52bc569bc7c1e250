// The proving ground "Zone1", a stand-in for the first level until the levels are built: the player's plane
// with its health bar, small and medium enemies, a mini-boss and a boss guarded by two turrets drifting into
// the field, the plane's gun, sparks on every hit, bursts at deaths and an electric line across the field.
#pragma once
#include <vector>

#include "engine/object/scene.h"
#include "engine/object/scene_object.h"
#include "engine/util/color.h"

namespace engine {
class MeshRenderer;
}

namespace VexaEngine::Space {

class Health;

/// Draws the picture `art` of the art atlases ("Atlases/Enemies#EnemyDart") `size.x` units wide; a quad
/// shaded from `top` to `bottom` when it is missing (or `art` is null).
void dress(engine::MeshRenderer& r, const char* art, engine::Vector2 size, engine::Color top,
           engine::Color bottom);

/// Builds the ground into `scene` (the active scene).
void buildProvingGround(engine::Scene& scene);

/// Moves its object down the field at `speed` units a second until it reaches `stopY`.
class DriftDown : public engine::Component {
public:
    float speed = 1;
    float stopY = 0;

protected:
    void update() override;
};

/// Scales its bar along x with the health's share of its maximum.
class HealthBarQuad : public engine::Component {
public:
    engine::Ref<Health> health;

protected:
    void lateUpdate() override;
};

/// Fires the plane's bullets from a fixed set, taking the first one not in flight.
class ProvingGun : public engine::Component {
public:
    float interval = 0.12f;
    float speed = 18;
    std::vector<engine::Ref<engine::SceneObject>> bullets;

protected:
    void update() override;

private:
    float untilShot_ = 0;
};

}  // namespace VexaEngine::Space
