#include <gtest/gtest.h>

#include "app/launch.h"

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
