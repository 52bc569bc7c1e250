/*
 * Sets up the engine's types and a drawing target, then drives the runtime one step per frame. A
 * windowed host polls SDL events before each step and sleeps off the rest of the frame; a headless
 * one never starts SDL's video here and steps by a fixed time without waiting.
 */
#include "engine/host/host.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/physics/types.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/types.h"
#include "engine/ui/types.h"
#include "engine/util/log.h"

namespace engine {

Host::Host(HostOptions options) : options_(std::move(options)) {
    registerRenderTypes();
    registerUiTypes();
    registerPhysicsTypes();
    Screen::setSize(options_.width, options_.height);
    if (options_.headless) {
        AudioDevice::setForceSilent(true);
        graphics_ = &Graphics::offscreen(runtime_, options_.width, options_.height);
        // No one sees a headless frame but the one a screenshot keeps.
        graphics_->setDrawEveryFrame(false);
        return;
    }
    // A throwing constructor gets no destructor call, so each failure from here on undoes by hand
    // what has already been started.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options_.width, options_.height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!window_) {
        // Copied before SDL_Quit, which may discard SDL's error text.
        std::string err = SDL_GetError();
        SDL_Quit();
        throw std::runtime_error("cannot open the window: " + err);
    }
    try {
        graphics_ = &Graphics::forWindow(runtime_, window_);
    } catch (...) {
        SDL_DestroyWindow(window_);
        SDL_Quit();
        throw;
    }
}

Host::~Host() {
    // The drawing goes before the window it draws into.
    runtime_.removeModule(typeid(Graphics));
    // Headless hosts have no window and did not call SDL_Init here, so they skip both calls.
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_Quit();
    }
}

// Returns false as soon as the window should close, leaving later events in the queue.
bool Host::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) return false;
        if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) runtime_.sendFocus(true);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) runtime_.sendFocus(false);
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // The screen is measured in the drawing's pixels, which a high-density display makes more
                // than the window's points.
                int w = e.window.data1, h = e.window.data2;
                if (SDL_Renderer* r = SDL_GetRenderer(window_)) SDL_GetRendererOutputSize(r, &w, &h);
                Screen::setSize(w, h);
            }
        }
        // Asked for after a resize has been handled, so Input gets the screen size in pixels and
        // the window size in points as they now stand.
        int windowWidth = 0, windowHeight = 0;
        SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
        Input::handleEvent(e, Screen::width(), Screen::height(), windowWidth, windowHeight);
    }
    return true;
}

int Host::run() {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    // True means no screenshot is left to write, which is also the case when none was asked for.
    bool shot = options_.screenshot.empty();
    for (long frame = 0; !quit_ && (options_.frames == 0 || frame < options_.frames); ++frame) {
        if (options_.headless) {
            const bool last = options_.frames > 0 && frame + 1 == options_.frames;
            // The request precedes the step that has to draw. With 10 frames and screenshotFrame 0
            // it comes at index 9; with screenshotFrame 4, at index 3.
            if (!shot && (options_.screenshotFrame == frame + 1 || (last && options_.screenshotFrame <= 0)))
                graphics_->requestFrame();
            runtime_.step(options_.fixedFrameTime);
        } else {
            if (!pumpEvents()) break;
            auto now = clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            runtime_.step(dt);
            int fps = runtime_.targetFrameRate() > 0 ? runtime_.targetFrameRate() : 60;
            // Counted from before the step, so the step's own time is part of the frame: at 60 a
            // frame lasts 16666 microseconds, and a step of 5000 leaves about 11666 to sleep. A
            // step that overruns is not followed by a wait.
            auto frameEnd = now + std::chrono::microseconds(1000000 / fps);
            std::this_thread::sleep_until(frameEnd);
        }
        if (!shot && options_.screenshotFrame == frame + 1) {
            graphics_->saveScreenshot(options_.screenshot);
            shot = true;
        }
    }
    // Covers a screenshot of the last frame, including when the loop ended early through quit or a
    // closed window.
    if (!shot) graphics_->saveScreenshot(options_.screenshot);
    return 0;
}

}  // namespace engine
