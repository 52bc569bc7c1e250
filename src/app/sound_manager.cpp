/*
 * Plays effects and music by group name or by clip, and remembers what has to be stopped later. A
 * group call picks a clip set, runElement loads missing clips and waits out delays, and the
 * clip-level methods then find or make a source. Looping sounds and music started for an owner are
 * recorded under owner, group and state, and the stop methods search those records. One-shot
 * sounds release their source after the clip's length. sfxOn gates the clip-level play methods,
 * music included, and stopAllRoutines drops the delays still running.
 */
#include "app/sound_manager.h"

#include <algorithm>

#include "app/game_manager.h"
#include "core/event_manager.h"
#include "core/load_assets.h"
#include "core/scene_object_extensions.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tween.h"

namespace VexaEngine::Audio {
namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::Ref;
using engine::SceneObject;

// fadeOut and isFadingOut both build the id here, so they agree on it. The instance id keeps
// objects of the same name apart.
std::string fadeOutId(const SceneObject& object) {
    return "SoundManager.fadeOut." + std::to_string(object.instanceId());
}

// The result points into the vector, so it holds only until an entry is added or removed.
SoundCallerInfo* findCaller(std::vector<SoundCallerInfo>& list, const SceneObject* owner) {
    for (auto& c : list)
        if (c.owner.get() == owner) return &c;
    return nullptr;
}

}  // namespace

// ---- switches and states --------------------------------------------------------------------------------

void SoundManager::SfxOn(bool value) {
    // The switch acts on the listener's volume, not on single sources. PlaySound and both
    // PlayBackgroundMusic methods also refuse to start anything while it is off.
    sfxOn = value;
    engine::Prefs::setInt("Sound", value ? 1 : 0);
    engine::AudioListener::setVolume(value ? 1.0f : 0.0f);
}

void SoundManager::MusicOn(bool value) {
    bool previous = musicOn;
    musicOn = value;
    engine::Prefs::setInt("Music", value ? 1 : 0);
    // The event goes out only when the value changes; the preference and the sources are handled
    // on each call, as at start-up.
    if (previous != value) Tools::VxEventManager::TriggerEvent(SfxNotifi(TypeNotifySfx::TurnMusic, value));
    for (AudioSource* source : AudioSource::findAll()) {
        if (value)
            source->play();
        else
            source->stop();
    }
}

// An exact, case-sensitive match. The play methods test for an empty condition before they ask,
// since empty stands for no condition.
bool SoundManager::checkStateCondition(const std::string& pState) const {
    return std::find(states.begin(), states.end(), pState) != states.end();
}

bool SoundManager::inGame() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->inGame;
}

// ---- lifecycle ------------------------------------------------------------------------------------------

void SoundManager::awake() {
    PersistentSingleton::awake();
    // The saved switches go through the setters, so flags, listener and sources agree from the
    // start. With nothing saved yet the value is 1, which means on.
    SfxOn(engine::Prefs::getInt("Sound", 1) == 1);
    MusicOn(engine::Prefs::getInt("Music", 1) == 1);
}

void SoundManager::start() {
    for (auto& source : preloadSource)
        if (source) source->sceneObject().setActive(false);
}

// Mutes during a pause without touching sfxOn or the preference, so coming back restores 1 only
// when the sound switch is on.
void SoundManager::onApplicationPause(bool paused) {
    engine::AudioListener::setVolume(!paused && sfxOn ? 1.0f : 0.0f);
}

// ---- delays ---------------------------------------------------------------------------------------------

engine::Routine SoundManager::delayAction(float pDelay, std::function<void()> pAction) {
    // Both arguments are taken by value because the routine outlives the call; references could
    // dangle across the wait.
    co_await engine::waitSeconds(pDelay);
    if (pAction) pAction();
}

// The routine belongs to this component, so stopAllRoutines cancels the action and it does not run
// later.
void SoundManager::runDelayed(float seconds, std::function<void()> action) {
    startRoutine(delayAction(seconds, std::move(action)));
}

void SoundManager::stopAllRoutines() {
    engine::Component::stopAllRoutines();
    // The timers that take clips off this list after 0.1 s have just been stopped too. Without the
    // clearing, a clip still on it would stay blocked in PlaySound.
    ingnoreClips.clear();
}

