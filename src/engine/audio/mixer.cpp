/*
 * Runs sound as a fixed pool of voices whose positions the runtime's frames move on, with
 * SDL_mixer channels rendering beside them when a real device is open. Voice number v is also
 * channel number v, so starting, pausing and ending a voice acts on the same index in both. Before
 * the update `advance` moves positions and ends or wraps voices; after it `pollLoads` reads queued
 * files, and `loadEnded` then starts or ends the voices that waited for the clip. Device calls for
 * playback are skipped while silent, but the silent device stays open because decoding needs one.
 */
#include "engine/audio/mixer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/runtime/runtime.h"
#include "engine/util/errors.h"
#include "engine/util/log.h"

namespace engine::detail {
namespace {

// One format for every device, real or silent: decoded clips stay valid when the device is reopened,
// and lengths come out the same either way.
constexpr int DeviceFrequency = 44100;
constexpr int DeviceChannels = 2;
// In sample frames: 1024 at 44100 Hz is about 23 ms of sound per device buffer.
constexpr int DeviceChunk = 1024;
// Bytes read from queued files per frame, so a large clip never stalls one frame.
constexpr std::size_t ReadBudgetPerFrame = 256 * 1024;
// At 256 KiB per frame a file of this size takes 256 frames to read. The limit also keeps byte
// counts within the `int` that `decode` passes to SDL.
constexpr std::uintmax_t MaxSoundFileBytes = 64u * 1024 * 1024;
// Positions are sums of float frame times; this keeps a clip from playing one frame too long.
constexpr double EndTolerance = 1e-6;

bool hasSoundEnding(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    // Taken as unsigned char because `tolower` is undefined for negative values, which plain char
    // can hold for non-ASCII bytes.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".wav" || ext == ".ogg";
}

bool isFile(const std::filesystem::path& p) {
    std::error_code ec;
    // The error_code overload makes a path that cannot be examined read as "no file" instead of
    // throwing a filesystem error.
    return std::filesystem::is_regular_file(p, ec);
}

// Both runtime hooks share one guard, so `detach` runs when the last of them is destroyed. It goes
// through `peek`, since `get` could open the device again during teardown.
struct RuntimeGuard {
    ~RuntimeGuard() { Mixer::peek().detach(); }
};

}  // namespace

std::string resolveSoundFile(const std::string& path) {
    namespace fs = std::filesystem;
    if (path.empty()) throw ContentError("(empty path)", "no sound file named");
    fs::path given(path);
    fs::path candidate;
    if (given.is_absolute()) {
        candidate = given;
    } else {
        // Normalizing first lets ".." be judged by where the path ends up: "a/../hit" becomes
        // "hit" and passes, while "a/../../hit" becomes "../hit" and is refused. Absolute paths
        // skip this check.
        fs::path rel = given.lexically_normal();
        if (rel.empty() || *rel.begin() == "..")
            throw ContentError(path, "sound path leaves the content folder");
        candidate = fs::path(KESTROVA_CONTENT_DIR) / rel;
    }
    if (isFile(candidate)) return candidate.string();
    if (hasSoundEnding(candidate)) throw ContentError(path, "no sound file at " + candidate.string());
    for (const char* ending : {".wav", ".ogg"}) {
        fs::path withEnding = candidate;
        // The ending is appended, not swapped in: "hit.v2" is tried as "hit.v2.wav", then as
        // "hit.v2.ogg".
        withEnding += ending;
        if (isFile(withEnding)) return withEnding.string();
    }
    throw ContentError(path, "no sound file at " + candidate.string() + ".wav or .ogg");
}

Mixer& Mixer::peek() {
    // Never destroyed: clips held in static storage may free their data after main returns.
    static Mixer* mixer = new Mixer;
    return *mixer;
}

Mixer& Mixer::get() {
    Mixer& m = peek();
    // `openTried_` is set even when opening fails, so a machine without sound does not retry on
    // every call. Attaching is a separate step because the mixer may be used before a runtime
    // exists; the first `get` after that hooks it in.
    if (!m.openTried_) m.open();
    if (!m.attached_ && Runtime::instance()) m.attach();
    return m;
}

Mixer::Mixer() {
    // Filled from the top down so that voice 0 is at the head of the free list and is handed out
    // first.
    for (int v = AudioDevice::MaxVoices - 1; v >= 0; --v) {
        voices_[v].next = free_;
        free_ = v;
    }
}

// ---- Device ---------------------------------------------------------------------------------------------

bool Mixer::tryOpen(const char* driver) {
    // The override beats the environment, which the silent fallback needs. Without a driver the
    // hint is reset, so an earlier "dummy" override does not stick and SDL_AUDIODRIVER counts
    // again.
    if (driver)
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    else
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudioDevice(DeviceFrequency, AUDIO_S16SYS, DeviceChannels, DeviceChunk, nullptr, 0) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(AudioDevice::MaxVoices);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    frequency_ = frequency > 0 ? frequency : DeviceFrequency;
    // Bytes of one sample for all channels: 16 bits / 8 × 2 channels = 4. `decode` uses it to turn
    // chunk bytes into frames.
    bytesPerFrame_ = std::max(1, static_cast<int>(SDL_AUDIO_BITSIZE(format)) / 8 * std::max(1, channels));
    const char* name = SDL_GetCurrentAudioDriver();
    driver_ = name ? name : "";
    deviceOpen_ = true;
    return true;
}

void Mixer::open() {
    openTried_ = true;
    deviceOpen_ = false;
    // Silent until a real driver has opened, so each failing path below leaves the playback calls
    // switched off.
    silent_ = true;
    driver_.clear();
    if (!forceSilent_ && tryOpen(nullptr)) {
        // The normal open can also end up on the dummy driver, for instance when the environment
        // asks for it; that counts as silent too.
        silent_ = driver_ == "dummy";
    } else if (!tryOpen("dummy")) {
        Log::warning(std::string("audio: no sound device, not even the silent one (") + SDL_GetError() +
                     "); sounds cannot load");
        return;
    }
    // A listener volume set while no device was open was only stored, so it is sent now.
    if (!silent_) Mix_MasterVolume(static_cast<int>(std::lround(listenerVolume_ * MIX_MAX_VOLUME)));
}

void Mixer::attach() {
    attached_ = true;
    auto guard = std::make_shared<RuntimeGuard>();
    Runtime& rt = Runtime::get();
    // Time moves before the update and loads end after it, so a voice whose data arrives in this
    // frame starts at position 0 and first advances in the next frame.
    rt.addHook(FramePhase::BeforeUpdate, [guard, &rt] { Mixer::peek().advance(rt.unscaledDeltaTime()); });
    rt.addHook(FramePhase::AfterUpdate, [guard] { Mixer::peek().pollLoads(); });
}

void Mixer::detach() {
    // The runtime is gone: nothing of its run keeps sounding, and the next run starts from a fresh listener.
    attached_ = false;
    // Voices end before the device closes, because `end` still halts their channels.
    for (int v = 0; v < AudioDevice::MaxVoices; ++v) end(v);
    listenerVolume_ = 1;
    listenerPaused_ = false;
    if (deviceOpen_ && !silent_) {
        // The host may already have shut SDL down; the next run opens the device again.
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        deviceOpen_ = false;
        openTried_ = false;
    }
}

// ---- Voices ---------------------------------------------------------------------------------------------

int Mixer::acquire() {
    // The free list is linked through `next`. Voices come back from `end` with default values, so
    // the caller only fills in what differs.
    if (free_ < 0) return -1;
    int v = free_;
    Voice& x = voices_[v];
    free_ = x.next;
    x.next = -1;
    x.busy = true;
    ++busy_;
    return v;
}

void Mixer::begin(int v) {
    Voice& x = voices_[v];
    x.position = 0;
    x.deviceLoops = false;
    AudioClip* clip = x.clip.get();
    if (!clip || clip->loadState() == AudioDataLoadState::Failed) {
        // The voice may already be back on the free list when `begin` returns, so callers cannot
        // assume that it is still theirs.
        end(v);
        return;
    }
    if (clip->loadState() == AudioDataLoadState::Loaded) {
        x.waiting = false;
        deviceStart(v);
        return;
    }
    // Set before the load is requested, so `loadEnded` finds this voice however soon the load
    // ends. The channel is halted because a restarted voice may still be sounding.
    x.waiting = true;
    if (deviceOpen_ && !silent_) Mix_HaltChannel(v);
    clip->loadAudioData();
}

void Mixer::deviceStart(int v) {
    if (!deviceOpen_ || silent_) return;
    Voice& x = voices_[v];
    AudioClip* clip = x.clip.get();
    if (!clip || !clip->chunk_) return;
    // Only the `play` voice loops. For SDL_mixer -1 repeats endlessly and 0 plays once.
    bool loops = x.main && x.source && x.source->loop();
    Mix_PlayChannel(v, clip->chunk_, loops ? -1 : 0);
    x.deviceLoops = loops;
    applyVolume(v);
    // Has to follow the start: playing a channel clears its pause, so a pause set earlier would be
    // lost.
    if (x.paused || listenerPaused_) Mix_Pause(v);
}

void Mixer::end(int v) {
    Voice& x = voices_[v];
    // Makes a second `end` harmless; without it the voice would enter the free list twice and be
    // handed to two sounds.
    if (!x.busy) return;
    if (deviceOpen_ && !silent_) Mix_HaltChannel(v);
    if (AudioSource* s = x.source) {
        if (x.main) {
            if (s->mainVoice_ == v) s->mainVoice_ = -1;
        } else {
            // Unlinks from the middle or the head: with one-shots 5, 3, 7, ending 3 joins 5 and 7,
            // and ending 5 makes 3 the source's first.
            if (x.prev >= 0)
                voices_[x.prev].next = x.next;
            else if (s->firstOneShot_ == v)
                s->firstOneShot_ = x.next;
            if (x.next >= 0) voices_[x.next].prev = x.prev;
        }
    }
    // The reset drops the clip reference and every flag. It also overwrites `next`, so the
    // free-list link is set after it.
    x = Voice{};
    x.next = free_;
    free_ = v;
    --busy_;
}

void Mixer::setPaused(int v, bool paused) {
    Voice& x = voices_[v];
    x.paused = paused;
    // The flag is kept in every case, but the channel is left alone while the listener holds it or
    // no data has arrived. `setListenerPaused` and `deviceStart` read the flag later.
    if (!deviceOpen_ || silent_ || listenerPaused_ || x.waiting) return;
    if (paused)
        Mix_Pause(v);
    else
        Mix_Resume(v);
}

void Mixer::applyVolume(int v) {
    if (!deviceOpen_ || silent_) return;
    const Voice& x = voices_[v];
    float volume = x.source ? x.source->volume() * x.scale : x.scale;
    // Clamped after multiplying: 0.5 × 0.5 gives 0.25, channel volume 32 of 128, while 0.8 × 1.5
    // is cut to 1. The listener's volume is not part of it, being the device's master volume.
    Mix_Volume(v, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void Mixer::advance(double seconds) {
    if (listenerPaused_ || seconds <= 0) return;
    for (int v = 0; v < AudioDevice::MaxVoices; ++v) {
        Voice& x = voices_[v];
        if (!x.busy || x.paused || x.waiting) continue;
        AudioClip* clip = x.clip.get();
        if (!clip) {
            end(v);
            continue;
        }
        x.position += seconds;
        double length = clip->length();
        if (x.position < length - EndTolerance) continue;
        // Looping is read at each end of the clip. If it was switched off meanwhile, `end` also
        // halts a channel that was repeating endlessly.
        bool loops = x.main && x.source && x.source->loop();
        // A clip of length 0 ends even when looping, as wrapping by 0 has no result.
        if (!loops || length <= 0) {
            end(v);
            continue;
        }
        // Keeps the overshoot: 1.03 s into a 1 s clip goes on at 0.03. The tolerance can wrap
        // slightly early, and `max` stops that from going below 0. A frame longer than the clip
        // needs `fmod`: 0.7 in a 0.2 s clip leaves 0.5, then 0.1.
        x.position = std::max(0.0, x.position - length);
        if (x.position >= length) x.position = std::fmod(x.position, length);
        // Looping was switched on after the start: the device played the clip once and needs it again.
        if (!x.deviceLoops) deviceStart(v);
    }
}

// ---- Listener -------------------------------------------------------------------------------------------

void Mixer::setListenerVolume(float volume) {
    listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (deviceOpen_ && !silent_)
        Mix_MasterVolume(static_cast<int>(std::lround(listenerVolume_ * MIX_MAX_VOLUME)));
}

void Mixer::setListenerPaused(bool paused) {
    // Voices paused by their own source stay held when the listener resumes.
    if (paused == listenerPaused_) return;
    listenerPaused_ = paused;
    if (!deviceOpen_ || silent_) return;
    for (int v = 0; v < AudioDevice::MaxVoices; ++v) {
        const Voice& x = voices_[v];
        if (!x.busy || x.waiting) continue;
        if (paused)
            Mix_Pause(v);
        else if (!x.paused)
            Mix_Resume(v);
    }
}

// ---- Clips ----------------------------------------------------------------------------------------------

Mix_Chunk* Mixer::decode(const std::string& file, const std::vector<std::uint8_t>& bytes, float& length) {
    if (!deviceOpen_) throw ContentError(file, "cannot decode sounds: no sound device could be opened");
    if (bytes.size() < 4) throw FormatError(file, "offset 0", "too short to be a WAV or OGG sound");
    // SDL_mixer would try every music decoder it knows on unknown bytes; only WAV and OGG are sounds here.
    bool wav = std::memcmp(bytes.data(), "RIFF", 4) == 0;
    bool ogg = std::memcmp(bytes.data(), "OggS", 4) == 0;
    if (!wav && !ogg) throw FormatError(file, "offset 0", "not a WAV (RIFF) or OGG file");
    // Each call makes a fresh stream over the same bytes, because every loader below consumes and
    // closes its own.
    auto memory = [&] { return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())); };
    SDL_RWops* rw = memory();
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk)
        throw FormatError(file, "",
                          std::string(wav ? "unreadable WAV: " : "unreadable OGG: ") + Mix_GetError());

