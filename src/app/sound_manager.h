// The one component through which the game makes sound: the sound and music groups of the sound database
// by name, single clips as one-shot or looping sources, the player's "Sound" and "Music" switches, and the
// looping sources each owner started, so that they can be stopped by group or by condition state.
//     SoundManager::Instance()->PlaySound(AudioGroupConstrant::ButtonClick);
//     SoundManager::Instance()->PlayMusic(AudioGroupConstrant::MusicRegion::MusicHome, true, nullptr, "", 1);
#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/singleton.h"
#include "data/audio_database.h"
#include "engine/audio/audio.h"
#include "engine/runtime/routine.h"
#include "engine/util/random.h"

namespace VexaEngine::Audio {

enum class TypeNotifySfx { TurnSound = 0, TurnMusic = 1, PlaySound = 2, PlayMusic = 3 };

/// A change of the sound switches; the sound manager raises `TurnMusic` with the new state (a bool).
struct SfxNotifi {
    std::any value;
    TypeNotifySfx type = TypeNotifySfx::TurnSound;

    SfxNotifi() = default;
    SfxNotifi(TypeNotifySfx pType, std::any pValue) : value(std::move(pValue)), type(pType) {}
};

/// The sources one owner started for one group under one condition state.
struct SoundInfoFromCaller {
    std::string groupName;
    std::string conditionstate;
    std::vector<engine::Ref<engine::AudioSource>> audios;
};

struct SoundCallerInfo {
    engine::Ref<engine::SceneObject> owner;
    std::vector<SoundInfoFromCaller> dictAudios;
};

class SoundManager : public Tools::PersistentSingleton<SoundManager> {
public:
    /// The "Music" switch.
    bool musicOn = true;
    /// Volume of a background source played through `PlayBackgroundMusic(source)`.
    float MusicVolume = 0.3f;
    /// The "Sound" switch; it gates every clip and every music start.
    bool sfxOn = true;
    /// Base volume of every clip source and every group-music source.
    float SfxVolume = 1;
    engine::Ref<engine::AudioSource> _backgroundMusic;
    /// One-shot sources made during a level, reused once their clip has ended.
    static inline std::vector<engine::Ref<engine::AudioSource>> PoolInGameAudios;
    /// The object "Sound" under which every clip source lives.
    engine::Ref<engine::SceneObject> parrentSound;
    /// Clips that started less than 0.1 s ago during a level and may not start again yet.
    std::vector<engine::Ref<engine::AudioClip>> ingnoreClips;
    /// The active condition states ("Matching" while a match runs).
    std::vector<std::string> states;
    /// Looping clip sources of group sounds, by owner.
    std::vector<SoundCallerInfo> callers;
    /// Group-music sources, by owner.
    std::vector<SoundCallerInfo> musicCallers;
    /// Sources whose objects are deactivated when the manager starts.
    std::vector<engine::Ref<engine::AudioSource>> preloadSource;
    /// Music group name → the clip set `Preload` chose, taken by the next `PlayMusic` of that group.
    std::unordered_map<std::string, int> preloadCache;

    bool SfxOn() const { return sfxOn; }
    /// Stores the switch in the preference "Sound" and mutes or unmutes the listener.
    void SfxOn(bool value);
    bool MusicOn() const { return musicOn; }
    /// Stores the switch in the preference "Music", tells `SfxNotifi` listeners of a change, and starts
    /// (on) or stops (off) every audio source of the loaded scenes. Only creation sets it: the player's one
    /// switch is "Sound", which both mutes the listener and holds back every new clip and music.
    void MusicOn(bool value);

    bool checkStateCondition(const std::string& pState) const;

