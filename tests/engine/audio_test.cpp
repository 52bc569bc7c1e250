/*
 * Exercises clip loading, source playback and the listener's pause and volume by writing short
 * sounds into a temporary folder and stepping a test world through frames of known length. The
 * helpers make a tone and wrap it as WAV or OGG; a test loads that file at once or in the
 * background, hands the clip to a source, steps, and compares the play time with the sum of the
 * frame times. The device's voices and the listener's settings are reached through static calls,
 * so a test needs its World first and can count voices across all its sources. The log sink is
 * shared as well: a test that captures warnings must put it back before its vector goes away.
 */
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/scene.h"
#include "engine/runtime/runtime.h"
#include "engine/util/errors.h"
#include "engine/util/log.h"
#include "support/world.h"

#ifdef KESTROVA_HAVE_VORBISENC
#include <vorbis/vorbisenc.h>
#endif

using namespace engine;

namespace {

// One step of the world in seconds. Clip lengths are picked against it: a 0.25 s clip still plays
// after two steps (0.2 s) and has ended after three (0.3 s), which leaves room for the resampling
// tolerance.
constexpr float Frame = 0.1f;
// Clips are resampled to the device's rate; their lengths come out within a sample or two.
constexpr float LengthTolerance = 0.002f;

// Returns interleaved samples at an amplitude of 0.3, well inside the -1 to 1 range, so the
// conversions to 8 and 16 bits in writeWav cannot overflow.
std::vector<float> tone(int rate, int channels, float seconds) {
    // Rounding is done on frames before multiplying by the channels, so the vector holds whole
    // frames. For 0.25 s at 22050 Hz, 5512.5 becomes 5513 frames.
    std::vector<float> out(static_cast<std::size_t>(std::lround(seconds * rate)) * channels);
    // The integer division i / channels gives the samples of one frame the same phase: in stereo,
    // indexes 6 and 7 both belong to frame 3.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = 0.3f * std::sin(2 * 3.14159265f * 440.0f * static_cast<float>(i / channels) / rate);
    return out;
}

// Writes the low byte first, as WAV fields require, whatever the byte order of the machine: 0x1234
// goes out as 34 12.
void put16(std::ofstream& out, std::uint16_t v) {
    out.put(char(v & 0xff)).put(char(v >> 8));
}
// Sends the low half first, so that together with put16 all four bytes are little-endian: 36
// becomes 24 00 00 00 in hex.
void put32(std::ofstream& out, std::uint32_t v) {
    put16(out, std::uint16_t(v & 0xffff));
    put16(out, std::uint16_t(v >> 16));
}

/// A PCM WAV file of a 440 Hz tone. The default rate holds the tests' lengths in whole samples.
void writeWav(const std::string& file, float seconds, int rate = 24000, int channels = 1, int bits = 16) {
    auto samples = tone(rate, channels, seconds);
    // The size of the sample data alone, over all channels. With the defaults, 0.25 s gives 6000
    // samples and 12000 bytes.
    std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * (bits / 8));
    std::ofstream out(file, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own tag and size field: 4 bytes for "WAVE", 24 for the format
    // chunk and 8 for the data chunk's header make 36, plus the samples.
    put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    // The format chunk's body is 16 bytes long, and the 1 after it marks plain PCM. The fields
    // that follow have fixed places, so their order and widths must stay as they are.
    put32(out, 16);
    put16(out, 1);
    put16(out, std::uint16_t(channels));
    put32(out, std::uint32_t(rate));
    // Bytes per second, then bytes per frame in the next field: 44100 Hz stereo at 16 bits gives
    // 176400 and 4.
    put32(out, std::uint32_t(rate * channels * bits / 8));
    put16(out, std::uint16_t(channels * bits / 8));
    put16(out, std::uint16_t(bits));
    out.write("data", 4);
    put32(out, bytes);
    for (float s : samples) {
        // WAV stores 8-bit samples unsigned around 128 and 16-bit samples signed around 0. A peak
        // of 0.3 therefore becomes 166 in the first form and 9830 in the second.
        if (bits == 8)
            out.put(char(std::lround(128 + s * 127)));
        else
            put16(out, std::uint16_t(std::int16_t(std::lround(s * 32767))));
    }
}

void writeBytes(const std::string& file, const std::string& bytes) {
    // The stream is a temporary and closes at the end of this statement, so the bytes can be read
    // back as soon as the function returns.
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

#ifdef KESTROVA_HAVE_VORBISENC
/// An OGG Vorbis file of a 440 Hz tone, encoded with libvorbisenc.
void writeOgg(const std::string& file, float seconds, int rate, int channels) {
    std::ofstream out(file, std::ios::binary);
    vorbis_info vi;
    vorbis_info_init(&vi);
    // ASSERT_EQ returns from the function it stands in, which is why this helper has to return
    // void. A failure ends the helper, not the test that called it.
    ASSERT_EQ(vorbis_encode_init_vbr(&vi, channels, rate, 0.2f), 0);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The 7 is the stream's serial number, which ties its pages together. With a single stream in
    // the file there is nothing for it to clash with.
    ogg_stream_init(&os, 7);
    ogg_page page;
    auto writePage = [&] {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    // Vorbis decoders expect these three packets first and in this order: identification,
    // comments, codebooks.
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    // Flushing after this packet closes the page even though it is not full, so the audio begins
    // on a page of its own as the format demands.
    ogg_stream_packetin(&os, &codebooks);
    while (ogg_stream_flush(&os, &page)) writePage();

    auto samples = tone(rate, channels, seconds);
    int frames = static_cast<int>(samples.size()) / channels;
    // The encoder wants one array per channel while tone() interleaves, so the loop below
    // separates them: frame 2 of channel 1 in stereo comes from samples[5].
    float** buffer = vorbis_analysis_buffer(&vd, frames);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = samples[static_cast<std::size_t>(i * channels + c)];
    vorbis_analysis_wrote(&vd, frames);
    // A count of zero tells the encoder that the input has ended. Without it the last blocks would
    // be held back and the stream would have no end mark.
    vorbis_analysis_wrote(&vd, 0);
    ogg_packet packet;
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
        // No packet is taken here because the block goes through the bitrate manager, which hands
        // out the finished packets in the inner loop.
        vorbis_analysis(&vb, nullptr);
        vorbis_bitrate_addblock(&vb);
        while (vorbis_bitrate_flushpacket(&vd, &packet)) {
            ogg_stream_packetin(&os, &packet);
            while (ogg_stream_pageout(&os, &page)) writePage();
        }
    }
    while (ogg_stream_flush(&os, &page)) writePage();
    // Teardown runs from the dependent states to what they refer to: the block uses the DSP state,
    // and that uses vi, so vi is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
}
#endif

/// A root object of the active scene with a source playing nothing yet.
AudioSource& addSource(const char* name = "Speaker", AudioClip* clip = nullptr) {
    auto& source = SceneObject::create(name).addComponent<AudioSource>();
    // The source does not keep the clip alive, so the caller has to hold the clip's handle for as
    // long as it should play. A null clip is enough for tests that use one-shots or just count
    // sources.
    source.setClip(clip);
    return source;
}

}  // namespace

// ---- Clips ----------------------------------------------------------------------------------------------

TEST(AudioClips, LoadAtOnceWithTheirLengthWhateverTheFormat) {
    engine::testing::World world;
    engine::testing::TempDir dir;
    struct Case {
        const char* file;
        float seconds;
        int rate, channels, bits;
    };
    // The rows vary rate, channel count, sample width and the case of the file ending. The first
    // cannot be met exactly, since 0.25 s at 22050 Hz is 5512.5 frames, but the half frame lies
    // far inside the tolerance.
    const Case cases[] = {
        {"mono22k.wav", 0.25f, 22050, 1, 16},
        {"stereo44k.wav", 0.5f, 44100, 2, 16},
        {"mono8k8bit.wav", 1.0f, 8000, 1, 8},
        {"UPPER.WAV", 0.125f, 48000, 1, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeWav(dir.file(c.file), c.seconds, c.rate, c.channels, c.bits);
        auto clip = AudioClip::load(dir.file(c.file));
        // No frame has been stepped yet: load() must return with the data and the length ready.
        EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
        EXPECT_NEAR(clip->length(), c.seconds, LengthTolerance);
        EXPECT_EQ(clip->name(), std::filesystem::path(c.file).stem().string());
        EXPECT_TRUE(clip->loadError().empty());
    }
    // The world is expected to run on the dummy driver, so these tests need no sound hardware.
    EXPECT_TRUE(AudioDevice::isSilent());
    EXPECT_EQ(AudioDevice::driverName(), "dummy");
}

// Loads by paths relative to the content folder, with or without the file ending. The ranges catch
// a wrong or empty sound, while the file size gives a closer check of the length.
TEST(AudioClips, ResourcePathsFindTheCommittedSoundsUnderContent) {
    engine::testing::World world;
    struct Case {
        const char* path;
        float minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {"Sounds/ButtonClick1", 0.01f, 0.2f}, {"Sounds/ButtonClick2.wav", 0.01f, 0.2f},
        {"Sounds/ButtonClick3", 0.01f, 0.2f}, {"Sounds/Shot", 0.05f, 0.5f},
        {"Sounds/Explosion", 0.3f, 1.5f},     {"Sounds/Pickup", 0.05f, 0.5f},
        {"Sounds/MusicMenu", 2.0f, 5.0f},     {"Sounds/MusicLevel", 2.0f, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto clip = AudioClip::load(c.path);
        EXPECT_GE(clip->length(), c.minSeconds);
        EXPECT_LE(clip->length(), c.maxSeconds);
        // Mono, 22050 Hz, 16-bit: two bytes per sample after a 44-byte header.
        std::string file = std::string(KESTROVA_CONTENT_DIR) + "/" + c.path;
        // A path that already has its ending is left alone, so "Sounds/ButtonClick2.wav" does not
        // get a second one.
        if (!file.ends_with(".wav")) file += ".wav";
        // At 44100 bytes per second, a file of 44144 bytes is 44 bytes of header and exactly one
        // second of sound.
        EXPECT_NEAR(static_cast<double>(std::filesystem::file_size(file) - 44) / (2 * 22050), clip->length(),
                    LengthTolerance);
    }
}

// Two background loads start together: the small one must finish within one frame, while the large
// one has to stretch over several. The counters show that a listener hears once and is not called
// again by later frames.
TEST(AudioClips, LoadAsynchronouslyOverFramesAndReportOnce) {
    engine::testing::World world;
    engine::testing::TempDir dir;
    writeWav(dir.file("small.wav"), 0.25f, 22050);
    writeWav(dir.file("large.wav"), 4.0f, 44100, 2);  // about 700 KB: more than one frame's reading

    auto small = AudioClip::loadAsync(dir.file("small.wav"));
    auto large = AudioClip::loadAsync(dir.file("large.wav"));
    int smallReports = 0, largeReports = 0;
    small->whenLoaded([&](AudioClip&) { ++smallReports; });
    large->whenLoaded([&](AudioClip&) { ++largeReports; });
    // Before the first step the clip is still loading, and its length reads 0 because it is not
    // known yet.
    EXPECT_EQ(small->loadState(), AudioDataLoadState::Loading);
    EXPECT_EQ(small->length(), 0.0f);

    world.step(Frame);
    EXPECT_EQ(small->loadState(), AudioDataLoadState::Loaded);
    EXPECT_NEAR(small->length(), 0.25f, LengthTolerance);
    EXPECT_EQ(smallReports, 1);
    EXPECT_EQ(large->loadState(), AudioDataLoadState::Loading);

    // Starts at 1 for the step already taken above. The limit of 20 turns a load that never
    // finishes into a failed expectation instead of an endless loop.
    int frames = 1;
    while (large->loadState() == AudioDataLoadState::Loading && frames < 20) {
        world.step(Frame);
        ++frames;
    }
    // Finishing sooner would mean the large file was read in too few pieces, stalling a frame.
    EXPECT_GE(frames, 3);
    EXPECT_EQ(large->loadState(), AudioDataLoadState::Loaded);
    EXPECT_NEAR(large->length(), 4.0f, LengthTolerance);
    EXPECT_EQ(largeReports, 1);
    EXPECT_EQ(smallReports, 1);

    // A clip dropped before its data arrives is simply forgotten.
    auto dropped = AudioClip::loadAsync(dir.file("small.wav"));
    // Releases the handle while the load is pending. The step after it must cope with the clip
    // being gone.
    dropped.reset();
    world.step(Frame);

    // Asking again changes nothing; a late listener hears at once.
    small->loadAudioData();
    EXPECT_EQ(small->loadState(), AudioDataLoadState::Loaded);
    // The clip is loaded already, so the callback runs inside this call and the count goes from 1
    // to 2 without a step.
    small->whenLoaded([&](AudioClip&) { ++smallReports; });
    EXPECT_EQ(smallReports, 2);
}

TEST(AudioClips, LoadOggLikeWav) {
#ifndef KESTROVA_HAVE_VORBISENC
    GTEST_SKIP() << "libvorbisenc is not available to make an OGG file";
#else
    engine::testing::World world;
    engine::testing::TempDir dir;
    // 1.5 s at 22050 Hz is 33075 whole frames, so rounding adds nothing to the length error.
    writeOgg(dir.file("theme.ogg"), 1.5f, 22050, 1);
    auto now = AudioClip::load(dir.file("theme.ogg"));
    EXPECT_NEAR(now->length(), 1.5f, LengthTolerance);
    EXPECT_EQ(now->name(), "theme");

    auto later = AudioClip::loadAsync(dir.file("theme"));  // the ending is found as well
    world.step(Frame);
    EXPECT_EQ(later->loadState(), AudioDataLoadState::Loaded) << later->loadError();
    EXPECT_NEAR(later->length(), 1.5f, LengthTolerance);
#endif
}

// Sends each bad path through both ways of loading. The immediate load throws, ContentError for a
// path that leads to no usable file and FormatError for bytes that cannot be read; the background
// load must end as Failed with the same reason in its error text.
TEST(AudioClips, BadFilesGiveClearErrorsAndPlayNothing) {
    std::vector<std::string> warnings;
    // The sink holds a reference to the local vector, so it has to be taken off again before the
    // test returns.
    engine::Log::setSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warning) warnings.emplace_back(line);
    });
    engine::testing::World world;
    engine::testing::TempDir dir;
    writeBytes(dir.file("empty.wav"), "");
    writeBytes(dir.file("notes.wav"), "these are words, not sound");
    // The length is given because the text contains zero bytes; without it the string would stop
    // at the first one. What remains is a header that ends right after the format chunk's tag.
    writeBytes(dir.file("cut.wav"), std::string("RIFF\x24\x10\x00\x00WAVEfmt ", 16));
    writeWav(dir.file("whole.wav"), 0.5f);
    {
        // OGG's mark over bytes that are no OGG stream.
        std::ifstream in(dir.file("whole.wav"), std::ios::binary);
        // Swaps the four-byte "RIFF" for "OggS" and keeps the next 200 bytes, so the file passes a
        // look at its first bytes and has to fail in the decoder.
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        writeBytes(dir.file("half.ogg"), "OggS" + bytes.substr(4, 200));
    }
    // A folder with a sound's name shows that existing on disk is not enough for a path to count
    // as a sound file.
    std::filesystem::create_directory(dir.file("folder.wav"));