    // The length is the file's own: resampling to the device's rate leaves a few samples of filter tail,
    // which are cut so that the device and the sources' time end a clip together.
    double seconds = -1;
    if (wav) {
        SDL_AudioSpec spec;
        Uint8* samples = nullptr;
        Uint32 size = 0;
        if (SDL_LoadWAV_RW(memory(), 1, &spec, &samples, &size)) {
            int frameBytes =
                static_cast<int>(SDL_AUDIO_BITSIZE(spec.format)) / 8 * std::max<int>(1, spec.channels);
            // Counted from the file's own format, before resampling: 44100 bytes of 16-bit mono at
            // 22050 Hz are 22050 frames, so 1 second.
            if (spec.freq > 0 && frameBytes > 0) seconds = static_cast<double>(size / frameBytes) / spec.freq;
            SDL_FreeWAV(samples);
        }
    } else if (Mix_Music* music = Mix_LoadMUS_RW(memory(), 1)) {
        // Negative when the duration is unknown; the length then comes from the decoded frames.
        seconds = Mix_MusicDuration(music);
        Mix_FreeMusic(music);
    }
    const Uint32 decodedFrames = chunk->alen / static_cast<Uint32>(bytesPerFrame_);
    Uint32 frames = decodedFrames;
    if (seconds >= 0)
        frames = std::min(decodedFrames, static_cast<Uint32>(std::lround(seconds * frequency_)));
    chunk->alen = frames * static_cast<Uint32>(bytesPerFrame_);
    length = static_cast<float>(seconds >= 0 ? seconds : static_cast<double>(frames) / frequency_);
    return chunk;
}