    /// Plays every sound group named `pGroupName`. Looping sources are recorded for a living owner.
    void PlaySound(const std::string& pGroupName, engine::SceneObject* pOwner = nullptr,
                   const std::string& conditionstate = "");
    /// The same; `location` is not used.
    void PlaySound(const std::string& pGroupName, engine::Vector3 location,
                   engine::SceneObject* pOwner = nullptr, const std::string& conditionstate = "");
    /// One clip set of the group, chosen by weight, each clip after its delay (loaded first when needed).
    /// The group's records must outlive its pending steps, as the database's do.
    void playGroupSound(AudioGroupInfo& pInfo, engine::SceneObject* pOwner,
                        const std::string& conditionstate);
    /// Plays every music group named `pGroupName`; with `singleton` a clip already playing is not doubled.
    virtual void PlayMusic(const std::string& pGroupName, bool singleton,
                           engine::SceneObject* pOwner = nullptr, const std::string& conditionstate = "",
                           float pSmoothTime = 0);
    virtual void PlayMusic(MusicGroupInfo& pInfo, bool singleton, engine::SceneObject* pOwner,
                           const std::string& conditionstate, float pSmoothTime);
    /// Chooses the clip set of the next `PlayMusic` of the group now and loads its clips ahead.
    void Preload(const std::string& pGroupName);
    /// A looping music source for `Music`, a child of the manager named after the clip, fading in over
    /// `pSmoothTime` seconds. None while the "Sound" switch is off, or with `singleton` when that clip
    /// already plays.
    virtual engine::AudioSource* PlayBackgroundMusic(engine::AudioClip* Music, bool singleton = false,
                                                     float pFactorVolume = 1, float pSmoothTime = 0);
    /// Makes `Music` the one background source, unless the current one plays a clip of the same name.
    virtual void PlayBackgroundMusic(engine::AudioSource* Music);
    /// Plays one clip from its own source under "Sound"; `pFactorSpeed` is a volume factor. None while the
    /// "Sound" switch is off, without a clip, or when the clip started less than 0.1 s ago in a level.
    /// A one-shot ends by itself (in a level its source goes back to the pool); a looping source is
    /// returned to the caller, who stops it.
    virtual engine::AudioSource* PlaySound(engine::AudioClip* sfx, engine::Vector3 location = {},
                                           bool loop = false, float pFactorSpeed = 1);
    /// Destroys the looping sources `pOwner` started for the group.
    void StopSoundGroupName(const std::string& pGroupName, engine::SceneObject* pOwner);
    /// Destroys the looping sources `pOwner` started under the condition state.
    void StopSoundGroupState(const std::string& pState, engine::SceneObject* pOwner);
    /// Fades out over `pTimeSmooth` seconds, then deactivates, the music `pOwner` (none: the manager's own
    /// object) started for the group.
    void StopMusicGroupName(const std::string& pGroupName, engine::SceneObject* pOwner = nullptr,
                            float pTimeSmooth = 0);
    /// Fades out every recorded music source.
    void StopAllMusic(float pTimeSmooth = 0);
    /// Destroys the source's object.
    virtual void StopLoopingSound(engine::AudioSource* source);
    /// Destroys the looping sources of owners that have gone and drops their records.
    void cleanAudio();
    /// Waits `pDelay` seconds of engine time, then runs `pAction`.
    engine::Routine delayAction(float pDelay, std::function<void()> pAction);

    /// Cancels every pending delay (delayed clips, end-of-clip steps) and releases the clips blocked for
    /// 0.1 s, whose releases were among them. The scene loader and the level's clean-up call this.
    void stopAllRoutines();

    /// Index of the clip set chosen by weight (one draw in [0, total weight)), or -1 when none is.
    template <class Set>
    static int chooseClipSet(const std::vector<Set>& sets);

protected:
    void awake() override;
    void start() override;
    void onApplicationPause(bool paused) override;

private:
    void runDelayed(float seconds, std::function<void()> action);
    /// Runs `step` for the element: after loading its clip when it has none, after its delay when it has one.
    void runElement(AudioElementInfo& element, std::function<void()> step);
    void record(std::vector<SoundCallerInfo>& list, engine::SceneObject& owner, const std::string& groupName,
                const std::string& conditionstate, engine::AudioSource& source);
    static void destroySources(SoundInfoFromCaller& entry);
    /// Fades the source to silence, then deactivates its object; at once when `seconds` is not above 0.
    void fadeOut(engine::AudioSource& source, float seconds);
    static bool isFadingOut(const engine::SceneObject& object);
    static bool inGame();
};

template <class Set>
int SoundManager::chooseClipSet(const std::vector<Set>& sets) {
    std::int64_t total = 0;
    for (const Set& s : sets) total += s.weight;
    if (total > INT32_MAX) total = INT32_MAX;
    int r = engine::Random::range(0, static_cast<int>(total));
    std::int64_t running = 0;
    for (std::size_t i = 0; i < sets.size(); ++i) {
        running += sets[i].weight;
        if (running > r) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace VexaEngine::Audio
