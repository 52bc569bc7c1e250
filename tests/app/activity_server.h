// The game server's stand-in for tests that look at the activities a part reports: it registers the device
// and keeps each activity's name and parameters. While it lives the analytics client sends to it.
#pragma once
#include <algorithm>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/vexa_analytic_tool.h"
#include "core/server_config.h"
#include "support/http_server.h"

namespace app_test {

struct Activity {
    std::string name;
    /// The "parameter" header as JSON.
    nlohmann::json parameters;
    bool operator==(const Activity&) const = default;
};

class ActivityServer {
public:
    ActivityServer() : saved_(ServerConfig::gameServer) {
        http_.routes().Post("/user/userinfo", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{}", "application/json");
        });
        http_.routes().Post("/activity/activity", [this](const httplib::Request& req,
                                                         httplib::Response& res) {
            {
                std::lock_guard lock(mutex_);
                seen_.push_back({req.get_header_value("activity"),
                                 nlohmann::json::parse(req.get_header_value("parameter"), nullptr, false)});
            }
            res.set_content(R"({"error":0,"data":{}})", "application/json");
        });
        http_.start();
        ServerConfig::gameServer = http_.url();
    }
    ~ActivityServer() { ServerConfig::gameServer = saved_; }
    ActivityServer(const ActivityServer&) = delete;

    /// Starts the analytics client in `world` and waits for its registration.
    bool connect(engine::testing::World& world) {
        VexaEngine::Tools::VexaAnalyticTool::Init({});
        return engine::testing::stepUntil(
            world, [] { return VexaEngine::Tools::VexaAnalyticTool::IsInitialized(); });
    }

    /// Every activity received so far, in the order they arrived.
    std::vector<Activity> seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    /// Steps `world` until `count` activities have arrived.
    bool await(engine::testing::World& world, std::size_t count) {
        return engine::testing::stepUntil(world, [&] { return seen().size() >= count; });
    }
    /// Whether `activity` has arrived (requests may arrive in any order).
    bool has(const Activity& activity) {
        auto all = seen();
        return std::find(all.begin(), all.end(), activity) != all.end();
    }

private:
    std::string saved_;
    std::mutex mutex_;
    std::vector<Activity> seen_;
    engine::testing::HttpServer http_;
};

}  // namespace app_test
