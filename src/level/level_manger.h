// The level scene's manager. While the scene loads it sets the level up: the level music, the idle
// formation leaders and wave runners, this match's copy of the level record, the HUD's item and skill
// lists, the player's planes (the selected one, a hidden companion for every other plane of the record, two
// copies of the support plane), the intro flight and the match-start report. Then it runs the match: the
// start countdown, the match clock, the self-acting items, and the handlers that turn damage, pick-ups and
// game messages into score, kills, gold, loss, win, the world's pause and the booster speed.
//     co_await engine::waitSeconds(delayStartGame);   // StartGame(), then "StartGame" on the event bus
#pragma once
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "combat/character.h"
#include "combat/health.h"
#include "core/event_manager.h"
#include "core/singleton.h"
#include "data/level_container.h"
#include "data/planes.h"
#include "engine/render/camera.h"
#include "engine/runtime/routine.h"
#include "level/match_info.h"
#include "level/pick_event.h"

namespace engine::graph {
class Blackboard;
}

namespace VexaEngine::Space {

class Character;
class CollectionPlayer;

/// The layers an object must not be damaged by.
struct ConnectLayerTrigger {
    int layer = 0;
    engine::Ref<engine::SceneObject> ignoreObject;
};

class LevelManger : public Tools::Singleton<LevelManger>,
                    public Tools::VxEventListener<DamageTakenEvent>,
                    public Tools::VxEventListener<PickEvent>,
                    public Tools::VxEventListener<MessageGamePlayEvent> {
public:
    // Set in the scene.
    /// Where the main plane is put at set-up.
    engine::Ref<engine::SceneObject> startPoint;
    /// Where the intro flight ends.
    engine::Ref<engine::SceneObject> endPoint;
    /// Seconds of the start countdown.
    float delayStartGame = 3;
    /// The level's play camera; its play field decides inside and outside.
    engine::Ref<engine::Camera> mainPlayCamera;
    /// The planes of the level: its array is replaced by this level's planes at set-up. A level object
    /// without one (grounds built in code) skips the plane set-up and is ready at once.
    engine::Ref<CollectionPlayer> collectionPlayer;

    // Run time.
    /// Set when the start delay has run out and the match begins; the result screen clears it.
    bool isPlaying = false;
    /// True while a match runs; false after a win or loss and while paused.
    bool isMatching = false;
    /// Index of the current main plane in `Players`; always 0.
    int currentPlayerIndex = 0;
    /// One life record per life of the main plane, the last being the current one.
    HistoryMatchInfo historyMatch;
    /// The match-start record; its `matchID` names the match in reports.
    StartGameInfo startMatchInfo;
    /// This match's copy of the level record: score, missions, gold taken, kills, chosen items.
    std::shared_ptr<LevelInfo> _infoLevel = std::make_shared<LevelInfo>();
    /// The enabled characters of the running level.
    std::vector<engine::Ref<Character>> _charList;
    std::vector<engine::Ref<engine::SceneObject>> pullObject;
    std::vector<ConnectLayerTrigger> ignoreObjects;
    /// Seconds left of the start countdown; it runs only while above 0.
    float currentDelayStartGame = 0;
    /// Set when the set-up routine has finished.
    bool isInitDone = false;
    /// The match clock may run.
    bool startTime = false;
    /// Match seconds.
    float currentTime = 0;
    /// Spawned enemies not yet killed.
    std::vector<engine::Ref<engine::SceneObject>> bornEnemy;
    /// The level's planes, the selected one first, then the hidden companions (mirrors the collection).
    std::vector<engine::Ref<Character>> players;
    /// The HUD item bar's entries: the chosen items with a button, one entry per item with its count.
    std::vector<std::shared_ptr<ItemGameInstanced>> itemsInGame;
    /// The HUD skill bar's rows: the main plane's skills, then each support plane's.
    std::vector<SkillInputData> skillInputs;
    /// The two support planes built at set-up.
    std::vector<engine::Ref<Character>> supportPlanes;

    const std::vector<engine::Ref<Character>>& Players() const { return players; }
    /// Replaces the planes, in the collection too so that every reader of it sees them.
    void Players(std::vector<engine::Ref<Character>> value);
    /// Entry `currentPlayerIndex` of the planes, or null past their end.
    Character* CurrentPlayer() const {
        if (currentPlayerIndex < 0 || currentPlayerIndex >= static_cast<int>(players.size())) return nullptr;
        return players[static_cast<std::size_t>(currentPlayerIndex)].get();
    }

    /// Adds bit 1 << (`layer` mod 32) to the object's record, made on first use; a negative layer adds
    /// nothing.
    void addIgnoreObjectWithLayer(engine::SceneObject* pObject, int layer);
    void removeIgnoreObject(engine::SceneObject* pObject);
    /// The newest record of the object, or null.
    ConnectLayerTrigger* checkAssignedObject(const engine::SceneObject* pObject) {
        // Every hit asks, and most levels hold no record.
        return ignoreObjects.empty() || !pObject ? nullptr : findAssignedObject(pObject);
    }

    bool IsMatching() const { return isMatching; }
    /// Stores the flag, shows the top layer exactly while it is off and keeps the sound manager's condition
    /// state "Matching" in step with it.
    void IsMatching(bool value);
    bool IsPlaying() const { return isPlaying; }
    void IsPlaying(bool value) { isPlaying = value; }
    /// Match seconds.
    float CurrentTime() const { return currentTime; }
    /// Whole match seconds, the times the match history writes.
    int CurrentSeconds() const { return static_cast<int>(currentTime); }
    /// The worth of one coin, drawn anew on every read from the level's money-drop entry.
    int CurrentRateCoin() const;

    bool isPause() const { return isPause_; }
    void isPause(bool value) { isPause_ = value; }
    bool isMovingMap() const { return isMovingMap_; }
    void isMovingMap(bool value) { isMovingMap_ = value; }
    bool isFireAble() const { return isFireAble_; }
    void isFireAble(bool value) { isFireAble_ = value; }

    /// Notes an enemy a wave spawned: one with a character made from a template with a runtime key whose
    /// name does not contain "stone".
    void addBornEnemy(engine::SceneObject* pObject);
    std::vector<engine::Ref<engine::SceneObject>>& BornEnemy() { return bornEnemy; }
    void BornEnemy(std::vector<engine::Ref<engine::SceneObject>> value) { bornEnemy = std::move(value); }

    /// Arms the start of the match; the scene loader calls it once the level's load has finished. The match
    /// begins when the countdown of `delayStartGame` runs out (at the next frame when it is 0 or less), and
    /// 2D physics (switched off by the level launch) steps again after the same delay.
    void StartGame();

    /// The set-up routine, started once at creation.
    engine::Routine preloadAwake();
    engine::Routine delayAction(float pSec, std::function<void()> pAction);
    /// One skill row per slot of `pInfos`, owned by `pTarget`.
    static std::vector<SkillInputData> convert(std::vector<SkillInfoInstance>& pInfos, Character* pTarget);
    /// Tweens the listener volume to 1 over 0.5 s while sound effects are on.
    void turnOnVolume();
    /// The level object's blackboard ("Main", "isWin").
    engine::graph::Blackboard* blackboard() const;

    void OnVxEvent(DamageTakenEvent e) override;
    void OnVxEvent(PickEvent e) override;
    void OnVxEvent(MessageGamePlayEvent e) override;

protected:
    void awake() override;
    void start() override;
    void onEnable() override;
    void update() override;
    /// Leaving the level drops the run's pool containers, except those kept across scene loads.
    void onDisable() override;
    void onDestroy() override;

private:
    ConnectLayerTrigger* findAssignedObject(const engine::SceneObject* pObject);
    /// Set-up failed in a way the level cannot be played: logged, the blocker released, the level left.
    void abandonSetUp(const std::string& why);
    void buildCompanion(Character& companion, Character& main);
    Character* buildSupport(PlaneInfo& info, std::shared_ptr<PlaneInfoConfig> config, Character& main,
                            const char* slot, bool mirror);
    void sendStartReport();
    void startMatch();

    bool isPause_ = false;
    bool isMovingMap_ = true;
    bool isFireAble_ = true;
    bool holdsBlocker_ = false;
    std::string musicKey_;
};

/// Registers the level manager and its records with the content reader (once).
void registerLevelMangerTypes();

}  // namespace VexaEngine::Space
