// Beam weapons: a laser keeps a beam lit while in use and burns what it touches in proportion to the frame
// time; where a beam ends on something with a health it splits into the next level's beams, each marked by
// an end-point effect. A complex laser focuses one parent beam level with its target and moves its child
// lasers there, holding them dark while the parent beam burns something.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "combat/weapon_group.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"
#include "engine/render/lines.h"

class ObjectPooler;

namespace VexaEngine::Space {

class Health;

/// One beam source: where it starts and the direction of the beam that made it, in the laser's own frame.
struct LaserInfo {
    engine::Vector2 original;
    engine::Vector2 parrentdirection{0, 1};
};

/// One level of splitting: the beams each source sends, each direction given relative to straight up.
struct LaserLineElement {
    int level = 0;
    std::vector<engine::Vector2> directions;
    engine::Ref<engine::SceneObject> lineRender;

    engine::SceneObject* LineRender() const { return lineRender.get(); }
    void LineRender(engine::SceneObject* value) { lineRender = value; }
};

class LaserWeapon : public Weapon {
public:
    /// Aiming line laid when the weapon starts (optional).
    engine::Ref<engine::LineRenderer> prepareLine;
    /// The first beam line; its object being active means the beam is on.
    engine::Ref<engine::LineRenderer> lineLaser;
    engine::LayerMask targetMask;
    /// Source of end-point effects.
    engine::Ref<ObjectPooler> poolerEndPoint;
    /// Muzzle effect.
    engine::Ref<engine::SceneObject> startPoint;
    /// Splitting levels after the first beam.
    int levelLaser = 0;
    /// Length of every ray and of a beam that hits nothing.
    float maxLength = 30;
    /// Entry k - 1 describes level k.
    std::vector<LaserLineElement> lineElement;
    /// A beam passes through everything on its line instead of stopping at the first hit.
    bool Infinite = false;
    /// Told, per level and beam, whether the beam hit something with a health.
    std::function<void(int, bool)> onShootingLevel;
    std::string sfxStart = "LaserStart";
    /// Looping beam sound, owned by the weapon.
    std::string sfxLaser = "LaserMain1";
    /// Fraction of a damage point carried to the next hit.
    float damageLeft = 0;
    engine::Ref<Health> _target;
    /// Beam lines used so far this frame.
    int countLine = 0;
    /// Lines that ended on a target this frame.
    std::vector<engine::LineRenderer*> lineHaveEndPoint;
    engine::Vector2 destinyPoint;
    /// Every beam line, reused by index.
    std::vector<engine::Ref<engine::LineRenderer>> lines;
    /// End-point effect held by each line.
    std::vector<std::pair<engine::LineRenderer*, engine::Ref<engine::SceneObject>>> dictEndpoint;
    /// Objects already burnt this frame.
    std::vector<engine::SceneObject*> ignoreObject;

    LaserWeapon() = default;
    /// A copy takes the authored settings; its lines, effects and callback start empty.
    LaserWeapon(const LaserWeapon& other);

    /// Unless paused: the beam line and the muzzle effect on.
    virtual void LaserWeaponUse();
    void WeaponUse() override;
    void AnimUse() override;
    void WeaponStart() override;
    void WeaponIdle() override;
    void ShootRequest() override;
    void pauseWeapon(bool isPause) override;

    /// Damage per second against `health`.
    float TotalDamage(const Health& health) const;
    /// Lays the beams of one source at one level; the sources for the next level.
    std::vector<LaserInfo> laser(LaserInfo pInfo, int pLevel);
    /// Line `index`, on; past the end, a new copy of `lineLaser` beside it.
    engine::LineRenderer* getMoreLine(int index);
    /// The end-point effect the line holds, or a new one from the pool; null without a pool or a free one.
    engine::SceneObject* getEndPoint(engine::LineRenderer* line);
    /// The line's end-point effect off and forgotten.
    void disableLine(engine::LineRenderer* line);
    /// In a level: every end-point effect and beam line off, and forgotten.
    void disableEnpoints();

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    /// `laser` appending to `out`, allocation-free once warm.
    void laserInto(const LaserInfo& pInfo, int pLevel, std::vector<LaserInfo>& out);
    void beamFrame();
    bool lit() const;
    void setActive(engine::SceneObject* o, bool on);

    std::vector<engine::RayHit> hits_;
    std::vector<LaserInfo> sources_, nextSources_;
    /// Set by a use, also a use while paused; cleared by going idle: whether un-pausing relights the beam.
    bool wantsLit_ = false;
    /// `blockState` as it was before the pause.
    bool blockBeforePause_ = false;
    /// The looping sound is running for this laser.
    bool loopStarted_ = false;
};

/// A weapon group of one focusing laser and child lasers placed at its focus.
class ComplexLaserWeapon : public WeaponGroup {
public:
    engine::Ref<LaserWeapon> parent;
    std::vector<engine::Ref<LaserWeapon>> childs;

    void WeaponStart() override;
    void WeaponIdle() override;
    /// Pauses the children while the parent beam burns something.
    void onShootingParrent(int pLevel, bool isHitting);

protected:
    void awake() override;
    void start() override;

private:
    /// Joins `onShootingParrent` to the parent laser's reports, once per parent.
    void listenToParent();
    LaserWeapon* listened_ = nullptr;
};

void registerLaserTypes();

}  // namespace VexaEngine::Space
