/*
 * Simulates a pool of particles and draws each one as a square facing the screen. Each frame's
 * step ages and moves the particles, tests them against colliders, removes the dead and then,
 * while the system plays, emits new ones from bursts and a steady rate. Positions and velocities
 * are kept in the chosen simulation space and turned into world space for collision and drawing.
 * Stopping ends emission only; particles already out live on until their time runs out or they are
 * cleared.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/util/random.h"

namespace engine {

void ParticleSystem::awake() {
    // Room for the full count up front, so emitting does not reallocate unless `maxParticles` is
    // raised later.
    particles_.reserve(static_cast<std::size_t>(std::max(0, main.maxParticles)));
}

void ParticleSystem::onEnable() {
    if (main.playOnAwake) play(false);
}

void ParticleSystem::update() {
    simulate(Time::deltaTime());
}

void ParticleSystem::play(bool withChildren) {
    // Playing a system that already plays leaves its clock alone; only a stopped one starts again
    // from 0. Particles still alive are kept either way.
    if (!playing_) time_ = 0, emitCarry_ = 0;
    playing_ = true;
    if (withChildren)
        for (auto* c : sceneObject().getComponentsInChildren<ParticleSystem>())
            if (c != this) c->play(false);
}

void ParticleSystem::stop(bool withChildren) {
    playing_ = false;
    if (withChildren)
        for (auto* c : sceneObject().getComponentsInChildren<ParticleSystem>())
            if (c != this) c->stop(false);
}

void ParticleSystem::clear(bool withChildren) {
    particles_.clear();
    if (withChildren)
        for (auto* c : sceneObject().getComponentsInChildren<ParticleSystem>())
            if (c != this) c->clear(false);
}

bool ParticleSystem::isAlive(bool withChildren) const {
    if (!particles_.empty()) return true;
    // A playing system with no particles still counts as alive, as it may yet emit.
    if (playing_ && (main.loop || time_ < main.duration)) return true;
    if (withChildren)
        for (auto* c : sceneObject().getComponentsInChildren<ParticleSystem>(true))
            if (c != this && c->isAlive(false)) return true;
    return false;
}

int ParticleSystem::getParticles(std::span<Particle> out) const {
    const std::size_t n = std::min(out.size(), particles_.size());
    std::copy_n(particles_.begin(), n, out.begin());
    return static_cast<int>(n);
}

void ParticleSystem::setParticles(std::span<const Particle> in, int count) {
    // The smallest of the span, the count and the particle limit wins; a negative count empties
    // the system.
    const std::size_t n = std::min({in.size(), static_cast<std::size_t>(std::max(0, count)),
                                    static_cast<std::size_t>(std::max(0, main.maxParticles))});
    particles_.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
}

const Transform* ParticleSystem::spaceTransform() const {
    switch (main.simulationSpace) {
        case ParticleSystemSimulationSpace::World:
            // Null stands for world space, where the conversions return the point unchanged.
            return nullptr;
        case ParticleSystemSimulationSpace::Custom:
            if (SceneObject* s = main.customSimulationSpace.get()) return &s->transform();
            // Without a custom object the system falls back to its own transform.
            return &transform();
        case ParticleSystemSimulationSpace::Local:
            break;
    }
    return &transform();
}

Vector3 ParticleSystem::toWorld(Vector3 p) const {
    const Transform* t = spaceTransform();
    return t ? t->transformPoint(p) : p;
}

Vector3 ParticleSystem::fromWorld(Vector3 p) const {
    const Transform* t = spaceTransform();
    return t ? t->inverseTransformPoint(p) : p;
}

void ParticleSystem::emitOne() {
    // At the limit the new particle is dropped; older ones are not pushed out to make room.
    if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
    const float half = std::clamp(shape.arc, 0.0f, 360.0f) * 0.5f;
    // The arc is centred on the object's up direction: an arc of 60 gives angles from 60 to 120
    // degrees, and an arc of 0 sends particles straight up.
    const float angle = (90 + Random::range(-half, half)) * 3.14159265f / 180;
    const Vector3 dir{std::cos(angle), std::sin(angle), 0};
    const Vector2 spot = Random::insideUnitCircle();
    const Vector3 local{spot.x * shape.radius, spot.y * shape.radius, 0};
    Particle p;
    // Positions and directions start in the object's space and are brought into the simulation space.
    p.position = fromWorld(transform().transformPoint(local));
    Vector3 worldDir = transform().transformDirection(dir);
    const Transform* space = spaceTransform();
    // Subtracting two converted points cancels the space's position and keeps its rotation and
    // scale. In a space scaled by 2, a world direction of length 1 becomes 0.5, so a start speed
    // of 4 still looks like 4 world units per second.
    Vector3 simDir = space ? space->inverseTransformPoint(transform().position() + worldDir) -
                                 space->inverseTransformPoint(transform().position())
                           : worldDir;
    p.velocity = simDir * main.startSpeed;
    p.remainingLifetime = p.startLifetime = main.startLifetime;
    p.startSize = main.startSize;
    p.startColor = main.startColor;
    particles_.push_back(p);
}

void ParticleSystem::emit(int count) {
    for (int i = 0; i < count; ++i) emitOne();
}

void ParticleSystem::simulate(float dt) {
    // Clears out particles that arrive already dead, such as those from `setParticles` or with a
    // start lifetime of 0, before they can move or collide.
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });
    for (Particle& p : particles_) {
        p.position = p.position + p.velocity * dt;
        p.remainingLifetime -= dt;
    }
    if (collision.enabled && Physics::find()) {
        for (Particle& p : particles_) {
            // A particle whose time ran out in this very step neither collides nor sends a
            // message.
            if (p.remainingLifetime <= 0) continue;
            Vector3 w = toWorld(p.position);
            Collider* hit = Physics::find()->overlapPoint({w.x, w.y}, collision.collidesWith);
            if (!hit) continue;
            // Marked dead here and erased after the loop, so the list is not changed while it is
            // walked.
            p.remainingLifetime = 0;
            if (collision.sendCollisionMessages)
                sceneObject().sendMessage("OnParticleCollision", &hit->sceneObject(),
                                          SendMessageOptions::DontRequireReceiver);
        }
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });
    // Comes after movement and collision so that a stopped system's remaining particles carry on.
    if (!playing_) return;
    const float before = time_;
    time_ += dt;
    if (emission.enabled) {
        for (const ParticleBurst& b : emission.bursts)
            if (b.time >= before && b.time < time_) emit(b.count);
        if (time_ <= main.duration || main.loop) {
            // The fraction is carried over, or low rates would never emit: 10 per second at steps
            // of 0.016 adds 0.16 each time, so the seventh step reaches 1.12, emits one and keeps
            // 0.12.
            emitCarry_ += emission.rateOverTime * dt;
            const int n = static_cast<int>(emitCarry_);
            emitCarry_ -= static_cast<float>(n);
            // Emission follows movement, so new particles stay at their starting point until the
            // next step.
            emit(n);
        }
    }
    if (time_ >= main.duration) {
        if (main.loop)
            time_ -= main.duration > 0 ? main.duration : time_;
        else
            playing_ = false;
    }
}

void ParticleSystemRenderer::draw(const RenderContext& context) {
    ParticleSystem* system = getComponent<ParticleSystem>();
    if (!system || system->particleCount() == 0) return;
    const Material& material = drawMaterial();
    const MaterialPropertyBlock* block = propertyBlock();
    const bool clipped = (block && block->hasProperty("_ClipRanges")) || material.hasProperty("_ClipRanges");
    if (clipped) {
        // Centre and half-extents in world units, as the clipping panel writes them.
        Vector4 r = block ? block->vectorOr("_ClipRanges", material) : material.getVector("_ClipRanges");
        // With a centre of (0, 0) and half-extents of (2, 1), the corners are (-2, -1) and (2, 1).
        // The min and max below put them in order whichever way the screen axes run.
        Vector2 a = context.toScreen({r.x - r.z, r.y - r.w, 0}),
                b = context.toScreen({r.x + r.z, r.y + r.w, 0});
        // Inside the camera's viewport too, which the pass clips to.
        const Rect view = context.pixelRect();
        const float x0 = std::max(std::min(a.x, b.x), view.xMin()),
                    x1 = std::min(std::max(a.x, b.x), view.xMax());
        const float y0 = std::max(std::min(a.y, b.y), view.yMin()),
                    y1 = std::min(std::max(a.y, b.y), view.yMax());
        // Nothing would show, and leaving before `setClip` means there is no clip to restore.
        if (x1 <= x0 || y1 <= y0) return;
        context.graphics.setClip(Rect::minMax(x0, y0, x1, y1));
    }
    std::shared_ptr<Texture> texture = material.mainTexture();
    const Color tint = material.color();
    const float ppu = context.pixelsPerUnit();
    // "_MainTexRect" (x, y, width, height, normalised from the top left) names the part of a packed page a
    // particle shows; unset, the whole texture.
    Vector2 uvs[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    if (material.hasProperty("_MainTexRect")) {
        const Vector4 r = material.getVector("_MainTexRect");
        // For a rectangle at (0.5, 0.25) sized 0.25 by 0.25, u runs from 0.5 to 0.75 and v from
        // 0.25 at the top to 0.5 at the bottom.
        uvs[0] = {r.x, r.y + r.w}, uvs[1] = {r.x, r.y}, uvs[2] = {r.x + r.z, r.y},
        uvs[3] = {r.x + r.z, r.y + r.w};
    }
    for (const Particle& p : system->particles()) {
        // Converted at draw time, so particles in local space follow their object as it moves.
        Vector2 c = context.toScreen(system->toWorld(p.position));
        float h = p.startSize * ppu * 0.5f;
        // Corners are listed in the order of `uvs`: the two at the lower y take the picture's
        // bottom edge.
        Vector2 corners[4] = {{c.x - h, c.y - h}, {c.x - h, c.y + h}, {c.x + h, c.y + h}, {c.x + h, c.y - h}};
        context.graphics.drawQuad(texture.get(), corners, uvs, p.startColor * tint);
    }
    // Gives the camera's whole area back, so later drawing is not cut to this clip.
    if (clipped) context.graphics.setClip(context.pixelRect());
}

}  // namespace engine