    enum Kind { Content, Format };
    struct Case {
        std::string path;
        Kind kind;
        const char* says;
    };
    const Case cases[] = {
        {dir.file("missing.wav"), Content, "no sound file at"},
        {dir.file("missing"), Content, ".wav or .ogg"},
        {dir.file("folder.wav"), Content, "no sound file at"},
        {"../outside/Secret", Content, "leaves the content folder"},
        {"Sounds/../../CMakeLists.txt", Content, "leaves the content folder"},
        {"", Content, "no sound file named"},
        {dir.file("empty.wav"), Format, "too short"},
        {dir.file("notes.wav"), Format, "not a WAV (RIFF) or OGG file"},
        {dir.file("cut.wav"), Format, "unreadable WAV"},
        {dir.file("half.ogg"), Format, "unreadable OGG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            AudioClip::load(c.path);
            // Reached when load() did not throw, which makes the silent success a failure of the
            // row.
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            EXPECT_EQ(c.kind, Content) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
        } catch (const FormatError& e) {
            EXPECT_EQ(c.kind, Format) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
        }

        // The same path again in the background: nothing may be thrown here, and the outcome
        // arrives through the callback during the next step.
        auto clip = AudioClip::loadAsync(c.path);
        int reports = 0;
        clip->whenLoaded([&](AudioClip& done) {
            ++reports;
            EXPECT_EQ(done.loadState(), AudioDataLoadState::Failed);
        });
        auto& source = addSource("Speaker", clip.get());
        source.play();
        EXPECT_TRUE(source.isPlaying());  // waits for the data
        world.step(Frame);
        EXPECT_EQ(reports, 1);
        EXPECT_EQ(clip->loadState(), AudioDataLoadState::Failed);
        EXPECT_NE(clip->loadError().find(c.says), std::string::npos) << clip->loadError();
        // The failed load ends the waiting, so the source no longer counts as playing. Another
        // play() on the failed clip must not put it back into that state.
        EXPECT_FALSE(source.isPlaying());
        EXPECT_EQ(clip->length(), 0.0f);
        source.play();
        EXPECT_FALSE(source.isPlaying());
    }
    EXPECT_EQ(AudioDevice::busyVoices(), 0);
    // The immediate loads report by exception and log no warning, so the count equals the number
    // of rows.
    EXPECT_EQ(warnings.size(), std::size(cases));  // one line per failed background load
    engine::Log::setSink(nullptr);
}

