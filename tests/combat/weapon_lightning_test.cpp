/*
 * Checks the lightning weapon, which strikes a first target and then chains from ship to ship, one
 * link for each target. A fixture builds the owner, the weapon with its templates and, if wanted,
 * a radar; tests add enemies, step a frame, set the first target and call the weapon directly.
 * Each strike has two sides, the damage dealt to the targets and the price the owner's health is
 * asked to pay, and most checks compare both. Bolts either deal their damage at once or, in manual
 * mode, when they complete some frames later.
 */
#include "combat/weapon_lightning.h"

#include <gtest/gtest.h>

#include "combat/weapon_support.h"

using namespace VexaEngine::Space;
using combat_test::Frame;
using engine::SceneObject;
using engine::Vector3;
using weapon_test::EnemyLayer;

namespace {

/// A health that notes every hit it is asked to take.
class NotingHealth : public Health {
public:
    std::vector<int> asked;
    void Damage(int damage, SceneObject* instigator, float flicker, float invincibility,
                bool reduce) override {
        // Noted before the base class handles the hit, so the list shows what was asked for and
        // not what was lost.
        asked.push_back(damage);
        Health::Damage(damage, instigator, flicker, invincibility, reduce);
    }
};

// The field is the first member, so the world exists before the constructor body creates objects
// in it and is destroyed after the other members. The raw pointers own nothing.
struct Chain {
    weapon_test::WeaponField field;
    Character* owner = nullptr;
    NotingHealth* ownerHealth = nullptr;
    WeaponFindTarget* radar = nullptr;
    WeaponLightning* weapon = nullptr;

    /// A weapon with bolt and tracker templates, its radar and its owner; `manual` bolts strike when told.
    explicit Chain(int count, bool manual = false, int ownerHp = 1000, bool withRadar = true) {
        auto& ship = SceneObject::create("Owner");
        ship.transform().setPosition({0, -4, 0});
        ownerHealth = &ship.addComponent<NotingHealth>();
        ownerHealth->MaxiumHealth = ownerHealth->InitialHealth = ownerHp;
        ownerHealth->InvulnerableIfOutSide = false;
        owner = &ship.addComponent<Character>();

        auto& boltTemplate = SceneObject::create("BoltTemplate");
        auto& bolt = boltTemplate.addComponent<engine::LightningBolt>();
        bolt.manualMode = manual;
        auto& trackerTemplate = SceneObject::create("TrackerTemplate");
        auto& tracker = trackerTemplate.addComponent<engine::LightningBoltTracker>();

        auto& o = SceneObject::create("Lightning", ship.transform());
        o.setActive(false);  // set up before it is created, as a template is
        weapon = &o.addComponent<WeaponLightning>();
        weapon->lightning = &bolt;
        weapon->tracker = &tracker;
        weapon->countTarget = count;
        // The owner's price and the damage to a target differ on purpose: a 10 in a check is
        // always the owner's side and a 7 the target's.
        weapon->dameTaken = 10;
        weapon->fixDamage = 7;
        weapon->Owner(owner);
        if (withRadar) {
            radar = &o.addComponent<WeaponFindTarget>();
            radar->TargetLayer = engine::LayerMask::of(EnemyLayer);
            weapon->Radar = radar;
        }
        // Activation comes last, once the templates, count, owner and radar are all in place.
        o.setActive(true);
    }

    // Adds a ship with 100 health that the chain can find: it sits on the layer in the radar's
    // mask and in the level's character list.
    Health& enemy(const char* name, Vector3 at) {
        Health& h = combat_test::ship(name, 100, at);
        h.InvulnerableIfOutSide = false;
        h.sceneObject().setLayer(EnemyLayer);
        field.level->_charList.emplace_back(h.getComponent<Character>());
        return h;
    }
    // Gives the ship a link is aimed at, or null for a cleared link. The index is not checked, so
    // the link must already have been built.
    SceneObject* target(std::size_t link) const { return weapon->anchorLightning[link]->target.get(); }
};

int lost(const Health& h) {
    return h.MaxiumHealth - h.currentHealth;
}

}  // namespace

