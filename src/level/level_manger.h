// The level scene's manager. Only the match flags that the core toolkit and the sound components read, the
// match-start record, the start countdown and the end of the level's pool containers live here so far.
#pragma once
#include <functional>

#include "core/singleton.h"
#include "engine/runtime/routine.h"
#include "level/match_info.h"

namespace VexaEngine::Space {

class LevelManger : public Tools::Singleton<LevelManger> {
public:
    /// Set when the start delay has run out and the match begins.
    bool isPlaying = false;
    /// True while a match runs; false after a win or loss and while paused.
    bool isMatching = false;
    /// Seconds of the start countdown.
    float delayStartGame = 3;
    /// Seconds left of the start countdown; it runs only while above 0.
    float currentDelayStartGame = 0;
    /// The countdown runs once the level is set up. The planes' set-up comes with the level itself; until
    /// then there is nothing to wait for.
    bool isInitDone = true;
    /// The match clock may run.
    bool startTime = false;

    /// The match-start record, filled while the level is prepared; its `matchID` names the match in reports.
    StartGameInfo startMatchInfo;

    bool IsMatching() const { return isMatching; }
    /// Stores the flag and keeps the sound manager's condition state "Matching" in step with it.
    void IsMatching(bool value);

    /// Arms the start of the match; the scene loader calls it once the level's load has finished. The match
    /// begins when the countdown of `delayStartGame` runs out, and 2D physics (switched off by the level
    /// launch) steps again after the same delay.
    void StartGame();

    engine::Routine delayAction(float pDelay, std::function<void()> pAction);

protected:
    void update() override;
    /// Leaving the level drops the run's pool containers, except those kept across scene loads.
    void onDisable() override;
};

}  // namespace VexaEngine::Space