// Runs step once the element has its clip and its delay is over. The delay counts from the end of
// a load: 0.3 s of loading and a delay of 0.5 s give a start after about 0.8 s. The element is
// held by reference all that time, so the database must not move or drop it before step has run.
void SoundManager::runElement(AudioElementInfo& element, std::function<void()> step) {
    if (!element.Clip()) {
        auto request = Tools::LoadAssets::loadAssetAsync<AudioClip>(element.clipRef);
        // The load may outlast the manager. The callback therefore goes through a Ref and gives up
        // when the manager is gone, which matters because the steps passed in hold a bare pointer
        // to it.
        Ref<SoundManager> self(this);
        request->completed.push_back([self, &element, step](engine::ResourceRequest& r) {
            SoundManager* manager = self.get();
            AudioClip* clip = r.assetAs<AudioClip>();
            // A load that finds nothing leaves the element empty, so that the next play tries again.
            if (!manager || !clip) return;
            // Stored in the element, so later plays skip the load.
            element.Clip(clip);
            if (element.delay == 0)
                step();
            else
                manager->runDelayed(element.delay, step);
        });
    } else if (element.delay != 0) {
        runDelayed(element.delay, std::move(step));
    } else {
        step();
    }
}

// ---- groups ---------------------------------------------------------------------------------------------

void SoundManager::PlaySound(const std::string& pGroupName, engine::SceneObject* pOwner,
                             const std::string& conditionstate) {
    AudioDatabase* db = AudioDatabase::Instance();
    if (!db) return;
    // Each group with this name plays, not just the first one found.
    for (AudioGroupInfo& group : db->groups)
        if (group.groupName == pGroupName) playGroupSound(group, pOwner, conditionstate);
}

void SoundManager::PlaySound(const std::string& pGroupName, engine::Vector3, engine::SceneObject* pOwner,
                             const std::string& conditionstate) {
    PlaySound(pGroupName, pOwner, conditionstate);
}

void SoundManager::playGroupSound(AudioGroupInfo& pInfo, engine::SceneObject* pOwner,
                                  const std::string& conditionstate) {
    // The state is tested at the time of the call and not again after a load or a delay, so a
    // sound already under way starts even if the state has ended meanwhile.
    if (!conditionstate.empty() && !checkStateCondition(conditionstate)) return;
    int index = chooseClipSet(pInfo.clips);
    if (index < 0) return;
    Ref<SceneObject> owner(pOwner);
    // All elements of the chosen set are started, each with its own load and delay.
    for (AudioElementInfo& element : pInfo.clips[static_cast<std::size_t>(index)].elements) {
        // Volumes multiply: a group at 0.8 and an element at 0.5 give 0.4, which PlaySound then
        // scales by SfxVolume.
        float factor = pInfo.volume * element.volume;
        // The step may run much later, so the group name and state are copied, and the owner is
        // kept as a Ref that can be tested at that moment.
        runElement(element, [this, &element, factor, owner, group = pInfo.groupName, conditionstate] {
            AudioSource* source = PlaySound(element.Clip(), {}, element.isLoop, factor);
            // Only loops need a record to be stopped by; a one-shot releases its source by itself.
            if (owner && source && source->loop()) record(callers, *owner, group, conditionstate, *source);
        });
    }
}

void SoundManager::PlayMusic(const std::string& pGroupName, bool singleton, engine::SceneObject* pOwner,
                             const std::string& conditionstate, float pSmoothTime) {
    AudioDatabase* db = AudioDatabase::Instance();
    if (!db) return;
    for (MusicGroupInfo& group : db->musics)
        if (group.groupName == pGroupName) PlayMusic(group, singleton, pOwner, conditionstate, pSmoothTime);
}

void SoundManager::PlayMusic(MusicGroupInfo& pInfo, bool singleton, engine::SceneObject* pOwner,
                             const std::string& conditionstate, float pSmoothTime) {
    if (!conditionstate.empty() && !checkStateCondition(conditionstate)) return;
    int index;
    // A choice made by Preload serves one play. That play gets the clips already fetched, and with
    // the index erased the next one chooses anew.
    if (auto it = preloadCache.find(pInfo.groupName); it != preloadCache.end()) {
        index = it->second;
        preloadCache.erase(it);
    } else {
        index = chooseClipSet(pInfo.clips);
    }
    // Covers both a set that could not be chosen and a remembered index beyond this group's clips.
    if (index < 0 || static_cast<std::size_t>(index) >= pInfo.clips.size()) return;
    Ref<SceneObject> owner(pOwner);
    for (AudioElementInfo& element : pInfo.clips[static_cast<std::size_t>(index)].elements) {
        float factor = pInfo.volume * element.volume;
        runElement(element, [this, &element, factor, owner, singleton, pSmoothTime, group = pInfo.groupName,
                             conditionstate] {
            AudioSource* source = PlayBackgroundMusic(element.Clip(), singleton, factor, pSmoothTime);
            // No source comes back when sound is off or when a singleton clip is already playing.
            // Nothing is recorded then, and the earlier record remains the one to stop the music
            // by.
            if (owner && source) record(musicCallers, *owner, group, conditionstate, *source);
        });
    }
}

