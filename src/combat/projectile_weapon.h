// The weapons that fire bullets: a single gun (one bullet a shot along its facing or at its target, with a
// turret that turns to it) and the pattern gun (every launch point of its selected attachment groups, each
// point's bullets spaced in time, with muzzle effects, the weapon's damage and lifetime, and an optional
// path). Waiting launch points and held-back bullets sit in a queue of the weapon stepped in engine time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "combat/projectile.h"
#include "combat/weapon.h"
#include "combat/weapon_group.h"
#include "core/event_hooks.h"
#include "core/object_pooler.h"
#include "level/bezier_spline_raw.h"

namespace VexaEngine::Space {

/// A path in the weapon's local space that every bullet of a pattern gun walks.
class WeaponTrajectorPath : public engine::Component {
public:
    BezierSplineRaw spline;

    void addPoint() { spline.AddCurve(); }
    void removePoint() { spline.deleteLast(); }
};

/// A bullet in flight for one life: stale once it has gone back to its pool.
struct HeldBullet {
    engine::Ref<Projectile> bullet;
    std::uint32_t life = 0;

    Projectile* get() const {
        Projectile* p = bullet.get();
        return p && p->life() == life ? p : nullptr;
    }
};

class ProjectileWeapon : public Weapon {
public:
    engine::Ref<ObjectPooler> _pooler;

    void init() override;
    void WeaponUse() override;

protected:
    /// The turret turn toward the target.
    void update() override;
};

class ProjectileMultipeWeapon : public Weapon {
public:
    ProjectileMultipeWeapon() = default;
    ProjectileMultipeWeapon(const ProjectileMultipeWeapon& o);

    engine::Ref<ObjectPooler> _pooler;
    /// The selected groups, as indexes into `attachMentPosStartNew`, in selection order.
    std::vector<int> cacchePosAttachment;
    /// The group selected when none is; -1 reads as 0.
    int defaultIndex = -1;
    std::vector<ObjectGroupAttachMent> attachMentPosStartNew;
    int countBulletPerAttachment = 1;
    float delayEachProjecttile = 0;
    float randomDelayEachProjTo = 0;
    /// A held-back bullet leaves from where its launch point is when it is released.
    bool posStartAtAttachMent = false;
    /// Bullets become children of the weapon's object.
    bool isLocal = false;
    engine::Ref<WeaponTrajectorPath> trajectorPath;
    EventSceneObject onFireAttachMent;
    EventHook2SceneObject onFire;
    engine::EventHook<> onUseEvent;
    engine::EventHook<> onPrepareBullet;
    std::vector<HeldBullet> holdBullet;

    /// The selected groups; with none selected, the default group becomes the selection.
    std::vector<ObjectGroupAttachMent*> AttachMentPosStart();
    /// Stops the waiting launches; group `index` alone is selected (an index out of range is ignored).
    void setAttachMentIndex(int index);
    /// Stops the waiting launches and selects the groups named by the "|"-separated indexes.
    void setAttachMentIndexString(const std::string& text);
    void addAttachMentIndex(int index);
    void addAttachMentIndexString(const std::string& text);
    void dirty() { cacchePosAttachment.clear(); }
    std::vector<engine::SceneObject*> AttachMentSceneObject();
    const std::vector<ObjectGroupAttachMent>& AttachMentPosStartNew() const { return attachMentPosStartNew; }
    void AttachMentPosStartNew(std::vector<ObjectGroupAttachMent> value) {
        attachMentPosStartNew = std::move(value);
    }

    void addDamageExtra(const std::vector<DamageExtra>& pEntries, const std::string& pId) override;
    void setTimeLifeProj(float pTime) override;
    int countTargetNeeded() const override;
    int getConsumeShoot() const override;
    void init() override;
    void obtainBulletRelaoding() override;
    void WeaponUse() override;

    /// Launch points and bullets still waiting for their time.
    std::size_t pendingCount() const { return launches_.size() + releases_.size(); }

protected:
    void onDisable() override;
    void lateUpdate() override;
    /// Engine-time waits of the shots.
    void update() override;

private:
    struct PendingLaunch {
        float wait;
        int group;
        engine::Ref<engine::SceneObject> point;
        int pointIndex;
        int index;
    };
    struct PendingRelease {
        float wait;
        engine::Ref<engine::SceneObject> point;
        engine::Ref<engine::SceneObject> object;
        HeldBullet held;
        int index;
    };

    /// An empty selection takes the default group.
    void selectDefault();
    /// The selection without selecting the default group.
    int selectedCount() const { return static_cast<int>(cacchePosAttachment.size()); }
    void launch(int group, engine::SceneObject* point, int pointIndex, int index);
    void release(PendingRelease& r);
    /// Drops every waiting launch, and gives the held-back bullets back to their pools.
    void stopWaiting();
    /// A shot's delay in engine seconds: faster weapons wait less.
    float scaled(float seconds) const;
    void applyConfig(Projectile& p, ObjectPooler& pool);

    std::vector<PendingLaunch> launches_;
    std::vector<PendingRelease> releases_;
    std::vector<engine::Ref<engine::SceneObject>> order_;
};

/// Fires as the pattern gun does; its tween settings are not used.
class ProjectileTween : public ProjectileMultipeWeapon {
public:
    bool playOnStart = false;

    void WeaponIdle() override { ProjectileMultipeWeapon::WeaponIdle(); }
    void WeaponUse() override { ProjectileMultipeWeapon::WeaponUse(); }

protected:
    void start() override {}
};

}  // namespace VexaEngine::Space
