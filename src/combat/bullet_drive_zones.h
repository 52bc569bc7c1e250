// Zones that take bullets over from their own flight: `DriveBulletToTarget` leads each caught bullet across
// to its line and on to a point from which a ray finds a target, then lets it fly on in the rays' direction;
// `HorizontalLayoutDriveBullet` lays bullets out on rows, one free row each.
#pragma once
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "combat/combat_triggers.h"
#include "core/pos.h"
#include "engine/object/rect_transform.h"
#include "engine/physics/layer_mask.h"
#include "engine/util/animation_curve.h"
#include "level/character_instanced_config.h"

namespace VexaCustomAction {
class Sequences;
}

namespace VexaEngine::Space {

class Projectile;
class DriveAble;
class DriveAbleHorizontal;
class DriveBulletToTarget;
class HorizontalLayoutDriveBullet;

/// One driver line of a `DriveBulletToTarget`, relative to the zone.
struct TrajectorDriver {
    engine::Vector2 start;
    engine::Vector2 destiny;
    /// The rays' direction; the first driver's is also the bullets' direction after the drive.
    engine::Vector2 directionRayCast;
    /// Spacing of the ray origins along the line; 0 or less casts nothing.
    float snapRayCast = 0;
    float cacheDistance = 0;

    float CacheDistance() const { return cacheDistance; }
    void CacheDistance(float value) { cacheDistance = value; }
};

class DriveBulletToTarget : public BaseEnviroment<DriveAble, DriveBulletToTarget> {
public:
    engine::LayerMask mask;
    engine::LayerMask maskTarget;
    std::vector<TrajectorDriver> drivers;
    /// The points found this frame.
    std::vector<engine::Vector2> posAbleDriveTo;
    std::vector<engine::Ref<DriveAble>> listObjectDrive;

    DriveBulletToTarget() = default;
    /// A copy takes the masks and drivers; what it finds and drives is its own.
    DriveBulletToTarget(const DriveBulletToTarget& other)
        : BaseEnviroment(other), mask(other.mask), maskTarget(other.maskTarget), drivers(other.drivers) {}

    /// The point search of a frame: every driver's ray origins whose 20-unit ray meets a target.
    void findPoints();

private:
    // One driver's ray origins and answers, kept with their room from frame to frame.
    std::vector<engine::Vector2> rayOrigins_;
    std::vector<std::uint8_t> rayHits_;

protected:
    void awake() override;
    void update() override { findPoints(); }
    void onTriggerEnter(engine::Collider& other) override;
};

class DriveAble : public BaseElementEnviroment<DriveBulletToTarget, DriveAble>, public IRespawn {
public:
    engine::Ref<Projectile> prop;
    std::function<void()> _onDeath;
    std::vector<engine::Vector2> trajectors;
    std::shared_ptr<VexaCustomAction::Sequences> _seq;

    DriveAble() = default;
    /// A copy has no drive and no zone callback of its own yet.
    DriveAble(const DriveAble& other) : BaseElementEnviroment(other) {}

    /// Moves at the bullet's own speed through the points, then lets it fly on along `lastDirection`.
    void onStartDrive(const std::vector<engine::Vector2>& poss, engine::Vector2 lastDirection);
    void onDeath() {
        if (_onDeath) _onDeath();
    }
    /// Stops the drive and hands the bullet its own flight back.
    void onRespawn() override;
    const std::vector<engine::Vector2>& Trajectors() const { return trajectors; }
    void Trajectors(std::vector<engine::Vector2> value) { trajectors = std::move(value); }

protected:
    void awake() override;
    void onDisable() override;
};

class HorizontalLayoutDriveBullet : public BaseEnviroment<DriveAbleHorizontal, HorizontalLayoutDriveBullet> {
public:
    float heightCell = 1;
    engine::Ref<engine::RectTransform> rect;
    Pos clampRange{1, 5};
    std::unordered_map<DriveAbleHorizontal*, int> fillSloot;
    std::vector<int> slots;
    int limit = 0;

    HorizontalLayoutDriveBullet() = default;
    /// A copy takes the layout; its rows are its own.
    HorizontalLayoutDriveBullet(const HorizontalLayoutDriveBullet& other)
        : BaseEnviroment(other),
          heightCell(other.heightCell),
          rect(other.rect),
          clampRange(other.clampRange) {}

    /// Claims a free row for the element and moves its bullet there; nothing when all rows it may use are
    /// held.
    void registerElement(DriveAbleHorizontal* pElement) override;
    /// Gives the element's row back.
    void unregisterElement(DriveAbleHorizontal* pElement) override;

protected:
    void awake() override;
};

class DriveAbleHorizontal : public BaseElementEnviroment<HorizontalLayoutDriveBullet, DriveAbleHorizontal> {
public:
    std::shared_ptr<engine::AnimationCurve> curve;

protected:
    void onDisable() override;
};

}  // namespace VexaEngine::Space