void Mixer::loadNow(AudioClip& clip) {
    std::string file;
    try {
        file = resolveSoundFile(clip.path());
        std::error_code ec;
        auto size = std::filesystem::file_size(file, ec);
        if (ec) throw ContentError(file, "cannot read: " + ec.message());
        if (size > MaxSoundFileBytes)
            throw ContentError(file, "too large for a sound (" + std::to_string(size) + " bytes)");
        std::ifstream in(file, std::ios::binary);
        std::vector<std::uint8_t> bytes(size);
        if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
            throw ContentError(file, std::string("cannot read: ") + std::strerror(errno));
        float length = 0;
        Mix_Chunk* chunk = decode(file, bytes, length);
        clip.finishLoad(chunk, length, {});
    } catch (const std::exception& e) {
        clip.finishLoad(nullptr, 0, e.what());
        // On failure, too, waiting voices end and callbacks run before the caller sees the
        // exception.
        loadEnded(clip);
        throw;
    }
    // Outside the `try`, so an exception from a callback cannot mark a loaded clip as failed.
    loadEnded(clip);
}

void Mixer::queueLoad(AudioClip& clip) {
    Load load;
    load.clip = Ref<AudioClip>(clip);
    // Without a runtime -1 lies before every frame, so the first poll may start the load.
    load.queuedFrame = Runtime::instance() ? Runtime::get().frameCount() : -1;
    loads_.push_back(std::move(load));
}

