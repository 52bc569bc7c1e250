// A bullet's face. Only its owner lives here so far.
#pragma once
#include "combat/character.h"

namespace VexaEngine::Space {

class Projectile : public TimeControlBehavior {
public:
    engine::Ref<Character> owner;
};

}  // namespace VexaEngine::Space