// ---- Sources --------------------------------------------------------------------------------------------

TEST(AudioSources, OneShotPlaysToItsEndInRealTime) {
    engine::testing::World world;
    engine::testing::TempDir dir;
    writeWav(dir.file("blip.wav"), 0.25f);
    auto clip = AudioClip::load(dir.file("blip.wav"));
    // If playback followed scaled time, three frames would advance it by just 0.075 s and the 0.25
    // s clip would still be playing when the test expects its end.
    world.runtime().setTimeScale(0.25f);  // a slowed match does not slow its sounds

    auto& source = addSource();
    // The source has no clip of its own here; a one-shot brings its own and still makes
    // isPlaying() true.
    source.playOneShot(*clip, 0.5f);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(AudioDevice::busyVoices(), 1);
    world.step(Frame, 2);
    EXPECT_TRUE(source.isPlaying());
    world.step(Frame);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(AudioDevice::busyVoices(), 0);

    source.setClip(clip.get());
    source.play();
    world.step(Frame);
    EXPECT_NEAR(source.time(), 0.1f, 1e-5f);
    // Even a stopped game clock must not hold the sound: time() goes from 0.1 to 0.2 in the next
    // frame.
    world.runtime().setTimeScale(0);
    world.step(Frame);
    EXPECT_NEAR(source.time(), 0.2f, 1e-5f);
    world.step(Frame);
    EXPECT_FALSE(source.isPlaying());
    // Reaching the end by itself rewinds the source, just as stop() does.
    EXPECT_EQ(source.time(), 0.0f);
}

