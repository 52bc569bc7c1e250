/*
 * Connects scene objects to the sound manager in two ways. AudioPlay starts background music or a
 * randomly chosen clip when it is enabled, and remembers the looping sources so that disabling can
 * end them. AudioBehavior holds a list of controllers and runs their actions at lifecycle moments
 * or when a matching AudioEvent arrives on the event bus. Both look the manager up when they need
 * it and do nothing without one.
 */
#include "app/audio_components.h"

#include <algorithm>

#include "app/sound_manager.h"
#include "engine/util/random.h"
#include "level/level_manger.h"

namespace VexaEngine::Audio {

// ---- AudioPlay ------------------------------------------------------------------------------------------

void AudioPlay::awake() {
    // Loads the clips ahead of their first play; empty entries and clips already loaded are passed
    // over.
    for (auto& clip : audios)
        if (clip && clip->loadState() != engine::AudioDataLoadState::Loaded) clip->loadAudioData();
    if (backGroundMusic)
        if (engine::AudioClip* clip = backGroundMusic->clip()) clip->loadAudioData();
}

// Runs at each enable, not just the first. Unless `runAllGame` is set, it stays silent without a
// level whose `isMatching` is true. Background music takes precedence: when it is set, the clip
// list is not played, even if there is no manager.
void AudioPlay::onEnable() {
    if (!playOnAwake) return;
    if (!runAllGame) {
        Space::LevelManger* level = Space::LevelManger::InstanceRaw();
        if (!level || !level->isMatching) return;
    }
    if (backGroundMusic) {
        if (SoundManager* manager = SoundManager::Instance())
            manager->PlayBackgroundMusic(backGroundMusic.get());
        return;
    }
    if (delay != 0)
        startRoutine(delayAction(delay, [this] { playChosenClip(); }));
    else
        playChosenClip();
}

void AudioPlay::playChosenClip() {
    SoundManager* manager = SoundManager::Instance();
    if (!manager) return;
    int index = engine::Random::range(randomAudio.x, randomAudio.y);
    // An index outside the list (content naming more clips than it holds) plays nothing.
    if (index < 0 || static_cast<std::size_t>(index) >= audios.size()) return;
    engine::AudioSource* source =
        manager->PlaySound(audios[static_cast<std::size_t>(index)].get(), {}, isLoop, factorVolume);
    // One-shot sounds are left to the manager; only loops are remembered, for onDisable() to end.
    if (!isLoop || !source) return;
    // The manager may return a source that is already held; a second entry would make onDisable()
    // destroy the same object twice.
    bool held =
        std::any_of(cacheAudios.begin(), cacheAudios.end(), [&](auto& s) { return s.get() == source; });
    if (!held) cacheAudios.emplace_back(source);
}

void AudioPlay::onDisable() {
    // Walks backwards so that erasing does not shift entries still to be visited: with three
    // entries, erasing index 1 moves only the old index 2, which is already done.
    for (std::size_t i = cacheAudios.size(); i-- > 0;) {
        engine::AudioSource* source = cacheAudios[i].get();
        if (!source) {
            cacheAudios.erase(cacheAudios.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Destroys the whole scene object, not just the source on it. A source without a clip is
        // left in place and merely forgotten by the clear below.
        if (source->clip()) engine::Object::destroy(&source->sceneObject());
    }
    cacheAudios.clear();
}

void AudioPlay::onDestroy() {
    // Disabling leaves the background music untouched; it is stopped here, when the component
    // ends.
    if (backGroundMusic) backGroundMusic->stop();
}

void AudioPlay::pauseBackGroundMusic() {
    if (backGroundMusic) backGroundMusic->pause();
}

// Both parameters are taken by value because the coroutine outlives the caller's statement; a
// reference to the lambda made in onEnable() would dangle after the wait.
engine::Routine AudioPlay::delayAction(float pSec, std::function<void()> pAction) {
    co_await engine::waitSeconds(pSec);
    if (pAction) pAction();
}

// ---- AudioBehavior --------------------------------------------------------------------------------------

void AudioBehavior::awake() {
    // Actions for onAwake run during this scan, in list order. A single onCustomEvent controller
    // is enough to turn listening on.
    for (auto& c : controller) {
        if (c.eventType == EventAudiBehaviorType::onAwake) excuteActionAudio(c.action);
        if (c.eventType == EventAudiBehaviorType::onCustomEvent) registerListenEvent = true;
    }
    if (registerListenEvent) Tools::VxEventManager::AddListener<AudioEvent>(this);
}

void AudioBehavior::onEnable() {
    // onDisable() takes the listener off the bus, so each enable has to put it back.
    if (registerListenEvent) Tools::VxEventManager::AddListener<AudioEvent>(this);
    runControllers(EventAudiBehaviorType::onEnable);
}

void AudioBehavior::onDisable() {
    if (registerListenEvent) Tools::VxEventManager::RemoveListener<AudioEvent>(this);
    runControllers(EventAudiBehaviorType::onDisable);
}

void AudioBehavior::start() {
    runControllers(EventAudiBehaviorType::onStart);
}

void AudioBehavior::onDestroy() {
    // A component created on an active object but never enabled was registered at creation and is never
    // disabled; the bus must not keep it past its end.
    Tools::VxEventManager::RemoveListener<AudioEvent>(this);
}

void AudioBehavior::runControllers(EventAudiBehaviorType type) {
    for (auto& c : controller)
        if (c.eventType == type) excuteActionAudio(c.action);
}

void AudioBehavior::OnVxEvent(AudioEvent eventType) {
    // An event without a target is meant for all listeners; one with a target is handled only by
    // components on that very object.
    if (eventType.target && eventType.target.get() != &sceneObject()) return;
    for (auto& c : controller)
        if (c.eventType == EventAudiBehaviorType::onCustomEvent && c.eventID == eventType.eventID)
            excuteActionAudio(c.action);
}

void AudioBehavior::excuteActionAudio(const std::vector<AudioAction>& pActions) {
    if (!SoundManager::Instance()) return;
    for (const AudioAction& a : pActions) {
        // Fetched again for each action, so the rest of the list is dropped if the manager goes
        // away midway.
        SoundManager* manager = SoundManager::Instance();
        if (!manager) return;
        // An unmet condition skips this action alone and the list goes on; an empty condition
        // always passes.
        if (!a.conditionState.empty() && !manager->checkStateCondition(a.conditionState)) continue;
        const std::string& name = a.groupName.groupName;
        // Without an owner, sound groups fall back to this object and playlists to the manager's
        // object. Play and stop use the same fallback, so a stop without an owner names the same
        // object as the play before it.
        engine::SceneObject* owner = a.owner.get();
        switch (a.actionType) {
            case AudioActionType::PlaySoundGroup:
                manager->PlaySound(name, owner ? owner : &sceneObject(), a.conditionState);
                break;
            case AudioActionType::Playlist:
                manager->PlayMusic(name, a.singleton, owner ? owner : &manager->sceneObject(),
                                   a.conditionState, a.smoothTime);
                break;
            case AudioActionType::StopSoundGroup:
                manager->StopSoundGroupName(name, owner ? owner : &sceneObject());
                break;
            case AudioActionType::StopPlaylist:
                manager->StopMusicGroupName(name, owner ? owner : &manager->sceneObject(), a.smoothTime);
                break;
            case AudioActionType::ChangeVolumeSoundGroup:
            case AudioActionType::ChangeVolumePLaylist:
                break;
            case AudioActionType::StopAllPlaylist:
                manager->StopAllMusic(a.smoothTime);
                break;
            case AudioActionType::PreloadMusicGroup:
                manager->Preload(name);
                break;
        }
    }
}

}  // namespace VexaEngine::Audio