// Fixes the choice of clip set now and leaves its index for PlayMusic, as a fresh choice there
// could fall on clips that were not fetched. A second call before the play replaces the index.
void SoundManager::Preload(const std::string& pGroupName) {
    AudioDatabase* db = AudioDatabase::Instance();
    if (!db) return;
    for (MusicGroupInfo& group : db->musics) {
        if (group.groupName != pGroupName) continue;
        int index = chooseClipSet(group.clips);
        if (index < 0) continue;
        preloadCache[pGroupName] = index;
        for (AudioElementInfo& element : group.clips[static_cast<std::size_t>(index)].elements) {
            if (AudioClip* clip = element.Clip()) {
                // A clip object can exist before its audio data is loaded, so the data is asked
                // for separately.
                if (clip->loadState() != engine::AudioDataLoadState::Loaded) clip->loadAudioData();
                continue;
            }
            auto request = Tools::LoadAssets::loadAssetAsync<AudioClip>(element.clipRef);
            Ref<SoundManager> self(this);
            request->completed.push_back([self, &element](engine::ResourceRequest& r) {
                AudioClip* clip = r.assetAs<AudioClip>();
                if (!self || !clip) return;
                element.Clip(clip);
                clip->loadAudioData();
            });
        }
    }
}

// Files a source under its owner, then under group and state together. An owner that starts one
// group twice in the same state gets one entry with two sources; a different state makes a second
// entry, which StopSoundGroupState can end alone.
void SoundManager::record(std::vector<SoundCallerInfo>& list, engine::SceneObject& owner,
                          const std::string& groupName, const std::string& conditionstate,
                          engine::AudioSource& source) {
    SoundCallerInfo* caller = findCaller(list, &owner);
    if (!caller) {
        list.push_back({Ref<SceneObject>(owner), {}});
        caller = &list.back();
    }
    for (auto& entry : caller->dictAudios) {
        if (entry.groupName == groupName && entry.conditionstate == conditionstate) {
            entry.audios.emplace_back(source);
            return;
        }
    }
    caller->dictAudios.push_back({groupName, conditionstate, {Ref<AudioSource>(source)}});
}

// ---- single clips ---------------------------------------------------------------------------------------

engine::AudioSource* SoundManager::PlayBackgroundMusic(engine::AudioClip* Music, bool singleton,
                                                       float pFactorVolume, float pSmoothTime) {
    if (!sfxOn || engine::isAbsent(Music)) return nullptr;
    engine::Transform& parent = transform();
    SceneObject* playing = nullptr;
    SceneObject* idle = nullptr;
    // Music sources are child objects named after their clip, so the name finds both a copy that
    // is playing and one that can be used again.
    for (std::size_t i = 0; i < parent.childCount(); ++i) {
        SceneObject& child = parent.child(i)->sceneObject();
        if (child.name() != Music->name()) continue;
        // A source on its way out counts as free: a new start takes it back instead of being refused.
        if (child.activeSelf() && !isFadingOut(child))
            playing = &child;
        else
            idle = &child;
    }
    // Without singleton, a further copy may start beside the playing one, on an idle child or on a
    // new object.
    if (playing && singleton) return nullptr;

    SceneObject& object = idle ? *idle : SceneObject::create(Music->name(), parent);
    AudioSource* source = object.getComponent<AudioSource>();
    if (!source) source = &object.addComponent<AudioSource>();
    // A reused object may still be fading out. Left running, that fade would pull the volume to 0
    // and switch the object off during the new play.
    engine::Tweens::killTarget(object);
    source->setClip(Music);
    object.setActive(true);
    float target = SfxVolume * pFactorVolume;
    if (pSmoothTime > 0) {
        source->setVolume(0);
        // The tween may outlive the source, so both functions go through a Ref and test it.
        Ref<AudioSource> ref(source);
        engine::Tweens::to([ref] { return ref ? ref->volume() : 0.0f; },
                           [ref](float v) {
                               if (ref) ref->setVolume(v);
                           },
                           target, pSmoothTime)
            .setEase(engine::Ease::Linear)
            .setTarget(object);
    } else {
        source->setVolume(target);
    }
    source->setLoop(true);
    source->play();
    return source;
}

