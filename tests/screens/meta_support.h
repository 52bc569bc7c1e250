// The game manager of the content pack with a fresh record, the whole-run overlay layers with their menu
// boxes, and a game server on 127.0.0.1 answering the time request and the connectivity probe, for the
// tests of the menu's gift, mission and notice screens.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/clean_run.h"
#include "app/game_manager.h"
#include "core/load_assets.h"
#include "core/server_config.h"
#include "data/serialize_game_data_base.h"
#include "engine/resources/resources.h"
#include "engine/services/ads.h"
#include "support/http_server.h"
#include "support/overlay_layers.h"
#include "support/world.h"

namespace meta_test {

constexpr float Frame = 1.0f / 60;

/// Answers "/gettime/gettime" with `stamp` (or `status` when it is not 200, never with `hang`, or only once
/// `release` is called while `hold` is set) and the probe "/probe" with 200; counts both.
struct TimeServer {
    std::atomic<double> stamp{1'700'000'000};
    std::atomic<int> status{200};
    std::atomic<int> timeRequests{0}, probes{0};
    bool hang = false;
    std::atomic<bool> hold{false};
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    engine::testing::HttpServer http;

    void release() {
        std::lock_guard lock(mutex);
        open = true;
        released.notify_all();
    }

    explicit TimeServer(bool pHang = false) : hang(pHang) {
        if (hang)
            http.routes().Post("/gettime/gettime",
                               [this, h = http.hang()](const httplib::Request& q, httplib::Response& r) {
                                   ++timeRequests;
                                   h(q, r);
                               });
        else
            http.routes().Post("/gettime/gettime", [this](const httplib::Request&, httplib::Response& res) {
                ++timeRequests;
                if (hold) {
                    std::unique_lock lock(mutex);
                    released.wait_for(lock, std::chrono::seconds(5), [this] { return open; });
                }
                res.status = status;
                res.set_content(R"({"data":{"timestamp":)" + std::to_string(stamp.load()) + "}}",
                                "application/json");
            });
        http.routes().Get("/probe", [this](const httplib::Request&, httplib::Response& res) {
            ++probes;
            res.set_content("ok", "text/plain");
        });
        http.start();
    }
};

/// Points the game at a server for as long as it lives.
struct ServerUse {
    std::string server = ServerConfig::gameServer, probe = ServerConfig::webProbe;
    explicit ServerUse(const TimeServer& s) {
        ServerConfig::gameServer = s.http.url();
        ServerConfig::webProbe = s.http.url("/probe");
    }
    ServerUse() {
        ServerConfig::gameServer.clear();
        ServerConfig::webProbe.clear();
    }
    ~ServerUse() {
        ServerConfig::gameServer = server;
        ServerConfig::webProbe = probe;
        engine::Ads::settings() = engine::AdSettings{};
    }
};

struct MetaRig {
    CleanRun run;
    engine::testing::World world;
    GameManager* game = nullptr;
    VexaEngine::Space::GameDataBaseInstance* record = nullptr;
    std::optional<engine::testing::OverlayLayers> overlay;

    MetaRig() {
        VexaEngine::Space::SerializeGameDataBase::registerTypes();
        VexaEngine::Tools::registerContentTypes();
        auto* manager = engine::Resources::load<engine::SceneObject>("Variants/Database/GameManager");
        game = engine::instantiate(*manager).getComponent<GameManager>();
        world.step(Frame, 15);  // start-up and the first save delay
        record = game->Database();
        overlay.emplace();
        world.step(Frame, 2);
    }
    ~MetaRig() { engine::Resources::unloadAll(); }

    int held(const std::string& id) { return record->getComonItem(id)->Quantity(); }
    /// Steps frames of `dt` in real time until `done` holds; false after `ms` milliseconds.
    bool stepUntil(const std::function<bool()>& done, int ms = 5000, float dt = Frame) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            world.step(dt);
        }
        return true;
    }
    /// The record as saved on disk.
    std::shared_ptr<GameManager::Record> saved() {
        return GameManager::LoadFile<GameManager::Record>("GameInfo.dat", false);
    }
};

}  // namespace meta_test
