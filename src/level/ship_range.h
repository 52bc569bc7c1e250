// The ship range "ShipRange": the player's plane with its two support planes in a level of standing targets,
// a weapon-switching zone "Zone2", the HUD's booster bar, status box and on-screen control. The range for
// trying the ships and their weapons; later weapons add their carriers here.
#pragma once
#include <vector>

#include "engine/object/scene.h"

namespace VexaEngine::Space {

class Character;
class LevelManger;

/// The name `kestrova --scene` takes for the range.
inline constexpr const char* ShipRangeScene = "ShipRange";

/// Builds the range into `scene` (the active scene).
void buildShipRange(engine::Scene& scene);

/// Wires planes placed in the scene as the level's set-up does with those it builds: `mains` become the
/// level's planes (the first the main plane, the others its hidden companions, sitting on it with shooting
/// and contact off), `supports` (at most two) keep the main plane's "slot1" and "slot2" and are attached to
/// it, the second with its first weapon mirrored; then the set-up is done and the HUD chooses the control.
void wirePlacedPlanes(LevelManger& level, const std::vector<Character*>& mains,
                      const std::vector<Character*>& supports);

}  // namespace VexaEngine::Space
