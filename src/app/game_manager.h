// The whole-run game manager. Only the in-level flag that the sound manager reads lives here so far; the
// record lifecycle, level launch and the rest join it with the application shell.
#pragma once
#include "core/singleton.h"

class GameManager : public VexaEngine::Tools::PersistentSingleton<GameManager> {
public:
    /// A level has been launched and its result not yet left.
    bool inGame = false;
};
