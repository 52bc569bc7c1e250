// Particle systems: particles emitted at a rate and in bursts, each with a start lifetime, speed, size and
// colour, moved in local, world or a custom space, up to a maximum count. Live particles can be read and
// written back; a system is alive while it emits or has live particles (its children counted when asked).
// With collisions on, a particle that enters a collider on the mask loses its life and the system's object
// hears "OnParticleCollision" with the collider's object. Drawn by a `ParticleSystemRenderer`.
#pragma once
#include <span>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/physics/layer_mask.h"
#include "engine/util/color.h"
#include "engine/util/vector.h"

namespace engine {

enum class ParticleSystemSimulationSpace { Local = 0, World = 1, Custom = 2 };

struct Particle {
    /// In the system's simulation space.
    Vector3 position;
    /// Units per second, in the simulation space.
    Vector3 velocity;
    /// Seconds left; a particle at 0 or less is dead and removed in the next step.
    float remainingLifetime = 0;
    float startLifetime = 0;
    /// Width and height in world units.
    float startSize = 1;
    Color startColor = Color::white();
};

struct ParticleBurst {
    /// Seconds into the system's cycle.
    float time = 0;
    int count = 0;
};

class ParticleSystem : public Component {
public:
    struct MainModule {
        /// Seconds of one cycle.
        float duration = 5;
        bool loop = true;
        float startLifetime = 5;
        float startSpeed = 5;
        float startSize = 1;
        Color startColor = Color::white();
        int maxParticles = 1000;
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        /// The space of `Custom` simulation; none falls back to local.
        Ref<SceneObject> customSimulationSpace;
        bool playOnAwake = true;
    };
    struct EmissionModule {
        bool enabled = true;
        /// Particles per second.
        float rateOverTime = 10;
        std::vector<ParticleBurst> bursts;
    };
    struct ShapeModule {
        /// Particles start at a random point of a circle of this radius about the object.
        float radius = 0;
        /// Spread of the start direction in degrees about the local up axis; 360 is every direction.
        float arc = 360;
    };
    struct CollisionModule {
        bool enabled = false;
        LayerMask collidesWith = LayerMask::everything();
        bool sendCollisionMessages = true;
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    CollisionModule collision;

    bool isPlaying() const { return playing_; }
    /// Seconds into the current cycle.
    float time() const { return time_; }
    void play(bool withChildren = true);
    /// Stops emitting; live particles live on.
    void stop(bool withChildren = true);
    /// Removes every live particle.
    void clear(bool withChildren = true);
    /// Emits `count` particles now (the maximum count allowing).
    void emit(int count);

    /// Emitting or holding live particles (also any particle system below when `withChildren`).
    bool isAlive(bool withChildren = true) const;
    int particleCount() const { return static_cast<int>(particles_.size()); }
    /// Copies up to `out.size()` live particles; returns how many.
    int getParticles(std::span<Particle> out) const;
    /// Replaces the live particles with the first `count` of `in` (at most the maximum count).
    void setParticles(std::span<const Particle> in, int count);
    /// Live particles in place, for the renderer.
    std::span<const Particle> particles() const { return particles_; }
    /// Simulation space to world.
    Vector3 toWorld(Vector3 simulationPoint) const;
    /// World to the simulation space.
    Vector3 fromWorld(Vector3 world) const;

    /// Advances by `dt` seconds: ages and moves particles, emits, collides. The frame does it with the
    /// scaled frame time.
    void simulate(float dt);

protected:
    void awake() override;
    void onEnable() override;
    void update() override;

private:
    void emitOne();
    const Transform* spaceTransform() const;

    std::vector<Particle> particles_;
    float time_ = 0;
    float emitCarry_ = 0;
    bool playing_ = false;
};

}  // namespace engine
