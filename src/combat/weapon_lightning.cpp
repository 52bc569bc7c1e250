/*
 * Builds a pool of lightning links and strikes through them in two passes: WeaponUse first picks a
 * target for each link in the count, then places and fires the bolts. With a bolt in manual mode
 * the damage waits for the bolt's completion, which travels through LightningInfo::OnComplete and
 * the link's hook to onHandlerLightning; otherwise WeaponUse deals it at once. Both ways end in
 * linkDamage, which also charges the owner. Between strikes the links keep their targets, and
 * lateUpdate reads them to move the bolt ends or switch them off.
 */
#include "combat/weapon_lightning.h"

#include <algorithm>

#include "combat/health.h"
#include "combat/weapon_find_target.h"
#include "engine/render/camera.h"
#include "engine/serial/codec.h"

namespace VexaEngine::Space {

using engine::SceneObject;

namespace {
/// Reach of each further link, from the first target.
constexpr float ChainRange = 5;
/// Seconds of a manual strike.
constexpr float StrikeTime = 0.2f;

// Copies the world position, leaving rotation and scale alone; a missing object on either side
// leaves everything where it was.
void placeAt(SceneObject* o, const SceneObject* at) {
    if (o && at) o->transform().setPosition(at->transform().position());
}
}  // namespace

void LightningInfo::init() {
    // The callback holds a bare pointer to this link, so it must be cleared before the link dies;
    // the weapon's destructor does that.
    if (engine::LightningBolt* bolt = lightning.get()) bolt->onComplete = [this] { OnComplete(); };
}

// anchorLightning is left empty, which initLightning reads as no links built yet, so the copy
// never shares bolts or hooks with its source.
WeaponLightning::WeaponLightning(const WeaponLightning& o)
    : Weapon(o),
      tracker(o.tracker),
      lightning(o.lightning),
      dameTaken(o.dameTaken),
      countTarget(o.countTarget) {}

WeaponLightning::~WeaponLightning() {
    for (auto& link : anchorLightning)
        if (engine::LightningBolt* bolt = link->lightning.get()) bolt->onComplete = nullptr;
}

void WeaponLightning::awake() {
    initLightning();
}

// Lowering the count destroys nothing: the surplus links stay in the pool without a target and are
// reused when the count grows again.
void WeaponLightning::CountTarget(int value) {
    if (value == countTarget) return;
    countTarget = value;
    initLightning();
}

void WeaponLightning::initLightning() {
    SceneObject* trackerTemplate = tracker ? &tracker->sceneObject() : nullptr;
    SceneObject* boltTemplate = lightning ? &lightning->sceneObject() : nullptr;
    // The templates are active while they are copied and inactive once the links are built,
    // whatever state they were in before.
    if (trackerTemplate) trackerTemplate->setActive(true);
    if (boltTemplate) boltTemplate->setActive(true);
    // Covers both the links to build and the surplus to clear. With a count of 3 and one link,
    // indexes 1 and 2 are built; with a count of 1 and three links, nothing is built and links 1
    // and 2 lose their targets.
    const int total = std::max(countTarget, static_cast<int>(anchorLightning.size()));
    for (int i = 0; i < total; ++i) {
        if (i >= static_cast<int>(anchorLightning.size())) {
            auto& anchor = SceneObject::create("Lightning", transform());
            anchor.transform().setLocalPosition({});
            anchor.transform().setLocalScale(engine::Vector3::one());
            auto link = std::make_unique<LightningInfo>();
            link->anchor = &anchor;
            if (trackerTemplate)
                link->tracker = engine::instantiate(*trackerTemplate, &anchor.transform(), false)
                                    .getComponent<engine::LightningBoltTracker>();
            if (boltTemplate) {
                SceneObject& copy = engine::instantiate(*boltTemplate, &anchor.transform(), false);
                copy.transform().setLocalScale(engine::Vector3::one());
                link->lightning = copy.getComponent<engine::LightningBolt>();
            }
            auto& start = SceneObject::create("Start", anchor.transform());
            start.transform().setLocalPosition({});
            auto& end = SceneObject::create("End", anchor.transform());
            end.transform().setLocalScale(engine::Vector3::one());
            link->start = &start;
            link->end = &end;
            engine::LightningBolt* bolt = link->lightning.get();
            if (engine::LightningBoltTracker* t = link->tracker.get()) t->track(bolt, &start, &end);
            // The listener holds a reference rather than a bare this, so a completion that arrives
            // after the weapon is gone finds null and does nothing.
            engine::Ref<WeaponLightning> self(this);
            link->onComplete.addListener([self](LightningInfo* info) {
                if (WeaponLightning* w = self.get()) w->onHandlerLightning(info);
            });
            if (bolt) {
                bolt->startObject = &start;
                bolt->endObject = &end;
                bolt->camera = engine::Camera::main();
                bolt->trigger();
                bolt->preload(2 * countTarget);
            }
            anchorLightning.push_back(std::move(link));
        }
        if (i >= countTarget) anchorLightning[static_cast<std::size_t>(i)]->target = nullptr;
    }
    if (trackerTemplate) trackerTemplate->setActive(false);
    if (boltTemplate) boltTemplate->setActive(false);
}

void WeaponLightning::WeaponUse() {
    Weapon::WeaponUse();
    SceneObject* first = TargetDirection();
    if (!first || !first->activeSelf()) return;
    if (countTarget < 1) return;  // a chain of no links strikes nothing
    // countTarget is a public field and can grow without its setter, so the pool is topped up here
    // before it is indexed up to the count.
    if (anchorLightning.size() < static_cast<std::size_t>(countTarget)) initLightning();

    LightningInfo& head = *anchorLightning.front();
    head.target = first;
    head.startTarget = &sceneObject();
    // Starts with the first target, so the radar finding that ship again cannot make the chain
    // strike it twice.
    std::vector<SceneObject*> chained{first};
    // Every search is centred on the first target, not on the previous link, so the whole chain
    // stays within ChainRange of that one position.
    const engine::Vector2 from = first->transform().position().xy();
    WeaponFindTarget* radar = Radar.get();
    // Once one link finds no target, the later ones are cleared without another search, which
    // keeps the filled links in one unbroken run from the front.
    bool ended = false;
    for (int i = 1; i < countTarget; ++i) {
        LightningInfo& link = *anchorLightning[static_cast<std::size_t>(i)];
        SceneObject* next = nullptr;
        // Without a radar there is nothing to chain to: the strike is the first link alone.
        if (!ended && radar) {
            auto found = radar->findTargetFromPos(from, ChainRange, true);
            std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
                return WeaponFindTarget::sortDistance(a, b) < 0;
            });
            // Walks the sorted list from its back and takes the first object not yet in the chain;
            // entries whose object is gone are passed over.
            for (auto it = found.rbegin(); it != found.rend() && !next; ++it) {
                SceneObject* o = it->_obect.get();
                if (o && std::find(chained.begin(), chained.end(), o) == chained.end()) next = o;
            }
        }
        if (!next) {
            ended = true;
            link.target = nullptr;
            continue;
        }
        chained.push_back(next);
        link.target = next;
        link.startTarget = anchorLightning[static_cast<std::size_t>(i - 1)]->target;
    }

    for (int i = 0; i < countTarget; ++i) {
        LightningInfo& link = *anchorLightning[static_cast<std::size_t>(i)];
        SceneObject* target = link.target.get();
        // Targets fill the links from the front, so the first empty one ends the strike.
        if (!target) break;
        placeAt(link.start.get(), link.startTarget.get());
        placeAt(link.end.get(), target);
        if (SceneObject* end = link.end.get()) end->setActive(true);
        engine::LightningBolt* bolt = link.lightning.get();
        if (bolt) {
            bolt->startObject = link.start;
            bolt->endObject = link.end;
        }
        if (bolt && bolt->manualMode) {
            // The completion is wired before the trigger, so a strike cannot finish unheard.
            link.init();
            bolt->trigger(StrikeTime);
            continue;
        }
        // Damage is dealt right below, so a callback left from an earlier manual strike must not
        // deal it a second time.
        if (bolt) bolt->onComplete = nullptr;
        // Whether the owner pays is settled before the hit lands, so a target killed by this very
        // hit still costs health.
        if (Health* health = target->getComponent<Health>())
            linkDamage(*target, *health, health->currentHealth > 0 && target->activeSelf());
    }
}

