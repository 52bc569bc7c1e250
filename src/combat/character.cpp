#include "combat/character.h"

#include "engine/reflect/reflect.h"

namespace VexaEngine::Space {

Character::~Character() = default;

namespace {
const bool registered = [] {
    engine::reflect::define<Character>("VexaEngine::Space::Character");
    return true;
}();
}  // namespace

}  // namespace VexaEngine::Space