void SoundManager::PlayBackgroundMusic(engine::AudioSource* Music) {
    if (!sfxOn || engine::isAbsent(Music)) return;
    // Asking for the clip already in use leaves it running instead of starting it from the
    // beginning. The comparison goes by clip name, so a different source with the same clip
    // changes nothing.
    if (AudioSource* current = _backgroundMusic.get()) {
        auto clipName = [](const AudioSource& s) { return s.clip() ? s.clip()->name() : std::string(); };
        if (clipName(*current) == clipName(*Music)) return;
        current->stop();
    }
    _backgroundMusic = Music;
    Music->setVolume(MusicVolume);
    Music->setLoop(true);
    Music->play();
}

engine::AudioSource* SoundManager::PlaySound(engine::AudioClip* sfx, engine::Vector3 location, bool loop,
                                             float pFactorSpeed) {
    if (!sfxOn || engine::isAbsent(sfx)) return nullptr;
    // In a level, a clip is held back for 0.1 s after it starts: requests at 0 and 0.05 s give one
    // sound, and one at 0.15 s plays again. This keeps many equal effects in one moment from
    // piling up.
    for (const auto& blocked : ingnoreClips)
        if (blocked.get() == sfx) return nullptr;
    if (!parrentSound) parrentSound = &SceneObject::create("Sound");
    bool level = inGame();

    AudioSource* source = nullptr;
    auto reusable = Tools::SceneObjectExtensions::FindAndClean<Ref<AudioSource>>(
        PoolInGameAudios,
        [sfx](const Ref<AudioSource>& s) { return !s->sceneObject().activeSelf() && s->clip() == sfx; },
        [](const Ref<AudioSource>& s) { return !s; });
    if (reusable) {
        source = reusable->get();
    } else {
        SceneObject& object = SceneObject::create(sfx->name(), parrentSound->transform());
        object.transform().setPosition(location);
        source = &object.addComponent<AudioSource>();
        source->setClip(sfx);
        // Only one-shots made in a level join the pool. A loop is destroyed when it is stopped, so
        // pooling it here would leave a dead entry.
        if (!loop && level) PoolInGameAudios.emplace_back(source);
    }
    source->sceneObject().setActive(true);
    source->setVolume(SfxVolume * pFactorSpeed);
    source->setLoop(loop);
    source->play();
    if (loop) return source;

    Ref<AudioClip> clip(sfx);
    if (level) ingnoreClips.push_back(clip);
    runDelayed(0.1f, [this, clip] {
        auto it = std::find_if(ingnoreClips.begin(), ingnoreClips.end(),
                               [&](const Ref<AudioClip>& c) { return c.get() == clip.get(); });
        if (it != ingnoreClips.end()) ingnoreClips.erase(it);
    });
    Ref<AudioSource> played(source);
    // Once the clip has run out, a pooled source is switched off for reuse if a level is still
    // running. Otherwise it is destroyed, which includes pooled sources whose level has ended.
    runDelayed(sfx->length(), [played] {
        auto& pool = PoolInGameAudios;
        AudioSource* alive = played.get();
        // A source destroyed in the meantime reads as null and so matches a dead pool entry; the
        // inner else branch then clears such entries out.
        bool pooled = std::any_of(pool.begin(), pool.end(),
                                  [&](const Ref<AudioSource>& s) { return s.get() == alive; });
        if (inGame() && pooled) {
            if (alive)
                alive->sceneObject().setActive(false);
            else
                std::erase_if(pool, [](const Ref<AudioSource>& s) { return !s; });
        } else if (alive) {
            engine::Object::destroy(&alive->sceneObject());
        }
    });
    return source;
}

void SoundManager::StopLoopingSound(engine::AudioSource* source) {
    // A record may still hold this source; the methods that go through the records test each
    // reference before using it.
    if (!engine::isAbsent(source)) engine::Object::destroy(&source->sceneObject());
}

// ---- stopping -------------------------------------------------------------------------------------------

