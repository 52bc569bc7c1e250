// Chain lightning: a weapon that strikes its target with a bolt and chains further bolts from target to
// target, each link drawn by its own bolt and kept on the two ships it joins while they move. Every target
// struck costs the owner some health, never its last point.
#pragma once
#include <memory>
#include <vector>

#include "combat/weapon.h"
#include "engine/render/lightning_bolt.h"

namespace VexaEngine::Space {

class LightningInfo;

class EventHookLightningInfo : public engine::EventHook<LightningInfo*> {};

/// One link of the chain: its bolt between `start` and `end`, and the two objects it joins.
class LightningInfo {
public:
    engine::Ref<engine::SceneObject> start;
    engine::Ref<engine::SceneObject> end;
    engine::Ref<engine::LightningBolt> lightning;
    /// The object this link strikes; none: the link strikes nothing.
    engine::Ref<engine::SceneObject> target;
    /// Parent of the link's objects.
    engine::Ref<engine::SceneObject> anchor;
    /// Where the link starts: the weapon for the first link, the previous target after.
    engine::Ref<engine::SceneObject> startTarget;
    engine::Ref<engine::LightningBoltTracker> tracker;
    EventHookLightningInfo onComplete;

    /// The bolt's completion calls `OnComplete`.
    void init();
    void OnComplete() { onComplete.invoke(this); }
};

class WeaponLightning : public Weapon {
public:
    /// Templates copied into each new link.
    engine::Ref<engine::LightningBoltTracker> tracker;
    engine::Ref<engine::LightningBolt> lightning;
    /// Health the owner loses per target struck.
    int dameTaken = 0;
    /// Links in the chain, the first included.
    int countTarget = 1;
    /// The links, index 0 first; their objects belong to the weapon.
    std::vector<std::unique_ptr<LightningInfo>> anchorLightning;

    WeaponLightning() = default;
    /// A copy takes the authored settings and builds its own links.
    WeaponLightning(const WeaponLightning& other);
    /// Bolts that outlive the weapon no longer call back into its links.
    ~WeaponLightning() override;

    int CountTarget() const { return countTarget; }
    void CountTarget(int value);
    /// At least `countTarget` links; the targets of links past the count cleared.
    void initLightning();
    void WeaponUse() override;
    /// The damage of one link once its bolt completes, when its target still lives.
    void onHandlerLightning(LightningInfo* pInfo);

protected:
    void awake() override;
    void lateUpdate() override;

private:
    /// The link's damage to its target and the owner's cost, when `pay`.
    void linkDamage(engine::SceneObject& target, Health& health, bool pay);
};

void registerLightningTypes();

}  // namespace VexaEngine::Space
