// The beam corner of the ship range: a laser ship and a lightning ship before formations of standing
// drones, and an enemy whose focusing laser hunts the main plane.
#pragma once

namespace VexaEngine::Space {

class Character;

/// Adds the beam ships, their drones and the laser enemy to the range being built; `main` is the plane the
/// enemy hunts. Without the weapon templates in the content the corner stays empty.
void addBeamRange(Character& main);

}  // namespace VexaEngine::Space