// One source holds its clip and several one-shots at the same time, each on its own voice: one
// clip and three blips make four. The 0.15 s blips end within two frames.
TEST(AudioSources, OneShotsOverlapBesideThePlayedClip) {
    engine::testing::World world;
    engine::testing::TempDir dir;
    writeWav(dir.file("music.wav"), 1.0f);
    writeWav(dir.file("blip.wav"), 0.15f);
    auto music = AudioClip::load(dir.file("music.wav"));
    auto blip = AudioClip::load(dir.file("blip.wav"));

    auto& source = addSource("Speaker", music.get());
    source.play();
    for (int i = 0; i < 3; ++i) source.playOneShot(*blip);
    EXPECT_EQ(AudioDevice::busyVoices(), 4);
    world.step(Frame, 2);
    EXPECT_EQ(AudioDevice::busyVoices(), 1);  // the one-shots ended, the clip plays on
    // time() follows the source's clip and is not disturbed by the one-shots beside it.
    EXPECT_NEAR(source.time(), 0.2f, 1e-5f);

    source.playOneShot(*blip);
    source.stop();  // stops the one-shots too
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(AudioDevice::busyVoices(), 0);
}

TEST(AudioSources, LoopingWrapsUntilStoppedOrSwitchedOff) {
    engine::testing::World world;
    engine::testing::TempDir dir;
    writeWav(dir.file("loop.wav"), 0.25f);
    auto clip = AudioClip::load(dir.file("loop.wav"));

    auto& source = addSource("Speaker", clip.get());
    source.setLoop(true);
    source.play();
    world.step(Frame, 7);  // 0.7 s: wrapped twice
    EXPECT_TRUE(source.isPlaying());
    // 0.7 s less two rounds of 0.25 s leaves 0.2 s.
    EXPECT_NEAR(source.time(), 0.2f, 1e-4f);

    world.step(0.6f);  // a long frame wraps more than once
    // From 0.2 s the long frame leads to 0.8 s, which is three rounds of 0.25 s and 0.05 s more.
    // Subtracting the length once would leave 0.55 s, past the clip's end.
    EXPECT_NEAR(source.time(), 0.05f, 1e-4f);

    source.setLoop(false);  // ends at the clip's next end
    world.step(Frame);
    EXPECT_TRUE(source.isPlaying());
    // Turning the loop off leaves the position alone: 0.05 s moves on to 0.15 s, and the next
    // frame reaches the end at 0.25 s.
    EXPECT_NEAR(source.time(), 0.15f, 1e-4f);
    world.step(Frame);
    EXPECT_FALSE(source.isPlaying());

    source.setLoop(true);
    source.play();
    source.playOneShot(*clip);  // one-shots never loop
    // After 0.3 s the one-shot has ended and the looping clip has wrapped to 0.05 s, so one voice
    // is left.
    world.step(Frame, 3);
    EXPECT_EQ(AudioDevice::busyVoices(), 1);
    EXPECT_TRUE(source.isPlaying());
}

