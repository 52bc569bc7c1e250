// The audio module's inside: the device, a fixed pool of voices, and clip loads spread over frames.
// One voice is one mixer channel; a source holds its `play` voice and a list of its one-shot voices, so
// starting and stopping a sound never allocates and never searches.
#pragma once
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"

namespace engine::detail {

struct Voice {
    Ref<AudioClip> clip;
    AudioSource* source = nullptr;
    /// Seconds into the clip.
    double position = 0;
    float scale = 1;
    /// Links of the owning source's one-shot list, or of the free list (`next` only).
    int prev = -1;
    int next = -1;
    bool busy = false;
    /// The source's `play` voice: it loops while the source loops.
    bool main = false;
    /// The clip's data is still loading; the voice starts when it arrives.
    bool waiting = false;
    bool paused = false;
    /// Started on the device with endless repeats.
    bool deviceLoops = false;
};

class Mixer {
public:
    /// The mixer with its device open, hooked into the running runtime's frames.
    static Mixer& get();
    /// The mixer as it is, opening nothing (for reads that must not open the device).
    static Mixer& peek();

    void open();
    bool isOpen() const { return openTried_; }
    bool silent() const { return silent_; }
    const std::string& driver() const { return driver_; }
    void setForceSilent(bool silent) { forceSilent_ = silent; }

    // Voices.
    /// A free voice, or -1 when every voice is busy.
    int acquire();
    /// Starts `v` on the device from the clip's start (when its data is there).
    void begin(int v);
    /// Ends `v`: off the device, out of its source's lists, back on the free list.
    void end(int v);
    void setPaused(int v, bool paused);
    /// Sends the voice's volume (source volume × scale) to the device.
    void applyVolume(int v);
    Voice& voice(int v) { return voices_[v]; }
    int busyCount() const { return busy_; }

    // Listener.
    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float volume);
    bool listenerPaused() const { return listenerPaused_; }
    void setListenerPaused(bool paused);

    // Clips.
    /// Decodes a whole file at once; throws ContentError / FormatError.
    void loadNow(AudioClip& clip);
    /// Queues a load that reads and decodes over the next frames.
    void queueLoad(AudioClip& clip);
    /// Ends every voice playing `clip` (it is going away).
    void forgetClip(const AudioClip& clip);

    /// Moves every unpaused voice `seconds` on; ends finished one-shots, wraps loops.
    void advance(double seconds);
    /// Reads a slice of the queued files and decodes the ones read whole.
    void pollLoads();
    /// The runtime has ended: every voice stops and the listener returns to volume 1, unpaused.
    void detach();

private:
    struct Load {
        Ref<AudioClip> clip;
        std::string file;
        std::unique_ptr<std::ifstream> in;
        std::vector<std::uint8_t> bytes;
        std::size_t size = 0;
        std::int64_t queuedFrame = -1;
    };

    Mixer();
    void attach();
    bool tryOpen(const char* driver);
    void deviceStart(int v);
    /// Decodes `bytes` of `file` into the device's format; throws FormatError.
    Mix_Chunk* decode(const std::string& file, const std::vector<std::uint8_t>& bytes, float& length);
    void loadEnded(AudioClip& clip);

    Voice voices_[AudioDevice::MaxVoices];
    int free_ = -1;
    int busy_ = 0;
    std::vector<Load> loads_;
    float listenerVolume_ = 1;
    bool listenerPaused_ = false;
    bool openTried_ = false;
    bool deviceOpen_ = false;
    bool silent_ = true;
    bool forceSilent_ = false;
    bool attached_ = false;
    int bytesPerFrame_ = 4;
    int frequency_ = 44100;
    std::string driver_;
};

/// Where a clip's path leads: the file to read. Throws ContentError for a missing file or a path
/// that leaves content/.
std::string resolveSoundFile(const std::string& path);

}  // namespace engine::detail
