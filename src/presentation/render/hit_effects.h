// Small components that give hits and pick-ups their look: the hit flash, particles that home in on a target,
// the clean-up of one-shot effects, particles clipped to a UI panel, a glow request held while an effect
// shows, one alpha for a tree of sprites and a particle collision logger. All run on engine time.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/event_hook.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/property_block.h"
#include "engine/ui/panel.h"

/// The hit flash: "_FillPhase" 0.5 toward `colorFill` for a while, through a property block of the object's
/// mesh renderer.
class FillColor : public engine::Component {
public:
    FillColor() = default;
    FillColor(const FillColor& other);

    engine::Color colorFill = engine::Color::white();
    bool allowIgnoreSetting = false;
    std::unique_ptr<engine::MaterialPropertyBlock> block;
    engine::Ref<engine::MeshRenderer> meshRenderer;

    /// The mesh renderer on the object, looked up once.
    engine::MeshRenderer* MeshRenderer();
    /// Tints for `pDuration` seconds of scaled time; each flash ends on its own.
    void flash(float pDuration) {
        // A ship hit again in the frame of its last flash, already tinted in this colour: nothing changes.
        if (!ends_.empty() && ends_.back() == clock_ + pDuration && tinted_ && colorFill == tintedWith_) return;
        startFlash(pDuration);
    }
    /// Flashes started and not yet ended.
    std::size_t flashesRunning() const { return ends_.size(); }

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void startFlash(float pDuration);
    void applyPhase(float phase, bool withColor);
    // End times on the component's own clock: a flash is a timer, not a routine, so hits cost no allocation.
    std::vector<double> ends_;
    double clock_ = 0;
    bool tinted_ = false;
    engine::Color tintedWith_;
};

/// Draws the live particles of its particle system toward `Target`, killing those that arrive.
class ParticleHomissile : public engine::Component {
public:
    ParticleHomissile() = default;
    ParticleHomissile(const ParticleHomissile& other)
        : engine::Component(other), Target(other.Target), Force(other.Force), delay(other.delay) {}

    engine::Ref<engine::SceneObject> Target;
    float Force = 0;
    float delay = 0;

    bool IsRunning() const { return isRunning_; }
    void IsRunning(bool value) { isRunning_ = value; }
    void RunStart() { isRunning_ = true; }

protected:
    void awake() override;
    void onEnable() override;
    void lateUpdate() override;

private:
    engine::Ref<engine::ParticleSystem> system_;
    std::vector<engine::Particle> buffer_;
    bool isRunning_ = false;
};

/// Ends a one-shot effect when its particles are gone or its time is up: destroyed or deactivated.
class ParticleSystemAutoDestroy : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> ps;
    bool isDestroy = false;
    float forceDestroyAfter = -1;
    engine::EventHook<> onStart;
    engine::EventHook<> onDestroy;
    float currentTime = 0;

    /// The object leaves its parent, staying where it is.
    void detachFromParent();
    /// Under `pTransParent` at its origin.
    void setParent(engine::Transform* pTransParent);

protected:
    void start() override;
    void onEnable() override;
    void update() override;

private:
    void end();
};

/// Keeps particles inside a UI panel's clip rectangle through "_ClipRanges".
class UiClipingParticle : public engine::Component {
public:
    engine::Ref<engine::UIPanel> target;
    std::vector<engine::Ref<engine::ParticleSystemRenderer>> system;

    /// The shader properties written, built once; the first is "_ClipRanges".
    static const std::vector<std::string>& shaderIds();
    std::vector<engine::Ref<engine::ParticleSystemRenderer>>& System() { return system; }
    /// Copies the panel's clip rectangle into the particle materials.
    void clip();
    /// `index`, `soft` and `angle` do not change what is written.
    void SetClipping(int index, engine::Vector4 cr, engine::Vector2 soft, float angle);

protected:
    void update() override { clip(); }
};

/// Holds `countMarkDirty` glow requests while enabled.
class GlowBehavior : public engine::Component {
public:
    int countMarkDirty = 1;
    int currentBloom = 0;

protected:
    void onEnable() override;
    void onDisable() override;
};

/// One alpha for every sprite renderer of a tree.
class AlphaParrent : public engine::Component {
public:
    float currentAlpha = 1;

    float A() const { return currentAlpha; }
    void A(float value);
};

/// Logs what its particles hit.
class ParticleDameOnTouch : public engine::Component {
public:
    std::vector<engine::Particle> enters;

    void OnParticleCollision(engine::SceneObject* other);
};