void WeaponLightning::onHandlerLightning(LightningInfo* pInfo) {
    SceneObject* target = pInfo ? pInfo->target.get() : nullptr;
    // The target may have died or been switched off while the bolt was running; then neither
    // damage nor cost follows.
    if (!target || !target->activeSelf()) return;
    Health* health = target->getComponent<Health>();
    if (!health || health->currentHealth <= 0) return;
    linkDamage(*target, *health, true);
}

void WeaponLightning::linkDamage(SceneObject&, Health& health, bool pay) {
    // The base and the sum of the extras are cut to whole numbers separately. A base of 37.5 and
    // extras of 10.7 deal 37 + 10 = 47, not 48.
    const float b = factorDamage * static_cast<float>(FixDamage());
    float s = 0;
    for (const DamageExtra& e : extraDamage)
        s += extraAmount(e, b, health.currentHealth, health.MaxiumHealth);
    Character* owner = Owner();
    SceneObject* instigator = owner ? &owner->sceneObject() : nullptr;
    health.Damage(static_cast<int>(b) + static_cast<int>(s), instigator, 0, 0, true);
    if (!pay || !owner) return;
    Health* own = owner->_health.get();
    if (!own) return;
    // The weapon is paid for in health, but it never kills its own ship: the last point stays.
    const int cost = std::min(dameTaken, own->currentHealth - 1);
    if (cost > 0) own->Damage(cost, instigator, 0, 0, true);
}