TEST(AudioSources, PauseHoldsTheTimeAndStopOrPlayStartsOver) {
    engine::testing::World world;
    engine::testing::TempDir dir;
    writeWav(dir.file("song.wav"), 1.0f);
    auto clip = AudioClip::load(dir.file("song.wav"));

    auto& source = addSource("Speaker", clip.get());
    source.pause();  // nothing plays: nothing to pause
    source.unPause();
    EXPECT_FALSE(source.isPlaying());

    source.play();
    world.step(Frame, 3);
    source.pause();
    EXPECT_FALSE(source.isPlaying());
    // Half a second passes while paused, and the position has to stay at 0.3 s.
    world.step(Frame, 5);
    EXPECT_NEAR(source.time(), 0.3f, 1e-5f);
    source.unPause();
    EXPECT_TRUE(source.isPlaying());
    world.step(Frame);
    EXPECT_NEAR(source.time(), 0.4f, 1e-5f);

    source.play();  // from the start again
    // The restart shows at once, before another frame is stepped.
    EXPECT_EQ(source.time(), 0.0f);
    world.step(Frame);
    EXPECT_NEAR(source.time(), 0.1f, 1e-5f);

    source.pause();
    source.play();  // playing unpauses
    EXPECT_TRUE(source.isPlaying());
    source.stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0f);
    // A frame after stop() proves that the position stays at the start and no longer advances.
    world.step(Frame);
    EXPECT_EQ(source.time(), 0.0f);
    EXPECT_EQ(AudioDevice::busyVoices(), 0);
}

