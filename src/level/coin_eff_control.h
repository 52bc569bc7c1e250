// A spilled pick-up's motion: a random push and size when it appears, frozen in place outside the match, and
// drawn into the main plane once it comes within the plane's magnet radius.
#pragma once
#include "engine/object/scene_object.h"
#include "engine/physics/rigidbody.h"

namespace VexaEngine::Space {

class CoinEffControl : public engine::Component {
public:
    CoinEffControl() = default;
    CoinEffControl(const CoinEffControl& o)
        : engine::Component(o),
          distancePlane(o.distancePlane),
          addForceOnEnable(o.addForceOnEnable),
          bigSize(o.bigSize),
          normalSize(o.normalSize),
          smallSize(o.smallSize) {}

    /// Magnet radius before the plane's "Collect" factor.
    float distancePlane = 0.5f;
    bool addForceOnEnable = true;
    engine::Vector3 bigSize{0.7f, 0.7f, 1}, normalSize{0.5f, 0.5f, 1}, smallSize{0.35f, 0.35f, 1};
    /// While false the pick-up neither freezes nor flies to the plane.
    bool isEnable = true;
    /// Flying to the plane.
    bool isTarget = false;
    float cacheGravity = 0;
    /// The velocity it had when the world froze.
    engine::Vector2 cacheVelocity;
    engine::Ref<engine::Rigidbody2D> rb;

    /// Places the pick-up at `newPos` plus half a random offset in the unit sphere, with a random size (a
    /// roll of 0..100: below 40 small, up to 80 normal, else big), and activates it.
    void SetInfo(engine::Vector3 newPos);
    /// The size a roll of 0..100 gives.
    engine::Vector3 sizeForRoll(int roll) const {
        return roll < 40 ? smallSize : roll <= 80 ? normalSize : bigSize;
    }

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
};

}  // namespace VexaEngine::Space
