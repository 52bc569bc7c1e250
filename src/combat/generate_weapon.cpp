/*
 * Turns a few settings into a pool object, a container of launch points and matching reload
 * timings on a gun. The shared work is in build, which looks its two child objects up by name, so
 * a second run with the same index refills them instead of adding more. Generate then hands points
 * and pool to the ProjectileMultipeWeapon on this object and sets its timings, while
 * GenerateAttachMent stops once the objects exist.
 */
#include "combat/generate_weapon.h"

#include <string>

#include "combat/weapon_ammo.h"
#include "core/math_extends.h"
#include "engine/util/errors.h"

namespace VexaEngine::Space {

namespace {
engine::SceneObject& childNamed(engine::SceneObject& parent, const std::string& name) {
    // Looks at direct children only and takes the first exact match; a new object is made only
    // when there is none, which lets repeated runs reuse what they built.
    for (auto& c : parent.children())
        if (c->name() == name) return *c;
    return engine::SceneObject::create(name, parent.transform());
}
}  // namespace

std::vector<engine::Ref<engine::SceneObject>> GenerateWeapon::build(bool standOff,
                                                                    engine::SceneObject*& poolHolder) {
    // Checked before any object is created, and the casts of currentIndex to size_t in Generate
    // rely on it.
    if (currentIndex < 0)
        throw engine::ContentError(sceneObject().name(), "GenerateWeapon.currentIndex is " +
                                                             std::to_string(currentIndex) +
                                                             "; attachment groups are counted from 0");
    engine::SceneObject& self = sceneObject();
    const std::string suffix = std::to_string(currentIndex);

    // The pool: one template, a single-template pool; several, a multi-template one in their order.
    engine::SceneObject& holder = childNamed(self, self.name() + "_pool" + suffix);
    // Handed out before the points are made, so the caller has the holder even when no points
    // follow.
    poolHolder = &holder;
    if (poolObject.size() == 1) {
        auto* single = holder.getComponent<SimpleObjectPooler>();
        if (!single) single = &holder.addComponent<SimpleObjectPooler>();
        single->SceneObjectToPool = poolObject[0];
    } else if (poolObject.size() > 1) {
        auto* multi = holder.getComponent<MultipleObjectPooler>();
        if (!multi) multi = &holder.addComponent<MultipleObjectPooler>();
        // Emptied first, or each further run would list the same templates again.
        multi->Pool.clear();
        for (auto& t : poolObject) multi->Pool.push_back({t, 0, true, true, 1});
        // Removed at once, so that a later lookup of the holder's ObjectPooler does not meet the
        // single-template one.
        if (auto* single = holder.getComponent<SimpleObjectPooler>())
            engine::Object::destroyImmediate(single);
    }

    // Old points go before new ones are made. The loop ends only because destroyImmediate takes
    // the child out of the list right away; a deferred destroy would leave it spinning.
    engine::SceneObject& group = childNamed(self, "group" + suffix);
    while (!group.children().empty()) engine::Object::destroyImmediate(group.children().back().get());

    std::vector<engine::Ref<engine::SceneObject>> points;
    if (countAttachMent <= 0) return points;
    // One point has no spread to share out: it sits at the centre, facing straight on.
    const float spread = countAttachMent > 1 ? static_cast<float>(countAttachMent - 1) : 1;
    for (int i = 0; i < countAttachMent; ++i) {
        engine::SceneObject& p = engine::SceneObject::create("point" + std::to_string(i), group.transform());
        p.transform().setLocalRotation(engine::Quaternion::identity());
        p.transform().setLocalPosition({});
        if (type == TypeGeneration::Circle) {
            // Spreads total - 1 degrees evenly around zero: a total of 61 with 5 points gives -30,
            // -15, 0, 15 and 30.
            const float angle =
                countAttachMent > 1 ? (total - 1) / spread * static_cast<float>(i) - (total - 1) / 2 : 0;
            p.transform().setLocalEulerAngles({0, 0, angle});
            if (standOff) {
                // The extra half turn puts a point of angle 0 at {0, radiusStartPos}, and the
                // others swing round the centre with their angle.
                const engine::Vector2 at = VectorExtension::Rotate({0, -radiusStartPos}, angle + 180);
                p.transform().setLocalPosition({at.x, at.y, 0});
            }
        } else {
            // A total of 4 with 5 points gives x = -2, -1, 0, 1 and 2.
            const float x = countAttachMent > 1 ? total / spread * static_cast<float>(i) - total / 2 : 0;
            p.transform().setPosition({x, 0, 0});
        }
        points.emplace_back(&p);
    }
    return points;
}

void GenerateWeapon::Generate() {
    engine::SceneObject* holder = nullptr;
    std::vector<engine::Ref<engine::SceneObject>> points = build(false, holder);
    auto* weapon = getComponent<ProjectileMultipeWeapon>();
    if (!weapon) return;
    auto& groups = weapon->attachMentPosStartNew;
    if (static_cast<int>(groups.size()) < currentIndex + 1) {
        // Index 2 on an empty list grows it to three entries; the two before it stay default-made
        // until their own groups are generated.
        groups.resize(static_cast<std::size_t>(currentIndex) + 1);
        ObjectGroupAttachMent& g = groups[static_cast<std::size_t>(currentIndex)];
        g.attachMentPosStart = points;
        g.pooler = holder ? holder->getComponent<ObjectPooler>() : nullptr;
    }
    weapon->randomReloadFirst = true;
    weapon->startWithReloadFirst = true;
    weapon->timeReloadFirst = randomReloadTine.x;
    weapon->randomTo = randomReloadTine.y;
    if (!isSemiType) {
        weapon->isRamdomTimeReload = true;
        weapon->reloadRamdom = randomReloadTine;
        return;
    }
    // The short fixed reload spaces the volleys of a burst, and the random pause moves to the
    // ammunition's restore below.
    weapon->timeReload = 0.1f;
    weapon->IsRandom(false);
    auto* ammo = getComponent<WeaponAmmo>();
    if (!ammo) ammo = &sceneObject().addComponent<WeaponAmmo>();
    ammo->conditonRestore = ConditionRestoreAmmo::Zero;
    ammo->isRandomTimeRestore = true;
    ammo->randomTimeRestore = randomReloadTine;
    // Storage and refill are the same amount, one round per point per volley: 5 points and 3
    // volleys give 15.
    ammo->quantityRestoreEachTime = ammo->initStorage = countAttachMent * countEachSemi;
}

void GenerateWeapon::GenerateAttachMent() {
    engine::SceneObject* holder = nullptr;
    build(true, holder);
}

}  // namespace VexaEngine::Space
