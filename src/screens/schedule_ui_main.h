// What the main menu opens after a level, kept by the game manager between the scenes.
#pragma once

namespace VexaEngine::Space {

enum class ScheduleUIMain { NONE = 0, REPLAY = 1, UPGRADE = 2 };

}  // namespace VexaEngine::Space
