/*
 * Turns command-line words into launch options and carries them into a running game. Parsing
 * yields either a complete set of options or an error text, and touches nothing else. Preparation
 * then applies the addresses and the data folder, registers the scene providers, and loads the
 * start scene. A requested scene or level cannot be opened at that point, so a hook checks after
 * each update until the main scene is current and then acts once. The run itself builds the host
 * first, because preparation needs its runtime.
 */
#include "app/launch.h"

#include <charconv>
#include <filesystem>
#include <memory>

#include "app/game_manager.h"
#include "app/scene_manager.h"
#include "core/load_assets.h"
#include "core/server_config.h"
#include "engine/host/host.h"
#include "engine/resources/resources.h"
#include "engine/serial/json_reader.h"
#include "engine/util/errors.h"
#include "engine/util/log.h"
#include "level/proving_ground.h"
#include "level/ship_range.h"
#include "screens/screen_layers.h"

namespace VexaEngine::App {

// Reads the words from left to right and stops at the first bad one. A repeated option overwrites
// its earlier value. Rules that involve two options are checked after the loop, so their order on
// the command line does not matter.
std::optional<LaunchOptions> parseArguments(const std::vector<std::string>& args, std::string& error) {
    LaunchOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next word and moves the index onto it, so the loop does not read it again as
        // an option. The word is taken whatever it looks like: "--data --headless" names a folder
        // called "--headless". The pointer leads into `args`, and null means `error` is already
        // set.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames" || a == "--screenshot-frame") {
            const std::string* v = value("a number of frames");
            if (!v) return std::nullopt;
            long n = 0;
            auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
            // Parsing must use up the whole word: "12x" stops at the x and is refused, as are an
            // empty word, a number too big for the type, and 0. Refusing 0 lets the later checks
            // read it as "not given".
            if (ec != std::errc() || p != v->data() + v->size() || n <= 0) {
                error = a + " needs a positive whole number, not '" + *v + "'";
                return std::nullopt;
            }
            (a == "--frames" ? o.frames : o.screenshotFrame) = n;
        } else if (a == "--level") {
            const std::string* v = value("a level number");
            if (!v) return std::nullopt;
            int n = 0;
            auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
            if (ec != std::errc() || p != v->data() + v->size() || n <= 0) {
                error = "--level needs a positive whole number, not '" + *v + "'";
                return std::nullopt;
            }
            o.level = n;
        } else if (a == "--scene") {
            const std::string* v = value("a scene name");
            if (!v) return std::nullopt;
            // An empty name is refused here because prepareGame takes an empty scene to mean that
            // none was asked for.
            if (v->empty()) {
                error = "--scene needs a scene name";
                return std::nullopt;
            }
            o.scene = *v;
        } else if (a == "--data") {
            const std::string* v = value("a folder");
            if (!v) return std::nullopt;
            o.dataDir = *v;
        } else if (a == "--server" || a == "--probe") {
            const bool server = a == "--server";
            const std::string* v = value(server ? "the game server's address" : "a web page's address");
            if (!v) return std::nullopt;
            // Only the start of the address is compared, and in lower case; whether anything
            // answers there is not tested.
            if (v->rfind("http://", 0) != 0 && v->rfind("https://", 0) != 0) {
                error = a + " needs an http:// or https:// address, not '" + *v + "'";
                return std::nullopt;
            }
            (server ? o.server : o.probe) = *v;
        } else if (a == "--screenshot") {
            const std::string* v = value("a PNG file name");
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = "--screenshot needs a PNG file name";
                return std::nullopt;
            }
            o.screenshot = *v;
        } else {
            error = "unknown argument '" + a +
                    "' (try --headless, --frames N, --level N, --scene NAME, --data DIR, --server URL, "
                    "--probe URL, --screenshot F.png, --screenshot-frame N)";
            return std::nullopt;
        }
    }
    // Here 0 can only mean that --frames was missing, since the parser accepts no such value.
    if (o.headless && o.frames == 0) {
        error = "--headless needs --frames N";
        return std::nullopt;
    }
    if (o.screenshotFrame > 0 && o.screenshot.empty()) {
        error = "--screenshot-frame needs --screenshot F.png";
        return std::nullopt;
    }
    // The last frame itself is allowed: with --frames 100, a screenshot at 100 passes and one at
    // 101 is refused. Without --frames there is no last frame to compare with.
    if (o.screenshotFrame > 0 && o.frames > 0 && o.screenshotFrame > o.frames) {
        error = "--screenshot-frame " + std::to_string(o.screenshotFrame) + " comes after the last of " +
                std::to_string(o.frames) + " frames";
        return std::nullopt;
    }
    return o;
}

