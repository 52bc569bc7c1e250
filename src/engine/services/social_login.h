// The social-login service. The game only initialises it at start-up; the desktop service reports the
// end of its initialisation in a later frame, as the phone's does.
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace engine {

class SocialLogin {
public:
    /// Starts initialisation. After the updates of a later frame `onInitialized` runs, or `onFailed` with
    /// the reason when it fails; either may be empty. Dropped, never run, when the runtime goes first.
    static void init(std::function<void()> onInitialized = {},
                     std::function<void(std::string)> onFailed = {});
    /// True once an initialisation has succeeded.
    static bool isInitialized();

    // How the service behaves, settable for tests.
    /// Makes the following initialisations fail with `reason`; none makes them succeed (the default).
    static void setFailure(std::optional<std::string> reason);
    /// Frames from `init` to its report; at least 1 (the default).
    static void setInitFrames(int frames);
    /// Back to the state of a fresh start.
    static void reset();
};

}  // namespace engine
