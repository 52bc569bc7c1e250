/*
 * Fires pooled bullets for two weapons, both through WeaponUse(), which calls the base class and
 * then draws on an ObjectPooler. The single gun readies one bullet and switches it on at once. The
 * pattern gun walks its selected groups and sends each launch point straight to launch() or into
 * launches_ with a delay; launch() lets the point's first bullet go and puts the rest in
 * releases_. update() counts both queues down and calls launch() or release() when an entry is
 * due. Setting the selection or disabling the weapon empties both queues.
 */
#include "combat/projectile_weapon.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "combat/health.h"
#include "core/collections.h"
#include "core/load_assets.h"
#include "core/math_extends.h"
#include "core/pool_managers.h"
#include "engine/object/position_constraint.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/runtime/runtime.h"
#include "engine/util/random.h"
#include "level/level_manger.h"

namespace VexaEngine::Space {

namespace {

constexpr std::string_view BlockMark = "[block]";

engine::Vector2 upTurnedBy(const engine::Transform& t) {
    return VectorExtension::Rotate({0, 1}, t.eulerAngles().z);
}

void ignoreAsWeapon(engine::SceneObject& o, const Weapon& w) {
    const std::vector<engine::SceneObject*> ignore = w.IgnoreObjects();
    for (const auto& c : o.components())
        if (auto* i = dynamic_cast<IgnoreObject*>(c.get())) i->IgnoreObjects(ignore);
}

/// Each "|"-separated part that reads as a whole number.
template <class Fn>
void eachIndex(const std::string& text, Fn&& fn) {
    // Parts are trimmed of spaces and from_chars must use them up entirely, so "0| 2 |x|3y|4"
    // gives 0, 2 and 4. Empty parts and numbers too large for int are skipped. A minus sign is
    // accepted, so the caller has to check the range.
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t bar = text.find('|', from);
        if (bar == std::string::npos) bar = text.size();
        const char* b = text.data() + from;
        const char* e = text.data() + bar;
        while (b < e && *b == ' ') ++b;
        while (e > b && e[-1] == ' ') --e;
        int value = 0;
        auto [end, ec] = std::from_chars(b, e, value);
        if (ec == std::errc() && end == e && b != e) fn(value);
        from = bar + 1;
    }
}

void unmark(engine::SceneObject& o) {
    const std::string& name = o.name();
    if (name.starts_with(BlockMark)) o.dropNamePrefix(BlockMark.size());
}

}  // namespace

// ---- ProjectileWeapon ----

void ProjectileWeapon::init() {
    Weapon::init();
    _pooler = getComponent<ObjectPooler>();
}

void ProjectileWeapon::WeaponUse() {
    // The base call raises the attack event, so it goes out even when the pool has no bullet to
    // give.
    Weapon::WeaponUse();
    ObjectPooler* pool = _pooler.get();
    engine::SceneObject* obj = pool ? pool->GetPooledSceneObject() : nullptr;
    if (!obj) return;  // nothing to fire from
    const engine::Vector3 at = transform().position();
    obj->transform().setPosition(at);
    ignoreAsWeapon(*obj, *this);
    if (Projectile* p = obj->getComponent<Projectile>()) {
        p->setWeapon(this);
        p->setOwner(Owner());
        if (Health* h = obj->getComponent<Health>()) h->Revive();
        // Later choices override earlier ones: the weapon's facing, then a random point on the
        // camera's lower edge, then the target. The target is left out when there is an anchor,
        // since update() turns that toward it.
        engine::Vector2 dir = upTurnedBy(transform());
        if (IsRandom()) {
            if (LevelManger* level = LevelManger::InstanceRaw(); level && level->mainPlayCamera) {
                engine::Camera& cam = *level->mainPlayCamera;
                const float size = cam.orthographicSize;
                const float w = 2 * size * cam.aspect();
                const engine::Vector3 c = cam.transform().position();
                const engine::Vector2 point{c.x + engine::Random::range(-w / 2, w / 2), c.y - size};
                dir = (point - at.xy()).normalized();
            }
        }
        if (engine::SceneObject* target = TargetDirection(); target && !anchorRotation) {
            const engine::Vector3 d = (target->transform().position() - at).normalized();
            dir = {d.x, d.y};
        }
        p->setDirection(dir);
    }
    obj->setActive(true);
}

