#include "app/launch.h"

#include <gtest/gtest.h>

#include "engine/render/texture.h"
#include "engine/util/errors.h"
#include "support/world.h"

using VexaEngine::App::parseArguments;

namespace {
// The loading cover and its bar as the start scene authors them.
constexpr engine::Color32 Cover{11, 20, 38, 255}, BarFill{56, 200, 255, 255}, BarBack{38, 50, 74, 255};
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
    EXPECT_TRUE(parseArguments({}, error));
    auto s = parseArguments({"--server", "http://127.0.0.1:8080", "--probe", "https://example.org/"}, error);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->server, "http://127.0.0.1:8080");
    EXPECT_EQ(s->probe, "https://example.org/");
}

TEST(Launch, RejectsBadArgumentsWithOneLine) {
    struct Case {
        std::vector<std::string> args;
        std::string fragment;
    };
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
             {{"--fly"}, "unknown argument"}}) {
        std::string error;
        EXPECT_FALSE(parseArguments(c.args, error)) << c.fragment;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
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
        o.screenshot = dir.file(headless ? "headless.png" : "window.png");
        EXPECT_EQ(VexaEngine::App::runGame(o), 0);
        auto shot = engine::Texture::load(o.screenshot);
        EXPECT_EQ(shot->width(), 540);
        EXPECT_EQ(shot->height(), 960);
        EXPECT_EQ(shot->getPixel(270, 480), Cover);  // the start scene opens on the loading cover
    }
    VexaEngine::App::LaunchOptions bad;
    bad.headless = true;
    bad.frames = 1;
    bad.screenshot = dir.file("no/such/folder/shot.png");
    EXPECT_THROW(VexaEngine::App::runGame(bad), engine::ContentError);
}

TEST(Launch, AScreenshotDuringTheStartUpLoadShowsTheCoverAndAPartlyFilledBar) {
    engine::testing::TempDir dir;
    VexaEngine::App::LaunchOptions o;
    o.headless = true;
    o.frames = 40;
    o.screenshotFrame = 25;  // the game manager and the HUD are in, the main scene is on its way
    o.dataDir = dir.file("data");
    o.screenshot = dir.file("loading.png");
    ASSERT_EQ(VexaEngine::App::runGame(o), 0);
    auto shot = engine::Texture::load(o.screenshot);
    EXPECT_EQ(shot->getPixel(20, 20), Cover);
    EXPECT_EQ(shot->getPixel(270, 300), Cover);
    // The bar spans x 110..430 at y 780 from the top: its left end filled, its right end not yet.
    EXPECT_EQ(shot->getPixel(115, 780), BarFill);
    EXPECT_EQ(shot->getPixel(425, 780), BarBack);
}
