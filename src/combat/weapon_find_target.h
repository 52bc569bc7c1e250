// Targeting radar: keeps the targetable parts of the level's characters with their distance and how many
// weapons aim at each, and hands every requesting weapon the least-used, nearest ones until it has as many
// as it needs. It learns of characters entering the play area and forgets those that die or are switched
// off. Also the warning that marks where an enemy's laser will strike.
#pragma once
#include <cstdint>
#include <vector>

#include "combat/character.h"
#include "core/event_manager.h"
#include "core/math_extends.h"
#include "engine/object/event_hook.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/runtime/routine.h"

namespace VexaEngine::Space {

class Weapon;

class WeaponFindTarget : public engine::Component,
                         public VexaEngine::Tools::VxEventListener<CharacterChangeState> {
public:
    /// One candidate: a targetable part, its distance when found and how often it was handed out.
    class FoundInfo {
    public:
        float _distance = 0;
        int countTargeted = 0;
        engine::Ref<engine::SceneObject> _obect;

        FoundInfo() = default;
        FoundInfo(float distance, engine::SceneObject* object) : _distance(distance), _obect(object) {}
    };

    /// Weapons served by this radar.
    std::vector<engine::Ref<Weapon>> weapons;
    /// Start an idle weapon when it receives a target.
    bool autoStartWeaponWhenFindTarget = false;
    /// Layers of parts that count as targets.
    engine::LayerMask TargetLayer;
    /// Fired after every hand-out over a non-empty candidate list.
    engine::EventHook<> onFindTarget;
    std::vector<FoundInfo> foundTarget;
    /// Characters to scan at the next rescan.
    std::vector<engine::Ref<Character>> charInside;
    /// The next rescan scans every character of the level.
    bool refreshChar = false;
    bool isFirst = true;
    /// A rescan is due.
    bool isDirty = true;

    void OnVxEvent(CharacterChangeState e) override;
    /// A copy of the level's character list; empty outside a level.
    virtual std::vector<Character*> findChar();
    /// Hands out targets to `w` until it has enough or the candidates run out.
    virtual void findTargetMinDistance(Weapon* w);
    /// Does nothing here; a subclass may react to a hand-out.
    virtual void OnFindTarget() {}

    /// Serves `w` from now on and hands it targets at once (once per weapon).
    void RequestTarget(Weapon* w);
    /// Stops serving `w`; its targets stay with it.
    void UnRequestTargetFinding(Weapon* w);
    /// New entries for the parts of the characters scanned, within `range` of `pos` (-1: any distance),
    /// inside the play field and on `TargetLayer`; all the level's characters with `refresh`, else those
    /// that entered since the last scan and have no entry yet.
    std::vector<FoundInfo> findTargetFromPos(engine::Vector2 pos, float range, bool refresh);
    /// The last candidate whose object is `pObject`, or -1.
    int foundObject(const engine::SceneObject* pObject) const;
    /// Fewer hand-outs first, then nearer: negative when `a` comes first.
    static int sortDistance(const FoundInfo& a, const FoundInfo& b);
    /// Whether one of `w`'s targets is `t` and active by its own flag.
    static bool checkTargeted(const engine::SceneObject* t, const Weapon* w);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    /// Scans into `out`, which keeps its storage from scan to scan.
    void scan(engine::Vector2 pos, float range, bool refresh, std::vector<FoundInfo>& out);
    void sortFound();
    /// Adds the scanned entries to the candidates, refreshing those already there.
    void merge();

    std::vector<FoundInfo> scanned_;
    std::vector<Health*> parts_;
    std::vector<char> taken_;
};

/// The warning before an enemy's laser: until shortly before the enemy moves, it casts a ray along the
/// enemy's facing and keeps a marker where the ray hits; then it freezes the marker there and shows it.
class WarningLaserFollowDirection : public engine::Component, public IRespawn {
public:
    /// Editor data; the ray always starts from straight down.
    TranformExtension::FacingDirection defaultFaceing = TranformExtension::FacingDirection::DOWN;
    /// Layers the warning ray hits.
    engine::LayerMask maskCam;
    engine::Ref<engine::SceneObject> warning;
    /// The collider the last ray hit.
    engine::Ref<engine::Collider> colliderHit;
    /// The marker is frozen.
    bool start = false;
    float timeSinceStart = 0;
    /// Seconds of following before freezing.
    float destinyStart = 0;
    engine::Vector3 cachePos;
    engine::Quaternion cacheRotation;

    /// The enemy starts along its path after `seconds`: follow until one second before.
    void moveAfter(float seconds);
    void onRespawn() override;

protected:
    void update() override;
    void lateUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    void place();
    engine::Routine showWarning();

    /// A ray has hit since the last respawn, so the cached place is a real one.
    bool hitCached_ = false;
};

}  // namespace VexaEngine::Space