void ProjectileWeapon::update() {
    engine::SceneObject* target = TargetDirection();
    engine::SceneObject* anchor = anchorRotation.get();
    if (!target || !anchor) return;
    const engine::Vector3 d = target->transform().position() - transform().position();
    const engine::Quaternion want =
        TranformExtension::ConvertToQuaternion({d.x, d.y}, TranformExtension::FacingDirection::DOWN);
    const engine::Quaternion now = anchor->transform().rotation();
    const float angle = engine::Quaternion::angle(now, want);
    // The anchor turns at most 360 degrees a second: with a delta of 0.02 the step is 7.2 degrees,
    // so a gap of 36 gets a slerp of 0.2. A gap within the step is closed whole, which also keeps
    // a gap of 0 out of the division.
    const float step = 360 * time()->deltaTime();
    anchor->transform().setRotation(angle <= step ? want
                                                  : engine::Quaternion::slerp(now, want, step / angle));
}

// ---- ProjectileMultipeWeapon ----

ProjectileMultipeWeapon::ProjectileMultipeWeapon(const ProjectileMultipeWeapon& o)
    : Weapon(o),
      defaultIndex(o.defaultIndex),
      attachMentPosStartNew(o.attachMentPosStartNew),
      countBulletPerAttachment(o.countBulletPerAttachment),
      delayEachProjecttile(o.delayEachProjecttile),
      randomDelayEachProjTo(o.randomDelayEachProjTo),
      posStartAtAttachMent(o.posStartAtAttachMent),
      isLocal(o.isLocal),
      trajectorPath(o.trajectorPath),
      onFireAttachMent(o.onFireAttachMent),
      onFire(o.onFire),
      onUseEvent(o.onUseEvent),
      onPrepareBullet(o.onPrepareBullet) {}

// Fills only an empty selection, and a defaultIndex of -1 is rewritten to 0. With any other index
// outside the groups, or with no groups, the selection stays empty and the weapon launches
// nothing.
void ProjectileMultipeWeapon::selectDefault() {
    if (!cacchePosAttachment.empty()) return;
    if (defaultIndex == -1) defaultIndex = 0;
    if (defaultIndex >= 0 && defaultIndex < static_cast<int>(attachMentPosStartNew.size()))
        cacchePosAttachment.push_back(defaultIndex);
}

std::vector<ObjectGroupAttachMent*> ProjectileMultipeWeapon::AttachMentPosStart() {
    selectDefault();
    std::vector<ObjectGroupAttachMent*> out;
    out.reserve(cacchePosAttachment.size());
    for (int j : cacchePosAttachment) out.push_back(&attachMentPosStartNew[static_cast<std::size_t>(j)]);
    return out;
}

// Waiting shots are dropped even when the index turns out to be out of range; the old selection
// then stays as it was.
void ProjectileMultipeWeapon::setAttachMentIndex(int index) {
    stopWaiting();
    if (index < 0 || index >= static_cast<int>(attachMentPosStartNew.size())) return;
    cacchePosAttachment.assign(1, index);
}

// Unlike setAttachMentIndex(), this clears the selection first, so a text without a usable index
// leaves it empty and the default group is taken at the next use.
void ProjectileMultipeWeapon::setAttachMentIndexString(const std::string& text) {
    stopWaiting();
    cacchePosAttachment.clear();
    addAttachMentIndexString(text);
}

void ProjectileMultipeWeapon::addAttachMentIndex(int index) {
    if (index < 0 || index >= static_cast<int>(attachMentPosStartNew.size())) return;
    if (std::find(cacchePosAttachment.begin(), cacchePosAttachment.end(), index) != cacchePosAttachment.end())
        return;
    cacchePosAttachment.push_back(index);
}

void ProjectileMultipeWeapon::addAttachMentIndexString(const std::string& text) {
    eachIndex(text, [this](int i) { addAttachMentIndex(i); });
}

std::vector<engine::SceneObject*> ProjectileMultipeWeapon::AttachMentSceneObject() {
    std::vector<engine::SceneObject*> out;
    for (ObjectGroupAttachMent* g : AttachMentPosStart())
        for (auto& p : g->attachMentPosStart) out.push_back(p.get());
    return out;
}

