// The class of an enemy, by which kills are counted and rewards scale.
#pragma once

namespace VexaEngine::Space {

enum class EnemyType { NONE = 0, SMALL = 1, MEDIUM = 2, MINIBOSS = 3, BOSS = 4 };

}  // namespace VexaEngine::Space
