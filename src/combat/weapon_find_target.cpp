/*
 * Keeps a list of aim candidates and deals them out to weapons, and places the marker of a laser
 * warning. The list is filled lazily: a character coming inside is queued and marks the list
 * dirty, and the next hand-out scans, merges the result into `foundTarget`, sorts it and gives.
 * Hand-outs start from `RequestTarget` or from `update`, which retries for weapons still short of
 * targets and then drops candidates that are gone. The marker shares no state with this: it
 * follows a ray until its time is up, then holds its place.
 */
#include "combat/weapon_find_target.h"

#include <algorithm>

#include "combat/health.h"
#include "combat/weapon.h"
#include "core/scene_object_extensions.h"
#include "level/level_manger.h"
#include "level/orvelline_ulities.h"

namespace VexaEngine::Space {

using engine::SceneObject;
using engine::Vector2;

// ---- radar ----------------------------------------------------------------------------------------------

void WeaponFindTarget::awake() {
    for (auto& w : weapons)
        if (Weapon* weapon = w.get()) weapon->Radar = this;
}

// Starts from nothing but queues everyone already in the level, since they may raise no further
// event to be noticed by.
void WeaponFindTarget::onEnable() {
    isFirst = isDirty = true;
    foundTarget.clear();
    charInside.clear();
    if (LevelManger* level = LevelManger::InstanceRaw())
        charInside.assign(level->_charList.begin(), level->_charList.end());
    Tools::VxEventManager::AddListener<CharacterChangeState>(this);
}

void WeaponFindTarget::onDisable() {
    Tools::VxEventManager::RemoveListener<CharacterChangeState>(this);
}

std::vector<Character*> WeaponFindTarget::findChar() {
    std::vector<Character*> out;
    if (LevelManger* level = LevelManger::InstanceRaw()) {
        out.reserve(level->_charList.size());
        for (const auto& c : level->_charList) out.push_back(c.get());
    }
    return out;
}

int WeaponFindTarget::foundObject(const SceneObject* pObject) const {
    for (std::size_t i = foundTarget.size(); i-- > 0;)
        if (foundTarget[i]._obect.get() == pObject) return static_cast<int>(i);
    return -1;
}

// A part handed out 0 times at distance 9 comes before one handed out once at distance 2.
int WeaponFindTarget::sortDistance(const FoundInfo& a, const FoundInfo& b) {
    if (a.countTargeted != b.countTargeted) return a.countTargeted < b.countTargeted ? -1 : 1;
    if (a._distance != b._distance) return a._distance < b._distance ? -1 : 1;
    return 0;
}

bool WeaponFindTarget::checkTargeted(const SceneObject* t, const Weapon* w) {
    if (!w) return false;
    for (const auto& target : w->targetDirection)
        if (const SceneObject* o = target.get(); o && o == t && o->activeSelf()) return true;
    return false;
}

void WeaponFindTarget::sortFound() {
    std::sort(foundTarget.begin(), foundTarget.end(),
              [](const FoundInfo& a, const FoundInfo& b) { return sortDistance(a, b) < 0; });
}

void WeaponFindTarget::RequestTarget(Weapon* w) {
    if (!w) return;
    for (const auto& served : weapons)
        if (served.get() == w) return;
    weapons.emplace_back(w);
    findTargetMinDistance(w);
}

void WeaponFindTarget::UnRequestTargetFinding(Weapon* w) {
    std::erase_if(weapons, [w](const engine::Ref<Weapon>& served) { return served.get() == w; });
}

std::vector<WeaponFindTarget::FoundInfo> WeaponFindTarget::findTargetFromPos(Vector2 pos, float range,
                                                                             bool refresh) {
    std::vector<FoundInfo> out;
    scan(pos, range, refresh, out);
    return out;
}

// Each available part that passes the tests becomes its own entry, so one character can yield
// several.
void WeaponFindTarget::scan(Vector2 pos, float range, bool refresh, std::vector<FoundInfo>& out) {
    out.clear();
    LevelManger* level = LevelManger::InstanceRaw();
    const engine::Rect field =
        Tools::OrvellineUlities::Rect(level ? level->mainPlayCamera.get() : nullptr, 1);
    auto visit = [&](Character* c) {
        if (!c || !c->sceneObject().activeSelf()) return;
        if (!refresh && foundObject(&c->sceneObject()) >= 0) return;
        Health* health = c->_health.get();
        if (!health) return;
        parts_.clear();
        health->collectAvailable(parts_);
        for (Health* part : parts_) {
            const SceneObject& o = part->sceneObject();
            const Vector2 at = o.transform().position().xy();
            const float d = Vector2::distance(pos, at);
            if ((range == -1 || d <= range) && field.contains(at) && TargetLayer.contains(o.layer()))
                out.emplace_back(d, const_cast<SceneObject*>(&o));
        }
    };
    if (refresh) {
        if (level)
            for (const auto& c : level->_charList) visit(c.get());
    } else {
        for (const auto& c : charInside) visit(c.get());
    }
}

void WeaponFindTarget::merge() {
    // A part found again keeps its entry and its count; only its distance is refreshed, so a level of
    // rescans neither grows the list nor sorts fresh copies before the parts already aimed at. Matched by
    // object through a sorted copy, so a rescan of the whole level stays linear-logarithmic.
    auto byObject = [](const FoundInfo& a, const FoundInfo& b) { return a._obect.get() < b._obect.get(); };
    std::sort(scanned_.begin(), scanned_.end(), byObject);
    taken_.assign(scanned_.size(), 0);
    // Known A (count 2, distance 9) with scanned A (4) and B (6) leaves A at count 2 and distance
    // 4, and B is appended with count 0. A known part missing from the scan keeps its old
    // distance.
    for (FoundInfo& known : foundTarget) {
        auto at = std::lower_bound(scanned_.begin(), scanned_.end(), known, byObject);
        if (at == scanned_.end() || at->_obect.get() != known._obect.get()) continue;
        known._distance = at->_distance;
        taken_[static_cast<std::size_t>(at - scanned_.begin())] = 1;
    }
    for (std::size_t i = 0; i < scanned_.size(); ++i)
        if (!taken_[i]) foundTarget.push_back(scanned_[i]);
}

void WeaponFindTarget::findTargetMinDistance(Weapon* w) {
    if (!w) return;
    if (isDirty) {
        // Distances are measured from the radar, not from the weapon asking, so all its weapons
        // share one order.
        scan(transform().position().xy(), -1, refreshChar, scanned_);
        merge();
        isDirty = refreshChar = isFirst = false;
        // The queue is used up even for parts that were outside the field; those characters wait
        // for a new event, a refresh scan or the radar being enabled again.
        charInside.clear();
    }
    if (foundTarget.empty()) return;
    sortFound();
    // Candidates the weapon already holds are passed over, so a weapon that needs more still gets them.
    std::size_t i = 0;
    // With two targets needed and A (distance 3) and B (5) both unused, A is given first; its
    // count of 1 then sorts it behind B, so B comes next and the weapon has enough.
    while (i < foundTarget.size() && w->currentTargetCount() < w->countTargetNeeded()) {
        FoundInfo& f = foundTarget[i];
        SceneObject* o = f._obect.get();
        const bool held = std::any_of(w->targetDirection.begin(), w->targetDirection.end(),
                                      [o](const engine::Ref<SceneObject>& t) { return t.get() == o; });
        if (held || !o) {
            ++i;
            continue;
        }
        w->addTargetDirection(o);
        ++f.countTargeted;
        // Comes after the target is added, so the weapon does not start without one.
        if (autoStartWeaponWhenFindTarget && w->CurrentState() == WeaponState::WeaponIdle) w->InputStart();
        // The raised count can move the entry, so `f` must not be used past this sort, and the
        // search restarts at the front.
        sortFound();
        i = 0;
    }
    onFindTarget.invoke();
    OnFindTarget();
}

void WeaponFindTarget::update() {
    // Indexed, since a weapon started by a hand-out may request targets and grow the list.
    for (std::size_t i = 0; i < weapons.size(); ++i) {
        Weapon* w = weapons[i].get();
        if (w && w->currentTargetCount() < w->countTargetNeeded()) findTargetMinDistance(w);
    }
    // Backwards, so an erase shifts only entries already checked. A single loss makes the next
    // hand-out rescan the whole level.
    for (std::size_t i = foundTarget.size(); i-- > 0;) {
        const SceneObject* o = foundTarget[i]._obect.get();
        if (o && o->activeSelf()) continue;
        foundTarget.erase(foundTarget.begin() + static_cast<std::ptrdiff_t>(i));
        refreshChar = isDirty = true;
    }
}

void WeaponFindTarget::OnVxEvent(CharacterChangeState e) {
    Character* c = e.target;
    if (!c) return;
    if (c->CurrentState() == StateCharacter::AliveInSide) {
        charInside.emplace_back(c);
        isDirty = true;
    } else if (c->CurrentState() == StateCharacter::Death) {
        // Matches the character's own object; entries for its other parts leave through `update`
        // once they are inactive or gone.
        const int at = foundObject(&c->sceneObject());
        if (at >= 0) foundTarget.erase(foundTarget.begin() + at);
    }
}

// ---- laser warning --------------------------------------------------------------------------------------

void WarningLaserFollowDirection::moveAfter(float seconds) {
    // 3 seconds gives 2 of following; 1 or less leaves `destinyStart` as it was.
    if (seconds - 1 > 0) destinyStart = seconds - 1;
}

void WarningLaserFollowDirection::onRespawn() {
    timeSinceStart = 0;
    start = false;
    destinyStart = 0;
    hitCached_ = false;
    if (SceneObject* w = warning.get()) w->setActive(false);
}

void WarningLaserFollowDirection::place() {
    if (SceneObject* w = warning.get()) {
        w->transform().setPosition(cachePos);
        w->transform().setRotation(cacheRotation);
    }
}

engine::Routine WarningLaserFollowDirection::showWarning() {
    co_await engine::waitSeconds(0.1f);
    if (SceneObject* w = warning.get()) w->setActive(true);
}

void WarningLaserFollowDirection::update() {
    if (!start) {
        timeSinceStart += engine::Time::deltaTime();
        if (timeSinceStart < destinyStart) {
            const engine::Vector3 from = transform().position();
            const Vector2 down = VectorExtension::Rotate(Vector2(0, -1), transform().eulerAngles().z);
            const engine::RayHit hit =
                DebugTools::RayCast(from.xy(), down, 10, maskCam, engine::Color(), false);
            // Without a hit the last cached place stands, and the time still runs.
            if (!hit.collider) return;
            cacheRotation = transform().rotation();
            const engine::Vector3 p(hit.point.x, hit.point.y, from.z);
            // Half a unit past the hit along the ray: cast straight down from height 5 to a hit at
            // 0, the marker lies at -0.5.
            cachePos = p + (p - from).normalized() * 0.5f;
            place();
            colliderHit = hit.collider;
            hitCached_ = true;
            return;
        }
        // Before any hit the cached place is no place at all: the marker stays hidden.
        if (SceneObject* w = warning.get(); w && !w->activeSelf() && hitCached_) startRoutine(showWarning());
        // Set even if no ray ever hit, so casting ends until the next respawn.
        start = true;
    }
    place();
}

// Places the marker again after the frame's updates, which may have moved it along with the enemy.
void WarningLaserFollowDirection::lateUpdate() {
    if (start) place();
}

// Hides the marker once this object touches the very collider the last ray hit.
void WarningLaserFollowDirection::onTriggerEnter(engine::Collider& other) {
    if (colliderHit && colliderHit.get() == &other)
        if (SceneObject* w = warning.get()) w->setActive(false);
}

}  // namespace VexaEngine::Space