void ProjectileMultipeWeapon::addDamageExtra(const std::vector<DamageExtra>& pEntries,
                                             const std::string& pId) {
    // The base class appends accepted entries at the end, so growth shows what is new: going from
    // 2 entries to 5 makes indexes 2 to 4 the added ones.
    const std::size_t before = extraDamage.size();
    Weapon::addDamageExtra(pEntries, pId);
    // Only what the weapon took (an id already present adds nothing) reaches its bullets.
    if (extraDamage.size() <= before) return;
    const auto added = extraDamage.begin() + static_cast<std::ptrdiff_t>(before);
    for (const HeldBullet& h : holdBullet)
        if (Projectile* p = h.get()) {
            std::vector<DamageExtra> all = p->CacheExtras();
            all.insert(all.end(), added, extraDamage.end());
            p->setDamage(FixDamage(), factorDamage, all);
        }
}

void ProjectileMultipeWeapon::setTimeLifeProj(float pTime) {
    Weapon::setTimeLifeProj(pTime);
    for (const HeldBullet& h : holdBullet)
        if (Projectile* p = h.get()) p->LifeTime(pTime);
}

int ProjectileMultipeWeapon::countTargetNeeded() const {
    return std::max(selectedCount(), 1);
}

// Ammo is checked before WeaponUse() runs, so the default group has to be chosen here already,
// hence the cast in a const method. Two groups with 3 and 2 points and 2 bullets per point cost
// 10; with no valid group the cost is 0.
int ProjectileMultipeWeapon::getConsumeShoot() const {
    const_cast<ProjectileMultipeWeapon*>(this)->selectDefault();
    int total = 0;
    for (int j : cacchePosAttachment)
        total +=
            countBulletPerAttachment *
            static_cast<int>(attachMentPosStartNew[static_cast<std::size_t>(j)].attachMentPosStart.size());
    return total;
}

// The copy constructor leaves out the pool, the selection and the queues, so a copy looks up its
// own pool here.
void ProjectileMultipeWeapon::init() {
    Weapon::init();
    _pooler = getComponent<ObjectPooler>();
}

void ProjectileMultipeWeapon::obtainBulletRelaoding() {
    onPrepareBullet.invoke();
    Weapon::obtainBulletRelaoding();
}

// A speed factor of 2 turns 0.5 seconds into 0.25. A factor of zero or less leaves the time as it
// is, which avoids a division by zero and negative waits.
float ProjectileMultipeWeapon::scaled(float seconds) const {
    const float factor = FactorSpeed();
    return factor > 0 ? seconds / factor : seconds;
}

// Delays add up across the points of all selected groups, and the very first point has none. With
// both random offsets at 0.1 and a speed factor of 2, three points get 0, 0.05 and 0.1 seconds. A
// point whose total is still 0 launches within this call.
void ProjectileMultipeWeapon::WeaponUse() {
    onUseEvent.invoke();
    Weapon::WeaponUse();
    float delay = 0;
    selectDefault();
    for (std::size_t j = 0; j < cacchePosAttachment.size(); ++j) {
        const int group = cacchePosAttachment[j];
        ObjectGroupAttachMent& g = attachMentPosStartNew[static_cast<std::size_t>(group)];
        // A copy is shuffled, so the group keeps its own order. The point index passed to launch()
        // is therefore the place in the shuffled order.
        order_.assign(g.attachMentPosStart.begin(), g.attachMentPosStart.end());
        if (g.isShuffe) ArrayExtension::Shuffle(order_);
        for (std::size_t i = 0; i < order_.size(); ++i) {
            const int index = currentIndexBullet;
            const float r = engine::Random::range(g.randomOffset.x, g.randomOffset.y);
            if (j != 0 || i != 0) delay += scaled(r);
            if (delay == 0)
                launch(group, order_[i].get(), static_cast<int>(i), index);
            else
                launches_.push_back({delay, group, order_[i], static_cast<int>(i), index});
            currentIndexBullet += 1;
        }
    }
}