void WeaponLightning::lateUpdate() {
    Weapon::lateUpdate();
    engine::Transform& t = transform();
    // Undoes mirroring inherited from a parent: under a parent scaled -1 in x, a local x of 1
    // becomes -1 and the world scale turns positive again.
    if (t.lossyScale().x < 0) {
        engine::Vector3 s = t.localScale();
        s.x = -s.x;
        t.setLocalScale(s);
    }
    // A negative count would turn into a huge unsigned number and make every link pass the index
    // test, so it is raised to 0 first.
    const std::size_t count = static_cast<std::size_t>(std::max(countTarget, 0));
    for (std::size_t i = 0; i < anchorLightning.size(); ++i) {
        LightningInfo& link = *anchorLightning[i];
        SceneObject* target = link.target.get();
        SceneObject* from = link.startTarget.get();
        // A bolt whose ship has gone (or a link the chain no longer reaches) is not left hanging in the air.
        const bool live =
            i < count && target && target->activeInHierarchy() && from && from->activeInHierarchy();
        // The active state is written only when it changes, and a link that is not live keeps its
        // last positions.
        if (SceneObject* end = link.end.get(); end && end->activeSelf() != live) end->setActive(live);
        if (!live) continue;
        placeAt(link.start.get(), from);
        placeAt(link.end.get(), target);
    }
}

void registerLightningTypes() {
    static const bool done = [] {
        using engine::serial::define;
        // The link pool is not among the fields; it is runtime state that awake rebuilds from the
        // two templates and the count.
        define<WeaponLightning>("VexaEngine::Space::WeaponLightning")
            .base<Weapon>()
            .field("tracker", &WeaponLightning::tracker)
            .field("lightning", &WeaponLightning::lightning)
            .field("dameTaken", &WeaponLightning::dameTaken)
            .field("countTarget", &WeaponLightning::countTarget)
            .method("initLightning", &WeaponLightning::initLightning);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
