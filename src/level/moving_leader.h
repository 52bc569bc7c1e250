// The invisible leader a formation of enemies follows; wave groups instantiate the game manager's template.
#pragma once
#include "engine/object/scene_object.h"

class MovingLeader : public engine::Component {};
