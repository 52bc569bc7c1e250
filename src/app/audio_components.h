// Components that let objects of scenes and templates make sound without code of their own: a player of
// one random clip (or of a background source), and controllers that run audio actions at points of the
// object's life or when an `AudioEvent` names them. Both act only through the sound manager.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/event_manager.h"
#include "core/pos.h"
#include "data/audio_database.h"
#include "engine/audio/audio.h"
#include "engine/runtime/routine.h"

namespace VexaEngine::Audio {

/// Plays one random clip of `audios` (or hands `backGroundMusic` to the sound manager) when enabled, and
/// destroys the looping sources it started when disabled.
class AudioPlay : public engine::Component {
public:
    std::vector<engine::Ref<engine::AudioClip>> audios;
    /// Index range of the choice: x ≤ i < y, or x when both are equal.
    Pos randomAudio;
    /// When set, played as the background music instead of a clip.
    engine::Ref<engine::AudioSource> backGroundMusic;
    bool playOnAwake = true;
    bool isLoop = true;
    /// Seconds to wait before the clip plays.
    float delay = 0;
    /// The looping sources this component started.
    std::vector<engine::Ref<engine::AudioSource>> cacheAudios;
    /// False: play only while a level's match runs.
    bool runAllGame = true;
    float factorVolume = 1;
    /// Kept with the component's data; not read.
    int enable = 0;

    void pauseBackGroundMusic();
    /// Waits `pSec` seconds of engine time, then runs `pAction`.
    engine::Routine delayAction(float pSec, std::function<void()> pAction);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void playChosenClip();
};

enum class EventAudiBehaviorType { onEnable = 0, onDisable = 1, onStart = 2, onAwake = 3, onCustomEvent = 4 };

enum class AudioActionType {
    PlaySoundGroup = 0,
    Playlist = 1,
    StopSoundGroup = 2,
    StopPlaylist = 3,
    ChangeVolumeSoundGroup = 4,
    ChangeVolumePLaylist = 5,
    StopAllPlaylist = 6,
    PreloadMusicGroup = 7,
};

struct AudioAction {
    /// When not empty, the action runs only while the sound manager's states hold it.
    std::string conditionState;
    AudioActionType actionType = AudioActionType::PlaySoundGroup;
    /// Not read: the volume actions have no effect.
    float volumeChange = 0;
    AudioGroupSelector groupName;
    bool singleton = false;
    /// None: this component's object for sounds, the sound manager's object for music.
    engine::Ref<engine::SceneObject> owner;
    /// Seconds of fade for music.
    float smoothTime = 0;
};

struct AudioController {
    EventAudiBehaviorType eventType = EventAudiBehaviorType::onEnable;
    /// The custom event it answers.
    std::string eventID;
    std::vector<AudioAction> action;
};

/// Runs the actions of its controllers when created, enabled, started or disabled, and when an
/// `AudioEvent` with a controller's id addresses it.
class AudioBehavior : public engine::Component, public Tools::VxEventListener<AudioEvent> {
public:
    std::vector<AudioController> controller;
    /// Set at creation when a controller waits for a custom event; the component then listens on the bus.
    bool registerListenEvent = false;

    /// Runs the actions in order through the sound manager.
    void excuteActionAudio(const std::vector<AudioAction>& pActions);
    void OnVxEvent(AudioEvent eventType) override;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void onDestroy() override;

private:
    void runControllers(EventAudiBehaviorType type);
};

}  // namespace VexaEngine::Audio
