#include <gtest/gtest.h>

#include "app/launch.h"
#include "engine/render/texture.h"
#include "engine/util/errors.h"
#include "support/world.h"

using VexaEngine::App::parseArguments;

TEST(Launch, ReadsTheCommandLine) {
    std::string error;
    auto o = parseArguments({"--headless", "--frames", "12", "--data", "/tmp/x", "--screenshot", "shot.png"}, error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 12);
    EXPECT_EQ(o->dataDir, "/tmp/x");
    EXPECT_EQ(o->screenshot, "shot.png");
    EXPECT_TRUE(parseArguments({}, error));
}

TEST(Launch, RejectsBadArgumentsWithOneLine) {
    struct Case {
        std::vector<std::string> args;
        std::string fragment;
    };
    for (const Case& c : std::vector<Case>{{{"--frames"}, "needs"},
                                           {{"--frames", "abc"}, "positive whole number"},
                                           {{"--frames", "-3"}, "positive whole number"},
                                           {{"--headless"}, "--frames"},
                                           {{"--screenshot"}, "needs a PNG file name"},
                                           {{"--screenshot", ""}, "needs a PNG file name"},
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
        EXPECT_EQ(shot->getPixel(270, 480), (engine::Color32{0, 0, 0, 255}));  // the start scene's camera clears to black
    }
    VexaEngine::App::LaunchOptions bad;
    bad.headless = true;
    bad.frames = 1;
    bad.screenshot = dir.file("no/such/folder/shot.png");
    EXPECT_THROW(VexaEngine::App::runGame(bad), engine::ContentError);
}
