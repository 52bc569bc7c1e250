// The level scene's manager. Only the match flags that the core toolkit and the sound components read, the
// match-start record, the start countdown, the end of the level's pool containers, and what the ships read
// (the play camera, the enabled characters, the planes, the match history, the ignore-collision records)
// live here so far.
#pragma once
#include <functional>
#include <vector>

#include "core/singleton.h"
#include "engine/render/camera.h"
#include "engine/runtime/routine.h"
#include "level/match_info.h"

namespace VexaEngine::Space {

class Character;

/// The layers an object must not be damaged by.
struct ConnectLayerTrigger {
    int layer = 0;
    engine::Ref<engine::SceneObject> ignoreObject;
};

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

    /// The level's play camera; its play field decides inside and outside.
    engine::Ref<engine::Camera> mainPlayCamera;
    /// The enabled characters of the running level.
    std::vector<engine::Ref<Character>> _charList;
    /// One life record per life of the main plane, the last being the current one.
    HistoryMatchInfo historyMatch;
    /// The level's main planes, the selected one first, then the hidden companions.
    std::vector<engine::Ref<Character>> players;
    int currentPlayerIndex = 0;
    std::vector<ConnectLayerTrigger> ignoreRecords;
    /// Spawned enemies not yet killed.
    std::vector<engine::Ref<engine::SceneObject>> bornEnemy;

    const std::vector<engine::Ref<Character>>& Players() const { return players; }
    /// Entry `currentPlayerIndex` of the planes, or null past their end.
    Character* CurrentPlayer() const;
    /// Adds bit 1 << `layer` to the object's record, made on first use.
    void addIgnoreObjectWithLayer(engine::SceneObject* pObject, int layer);
    void removeIgnoreObject(engine::SceneObject* pObject);
    /// The newest record of the object, or null.
    ConnectLayerTrigger* checkAssignedObject(const engine::SceneObject* pObject);
    /// Records an enemy a wave put into the level.
    void addBornEnemy(engine::SceneObject* pObject) { bornEnemy.emplace_back(pObject); }

    bool IsMatching() const { return isMatching; }
    /// Stores the flag and keeps the sound manager's condition state "Matching" in step with it.
    void IsMatching(bool value);

    /// Arms the start of the match; the scene loader calls it once the level's load has finished. The match
    /// begins when the countdown of `delayStartGame` runs out, and 2D physics (switched off by the level
    /// launch) steps again after the same delay.
    void StartGame();

    engine::Routine delayAction(float pDelay, std::function<void()> pAction);

protected:
    /// Puts the wave-state template the scene loader brought for this level into the scene.
    void awake() override;
    void update() override;
    /// Leaving the level drops the run's pool containers, except those kept across scene loads.
    void onDisable() override;
};

}  // namespace VexaEngine::Space