// From A the others lie 2 (B), 4 (C) and 6 (D) units away. C is the farthest within reach and
// takes link 1, B is left for link 2, and D stays out even though it is only 2 from C, because
// reach is measured from the first target.
TEST(WeaponLightning, ChainsToTheFarthestUnchainedPartWithinReachOfTheFirstTarget) {
    Chain c(3);
    Health& a = c.enemy("A", {0, -3, 0});
    Health& b = c.enemy("B", {0, -1, 0});
    Health& cc = c.enemy("C", {0, 1, 0});
    Health& d = c.enemy("D", {0, 3, 0});
    c.field.world.step(Frame);
    ASSERT_EQ(c.weapon->anchorLightning.size(), 3u);
    c.weapon->TargetDirection(&a.sceneObject());
    c.weapon->WeaponUse();

    EXPECT_EQ(c.target(0), &a.sceneObject());
    EXPECT_EQ(c.target(1), &cc.sceneObject());
    EXPECT_EQ(c.target(2), &b.sceneObject());
    // Each link starts at the ship the link before it struck.
    EXPECT_EQ(c.weapon->anchorLightning[1]->startTarget.get(), &a.sceneObject());
    EXPECT_EQ(c.weapon->anchorLightning[2]->startTarget.get(), &cc.sceneObject());
    for (Health* h : {&a, &b, &cc}) EXPECT_EQ(lost(*h), 7);
    EXPECT_EQ(lost(d), 0);
    // One payment of 10 for each of the three ships struck.
    EXPECT_EQ(c.ownerHealth->asked, (std::vector<int>{10, 10, 10}));

    // Between strikes the bolts stay on the moving ships.
    a.transform().setPosition({1, -3, 0});
    cc.transform().setPosition({-1, 1, 0});
    c.field.world.step(Frame);
    LightningInfo& link = *c.weapon->anchorLightning[1];
    EXPECT_EQ(link.start->transform().position(), (Vector3{1, -3, 0}));
    EXPECT_EQ(link.end->transform().position(), (Vector3{-1, 1, 0}));
    // The bolt is tied to the link's own end objects, not to the ships, so the weapon has to move
    // these each frame.
    EXPECT_EQ(link.lightning->startObject.get(), link.start.get());
    EXPECT_EQ(link.lightning->endObject.get(), link.end.get());
    EXPECT_TRUE(link.lightning->visible());

    b.sceneObject().setActive(false);  // the last link's ship is gone: its bolt goes, the others stay
    c.field.world.step(Frame);
    EXPECT_FALSE(c.weapon->anchorLightning[2]->lightning->visible());
    EXPECT_TRUE(link.lightning->visible());
    // Lowering the count takes link 1 away although both of its ships are still there.
    c.weapon->CountTarget(1);
    c.field.world.step(Frame);
    EXPECT_FALSE(link.lightning->visible());
    EXPECT_TRUE(c.weapon->anchorLightning[0]->lightning->visible());
}

