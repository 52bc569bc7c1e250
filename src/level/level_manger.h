// The level scene's manager. Only the match flags that the core toolkit and the sound components read, the
// match-start record, the start of the match and the end of the level's pool containers live here so far.
#pragma once
#include "core/singleton.h"
#include "level/match_info.h"

namespace VexaEngine::Space {

class LevelManger : public Tools::Singleton<LevelManger> {
public:
    /// Set when the start delay has run out and the match begins.
    bool isPlaying = false;
    /// True while a match runs; false after a win or loss and while paused.
    bool isMatching = false;

    /// The match-start record, filled while the level is prepared; its `matchID` names the match in reports.
    StartGameInfo startMatchInfo;

    bool IsMatching() const { return isMatching; }
    /// Stores the flag and keeps the sound manager's condition state "Matching" in step with it.
    void IsMatching(bool value);

    /// Arms the start of the match; the scene loader calls it once the level's load has finished. The start
    /// delay and the planes' fly-in come with the level itself; until then the match begins at once.
    void StartGame() {
        isPlaying = true;
        IsMatching(true);
    }

protected:
    /// Leaving the level drops the run's pool containers, except those kept across scene loads.
    void onDisable() override;
};

}  // namespace VexaEngine::Space
