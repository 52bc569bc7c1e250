#include "level/coin_eff_control.h"

#include "engine/util/random.h"

namespace VexaEngine::Space {

namespace {
engine::Vector3 insideUnitSphere() {
    for (;;) {
        engine::Vector3 p{engine::Random::range(-1.0f, 1.0f), engine::Random::range(-1.0f, 1.0f),
                          engine::Random::range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1) return p;
    }
}
}  // namespace

void CoinEffControl::SetInfo(engine::Vector3 pos) {
    const engine::Vector3 offset = insideUnitSphere() * 0.5f;
    transform().setPosition(pos + offset);
    const int roll = engine::Random::range(0, 100);
    const float size = roll < 40 ? 0.8f : roll <= 80 ? 1.0f : 1.25f;
    transform().setLocalScale({size, size, 1});
    sceneObject().setActive(true);
}

}  // namespace VexaEngine::Space