// Gives the bullet the settings of the entry whose template asset is the pool's last original.
// Loaded entries are compared at once; the others are compared when their load completes, so their
// settings can arrive after the bullet has left.
void ProjectileMultipeWeapon::applyConfig(Projectile& p, ObjectPooler& pool) {
    if (!data) return;
    engine::SceneObject* made = pool.GetLastOriginal();
    for (BulletInstancedConfig& c : data->bullets) {
        if (engine::Object* asset = c.templateRef.Asset()) {
            if (asset == made) p.setData(c);
            continue;
        }
        auto request = Tools::LoadAssets::loadAssetAsync<engine::SceneObject>(c.templateRef);
        if (!request) continue;
        engine::Ref<Projectile> bullet(&p);
        engine::Ref<engine::SceneObject> madeRef(made);
        engine::Ref<ProjectileMultipeWeapon> self(this);
        const std::string key = c.templateRef.runtimeKey;
        // The weapon or the bullet may be gone when the load completes, so the callback holds Refs
        // and checks them. It finds the entry again by key, because the list may have changed and
        // a reference to c could dangle.
        request->completed.push_back([bullet, madeRef, self, key](engine::ResourceRequest& r) {
            ProjectileMultipeWeapon* w = self.get();
            if (!w || !w->data) return;
            for (BulletInstancedConfig& entry : w->data->bullets) {
                if (entry.templateRef.runtimeKey != key) continue;
                entry.templateRef.Asset(r.asset());
                Projectile* p = bullet.get();
                if (p && r.asset() && r.asset() == madeRef.get()) p->setData(entry);
            }
        });
    }
}

void ProjectileMultipeWeapon::launch(int group, engine::SceneObject* point, int pointIndex, int index) {
    // A queued launch can outlast what it refers to: the groups may have been replaced and the
    // point destroyed while it waited.
    if (group < 0 || group >= static_cast<int>(attachMentPosStartNew.size()) || !point) return;
    ObjectGroupAttachMent& g = attachMentPosStartNew[static_cast<std::size_t>(group)];
    ObjectPooler* pool = g.pooler ? g.pooler.get() : _pooler.get();
    if (!pool) return;  // no pool: nothing to fire
    engine::SceneObject* target = TargetDirection();
    const engine::Vector3 from = transform().position();
    const EffectInfo* effect = nullptr;
    if (!particleEffects.empty()) {
        const std::size_t n = particleEffects.size();
        // Points past the end of the list share the last effect: with 2 effects, point 3 takes
        // index 1. An effect marked onePerUse shows only for point index 0 of a group.
        const EffectInfo& e = particleEffects[std::min(static_cast<std::size_t>(pointIndex), n - 1)];
        if (!(pointIndex != 0 && e.onePerUse)) effect = &e;
    }
    for (int k = 0; k < countBulletPerAttachment; ++k) {
        engine::SceneObject* obj = pool->GetPooledSceneObject();
        if (!obj) continue;  // an empty pool that may not grow
        if (isLocal) obj->transform().setParent(&transform(), true);
        obj->setActive(false);
        obj->transform().setPosition(from);
        ignoreAsWeapon(*obj, *this);
        Projectile* p = obj->getComponent<Projectile>();
        if (p) {
            // The life number taken now lets get() tell this flight from a later one of the same
            // pooled object.
            holdBullet.push_back({p, p->life()});
            if (Health* h = obj->getComponent<Health>()) h->Revive(false);
            applyConfig(*p, *pool);
            // The scale is rebuilt from the template at each launch, so a reused bullet does not
            // pile up the owner's scale: template 1 and owner 2 give 2 every time.
            if (Character* owner = Owner())
                if (engine::SceneObject* t = pool->GetLastOriginal())
                    obj->transform().setLocalScale(t->transform().localScale() *
                                                   owner->transform().localScale().x);
            if (forceTimeLife) p->LifeTime(timelife);
            p->setWeapon(this);
            p->setOwner(Owner());
            p->setTimeGroup(time()->_groupName);
            p->setDamage(FixDamage(), factorDamage, extraDamage);
            engine::Vector2 dir = upTurnedBy(point->transform());
            // The direction is measured from the weapon, not the launch point, so bullets from
            // several points start out parallel. With forceDirectionFollowGun they take the
            // point's facing, yet still receive the target below.
            if (target && !forceDirectionFollowGun) {
                const engine::Vector3 d = target->transform().position() - from;
                dir = engine::Vector2{d.x, d.y}.normalized();
            }
            obj->transform().setPosition(point->transform().position());
            p->setDirection(dir);
            if (target) {
                p->setTarget(target);
                p->target(target->transform().position().xy());
            }
            if (WeaponTrajectorPath* path = trajectorPath.get()) {
                BezierSplineRaw spline = path->spline;
                spline.inverseTransform(transform());
                p->setSplineMove(spline);
            }
            p->setIndex(index);
        }
        // The first bullet leaves now and bullet k waits k spacings: with 0.2 seconds, a speed
        // factor of 1 and 3 bullets they leave at 0, 0.2 and 0.4. With a random limit set, the
        // spacing is drawn anew for each bullet.
        if (k > 0) {
            obj->prefixName(BlockMark);
            const float spacing = randomDelayEachProjTo != 0
                                      ? engine::Random::range(delayEachProjecttile, randomDelayEachProjTo)
                                      : delayEachProjecttile;
            releases_.push_back({scaled(spacing * static_cast<float>(k)), point, obj,
                                 p ? HeldBullet{p, p->life()} : HeldBullet{}, index});
            continue;
        }
        obj->setActive(true);
        if (effect && effect->particleEffect) {
            const engine::Vector3 at = point->transform().position();
            ParticleEnviroment* env = ParticleEnviroment::Instance();
            if (engine::SceneObject* fx = env ? env->createEffect(effect->particleEffect.get(), at.x, at.y,
                                                                  at.z, effect->orderlayer, false)
                                              : nullptr) {
                TranformExtension::RotationDirect2D(fx->transform(), upTurnedBy(point->transform()),
                                                    TranformExtension::FacingDirection::DOWN);
                fx->transform().setLocalScale(engine::Vector3::one() *
                                              (effect->scale == 0 ? 1 : effect->scale));
                if (auto* ps = fx->getComponent<engine::ParticleSystem>()) ps->play();
                if (effect->isLocal)
                    if (auto* follow = fx->getComponent<engine::PositionConstraint>())
                        follow->setSource(0, {&sceneObject(), 1});
            }
        }
        onFireAttachMent.invoke(point);
        onFire.invoke(point, obj);
    }
}

