/*
 * Runs hit, particle and glow effects as components that do not call each other. Awake or start
 * finds what a component needs, enabling resets its running state, and per-frame callbacks carry
 * that state forward. The tint and the clip rectangle reach shaders as named properties, while the
 * particle pull edits a copy of the live particles and hands it back.
 */
#include "presentation/render/hit_effects.h"

#include <cmath>

#include "app/scene_manager.h"
#include "engine/reflect/reflect.h"
#include "engine/runtime/runtime.h"
#include "engine/util/log.h"

// ---- FillColor -------------------------------------------------------------------------------------------

FillColor::FillColor(const FillColor& other)
    : engine::Component(other), colorFill(other.colorFill), allowIgnoreSetting(other.allowIgnoreSetting) {}

engine::MeshRenderer* FillColor::MeshRenderer() {
    if (!meshRenderer) meshRenderer = getComponent<engine::MeshRenderer>();
    return meshRenderer.get();
}

// Does nothing before awake has made the block. The last write is remembered so that a repeated
// flash can be skipped; a reset, with withColor false, bypasses that test and leaves "_FillColor"
// as it was.
void FillColor::applyPhase(float phase, bool withColor) {
    if (!block) return;
    // A flash on a ship already tinted in this colour would write and apply the same values again.
    if (withColor && tinted_ && colorFill == tintedWith_) return;
    tinted_ = phase > 0;
    tintedWith_ = colorFill;
    block->setFloat("_FillPhase", phase);
    if (withColor) block->setColor("_FillColor", colorFill);
    if (engine::MeshRenderer* r = MeshRenderer()) r->setPropertyBlock(*block);
}

void FillColor::awake() {
    block = std::make_unique<engine::MaterialPropertyBlock>();
    if (engine::MeshRenderer* r = MeshRenderer()) r->setPropertyBlock(*block);
    ends_.reserve(8);
}

// Clears the tint left by flashes that onDisable dropped, since onDisable itself does not touch
// the renderer.
void FillColor::onEnable() {
    applyPhase(0, false);
}

void FillColor::onDisable() {
    // Deactivation stops the running flashes; the next enable starts untinted.
    ends_.clear();
}

void FillColor::startFlash(float pDuration) {
    if (!isActiveAndEnabled()) return;
    applyPhase(0.5f, true);
    // At a clock of 2.0 a length of 0.25 ends at 2.25; a second such call in the same frame
    // computes the identical value, so the exact comparison below works.
    const double end = clock_ + pDuration;
    // Flashes begun in one frame with one length end together: one timer stands for them all.
    if (!ends_.empty() && ends_.back() == end) return;
    ends_.push_back(end);
}

void FillColor::update() {
    clock_ += engine::Time::deltaTime();
    if (ends_.empty()) return;
    // Frame times add up with rounding; a flash ends in the frame that reaches its length.
    constexpr double slack = 1e-5;
    std::size_t ended = 0;
    for (double end : ends_)
        if (end <= clock_ + slack) ++ended;
    if (ended == 0) return;
    // Must use the same test as the count above. An end of 0.5 is met at a clock of 0.499995,
    // which the slack lifts to 0.500005. The one reset below clears the tint even if later flashes
    // are still listed.
    std::erase_if(ends_, [&](double end) { return end <= clock_ + slack; });
    applyPhase(0, false);
}

// ---- ParticleHomissile -----------------------------------------------------------------------------------

void ParticleHomissile::awake() {
    system_ = getComponent<engine::ParticleSystem>();
    if (engine::ParticleSystem* ps = system_.get())
        buffer_.resize(static_cast<std::size_t>(std::max(0, ps->main.maxParticles)));
    isRunning_ = false;
}

// The pull waits for delay again after each enable. RunStart is looked up by its registered name,
// so this string and the registration at the end must change together.
void ParticleHomissile::onEnable() {
    isRunning_ = false;
    invoke("RunStart", delay);
}

void ParticleHomissile::lateUpdate() {
    engine::SceneObject* target = Target.get();
    engine::ParticleSystem* ps = system_.get();
    if (!isRunning_ || !target || !ps) return;
    const int n = ps->getParticles(buffer_);
    engine::Vector3 t = target->transform().position();
    // The target has to be in the space of the particle positions before they are subtracted. A
    // custom space with no object set keeps the world position.
    switch (ps->main.simulationSpace) {
        case engine::ParticleSystemSimulationSpace::Local:
            t = transform().inverseTransformPoint(t);
            break;
        case engine::ParticleSystemSimulationSpace::Custom:
            if (engine::SceneObject* space = ps->main.customSimulationSpace.get())
                t = space->transform().inverseTransformPoint(t);
            break;
        case engine::ParticleSystemSimulationSpace::World:
            break;
    }
    for (int i = 0; i < n; ++i) {
        engine::Particle& p = buffer_[static_cast<std::size_t>(i)];
        // An offset of (3, 4, 0) has length 5, so with Force 2 the pull is (1.2, 1.6, 0): as long
        // as Force at any distance above zero.
        const engine::Vector3 to = t - p.position;
        const float length = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
        // A particle already on the target has no direction to go: it gets no pull rather than a NaN one.
        const engine::Vector3 d = length > 0 ? to * (Force / length) : engine::Vector3::zero();
        // Arrival is measured in x and y alone: a particle still 5 units away along z ends here
        // too.
        if (std::sqrt(to.x * to.x + to.y * to.y) <= 0.1f) p.remainingLifetime = 0;
        // The pull is added once per call and is not scaled by frame time.
        p.velocity = p.velocity + d;
    }
    ps->setParticles(buffer_, n);
}