// Calling play() on an unloaded clip starts the load by itself. The source counts as playing while
// it waits, but its time begins to run in the frame after the data came.
TEST(AudioSources, PlayBeforeTheDataArrivesStartsWhenItDoes) {
    engine::testing::World world;
    engine::testing::TempDir dir;
    writeWav(dir.file("late.wav"), 0.25f);
    AudioClip clip(dir.file("late.wav"));  // nothing loaded yet
    EXPECT_EQ(clip.loadState(), AudioDataLoadState::Unloaded);

    auto& source = addSource("Speaker", &clip);
    source.play();
    EXPECT_EQ(clip.loadState(), AudioDataLoadState::Loading);
    EXPECT_TRUE(source.isPlaying());
    world.step(Frame);  // the data arrives after this frame's updates
    EXPECT_EQ(clip.loadState(), AudioDataLoadState::Loaded);
    // The data came too late for this frame to advance it, so the position is still 0. Two more
    // frames give 0.2 s, and the third passes the clip's 0.25 s.
    EXPECT_EQ(source.time(), 0.0f);
    world.step(Frame, 2);
    EXPECT_NEAR(source.time(), 0.2f, 1e-5f);
    world.step(Frame);
    EXPECT_FALSE(source.isPlaying());
}

TEST(AudioSources, DisablingDeactivatingOrDestroyingStops) {
    engine::testing::World world;
    engine::testing::TempDir dir;
    writeWav(dir.file("hum.wav"), 2.0f);
    auto clip = AudioClip::load(dir.file("hum.wav"));

    auto& source = addSource("Speaker", clip.get());
    source.play();
    // Deactivating the object stops the sound immediately; no step is needed for isPlaying() to
    // turn false.
    source.sceneObject().setActive(false);
    EXPECT_FALSE(source.isPlaying());
    source.play();  // an inactive source stays silent
    source.playOneShot(*clip);
    EXPECT_FALSE(source.isPlaying());
    source.sceneObject().setActive(true);
    EXPECT_FALSE(source.isPlaying());  // activation alone does not start it

    source.play();
    source.setEnabled(false);
    EXPECT_FALSE(source.isPlaying());
    source.setEnabled(true);

    source.play();
    source.playOneShot(*clip);
    // The object goes away by the end of the next step and must free both voices, the clip's and
    // the one-shot's. The source reference may not be used after that step.
    Object::destroy(&source.sceneObject());
    world.step(Frame);
    EXPECT_EQ(AudioDevice::busyVoices(), 0);

    auto& other = addSource("Other", clip.get());
    other.play();
    // This handle is the clip's owner, so resetting it destroys the clip. The source has to drop
    // its pointer and its voice right here, and the step at the end checks that no update still
    // reaches for the clip.
    clip.reset();  // the clip goes away while it plays
    EXPECT_FALSE(other.isPlaying());
    EXPECT_EQ(other.clip(), nullptr);
    EXPECT_EQ(AudioDevice::busyVoices(), 0);
    world.step(Frame);
}

