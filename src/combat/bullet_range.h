// The bullet range: a field where the pattern guns fire at moving targets, for looking at the patterns
// (a fan that keeps a level front, a spiral stream) and at the targets' hit flashes.
#pragma once
#include "engine/object/scene.h"
#include "engine/object/scene_object.h"

namespace VexaEngine::Space {

class Weapon;

/// Builds the range into the active scene.
void buildBulletRange(engine::Scene& scene);

/// Fires its weapon every `interval` seconds of engine time.
class RangeTrigger : public engine::Component {
public:
    float interval = 1;
    engine::Ref<Weapon> weapon;

protected:
    void update() override;

private:
    float untilShot_ = 0;
};

/// Moves its object sideways at `speed` and turns back at `reach` from where it started.
class RangeSweep : public engine::Component {
public:
    float speed = 1;
    float reach = 1;

protected:
    void start() override { origin_ = transform().position().x; }
    void update() override;

private:
    float origin_ = 0;
};

}  // namespace VexaEngine::Space
