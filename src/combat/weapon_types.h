// Content registration of the weapon types, their records and enumerations.
#pragma once

namespace VexaEngine::Space {

/// Registers every weapon type once; the weapon code calls it before its first use.
void registerWeaponTypes();

}  // namespace VexaEngine::Space
