// Sound: clips decoded from WAV or OGG files, audio sources that play them, and the listener's volume and
// pause, on top of SDL2_mixer.
//
// Sources keep their own time. Every frame they advance by the frame's real (unscaled) time, so the
// engine's time scale never speeds up or slows down a sound; pausing the listener stops every source's time.
// The sound device only renders what that time says: with no device (headless, CI, SDL_AUDIODRIVER=dummy,
// or when opening it fails) a silent device takes its place and playback states, positions, lengths,
// looping, the end of a clip and volume changes behave exactly the same, frame by frame.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/scene_object.h"

struct Mix_Chunk;

namespace engine {

namespace detail {
class Mixer;
}

enum class AudioDataLoadState { Unloaded, Loading, Loaded, Failed };

/// Decoded sound data. Owned by whoever loaded it; sources refer to it and stop when it is destroyed.
class AudioClip final : public Object {
public:
    /// A clip whose data is not loaded yet. `path` is a file path, or a resource path under content/ with or
    /// without its ".wav" or ".ogg" ending (without one, ".wav" is tried first). The name is the file's stem.
    explicit AudioClip(std::string path);
    ~AudioClip() override;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// Loads at once. Throws ContentError when the file is missing, unreadable or outside content/,
    /// FormatError when its bytes are not a WAV or OGG sound.
    static std::unique_ptr<AudioClip> load(const std::string& path);
    /// A clip that loads over the next frames (reads `Loading` until then). Never throws: a failed load
    /// ends in `Failed` with `loadError`.
    static std::unique_ptr<AudioClip> loadAsync(const std::string& path);

    const std::string& path() const { return path_; }
    /// Seconds of sound; 0 until the data is loaded.
    float length() const { return length_; }
    AudioDataLoadState loadState() const { return state_; }
    /// Why the last load failed (file and reason); empty unless `Failed`.
    const std::string& loadError() const { return error_; }

    /// Starts loading the data over the next frames, unless it is loaded or loading. A failed clip tries
    /// again.
    void loadAudioData();
    /// Runs `callback` once when the data has loaded or failed: at once when it already has, otherwise
    /// in the frame the load ends (an unloaded clip starts loading).
    void whenLoaded(std::function<void(AudioClip&)> callback);

private:
    friend class detail::Mixer;
    void finishLoad(Mix_Chunk* chunk, float length, std::string error);

    std::string path_;
    Mix_Chunk* chunk_ = nullptr;
    float length_ = 0;
    AudioDataLoadState state_ = AudioDataLoadState::Unloaded;
    std::string error_;
    std::vector<std::function<void(AudioClip&)>> whenLoaded_;
};

/// Plays clips from a scene object. A disabled or inactive source is silent: disabling it stops it,
/// and `play` on it does nothing.
class AudioSource : public Component {
public:
    AudioSource() = default;
    /// A copy takes the clip, volume and looping, not the playback.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    AudioClip* clip() const { return clip_.get(); }
    /// Stops what `play` started when the clip changes.
    void setClip(AudioClip* clip);
    /// 0 to 1; applies at once to everything the source plays (fades set it every frame).
    float volume() const { return volume_; }
    void setVolume(float volume);
    /// Whether `play` loops the clip. Changing it while playing takes effect at the clip's next end.
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }

    /// Plays the clip from its start (again from the start when it already plays). An unloaded clip starts
    /// loading and plays from the frame its data arrives. Nothing plays without a clip or while inactive.
    void play();
    /// Plays `clip` once beside whatever the source plays, at `volumeScale` × `volume`. Ends by itself.
    void playOneShot(AudioClip& clip, float volumeScale = 1);
    /// Stops everything the source plays, one-shots included; `time` returns to 0.
    void stop();
    /// Holds everything the source plays where it is; `unPause` goes on from there.
    void pause();
    void unPause();
    /// True while anything of the source plays (also while its clip is still loading); false when paused.
    bool isPlaying() const;
    /// Seconds into the clip of `play`.
    float time() const;

    /// Every audio source of the loaded scenes (persistent scene included), in scene and tree order.
    static std::vector<AudioSource*> findAll(bool includeInactive = false);

protected:
    void onDisable() override;
    void onDestroy() override;

private:
    friend class detail::Mixer;
    void startVoice(int voice, AudioClip& clip, float scale, bool main);

    Ref<AudioClip> clip_;
    float volume_ = 1;
    bool loop_ = false;
    bool paused_ = false;
    int mainVoice_ = -1;
    int firstOneShot_ = -1;
};

/// The ear of the scene: one volume and one pause for every source.
struct AudioListener {
    /// 0 to 1, multiplied into every source's volume. Muting does not stop the sources' time.
    static float volume();
    static void setVolume(float volume);
    /// While paused every source holds its place; `isPlaying` is unchanged.
    static bool paused();
    static void setPaused(bool paused);
};

/// The sound device. It opens on first use; each new runtime starts with the listener at volume 1, unpaused.
struct AudioDevice {
    /// Voices that can sound at once; a play beyond that plays nothing and logs a warning.
    static constexpr int MaxVoices = 64;

    /// Uses the silent device from the next open on (headless runs play no sound).
    static void setForceSilent(bool silent);
    /// Opens the device now instead of on first use.
    static void open();
    /// True when sources keep time without sound (opens the device to find out).
    static bool isSilent();
    /// The SDL audio driver the sound goes to ("pulseaudio", "alsa", ...; "dummy" when silent), empty before
    /// open.
    static std::string driverName();
    /// Voices in use right now.
    static int busyVoices();
};

}  // namespace engine