void SoundManager::destroySources(SoundInfoFromCaller& entry) {
    // The entry itself stays in its list. Callers erase it, or the whole owner, right afterwards.
    for (auto& source : entry.audios)
        if (source) engine::Object::destroy(&source->sceneObject());
}

void SoundManager::StopSoundGroupName(const std::string& pGroupName, engine::SceneObject* pOwner) {
    SoundCallerInfo* caller = findCaller(callers, pOwner);
    if (!caller) return;
    // One call ends the first entry with this group name; the same group recorded under another
    // state is a separate entry.
    auto& entries = caller->dictAudios;
    auto it =
        std::find_if(entries.begin(), entries.end(), [&](auto& e) { return e.groupName == pGroupName; });
    if (it == entries.end()) return;
    destroySources(*it);
    entries.erase(it);
}

void SoundManager::StopSoundGroupState(const std::string& pState, engine::SceneObject* pOwner) {
    // Sounds played without a condition are recorded with an empty state. Turning an empty
    // argument away keeps it from matching them.
    if (pState.empty()) return;
    SoundCallerInfo* caller = findCaller(callers, pOwner);
    if (!caller) return;
    auto& entries = caller->dictAudios;
    auto it =
        std::find_if(entries.begin(), entries.end(), [&](auto& e) { return e.conditionstate == pState; });
    if (it == entries.end()) return;
    destroySources(*it);
    entries.erase(it);
}

// Sees fade-outs only, as the fade-in of PlayBackgroundMusic carries no such id.
bool SoundManager::isFadingOut(const engine::SceneObject& object) {
    return engine::Tweens::isTweening(fadeOutId(object));
}

void SoundManager::fadeOut(engine::AudioSource& source, float seconds) {
    SceneObject& object = source.sceneObject();
    // A fade-in or an earlier fade-out would write the same volume, so it is ended before the new
    // fade begins.
    engine::Tweens::killTarget(object);
    if (seconds <= 0) {
        // The object is switched off and kept, so PlayBackgroundMusic can find the inactive child
        // by its name and use it again.
        object.setActive(false);
        return;
    }
    Ref<AudioSource> ref(source);
    engine::Tween& fade = engine::Tweens::to([ref] { return ref ? ref->volume() : 0.0f; },
                                             [ref](float v) {
                                                 if (ref) ref->setVolume(v);
                                             },
                                             0, seconds)
                              .setEase(engine::Ease::Linear);
    // Id and target sit on the whole sequence: the id lets isFadingOut see it, and the target lets
    // killTarget cancel the fade together with the switch-off at its end.
    engine::Tweens::sequence()
        .append(fade)
        .appendCallback([ref] {
            if (ref) ref->sceneObject().setActive(false);
        })
        .setId(fadeOutId(object))
        .setTarget(object);
}

void SoundManager::StopMusicGroupName(const std::string& pGroupName, engine::SceneObject* pOwner,
                                      float pTimeSmooth) {
    // A null owner stands for the manager's own object, so music recorded under that object is
    // what stops.
    SoundCallerInfo* caller = findCaller(musicCallers, pOwner ? pOwner : &sceneObject());
    if (!caller) return;
    auto& entries = caller->dictAudios;
    auto it =
        std::find_if(entries.begin(), entries.end(), [&](auto& e) { return e.groupName == pGroupName; });
    if (it == entries.end()) return;
    for (auto& source : it->audios)
        if (source) fadeOut(*source, pTimeSmooth);
    // Erased while the fade is still running, so a second stop finds no entry and does not start
    // the fade over.
    entries.erase(it);
}

void SoundManager::StopAllMusic(float pTimeSmooth) {
    for (auto& caller : musicCallers) {
        auto& entries = caller.dictAudios;
        // Counting down keeps the index right, since an erase shifts only entries already handled.
        // The owner stays in the list with no entries.
        for (std::size_t i = entries.size(); i-- > 0;) {
            for (auto& source : entries[i].audios)
                if (source) fadeOut(*source, pTimeSmooth);
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// Ends the recorded loops of owners that no longer exist; SceneManager calls it when a scene load
// finishes. Music records are not touched. Going downwards matters here too: with five callers,
// erasing index 3 moves the last one to 3, and that one has already been checked.
void SoundManager::cleanAudio() {
    for (std::size_t i = callers.size(); i-- > 0;) {
        if (callers[i].owner) continue;
        for (auto& entry : callers[i].dictAudios) destroySources(entry);
        callers.erase(callers.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace VexaEngine::Audio
