/*
 * Checks command-line parsing and whole game runs that end in a saved screenshot. parseArguments
 * gets lists of words and is judged by the options it returns or by its error text. runGame gets
 * options filled in by hand, so the run tests do not depend on the parser. The saved picture is
 * then loaded back and compared at chosen points with the pictures it was drawn from.
 */
#include "app/launch.h"

#include <gtest/gtest.h>

#include "engine/render/texture.h"
#include "engine/util/errors.h"
#include "engine/util/log.h"
#include "support/atlas_pixels.h"
#include "support/world.h"

using VexaEngine::App::parseArguments;

namespace {
// The loading cover's picture fills the 540 x 960 screen pixel for pixel; the bar's fill and frame are
// interface pictures drawn at half their size.
engine::Color32 interfacePixel(const std::string& sprite, int x, int y) {
    return engine::testing::atlasPixel("Interface", sprite, x, y);
}
engine::Color32 coverPixel(int x, int y) {
    return engine::testing::atlasPixel("Loading", "Cover", x, y);
}
using engine::testing::nearColour;
}  // namespace

TEST(Launch, ReadsTheCommandLine) {
    std::string error;
    auto o = parseArguments({"--headless", "--frames", "12", "--data", "/tmp/x", "--screenshot", "shot.png",
                             "--screenshot-frame", "5"},
                            error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 12);
    EXPECT_EQ(o->dataDir, "/tmp/x");
    EXPECT_EQ(o->screenshot, "shot.png");
    EXPECT_EQ(o->screenshotFrame, 5);
    // An empty list is valid: plain start-up needs no arguments.
    EXPECT_TRUE(parseArguments({}, error));
    auto s = parseArguments({"--server", "http://127.0.0.1:8080", "--probe", "https://example.org/"}, error);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->server, "http://127.0.0.1:8080");
    EXPECT_EQ(s->probe, "https://example.org/");
    auto scene = parseArguments({"--scene", "ShipRange"}, error);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->scene, "ShipRange");
}

TEST(Launch, RejectsBadArgumentsWithOneLine) {
    struct Case {
        std::vector<std::string> args;
        std::string fragment;
    };
    // The cases cover a missing value, a value of the wrong form and options that contradict each
    // other. With 3 frames, for instance, a shot after frame 4 could never be taken, so the parser
    // refuses it instead of leaving the run without a picture.
    for (const Case& c : std::vector<Case>{
             {{"--frames"}, "needs"},
             {{"--frames", "abc"}, "positive whole number"},
             {{"--frames", "-3"}, "positive whole number"},
             {{"--headless"}, "--frames"},
             {{"--screenshot"}, "needs a PNG file name"},
             {{"--screenshot", ""}, "needs a PNG file name"},
             {{"--screenshot-frame", "0"}, "positive whole number"},
             {{"--screenshot-frame", "4"}, "needs --screenshot"},
             {{"--headless", "--frames", "3", "--screenshot", "a.png", "--screenshot-frame", "4"},
              "after the last of 3 frames"},
             {{"--probe", "example.org"}, "http:// or https://"},
             {{"--scene"}, "needs a scene name"},
             {{"--scene", ""}, "needs a scene name"},
             {{"--fly"}, "unknown argument"}}) {
        std::string error;
        EXPECT_FALSE(parseArguments(c.args, error)) << c.fragment;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        // The message has to stay a single line, so not even a trailing line break is allowed.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(Launch, WritesAScreenshotAfterTheLastFrameHeadlessOrInAWindow) {
    engine::testing::TempDir dir;
    for (bool headless : {true, false}) {  // the window runs on SDL's dummy video driver here
        VexaEngine::App::LaunchOptions o;
        o.headless = headless;
        o.frames = 3;
        o.dataDir = dir.file("data");
        // Each pass has its own file name, so the window run cannot pass on the picture left by
        // the headless one.
        o.screenshot = dir.file(headless ? "headless.png" : "window.png");
        // Switched on before each run, since otherwise the check after it could not tell a
        // restored log from one that was already off.
        engine::Log::setEnabled(true);
        EXPECT_EQ(VexaEngine::App::runGame(o), 0);
        EXPECT_TRUE(engine::Log::enabled()) << "start-up switches the log off for its run only";
        auto shot = engine::Texture::load(o.screenshot);
        EXPECT_EQ(shot->width(), 540);
        EXPECT_EQ(shot->height(), 960);
        // The start scene opens on the loading cover.
        EXPECT_TRUE(nearColour(shot->getPixel(270, 480), coverPixel(270, 480)));
    }
    VexaEngine::App::LaunchOptions bad;
    bad.headless = true;
    bad.frames = 1;
    // The folders in this path do not exist, so the shot cannot be written, and runGame has to
    // report that by throwing.
    bad.screenshot = dir.file("no/such/folder/shot.png");
    EXPECT_THROW(VexaEngine::App::runGame(bad), engine::ContentError);
}

TEST(Launch, AScreenshotDuringTheStartUpLoadShowsTheCoverAndAPartlyFilledBar) {
    engine::testing::TempDir dir;
    VexaEngine::App::LaunchOptions o;
    o.headless = true;
    // The run goes on for 15 frames past the shot, so the picture must come from frame 25 and not
    // from the end.
    o.frames = 40;
    o.screenshotFrame = 25;  // the game manager and the HUD are in, the main scene is on its way
    o.dataDir = dir.file("data");
    o.screenshot = dir.file("loading.png");
    ASSERT_EQ(VexaEngine::App::runGame(o), 0);
    auto shot = engine::Texture::load(o.screenshot);
    EXPECT_TRUE(nearColour(shot->getPixel(20, 20), coverPixel(20, 20)));
    EXPECT_TRUE(nearColour(shot->getPixel(270, 300), coverPixel(270, 300)));
    // The bar spans x 110..430 and y 773..787 from the top: its left end filled, its right end not yet
    // (the frame's dark inside shows there).
    EXPECT_TRUE(nearColour(shot->getPixel(115, 780), interfacePixel("ProgressFill", 10, 15)));
    // This point lies 5 pixels inside the right end at 430, so it shows the frame as long as the
    // bar is not nearly full.
    EXPECT_TRUE(nearColour(shot->getPixel(425, 780), interfacePixel("ProgressFrame", 630, 26)));
    // Guards the two bar checks: if the fill and the frame had nearly the same colour there, both
    // would pass at whatever fill the bar had.
    EXPECT_FALSE(
        nearColour(interfacePixel("ProgressFill", 10, 15), interfacePixel("ProgressFrame", 630, 26)));
}