void Mixer::pollLoads() {
    // A load queued in this frame starts in the next one: its caller never sees it end mid-frame.
    const std::int64_t frame = Runtime::instance() ? Runtime::get().frameCount() : 0;
    // Shared by all queued files, so what one file leaves over goes to the next.
    std::size_t budget = ReadBudgetPerFrame;
    std::size_t i = 0;
    while (i < loads_.size() && budget > 0) {
        Load& load = loads_[i];
        AudioClip* clip = load.clip.get();
        if (!clip) {
            loads_.erase(loads_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (load.queuedFrame >= frame) {
            ++i;
            continue;
        }
        try {
            if (!load.in) {
                load.file = resolveSoundFile(clip->path());
                std::error_code ec;
                auto size = std::filesystem::file_size(load.file, ec);
                if (ec) throw ContentError(load.file, "cannot read: " + ec.message());
                if (size > MaxSoundFileBytes)
                    throw ContentError(load.file,
                                       "too large for a sound (" + std::to_string(size) + " bytes)");
                load.size = static_cast<std::size_t>(size);
                load.in = std::make_unique<std::ifstream>(load.file, std::ios::binary);
                if (!*load.in)
                    throw ContentError(load.file, std::string("cannot read: ") + std::strerror(errno));
                load.bytes.reserve(load.size);
            }
            // The open stream and the bytes so far stay in the queue between frames. A 600 KiB
            // file takes 256, 256 and 88 KiB over three frames.
            std::size_t want = std::min(budget, load.size - load.bytes.size());
            std::size_t have = load.bytes.size();
            load.bytes.resize(have + want);
            if (want > 0 && !load.in->read(reinterpret_cast<char*>(load.bytes.data() + have),
                                           static_cast<std::streamsize>(want)))
                throw ContentError(load.file, "cannot read: the file ended early");
            budget -= want;
            // Still incomplete means that this file used up the budget.
            if (load.bytes.size() < load.size) break;
            float length = 0;
            Mix_Chunk* chunk = decode(load.file, load.bytes, length);
            clip->finishLoad(chunk, length, {});
        } catch (const std::exception& e) {
            Log::warning(std::string("audio: ") + e.what());
            clip->finishLoad(nullptr, 0, e.what());
        }
        // Erased before `loadEnded`, whose callbacks may grow `loads_` and move its entries.
        // `load` is invalid from here on, and `i` now names the next entry.
        loads_.erase(loads_.begin() + static_cast<std::ptrdiff_t>(i));
        loadEnded(*clip);  // may queue further loads
    }
}

void Mixer::loadEnded(AudioClip& clip) {
    for (int v = 0; v < AudioDevice::MaxVoices; ++v) {
        Voice& x = voices_[v];
        if (!x.busy || !x.waiting || x.clip.get() != &clip) continue;
        // Voices are settled before the callbacks, so a callback already sees the clip playing or
        // ended.
        if (clip.loadState() == AudioDataLoadState::Loaded) {
            x.waiting = false;
            deviceStart(v);
        } else {
            end(v);
        }
    }
    // Moved out so that each callback runs once, and one added by a callback does not change the
    // list being walked.
    auto callbacks = std::move(clip.whenLoaded_);
    clip.whenLoaded_.clear();
    Ref<AudioClip> alive(clip);
    for (auto& callback : callbacks) {
        // A callback may destroy the clip; the reference then reads empty and the remaining
        // callbacks are dropped.
        if (!alive) break;
        callback(clip);
    }
}

void Mixer::forgetClip(const AudioClip& clip) {
    for (int v = 0; v < AudioDevice::MaxVoices; ++v) {
        Voice& x = voices_[v];
        // A voice whose clip reference already reads empty ends as well, since it can no longer be
        // matched by address.
        if (x.busy && (x.clip.get() == &clip || !x.clip)) end(v);
    }
}

}  // namespace engine::detail