// ---- ParticleSystemAutoDestroy ---------------------------------------------------------------------------

void ParticleSystemAutoDestroy::detachFromParent() {
    transform().setParent(nullptr, true);
}

void ParticleSystemAutoDestroy::setParent(engine::Transform* pTransParent) {
    transform().setParent(pTransParent, true);
    transform().setLocalPosition(engine::Vector3::zero());
}

void ParticleSystemAutoDestroy::start() {
    ps = getComponent<engine::ParticleSystem>();
}

void ParticleSystemAutoDestroy::onEnable() {
    // A negative forceDestroyAfter leaves the timer off; zero makes it fire in the first update.
    currentTime = forceDestroyAfter;
    onStart.invoke();
}

void ParticleSystemAutoDestroy::end() {
    if (isDestroy)
        engine::Object::destroy(&sceneObject());
    else
        sceneObject().setActive(false);
}

// With the timer off and no particle system, neither check can hold and the effect keeps running.
void ParticleSystemAutoDestroy::update() {
    bool ended = false;
    if (currentTime >= 0) {
        currentTime -= engine::Time::deltaTime();
        if (currentTime <= 0) {
            // The timer has fired: it stays off until the next enable.
            currentTime = -1;
            ended = true;
        }
    }
    // Both checks may hold in one frame; the effect ends once, with one `onDestroy`.
    if (!ended)
        if (engine::ParticleSystem* system = ps.get(); system && !system->isAlive(true)) ended = true;
    if (!ended) return;
    // Listeners run before this component destroys or deactivates the object.
    onDestroy.invoke();
    end();
}

// ---- UiClipingParticle -----------------------------------------------------------------------------------

const std::vector<std::string>& UiClipingParticle::shaderIds() {
    static const std::vector<std::string> ids{"_ClipRanges"};
    return ids;
}

void UiClipingParticle::clip() {
    engine::UIPanel* panel = target.get();
    if (!panel) return;
    // The clip as the panel draws it: centre and half-size in its own space; a panel that does not clip
    // shows its whole window.
    if (panel->hasClipping()) {
        // The region holds a centre and a full size: 400 by 200 is passed on as 200 by 100.
        const engine::Vector4 r = panel->finalClipRegion();
        SetClipping(0, {r.x, r.y, r.z / 2, r.w / 2}, panel->clipSoftness, 0);
    } else {
        const engine::Vector2 view = panel->viewSize();
        SetClipping(0, {0, 0, view.x / 2, view.y / 2}, {0, 0}, 0);
    }
}

// Converts a panel-space rectangle to world units. The centre goes through the panel's transform,
// while half-sizes are only multiplied by its scale: 200 by 100 at scale 0.01 is written as 2 by
// 1.
void UiClipingParticle::SetClipping(int, engine::Vector4 cr, engine::Vector2, float) {
    engine::UIPanel* panel = target.get();
    if (!panel || system.empty()) return;
    const engine::Transform& t = panel->transform();
    const engine::Vector3 w = t.transformPoint({cr.x, cr.y, 0});
    const engine::Vector3 scale = t.lossyScale();
    const engine::Vector4 value{w.x, w.y, cr.z * scale.x, cr.w * scale.y};
    for (auto& ref : system) {
        engine::ParticleSystemRenderer* r = ref.get();
        if (!r) continue;
        if (engine::Application::isPlaying())
            r->material().setVector(shaderIds()[0], value);
        else
            r->sharedMaterial()->setVector(shaderIds()[0], value);
    }
}

// ---- GlowBehavior ----------------------------------------------------------------------------------------

void GlowBehavior::onEnable() {
    currentBloom += countMarkDirty;
    auto* scenes = VexaEngine::Space::SceneManager::Instance();
    if (!scenes) return;
    for (int i = 0; i < currentBloom; ++i) scenes->markDirtyBloom();
}

// Releases the number kept in currentBloom, as countMarkDirty may change meanwhile: enabled with 2
// and then set to 5, it still gives back 2.
void GlowBehavior::onDisable() {
    for (int i = 0; i < currentBloom; ++i)
        if (auto* scenes = VexaEngine::Space::SceneManager::Instance()) scenes->removeDirtyBloom();
    currentBloom = 0;
}

// ---- AlphaParrent ----------------------------------------------------------------------------------------

void AlphaParrent::A(float value) {
    // Each sprite's own alpha is overwritten, not multiplied.
    for (engine::SpriteRenderer* r : sceneObject().getComponentsInChildren<engine::SpriteRenderer>())
        r->color.a = value;
    currentAlpha = value;
}

// ---- ParticleDameOnTouch ---------------------------------------------------------------------------------

void ParticleDameOnTouch::OnParticleCollision(engine::SceneObject* other) {
    engine::Log::info(other ? other->name() : std::string("(none)"));
}

namespace {
// Exists for the side effect of its initialiser, which runs with the program's static
// initialisation and binds the names that calls by string depend on.
const bool registered = [] {
    using namespace engine::reflect;
    define<FillColor>("FillColor").method("flash", &FillColor::flash);
    define<ParticleHomissile>("ParticleHomissile").method("RunStart", &ParticleHomissile::RunStart);
    define<ParticleSystemAutoDestroy>("ParticleSystemAutoDestroy");
    define<UiClipingParticle>("UiClipingParticle");
    define<GlowBehavior>("GlowBehavior");
    define<AlphaParrent>("AlphaParrent");
    define<ParticleDameOnTouch>("ParticleDameOnTouch")
        .method("OnParticleCollision", &ParticleDameOnTouch::OnParticleCollision);
    return true;
}();
}  // namespace
