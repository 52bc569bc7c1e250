// The kestrova command line and the start of a run.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Host;
}

namespace VexaEngine::App {

struct LaunchOptions {
    bool headless = false;
    long frames = 0;
    std::string dataDir;
    /// Base address of the game server ("http://host:port"); none configured leaves the client idle.
    std::string server;
    /// A web page whose answer shows the device is online (rewarded adverts and the clock ask it); none
    /// configured counts as offline.
    std::string probe;
    /// PNG file written with what the screen shows after the last frame; empty: none.
    std::string screenshot;
    /// When above 0, the screenshot shows the screen after this frame instead of the last.
    long screenshotFrame = 0;
    /// When above 0, this level is loaded through the game manager once start-up reaches the main scene.
    int level = 0;
    /// The chosen level's difficulty (0 to 2), and whether it is played free (the "Statesfree" waves).
    int hard = 0;
    bool free = false;
    /// When not empty, this scene is loaded through the scene loader once start-up reaches the main scene
    /// (a scene named with "Zone" loads as a level).
    std::string scene;
};

/// Parses the arguments after the program name. On a bad argument gives none and sets `error`.
std::optional<LaunchOptions> parseArguments(const std::vector<std::string>& args, std::string& error);

/// Readies `host` for a run with the options (the host's own options come from the caller): content,
/// scene providers, the scene or level to go to, and the start scene loaded. `runGame` then runs it.
void prepareGame(engine::Host& host, const LaunchOptions& options);

/// Runs the game with the options; returns the process exit code.
int runGame(const LaunchOptions& options);

}  // namespace VexaEngine::App