TEST(AudioSources, ChangingTheClipStopsItAndCopiesTakeSettingsNotPlayback) {
    engine::testing::World world;
    engine::testing::TempDir dir;
    writeWav(dir.file("a.wav"), 1.0f);
    writeWav(dir.file("b.wav"), 1.0f);
    auto a = AudioClip::load(dir.file("a.wav"));
    auto b = AudioClip::load(dir.file("b.wav"));

    auto& source = addSource("Speaker", a.get());
    source.setVolume(0.4f);
    source.setLoop(true);
    source.play();
    // Setting the clip it already has must not interrupt the sound, whereas the different clip
    // further down stops it.
    source.setClip(a.get());  // the same clip: nothing changes
    EXPECT_TRUE(source.isPlaying());

    // Copies the source's object and returns the matching component of the copy. Clip, volume and
    // loop come along, but the copy takes no voice, so the count stays at 1.
    auto& copy = instantiate(source);
    EXPECT_EQ(copy.clip(), a.get());
    EXPECT_FLOAT_EQ(copy.volume(), 0.4f);
    EXPECT_TRUE(copy.loop());
    EXPECT_FALSE(copy.isPlaying());
    EXPECT_EQ(AudioDevice::busyVoices(), 1);

    source.setClip(b.get());
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.clip(), b.get());
}

TEST(AudioSources, VolumeClampsAndFadesFrameByFrameWithoutStopping) {
    engine::testing::World world;
    engine::testing::TempDir dir;
    writeWav(dir.file("pad.wav"), 2.0f);
    auto clip = AudioClip::load(dir.file("pad.wav"));

    auto& source = addSource("Speaker", clip.get());
    source.setVolume(1.5f);
    EXPECT_EQ(source.volume(), 1.0f);
    source.setVolume(-1);
    EXPECT_EQ(source.volume(), 0.0f);

    struct Fader : Component {
        // The volume is set before each wait, and t grows by the frame's unscaled time after it.
        // The source is held by reference and must live as long as the routine runs.
        static Routine fade(AudioSource& s, float seconds) {
            for (float t = 0; t < seconds; t += Time::unscaledDeltaTime()) {
                s.setVolume(1 - t / seconds);
                co_await nextFrame();
            }
            // The last pass of the loop sets a volume above zero, around 0.2 at t = 0.4, so this
            // line is what reaches full silence.
            s.setVolume(0);
        }
    };
    auto& fader = source.sceneObject().addComponent<Fader>();
    source.play();
    fader.startRoutine(Fader::fade(source, 0.5f));
    world.step(Frame, 2);
    // The routine runs up to its first wait when it is started, so two frames bring t to 0.2 and
    // the volume to 1 - 0.2 / 0.5 = 0.6.
    EXPECT_NEAR(source.volume(), 0.6f, 1e-4f);
    world.step(Frame, 4);
    EXPECT_EQ(source.volume(), 0.0f);
    EXPECT_TRUE(source.isPlaying());  // silent, but still playing
    EXPECT_NEAR(source.time(), 0.6f, 1e-4f);
}

// Spreads five sources over a root, a child, an inactive object, an object kept across loads and a
// second scene, to pin down what findAll() covers.
TEST(AudioSources, FindAllSeesEverySourceOfTheLoadedScenes) {
    engine::testing::World world;
    auto& scenes = world.runtime().scenes();
    auto& here = addSource("Here");
    auto& holder = SceneObject::create("Holder");
    auto& nested = SceneObject::create("Nested", holder.transform()).addComponent<AudioSource>();
    auto& hidden = addSource("Hidden");
    hidden.sceneObject().setActive(false);
    auto& kept = addSource("Kept");
    Object::dontDestroyOnLoad(&kept.sceneObject());
    Scene& extra = scenes.create("Extra");
    auto& there = SceneObject::create("There", &extra).addComponent<AudioSource>();

    auto has = [](const std::vector<AudioSource*>& all, AudioSource* s) {
        return std::find(all.begin(), all.end(), s) != all.end();
    };
    // Without an argument the inactive source is left out, which gives four of the five; passing
    // true brings it back in.
    auto active = AudioSource::findAll();
    EXPECT_EQ(active.size(), 4u);
    for (AudioSource* s : {&here, &nested, &kept, &there})
        EXPECT_TRUE(has(active, s)) << s->sceneObject().name();
    EXPECT_FALSE(has(active, &hidden));
    auto every = AudioSource::findAll(true);
    EXPECT_EQ(every.size(), 5u);
    EXPECT_TRUE(has(every, &hidden));

    scenes.registerScene("Next", [](Scene&) { SceneObject::create("Fresh").addComponent<AudioSource>(); });
    scenes.load("Next");
    // The load takes effect during this step. It replaces both open scenes, so just the new
    // scene's source and the kept one remain, the new scene's first.
    world.step(Frame);
    auto after = AudioSource::findAll(true);
    // An assertion rather than an expectation, because the lines below index into the vector.
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0]->sceneObject().name(), "Fresh");
    EXPECT_EQ(after[1], &kept);
}