// Must run before the host does. Empty options leave the configured server, probe and data path as
// they were.
void prepareGame(engine::Host& h, const LaunchOptions& options) {
    if (!options.server.empty()) ServerConfig::gameServer = options.server;
    if (!options.probe.empty()) ServerConfig::webProbe = options.probe;
    if (!options.dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.dataDir, ec);
        // The path is stored as absolute, so a later change of the working directory does not move
        // the data.
        engine::Application::setPersistentDataPath(std::filesystem::absolute(options.dataDir).string());
    }
    auto& scenes = h.runtime().scenes();
    // Every scene is a file under content/; the start scene holds the scene loader, which takes it from
    // there.
    VexaEngine::Tools::registerContentTypes();
    // The proving ground stands in for "Zone1" while the content has no such scene (content is asked first).
    scenes.addProvider([](const std::string& name, engine::Scene& scene) {
        // Returning false tells the runtime that this provider does not have the scene.
        if (name != "Zone1") return false;
        VexaEngine::Space::buildProvingGround(scene);
        // The zone's moving scenery: a drifter and its escort, a hopper, a beacon on a turning arm.
        engine::serial::readSceneFile("Variants/prefabs/props/PathProps", scene);
        return true;
    });
    scenes.addProvider([](const std::string& name, engine::Scene& scene) {
        if (name != VexaEngine::Space::ShipRangeScene) return false;
        VexaEngine::Space::buildShipRange(scene);
        return true;
    });
    engine::serial::addSceneProvider(scenes);
    if (!options.scene.empty()) {
        // The game's own scenes answer to their short names too ("WeaponRange").
        std::string scene = options.scene;
        const std::string inGameFolder = "Kestrova/Scene/variant/" + scene;
        // The name is lengthened only when it has no file of its own and the longer one does, so a
        // full name passes unchanged. A name found in neither place also stays as typed.
        if (scene != VexaEngine::Space::ShipRangeScene && engine::Resources::fileFor(scene).empty() &&
            !engine::Resources::fileFor(inGameFolder).empty())
            scene = inGameFolder;
        // The flag outlives this function and is shared by all copies of the hook. A plain bool
        // captured by value could not be changed inside the lambda.
        auto started = std::make_shared<bool>(false);
        h.runtime().addHook(engine::FramePhase::AfterUpdate, [started, scene] {
            if (*started) return;
            auto* scenes = VexaEngine::Space::SceneManager::InstanceRaw();
            // Start-up passes through other scenes first, so the hook waits for a finished load
            // whose scene name contains "Main".
            if (!scenes || scenes->isLoading || scenes->currentScene.find("Main") == std::string::npos)
                return;
            *started = true;
            // A test scene plays like a level: the menus' own layer stays behind.
            if (auto* top = VexaEngine::Space::TopLayer::InstanceRaw()) top->inGame(true);
            scenes->loadScene(scene);
        });
    }
    if (options.level > 0) {
        auto started = std::make_shared<bool>(false);
        h.runtime().addHook(engine::FramePhase::AfterUpdate, [started, level = options.level,
                                                              hard = options.hard, free = options.free] {
            // The flag matters here because LoadLevel changes the scene only after a delay. Until
            // then the main scene is still current, and each further frame would launch the level
            // again.
            if (*started) return;
            auto* scenes = VexaEngine::Space::SceneManager::InstanceRaw();
            GameManager* game = GameManager::InstanceRaw();
            if (!scenes || !game || scenes->currentScene.find("Main") == std::string::npos) return;
            *started = true;
            // As the level map does: the wave-state template is chosen by the level's number.
            game->choosedLevel = level;
            // Both must be set before LoadLevel, which reads them to pick the level's settings and
            // to decide whether energy is charged.
            game->choosedHard = hard;
            game->isFree = free;
            game->LoadLevel(level);
        });
    }
    engine::Resources::attach(h.runtime());
    // The start scene loads last, once the providers and hooks are in place. A failure throws, so
    // runGame never reaches the frame loop.
    if (!scenes.load("Home")) throw engine::ContentError("Home", "the start scene cannot be loaded");
}

int runGame(const LaunchOptions& options) {
    engine::HostOptions host;
    host.headless = options.headless;
    host.frames = options.frames;
    host.screenshot = options.screenshot;
    host.screenshotFrame = options.screenshotFrame;
    engine::Host h(host);
    // Start-up (already the start scene's load) switches the engine's log off for the run; whoever called us
    // gets it back as it was.
    struct RestoreLog {
        // The state is read when `restore` is created, so it has to be declared before
        // prepareGame. The destructor also puts it back when preparation throws, and it runs
        // before the host is destroyed.
        bool enabled = engine::Log::enabled();
        ~RestoreLog() { engine::Log::setEnabled(enabled); }
    } restore;
    prepareGame(h, options);
    return h.run();
}

}  // namespace VexaEngine::App
