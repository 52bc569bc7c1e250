#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/camera.h"
#include "engine/util/log.h"

namespace {
// What a test of the game's start-up switches for the run (the log, the screen's size) is given back after
// each test, so that no test sees another's: every test starts as the first of a run would.
class RunWideState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        log_ = engine::Log::enabled();
        width_ = engine::Screen::width();
        height_ = engine::Screen::height();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        engine::Log::setEnabled(log_);
        engine::Screen::setSize(width_, height_);
    }
    bool log_ = true;
    int width_ = 0, height_ = 0;
};
}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // Whatever a test saves without choosing a folder lands in a folder of this run, never in the user's.
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("kestrova-tests-" + std::to_string(getpid()));
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new RunWideState);
    const int result = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return result;
}
