// Runs the runtime: in an SDL2 window at the target frame rate, or headless with a fixed frame time.
#pragma once
#include <functional>
#include <string>

#include "engine/runtime/runtime.h"

struct SDL_Window;

namespace engine {

class Graphics;

struct HostOptions {
    bool headless = false;
    /// Frames to run; 0 runs until the window closes (headless needs a count).
    long frames = 0;
    /// Frame time of a headless frame.
    float fixedFrameTime = 1.0f / 60;
    int width = 540;
    int height = 960;
    std::string title = "Kestrova";
    /// When set, what the screen shows after the last frame is written to this PNG file.
    std::string screenshot;
    /// When above 0, the screenshot shows the screen after this frame (counted from 1) instead of the last.
    long screenshotFrame = 0;
};

class Host {
public:
    explicit Host(HostOptions options);
    ~Host();
    Host(const Host&) = delete;

    Runtime& runtime() { return runtime_; }
    /// The drawing into the window, or into an off-screen surface when headless.
    Graphics& graphics() { return *graphics_; }
    /// Runs frames until the count is reached or the window closes (Escape is the back key), writing the
    /// screenshot when one was asked for after its frame or the last (throws ContentError when it cannot).
    /// Returns the exit code.
    int run();
    /// Asks the loop to end after the current frame.
    void quit() { quit_ = true; }
    bool hasWindow() const { return window_ != nullptr; }

private:
    bool pumpEvents();

    HostOptions options_;
    Runtime runtime_;
    SDL_Window* window_ = nullptr;
    Graphics* graphics_ = nullptr;
    bool quit_ = false;
};

}  // namespace engine