TEST(WeaponLightning, TheOwnerPaysPerLivingTargetAndKeepsItsLastPoint) {
    // `asked` lists the payments requested from the owner, and `ownerLeft` is its health after the
    // strike.
    struct Case {
        const char* what;
        int ownerHp;
        bool ownerHasHealth;
        bool targetDead;
        std::vector<int> asked;
        int ownerLeft;
    };
    // The price of 10 is capped at the owner's health minus one. With 10 health 9 is asked and 1
    // is left; with 1 health the capped price is zero and no hit is requested at all.
    const Case cases[] = {
        {"a cost that would kill", 10, true, false, {9}, 1},
        {"at its last point", 1, true, false, {}, 1},
        {"a dead target", 100, true, true, {}, 100},
        {"an owner without a health", 0, false, false, {}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The last case has no owner health to set, so the ship gets 1 here and loses its link to
        // the health below.
        Chain c(1, false, std::max(k.ownerHp, 1));
        Health& a = c.enemy("A", {0, -3, 0});
        c.field.world.step(Frame);
        if (!k.ownerHasHealth) c.owner->_health = nullptr;
        // Set directly rather than through a hit, so the ship is dead but still active and can
        // still be handed to the weapon.
        if (k.targetDead) a.currentHealth = 0;
        c.weapon->TargetDirection(&a.sceneObject());
        c.weapon->WeaponUse();
        // A dead target is left out because its zeroed health would read as 100 lost.
        if (!k.targetDead) {
            EXPECT_EQ(lost(a), 7);
        }
        if (k.ownerHasHealth) {
            EXPECT_EQ(c.ownerHealth->asked, k.asked);
            EXPECT_EQ(c.ownerHealth->currentHealth, k.ownerLeft);
        }
    }
}

TEST(WeaponLightning, ChangingTheCountBuildsLinksAtOnceAndClearsThoseBeyondIt) {
    Chain c(2);
    Health& a = c.enemy("A", {0, -3, 0});
    c.enemy("B", {0, -1, 0});
    c.enemy("C", {0, 1, 0});
    // At y = 2 this ship is 5 from A, near enough for the chain, so four links find four ships.
    c.enemy("D", {0, 2, 0});
    c.field.world.step(Frame);
    ASSERT_EQ(c.weapon->anchorLightning.size(), 2u);
    c.weapon->CountTarget(4);
    ASSERT_EQ(c.weapon->anchorLightning.size(), 4u);
    for (auto& link : c.weapon->anchorLightning) {
        EXPECT_TRUE(link->anchor && link->start && link->end && link->lightning && link->tracker);
        EXPECT_EQ(link->anchor->transform().parent(), &c.weapon->transform());
    }
    c.weapon->TargetDirection(&a.sceneObject());
    c.weapon->WeaponUse();
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NE(c.target(i), nullptr) << i;
    // The targets are cleared inside the call; no frame passes before the checks.
    c.weapon->CountTarget(1);
    EXPECT_EQ(c.target(0), &a.sceneObject());
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(c.target(i), nullptr) << i;
    EXPECT_EQ(c.weapon->anchorLightning.size(), 4u) << "links are kept";

    c.weapon->CountTarget(0);  // strikes nothing
    c.weapon->WeaponUse();
    // These 7 are from the strike with four links; the one with a count of zero added nothing.
    EXPECT_EQ(lost(a), 7);
}

TEST(WeaponLightning, WithoutARadarTheChainEndsAtTheFirstLink) {
    Chain c(3, false, 1000, false);
    Health& a = c.enemy("A", {0, -3, 0});
    Health& b = c.enemy("B", {0, -1, 0});
    c.field.world.step(Frame);
    // The first target is given by hand, so link 0 works without a radar. Later links depend on
    // the radar to find a ship, and B goes unharmed although it is close.
    c.weapon->TargetDirection(&a.sceneObject());
    c.weapon->WeaponUse();
    EXPECT_EQ(lost(a), 7);
    EXPECT_EQ(lost(b), 0);
    EXPECT_EQ(c.target(1), nullptr);
    EXPECT_EQ(c.target(2), nullptr);
    EXPECT_EQ(c.ownerHealth->asked, (std::vector<int>{10}));
}

TEST(WeaponLightning, AManualBoltDealsItsDamageWhenItCompletesAndOnlyToALivingTarget) {
    Chain c(2, true);
    Health& a = c.enemy("A", {0, -3, 0});
    Health& b = c.enemy("B", {0, -1, 0});
    c.field.world.step(Frame);
    c.weapon->TargetDirection(&a.sceneObject());
    c.weapon->WeaponUse();
    EXPECT_EQ(lost(a), 0);
    EXPECT_EQ(lost(b), 0);
    EXPECT_TRUE(c.weapon->anchorLightning[0]->lightning->striking());
    // Fifteen frames are enough for both bolts to complete.
    c.field.world.step(Frame, 15);
    EXPECT_EQ(lost(a), 7);
    EXPECT_EQ(lost(b), 7);
    EXPECT_EQ(c.ownerHealth->asked, (std::vector<int>{10, 10}));

    c.weapon->WeaponUse();
    b.sceneObject().setActive(false);  // gone before its bolt lands
    c.field.world.step(Frame, 15);
    EXPECT_EQ(lost(a), 14);
    EXPECT_EQ(lost(b), 7);
    // Only one more payment, for A. B was still present when the strike began, so the price is
    // taken when a bolt lands on a living target and not when the weapon is used.
    EXPECT_EQ(c.ownerHealth->asked, (std::vector<int>{10, 10, 10}));

    // A weapon taken off its ship mid-strike leaves bolts that land on nothing.
    c.weapon->WeaponUse();
    // Taken before the weapon is destroyed, since the link that leads to the bolt is reached
    // through the weapon.
    engine::Ref<engine::LightningBolt> bolt = c.weapon->anchorLightning[0]->lightning;
    engine::Object::destroy(c.weapon);
    c.field.world.step(Frame, 15);
    ASSERT_TRUE(bolt);
    EXPECT_EQ(lost(a), 14);
}

TEST(WeaponLightning, OnAMirroredPlaneTheWeaponFlipsItselfBack) {
    Chain c(1);
    c.owner->transform().setLocalScale({-1, 1, 1});
    c.field.world.step(Frame);
    EXPECT_FLOAT_EQ(c.weapon->transform().localScale().x, -1);
    // The owner's -1 times the weapon's own -1 gives 1 in the world.
    EXPECT_FLOAT_EQ(c.weapon->transform().lossyScale().x, 1);
    // A second frame shows that the weapon does not flip again once it is upright.
    c.field.world.step(Frame);
    EXPECT_FLOAT_EQ(c.weapon->transform().lossyScale().x, 1);
}
