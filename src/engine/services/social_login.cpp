/*
 * Plays out an initialisation that ends some frames after it was asked for, in success or in a
 * preset failure. `init` takes the settings from the shared state and leaves the outcome to
 * `runAfterFrames`.
 */
#include "engine/services/social_login.h"

#include <algorithm>

#include "engine/services/later.h"

namespace engine {

namespace {

struct State {
    bool initialized = false;
    std::optional<std::string> failure;
    int frames = 1;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void SocialLogin::init(std::function<void()> onInitialized, std::function<void(std::string)> onFailed) {
    // The failure is captured here, so `setFailure` and `setInitFrames` affect later calls to
    // `init`, not one already waiting.
    detail::runAfterFrames(state().frames,
                           [failure = state().failure, onInitialized = std::move(onInitialized),
                            onFailed = std::move(onFailed)] {
                               if (failure) {
                                   if (onFailed) onFailed(*failure);
                                   return;
                               }
                               // Set before the callback, which may ask `isInitialized`.
                               state().initialized = true;
                               if (onInitialized) onInitialized();
                           });
}

bool SocialLogin::isInitialized() {
    return state().initialized;
}

void SocialLogin::setFailure(std::optional<std::string> reason) {
    state().failure = std::move(reason);
}

void SocialLogin::setInitFrames(int frames) {
    state().frames = std::max(1, frames);
}

void SocialLogin::reset() {
    state() = State{};
}

}  // namespace engine
