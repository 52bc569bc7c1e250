/*
 * Plays sounds by handing clips and voices to one shared mixer. A source takes a free voice from
 * the mixer, fills it in and begins it; it holds at most one main voice, for play(), and chains
 * its one-shots through the voices' own prev and next, keeping only the head. Clips leave their
 * loading to the mixer and take the outcome in finishLoad. The listener and device functions only
 * pass calls on to the mixer.
 */
#include "engine/audio/audio.h"

#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <filesystem>

#include "engine/audio/mixer.h"
#include "engine/object/scene.h"
#include "engine/runtime/runtime.h"
#include "engine/util/log.h"

namespace engine {
namespace {

// Drops the extension only for the two sound types, in either case: "Sounds/Hit.WAV" becomes
// "Hit", while "theme.v2" keeps its whole file name.
std::string clipName(const std::string& path) {
    std::filesystem::path p(path);
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".wav" || ext == ".ogg" ? p.stem().string() : p.filename().string();
}

void warnNoVoice(const AudioClip& clip) {
    Log::warning("audio: all " + std::to_string(AudioDevice::MaxVoices) + " voices are busy; '" +
                 clip.name() + "' does not play");
}

}  // namespace

// ---- AudioClip ------------------------------------------------------------------------------------------

AudioClip::AudioClip(std::string path) : Object(clipName(path)), path_(std::move(path)) {}

// The mixer is told while the chunk still exists; freeing first would leave it a moment with a
// clip whose samples are gone.
AudioClip::~AudioClip() {
    detail::Mixer::peek().forgetClip(*this);
    if (chunk_) Mix_FreeChunk(chunk_);
}

std::unique_ptr<AudioClip> AudioClip::load(const std::string& path) {
    auto clip = std::make_unique<AudioClip>(path);
    detail::Mixer::get().loadNow(*clip);
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::loadAsync(const std::string& path) {
    auto clip = std::make_unique<AudioClip>(path);
    clip->loadAudioData();
    return clip;
}

// A failed clip passes the check, so calling again retries it. The state changes before queueing,
// so a second call during the load does not queue the clip twice.
void AudioClip::loadAudioData() {
    if (state_ == AudioDataLoadState::Loaded || state_ == AudioDataLoadState::Loading) return;
    state_ = AudioDataLoadState::Loading;
    error_.clear();
    detail::Mixer::get().queueLoad(*this);
}

// A failed load counts as finished too, so the callback has to check the state. For a finished
// clip it runs inside this call.
void AudioClip::whenLoaded(std::function<void(AudioClip&)> callback) {
    if (!callback) return;
    if (state_ == AudioDataLoadState::Loaded || state_ == AudioDataLoadState::Failed) {
        callback(*this);
        return;
    }
    // Stored before the load is asked for, so it is in place however soon that ends.
    whenLoaded_.push_back(std::move(callback));
    loadAudioData();
}

// Takes over `chunk` and frees the one held before. A null chunk means failure: the length becomes
// 0 and the error is kept. Waiting callbacks are not run here.
void AudioClip::finishLoad(Mix_Chunk* chunk, float length, std::string error) {
    if (chunk_) Mix_FreeChunk(chunk_);
    chunk_ = chunk;
    length_ = chunk ? length : 0;
    error_ = chunk ? std::string() : std::move(error);
    state_ = chunk ? AudioDataLoadState::Loaded : AudioDataLoadState::Failed;
}

// ---- AudioSource ----------------------------------------------------------------------------------------

AudioSource::AudioSource(const AudioSource& other)
    : Component(other), clip_(other.clip_), volume_(other.volume_), loop_(other.loop_) {}

AudioSource::~AudioSource() {
    if (mainVoice_ >= 0 || firstOneShot_ >= 0) stop();
}

void AudioSource::setClip(AudioClip* clip) {
    if (clip_.get() == clip) return;
    // Only the main voice plays the source's clip; one-shots hold their own and carry on.
    if (mainVoice_ >= 0) detail::Mixer::get().end(mainVoice_);
    clip_.reset(clip);
}

// The new volume also reaches voices already playing, by walking the one-shot chain.
void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (mainVoice_ < 0 && firstOneShot_ < 0) return;
    auto& m = detail::Mixer::get();
    if (mainVoice_ >= 0) m.applyVolume(mainVoice_);
    for (int v = firstOneShot_; v >= 0; v = m.voice(v).next) m.applyVolume(v);
}

// Every field is set before begin(), since an acquired voice may carry values from its last use. A
// negative scale becomes 0; there is no upper limit.
void AudioSource::startVoice(int v, AudioClip& clip, float scale, bool main) {
    auto& m = detail::Mixer::get();
    detail::Voice& x = m.voice(v);
    x.clip = Ref<AudioClip>(clip);
    x.source = this;
    x.scale = std::max(0.0f, scale);
    x.main = main;
    x.paused = false;
    m.begin(v);
}

void AudioSource::play() {
    AudioClip* clip = clip_.get();
    if (!clip || !isActiveAndEnabled()) return;
    // Resumes the whole source, so one-shots held by pause() sound again as well.
    if (paused_) unPause();
    auto& m = detail::Mixer::get();
    // A main voice already held is used again, so playing twice restarts the sound and does not
    // layer it.
    if (mainVoice_ < 0) {
        mainVoice_ = m.acquire();
        if (mainVoice_ < 0) {
            warnNoVoice(*clip);
            return;
        }
    }
    startVoice(mainVoice_, *clip, 1, true);
}

void AudioSource::playOneShot(AudioClip& clip, float volumeScale) {
    if (isAbsent(&clip) || !isActiveAndEnabled()) return;
    if (paused_) unPause();
    auto& m = detail::Mixer::get();
    int v = m.acquire();
    if (v < 0) {
        warnNoVoice(clip);
        return;
    }
    detail::Voice& x = m.voice(v);
    // Puts the voice at the head of the chain: with 3 as head and 7 acquired, 7's next is 3, 3's
    // prev is 7 and the head becomes 7.
    x.prev = -1;
    x.next = firstOneShot_;
    if (firstOneShot_ >= 0) m.voice(firstOneShot_).prev = v;
    firstOneShot_ = v;
    startVoice(v, clip, volumeScale, false);
}

void AudioSource::stop() {
    paused_ = false;
    if (mainVoice_ < 0 && firstOneShot_ < 0) return;
    auto& m = detail::Mixer::get();
    // end() has to take the voice out of this source's fields: the loop below finishes only
    // because firstOneShot_ moves on with each call.
    if (mainVoice_ >= 0) m.end(mainVoice_);
    while (firstOneShot_ >= 0) m.end(firstOneShot_);
}

// With no voice held this does nothing, so a silent source never becomes paused.
void AudioSource::pause() {
    if (paused_ || (mainVoice_ < 0 && firstOneShot_ < 0)) return;
    paused_ = true;
    auto& m = detail::Mixer::get();
    if (mainVoice_ >= 0) m.setPaused(mainVoice_, true);
    for (int v = firstOneShot_; v >= 0; v = m.voice(v).next) m.setPaused(v, true);
}

void AudioSource::unPause() {
    if (!paused_) return;
    paused_ = false;
    auto& m = detail::Mixer::get();
    if (mainVoice_ >= 0) m.setPaused(mainVoice_, false);
    for (int v = firstOneShot_; v >= 0; v = m.voice(v).next) m.setPaused(v, false);
}

// A paused source reports false although it still holds its voices.
bool AudioSource::isPlaying() const {
    return !paused_ && (mainVoice_ >= 0 || firstOneShot_ >= 0);
}

// Follows the main voice alone; with only one-shots playing it stays 0.
float AudioSource::time() const {
    return mainVoice_ >= 0 ? static_cast<float>(detail::Mixer::peek().voice(mainVoice_).position) : 0.0f;
}

std::vector<AudioSource*> AudioSource::findAll(bool includeInactive) {
    std::vector<AudioSource*> out;
    Runtime* rt = Runtime::instance();
    if (!rt) return out;
    for (Scene* scene : rt->scenes().loaded())
        for (SceneObject* root : scene->rootObjects()) {
            auto found = root->getComponentsInChildren<AudioSource>(includeInactive);
            out.insert(out.end(), found.begin(), found.end());
        }
    return out;
}

// Voices are given up, not paused, so enabling the source again does not resume them.
void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    stop();
}

// ---- AudioListener and AudioDevice ----------------------------------------------------------------------

float AudioListener::volume() {
    return detail::Mixer::peek().listenerVolume();
}
void AudioListener::setVolume(float volume) {
    detail::Mixer::get().setListenerVolume(volume);
}
bool AudioListener::paused() {
    return detail::Mixer::peek().listenerPaused();
}
void AudioListener::setPaused(bool paused) {
    detail::Mixer::get().setListenerPaused(paused);
}

void AudioDevice::setForceSilent(bool silent) {
    detail::Mixer::peek().setForceSilent(silent);
}
void AudioDevice::open() {
    detail::Mixer::get();
}
bool AudioDevice::isSilent() {
    return detail::Mixer::get().silent();
}
std::string AudioDevice::driverName() {
    return detail::Mixer::peek().driver();
}
int AudioDevice::busyVoices() {
    return detail::Mixer::peek().busyCount();
}

}  // namespace engine
