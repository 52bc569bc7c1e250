// A dropped pick-up's placement and its pull toward the player.
#pragma once
#include "engine/object/scene_object.h"

namespace VexaEngine::Space {

class CoinEffControl : public engine::Component {
public:
    /// While false the pick-up is not drawn to the player.
    bool isEnable = true;

    /// Places the pick-up at `pos` plus half a random offset in the unit sphere, with a random size (a roll
    /// of 0..100: below 40 small, up to 80 normal, else big), and activates it.
    void SetInfo(engine::Vector3 pos);
};

}  // namespace VexaEngine::Space