TEST(AudioSources, VoicesRunOutWithAWarningAndNoCrash) {
    std::vector<std::string> warnings;
    engine::Log::setSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warning) warnings.emplace_back(line);
    });
    engine::testing::World world;
    engine::testing::TempDir dir;
    writeWav(dir.file("shot.wav"), 0.2f);
    auto clip = AudioClip::load(dir.file("shot.wav"));

    auto& source = addSource();
    // Takes every voice the device has with one-shots of a single source. The limit itself must be
    // reachable without a warning; the first request beyond it is refused and logs one line naming
    // the clip.
    for (int i = 0; i < AudioDevice::MaxVoices; ++i) source.playOneShot(*clip);
    EXPECT_EQ(AudioDevice::busyVoices(), AudioDevice::MaxVoices);
    EXPECT_TRUE(warnings.empty());
    auto& late = addSource("Late", clip.get());
    late.play();
    EXPECT_FALSE(late.isPlaying());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("'shot' does not play"), std::string::npos) << warnings[0];

    // Three frames outlast the 0.2 s shots with a frame's margin, which frees the voices so that
    // the refused source can play after all.
    world.step(Frame, 3);
    EXPECT_EQ(AudioDevice::busyVoices(), 0);
    late.play();
    EXPECT_TRUE(late.isPlaying());
    engine::Log::setSink(nullptr);
}

// ---- Listener -------------------------------------------------------------------------------------------

TEST(AudioListener, PauseHoldsEverySourceAndVolumeOnlyMutes) {
    engine::testing::TempDir dir;
    writeWav(dir.file("a.wav"), 1.0f);
    writeWav(dir.file("b.wav"), 0.35f);
    {
        // This world ends at the closing brace with the listener paused and at volume 0.25, so
        // that the world after it has leftovers to clear.
        engine::testing::World world;
        auto a = AudioClip::load(dir.file("a.wav"));
        auto b = AudioClip::load(dir.file("b.wav"));
        auto& first = addSource("First", a.get());
        auto& second = addSource("Second", b.get());
        first.play();
        second.play();
        world.step(Frame);

        AudioListener::setPaused(true);
        EXPECT_TRUE(AudioListener::paused());
        world.step(Frame, 5);
        EXPECT_NEAR(first.time(), 0.1f, 1e-5f);
        EXPECT_NEAR(second.time(), 0.1f, 1e-5f);
        // Unlike a source's own pause(), a paused listener leaves isPlaying() true while the time
        // stands still.
        EXPECT_TRUE(first.isPlaying());
        EXPECT_TRUE(second.isPlaying());

        second.pause();  // a source paused while the listener is paused stays paused after it
        AudioListener::setPaused(false);
        world.step(Frame);
        EXPECT_NEAR(first.time(), 0.2f, 1e-5f);
        EXPECT_NEAR(second.time(), 0.1f, 1e-5f);
        second.unPause();

        AudioListener::setVolume(0);
        world.step(Frame, 3);
        // Muting does not stop the clock: the first source goes from 0.2 to 0.5 s, and the second
        // would reach 0.4 s, past its 0.35 s clip.
        EXPECT_NEAR(first.time(), 0.5f, 1e-5f);
        EXPECT_FALSE(second.isPlaying());  // ran to its end while muted
        AudioListener::setVolume(3);
        EXPECT_EQ(AudioListener::volume(), 1.0f);
        AudioListener::setVolume(0.25f);
        AudioListener::setPaused(true);
    }
    engine::testing::World next;  // a new run starts with the listener at full volume, unpaused
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_FALSE(AudioListener::paused());
    EXPECT_EQ(AudioDevice::busyVoices(), 0);
}
