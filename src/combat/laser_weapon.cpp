/*
 * Turns a weapon's use, idle and pause steps into a beam that is recast on each frame update while
 * its first line object is active. A frame starts from one source at the laser's own origin and
 * works level by level: hits on objects with a `Health` are damaged and become the sources of the
 * next level. Lines, end-point effects and the list of burnt objects are shared by all levels of a
 * frame, so their reset comes before the first ray. The complex laser listens to its parent's hit
 * reports and pauses its children accordingly. Registration for serialization closes the code.
 */
#include "combat/laser_weapon.h"

#include <algorithm>
#include <cmath>

#include "app/game_manager.h"
#include "app/sound_manager.h"
#include "combat/health.h"
#include "combat/weapon_find_target.h"
#include "core/math_extends.h"
#include "core/object_pooler.h"
#include "engine/serial/codec.h"
#include "level/level_manger.h"

namespace VexaEngine::Space {

using engine::LineRenderer;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

namespace {
/// Hits kept per ray: more than a beam through the thickest formation meets.
constexpr std::size_t RayHitsKept = 256;

/// `dir` turned by the angle from straight up to `v` (a zero `v` turns it by nothing).
Vector2 turnedAsUpTo(Vector2 dir, Vector2 v) {
    // Example: `v` = (1, 0) gives c = 0 and s = -1, so a beam going up (0, 1) becomes (1, 0), and
    // a beam already going right (1, 0) becomes (0, -1). Dividing by `len` means the length of `v`
    // does not matter.
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    if (!(len > 0)) return dir;
    const float c = v.y / len, s = -v.x / len;  // up turned by the angle of that cosine and sine is v
    return {dir.x * c - dir.y * s, dir.x * s + dir.y * c};
}

Vector3 flat(Vector2 v) {
    return {v.x, v.y, 0};
}
}  // namespace

// Members are listed by hand, so a new authored field must be added here or copies get its
// default. `damageLeft` is carried over, while the lit, pause and loop flags declared in this
// class begin false.
LaserWeapon::LaserWeapon(const LaserWeapon& o)
    : Weapon(o),
      prepareLine(o.prepareLine),
      lineLaser(o.lineLaser),
      targetMask(o.targetMask),
      poolerEndPoint(o.poolerEndPoint),
      startPoint(o.startPoint),
      levelLaser(o.levelLaser),
      maxLength(o.maxLength),
      lineElement(o.lineElement),
      Infinite(o.Infinite),
      sfxStart(o.sfxStart),
      sfxLaser(o.sfxLaser),
      damageLeft(o.damageLeft) {}

// ---- lifecycle ------------------------------------------------------------------------------------------

void LaserWeapon::awake() {
    // The first line must be entry 0 of `lines`, because beams take their lines by index and level
    // 0 comes first.
    if (LineRenderer* l = lineLaser.get()) {
        lines.clear();
        lines.emplace_back(l);
        l->sceneObject().setActive(true);
    }
}

void LaserWeapon::start() {
    Weapon::start();
    if (LineRenderer* l = lineLaser.get()) {
        // Covers a `lineLaser` that was assigned only after `awake` had run.
        if (lines.empty()) lines.emplace_back(l);
        // A new laser begins dark; one its owner already fired before its first frame keeps its beam.
        if (!wantsLit_) l->sceneObject().setActive(false);
    }
}

bool LaserWeapon::lit() const {
    const LineRenderer* l = lineLaser.get();
    return l && l->sceneObject().activeSelf();
}

// Accepts null and skips objects already in the wanted state, so callers may repeat it every
// frame.
void LaserWeapon::setActive(SceneObject* o, bool on) {
    if (o && o->activeSelf() != on) o->setActive(on);
}

void LaserWeapon::update() {
    if (lit()) beamFrame();
}

// ---- the weapon's steps ---------------------------------------------------------------------------------

void LaserWeapon::LaserWeaponUse() {
    // Set before the pause check, so a use that arrives during a pause is remembered and
    // `pauseWeapon(false)` lights the beam.
    wantsLit_ = true;
    if (isPause) return;
    if (LineRenderer* l = lineLaser.get()) setActive(&l->sceneObject(), true);
    setActive(startPoint.get(), true);
}

void LaserWeapon::WeaponUse() {
    Weapon::WeaponUse();
    LaserWeaponUse();
}

void LaserWeapon::AnimUse() {
    if (auto* sound = Audio::SoundManager::InstanceRaw()) {
        sound->PlaySound(sfxStart);
        // One beam loop per laser: a second use while it burns would stack another loop on it.
        if (!loopStarted_) {
            // Set only when a sound manager exists; without one, a later use can still start the
            // loop.
            loopStarted_ = true;
            // `WeaponIdle` stops the loop by the same sound name and object, so the two calls must
            // be changed together.
            sound->PlaySound(sfxLaser, &sceneObject(), "Matching");
        }
    }
    Weapon::AnimUse();
}

void LaserWeapon::WeaponStart() {
    Weapon::WeaponStart();
    if (LineRenderer* p = prepareLine.get()) {
        // Local points: the aim line runs 20 units along the laser's own up, however it is turned.
        p->setPositionCount(2);
        p->setPosition(0, Vector3::zero());
        p->setPosition(1, {0, 20, 0});
    }
}

void LaserWeapon::WeaponIdle() {
    Weapon::WeaponIdle();
    // Cleared first of the laser's own state, so that a later un-pause leaves the laser dark.
    wantsLit_ = false;
    countLine = 0;
    // The first line and the muzzle are switched off directly because `disableEnpoints` returns
    // early outside a level.
    if (LineRenderer* l = lineLaser.get()) setActive(&l->sceneObject(), false);
    setActive(startPoint.get(), false);
    disableEnpoints();
    loopStarted_ = false;
    if (auto* sound = Audio::SoundManager::InstanceRaw()) sound->StopSoundGroupName(sfxLaser, &sceneObject());
}

void LaserWeapon::ShootRequest() {
    Weapon::ShootRequest();
}

void LaserWeapon::pauseWeapon(bool pause) {
    // Only the first of several pauses saves `blockState`. With it false at first, pausing twice
    // saves false once; a second save would store the true set by the pause itself, and un-pausing
    // would leave the weapon blocked. Repeats are normal, as a complex laser calls this on each
    // report of its parent.
    if (pause && !isPause) blockBeforePause_ = blockState;
    const bool wasPaused = isPause;
    isPause = pause;
    if (pause) {
        blockState = true;
        if (LineRenderer* l = lineLaser.get()) setActive(&l->sceneObject(), false);
        countLine = 0;
        disableEnpoints();
        setActive(startPoint.get(), false);
        return;
    }
    // Un-pausing a laser that was not paused must not touch `blockState`, since
    // `blockBeforePause_` would be a stale value.
    if (!wasPaused) return;
    // A group's child goes back to being run by its group, and a laser stopped meanwhile stays dark.
    blockState = blockBeforePause_;
    // `isPause` is already false here, which `LaserWeaponUse` needs in order to light anything.
    if (wantsLit_) LaserWeaponUse();
}

// ---- damage ---------------------------------------------------------------------------------------------

float LaserWeapon::TotalDamage(const Health& health) const {
    // Each extra is worked out from the same base `b`, so extras add up without compounding. A
    // factor of 1.5 and a `FixDamage` of 20 give b = 30. The target's current health goes in too,
    // so the result can differ from frame to frame.
    const float b = factorDamage * static_cast<float>(FixDamage());
    float sum = 0;
    for (const DamageExtra& e : extraDamage)
        sum += extraAmount(e, b, health.currentHealth, health.MaxiumHealth);
    return b + sum;
}

// ---- beams ----------------------------------------------------------------------------------------------

void LaserWeapon::beamFrame() {
    countLine = 0;
    // Emptied once a frame and not per level, so an object burnt by one beam is passed over by the
    // later beams of that frame.
    ignoreObject.clear();
    lineHaveEndPoint.clear();
    sources_.clear();
    sources_.push_back(LaserInfo{{0, 0}, {0, 1}});
    // With `levelLaser` 1 and two directions in `lineElement[0]`, a level 0 hit leaves one source
    // and level 1 sends two beams from it, three lines in all. The loop ends early once a level
    // yields no source.
    for (int level = 0; level <= levelLaser && !sources_.empty(); ++level) {
        nextSources_.clear();
        for (const LaserInfo& s : sources_) laserInto(s, level, nextSources_);
        // Swapping keeps the storage of both lists, so a steady beam does not allocate here.
        std::swap(sources_, nextSources_);
    }
    // Lines this frame did not use go dark; switching only those spares every line an off-and-on a frame.
    for (std::size_t i = static_cast<std::size_t>(countLine); i < lines.size(); ++i)
        if (LineRenderer* l = lines[i].get()) setActive(&l->sceneObject(), false);
    // A line that ended on nothing with a health gives up its effect. This also covers the lines
    // just switched off, as they cannot be in `lineHaveEndPoint`.
    for (const auto& ref : lines) {
        LineRenderer* l = ref.get();
        if (l && std::find(lineHaveEndPoint.begin(), lineHaveEndPoint.end(), l) == lineHaveEndPoint.end())
            disableLine(l);
    }
}

// Works on the same frame state as `beamFrame`: a call takes further lines from `countLine`, deals
// real damage and skips objects already in `ignoreObject`.
std::vector<LaserInfo> LaserWeapon::laser(LaserInfo pInfo, int pLevel) {
    std::vector<LaserInfo> out;
    laserInto(pInfo, pLevel, out);
    return out;
}

void LaserWeapon::laserInto(const LaserInfo& pInfo, int pLevel, std::vector<LaserInfo>& out) {
    const float carry = damageLeft;
    static const std::vector<Vector2> straight{{0, 1}};
    const std::vector<Vector2>* directions = &straight;
    if (pLevel > 0) {
        // A level past the table has no beams of its own.
        if (pLevel - 1 >= static_cast<int>(lineElement.size())) return;
        directions = &lineElement[static_cast<std::size_t>(pLevel - 1)].directions;
    }
    // Sized once and then reused; only the first `n` entries are valid after a cast.
    if (hits_.size() < RayHitsKept) hits_.resize(RayHitsKept);
    engine::Physics* physics = engine::Physics::find();
    const engine::Transform& self = transform();
    Character* owner = Owner();
    SceneObject* instigator = owner ? &owner->sceneObject() : nullptr;
    const float dt = time()->deltaTime();

    for (const Vector2& v : *directions) {
        // Directions are relative to the beam that made the source. Normalizing makes `d *
        // maxLength` exactly `maxLength` long.
        const Vector2 d = turnedAsUpTo(pInfo.parrentdirection, v).normalized();
        // The ray is cast in world space while line points and sources stay in the laser's own
        // frame, which is why hit points go back through `inverseTransformPoint` below.
        const Vector3 from = self.transformPoint(flat(pInfo.original));
        const Vector3 way = self.transformDirection(flat(d));
        std::size_t n =
            physics ? physics->rayCastAllInto(from.xy(), way.xy(), maxLength, targetMask, hits_) : 0;
        // A split beam starts on the surface of the object just burnt and would hit it again at
        // once without this filter. `remove_if` keeps the order of the remaining hits, so entry 0
        // is still the earliest one returned by the cast.
        n = static_cast<std::size_t>(
            std::remove_if(hits_.begin(), hits_.begin() + static_cast<std::ptrdiff_t>(n),
                           [this](const engine::RayHit& h) {
                               SceneObject* o = &h.collider->sceneObject();
                               return std::find(ignoreObject.begin(), ignoreObject.end(), o) !=
                                      ignoreObject.end();
                           }) -
            hits_.begin());
        // Taken before the hits are looked at, as a beam that misses is drawn too. A null line
        // only costs the picture: the beam still burns and splits.
        LineRenderer* line = getMoreLine(countLine);
        ++countLine;
        if (n == 0) {
            if (onShootingLevel) onShootingLevel(pLevel, false);
            if (line) {
                line->setPositionCount(2);
                line->setPosition(0, flat(pInfo.original));
                line->setPosition(1, flat(pInfo.original + d * maxLength));
            }
            continue;
        }
        const std::size_t treated = Infinite ? n : 1;
        for (std::size_t i = 0; i < treated; ++i) {
            const engine::RayHit& hit = hits_[i];
            SceneObject& object = hit.collider->sceneObject();
            const Vector3 local = self.inverseTransformPoint(flat(hit.point));
            bool hitting = false;
            // An object without a health still stops a beam that is not `Infinite`, but takes no
            // effect, makes no source and is reported as no hit.
            if (Health* health = object.getComponent<Health>()) {
                ignoreObject.push_back(&object);
                // Damage is whole points, so the fraction is carried over. For one target at 30
                // per second and frames of 0.02 s, each frame adds 0.6: the first deals 0 and
                // keeps 0.6, the second reaches 1.2, deals 1 and keeps 0.2. Without the carry such
                // a beam would never hurt.
                const float total = carry + TotalDamage(*health) * dt;
                const int whole = static_cast<int>(total);
                health->Damage(whole, instigator, 0, 0, false);
                damageLeft = total - static_cast<float>(whole);
                if (line) lineHaveEndPoint.push_back(line);
                out.push_back(LaserInfo{local.xy(), d});
                // A line holds one effect, so on an `Infinite` beam it ends up at the last damaged
                // hit.
                if (SceneObject* effect = line ? getEndPoint(line) : nullptr)
                    effect->transform().setPosition(flat(hit.point));
                hitting = true;
            }
            // An `Infinite` beam reports once for each hit along its line.
            if (onShootingLevel) onShootingLevel(pLevel, hitting);
            if (levelLaser == 0)
                if (SceneObject* muzzle = startPoint.get()) muzzle->transform().setPosition(self.position());
            if (line) {
                line->setPositionCount(2);
                line->setPosition(0, flat(pInfo.original));
                line->setPosition(1, {local.x, local.y, 0});
            }
        }
        // Replaces the end point left by the last hit, since a piercing beam is drawn at full
        // length.
        if (Infinite && line) line->setPosition(1, flat(pInfo.original + d * maxLength));
    }
}

// `countLine` rises by one per beam from 0, so a copy appended at the end lands at the index asked
// for.
LineRenderer* LaserWeapon::getMoreLine(int index) {
    if (index < 0) return nullptr;
    const auto i = static_cast<std::size_t>(index);
    if (i < lines.size()) {
        LineRenderer* l = lines[i].get();
        if (l) setActive(&l->sceneObject(), true);
        return l;
    }
    LineRenderer* first = lineLaser.get();
    if (!first) return nullptr;
    SceneObject& copy = engine::instantiate(first->sceneObject(), first->transform().parent(), false);
    copy.setActive(true);
    LineRenderer* l = copy.getComponent<LineRenderer>();
    lines.emplace_back(l);
    return l;
}

SceneObject* LaserWeapon::getEndPoint(LineRenderer* line) {
    for (auto& [held, effect] : dictEndpoint)
        if (held == line) {
            if (SceneObject* o = effect.get()) {
                setActive(o, true);
                return o;
            }
        }
    ObjectPooler* pool = poolerEndPoint.get();
    SceneObject* o = pool ? pool->GetPooledSceneObject() : nullptr;
    if (!o) return nullptr;  // no pool, or every effect is out: the line shows none
    // A record whose effect object is gone is refilled and not doubled; `disableLine` removes just
    // the first match, so each line must have one record at most.
    bool recorded = false;
    for (auto& [held, effect] : dictEndpoint)
        if (held == line) {
            effect = o;
            recorded = true;
        }
    if (!recorded) dictEndpoint.emplace_back(line, o);
    o->setActive(true);
    return o;
}

void LaserWeapon::disableLine(LineRenderer* line) {
    for (std::size_t i = 0; i < dictEndpoint.size(); ++i)
        if (dictEndpoint[i].first == line) {
            setActive(dictEndpoint[i].second.get(), false);
            dictEndpoint.erase(dictEndpoint.begin() + static_cast<std::ptrdiff_t>(i));
            // Leaving at once matters, as the erase has shifted the entries behind `i`.
            return;
        }
}

void LaserWeapon::disableEnpoints() {
    // Only in a level: while a scene is torn down the managers are already gone.
    GameManager* game = GameManager::InstanceRaw();
    if (!game || !game->inGame || !LevelManger::InstanceRaw()) return;
    // Effects go off before the records are cleared, as the records are the way to reach them.
    // `lines` keeps its entries, so the beam copies are reused.
    for (auto& [line, effect] : dictEndpoint) setActive(effect.get(), false);
    for (const auto& ref : lines)
        if (LineRenderer* l = ref.get()) setActive(&l->sceneObject(), false);
    lineHaveEndPoint.clear();
    dictEndpoint.clear();
}

// ---- complex laser --------------------------------------------------------------------------------------

void ComplexLaserWeapon::awake() {
    listenToParent();
}

void ComplexLaserWeapon::start() {
    WeaponGroup::start();
    listenToParent();
}

// Called from `awake`, `start` and `WeaponStart`, so a parent assigned late is still joined;
// `listened_` stops the same parent from being wrapped twice.
void ComplexLaserWeapon::listenToParent() {
    LaserWeapon* p = parent.get();
    if (!p || p == listened_) return;
    listened_ = p;
    // The callback lives in the parent laser and may outlast this group, so it holds a `Ref` that
    // is checked on each call. A listener already there is kept and runs first.
    engine::Ref<ComplexLaserWeapon> self(this);
    std::function<void(int, bool)> before = std::move(p->onShootingLevel);
    p->onShootingLevel = [self, before](int level, bool hitting) {
        if (before) before(level, hitting);
        if (ComplexLaserWeapon* c = self.get()) c->onShootingParrent(level, hitting);
    };
}

void ComplexLaserWeapon::onShootingParrent(int, bool isHitting) {
    for (auto& c : childs)
        if (LaserWeapon* child = c.get()) child->pauseWeapon(isHitting);
}

void ComplexLaserWeapon::WeaponStart() {
    listenToParent();
    if (IsFirstActive() || ReActive()) {
        // The request comes before `TargetDirection` is read, so a target set at once is used in
        // this same start.
        if (needTargetToFire) {
            if (!Radar) Radar = getComponent<WeaponFindTarget>();
            if (WeaponFindTarget* radar = Radar.get()) radar->RequestTarget(this);
        }
        const Vector2 f = directionWeapon().normalized();
        const Vector2 at = transform().position().xy();
        const Vector2 far = at + f * 30;
        // `n` is at right angles to the beam, so the crossing found below is the point of the beam
        // level with the target. From (0, 0) facing (0, 1) with a target at (3, 12), the cross
        // line runs from (-7, 12) to (13, 12) and meets the beam at (0, 12): the parent's length
        // becomes 12 and the children move there. If no crossing is reported, length and positions
        // stay as they were.
        const Vector2 n{-f.y, f.x};
        if (const SceneObject* target = TargetDirection()) {
            const Vector2 t = target->transform().position().xy();
            Vector2 c;
            if (MathExtends::LineIntersection(at, far, t + n * 10, t - n * 10, c)) {
                if (LaserWeapon* p = parent.get()) p->maxLength = Vector2::distance(at, c);
                for (auto& ref : childs)
                    if (LaserWeapon* child = ref.get()) child->transform().setPosition({c.x, c.y, 0});
            }
        }
    }
    // Runs last, when the beam length and the child positions are already set.
    WeaponGroup::WeaponStart();
}

void ComplexLaserWeapon::WeaponIdle() {
    WeaponGroup::WeaponIdle();
    // Frees children that were held when the parent beam stopped, since no further report would do
    // it. A child that has gone idle has `wantsLit_` cleared and stays dark.
    for (auto& ref : childs)
        if (LaserWeapon* child = ref.get()) child->pauseWeapon(false);
    // Undoes the shortening done in `WeaponStart`; 30 equals the default `maxLength` and the reach
    // of `far`.
    if (LaserWeapon* p = parent.get()) p->maxLength = 30;
}

// ---- types ----------------------------------------------------------------------------------------------

void registerLaserTypes() {
    // The static initializer runs once, so repeated calls register nothing again.
    static const bool done = [] {
        using engine::serial::define;
        const std::string S = "VexaEngine::Space::";
        define<LaserInfo>(S + "LaserInfo")
            .valueType()
            .field("original", &LaserInfo::original)
            .field("parrentdirection", &LaserInfo::parrentdirection);
        define<LaserLineElement>(S + "LaserLineElement")
            .valueType()
            .field("level", &LaserLineElement::level)
            .field("directions", &LaserLineElement::directions)
            .field("lineRender", &LaserLineElement::lineRender);
        define<LaserWeapon>(S + "LaserWeapon")
            .base<Weapon>()
            .field("prepareLine", &LaserWeapon::prepareLine)
            .field("lineLaser", &LaserWeapon::lineLaser)
            .field("targetMask", &LaserWeapon::targetMask)
            .field("poolerEndPoint", &LaserWeapon::poolerEndPoint)
            .field("startPoint", &LaserWeapon::startPoint)
            .field("levelLaser", &LaserWeapon::levelLaser)
            .field("maxLength", &LaserWeapon::maxLength)
            .field("lineElement", &LaserWeapon::lineElement)
            .field("Infinite", &LaserWeapon::Infinite)
            .field("sfxStart", &LaserWeapon::sfxStart)
            .field("sfxLaser", &LaserWeapon::sfxLaser)
            .refsWithin("lineElement",
                        [](void* address, const std::function<void(engine::RefBase&)>& fn) {
                            // The references sit inside the elements of a vector, so this visitor
                            // hands them over one by one. The cast must match the declared type of
                            // `lineElement`.
                            for (auto& e : *static_cast<std::vector<LaserLineElement>*>(address))
                                fn(e.lineRender);
                        })
            .method("LaserWeaponUse", &LaserWeapon::LaserWeaponUse)
            .method("pauseWeapon", &LaserWeapon::pauseWeapon)
            .method("disableEnpoints", &LaserWeapon::disableEnpoints);
        define<ComplexLaserWeapon>(S + "ComplexLaserWeapon")
            .base<WeaponGroup>()
            .field("parent", &ComplexLaserWeapon::parent)
            .field("childs", &ComplexLaserWeapon::childs);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