// Lets a held-back bullet go, raising the hooks launch() raised for the first one. If the launch
// point is gone, onFireAttachMent is left out, but onFire still runs and hands its listeners a
// null point.
void ProjectileMultipeWeapon::release(PendingRelease& r) {
    engine::SceneObject* obj = r.object.get();
    if (!obj) return;
    // A bullet that went back to its pool meanwhile belongs to no one here any more.
    if (r.held.bullet && !r.held.get()) return;
    engine::SceneObject* point = r.point.get();
    if (point) onFireAttachMent.invoke(point);
    if (posStartAtAttachMent && point) obj->transform().setPosition(point->transform().position());
    unmark(*obj);
    obj->setActive(true);
    onFire.invoke(point, obj);
    if (Projectile* p = obj->getComponent<Projectile>()) p->onIndexBullet.invoke(r.index);
}

void ProjectileMultipeWeapon::update() {
    if (launches_.empty() && releases_.empty()) return;
    // These waits use engine time, while the reload in Weapon::lateUpdate() uses the weapon's
    // time(), so the two can run at different rates.
    const float dt = engine::Time::deltaTime();
    // A due entry leaves its list before it runs: running it may queue more, or clear the lists.
    auto runDue = [dt](auto& list, auto&& run) {
        // After an erase the next entry sits in slot i, so i advances only past entries that still
        // wait. The size is read again each round because run() may add to the list or clear it.
        for (std::size_t i = 0; i < list.size();) {
            list[i].wait -= dt;
            if (list[i].wait > 0) {
                ++i;
                continue;
            }
            auto due = list[i];
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            run(due);
        }
    };
    runDue(launches_,
           [this](PendingLaunch& due) { launch(due.group, due.point.get(), due.pointIndex, due.index); });
    runDue(releases_, [this](PendingRelease& due) { release(due); });
}

// Held-back bullets lose their name mark, are not switched on and leave holdBullet, so later
// damage or lifetime changes no longer reach them.
void ProjectileMultipeWeapon::stopWaiting() {
    launches_.clear();
    for (PendingRelease& r : releases_) {
        engine::SceneObject* obj = r.object.get();
        if (!obj) continue;
        unmark(*obj);
        Projectile* p = r.held.get();
        std::erase_if(holdBullet, [&](const HeldBullet& h) { return p && h.bullet.get() == p; });
    }
    releases_.clear();
}

void ProjectileMultipeWeapon::onDisable() {
    stopWaiting();
    Weapon::onDisable();
}

void ProjectileMultipeWeapon::lateUpdate() {
    Weapon::lateUpdate();
    for (std::size_t i = holdBullet.size(); i-- > 0;) {
        Projectile* p = holdBullet[i].get();
        if (!p || !p->sceneObject().activeSelf())
            holdBullet.erase(holdBullet.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace VexaEngine::Space
