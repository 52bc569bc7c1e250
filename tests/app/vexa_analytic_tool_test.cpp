#include "app/vexa_analytic_tool.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/server_config.h"
#include "core/time_extension.h"
#include "engine/object/find.h"
#include "engine/runtime/runtime.h"
#include "engine/services/analytics.h"
#include "engine/services/device.h"
#include "engine/util/log.h"
#include "level/level_manger.h"
#include "level/match_info.h"
#include "support/http_server.h"
#include "support/world.h"

using namespace std::chrono_literals;
using VexaEngine::Space::LevelManger;
using VexaEngine::Space::StartGameInfo;
using VexaEngine::Tools::VexaAnalytics;
using VexaEngine::Tools::VexaAnalyticTool;

namespace {

struct Seen {
    std::string path, method, body;
    httplib::Headers headers;
    std::string header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? "<none>" : it->second;
    }
    std::size_t count(const std::string& name) const { return headers.count(name); }
};

struct Reply {
    int status = 200;
    std::string body = R"({"error":0,"data":{}})";
};

// The game server's stand-in: "/user/userinfo", "/activity/activity" and "/gettime/gettime" on 127.0.0.1.
// It keeps every request and answers activities as `answer` says (by the activity's running number).
class GameServer {
public:
    GameServer() {
        for (const char* path : {"/user/userinfo", "/activity/activity", "/gettime/gettime"})
            http_.routes().Post(path, [this](const httplib::Request& req, httplib::Response& res) {
                Reply reply{200, R"({"data":{"timestamp":1593944430}})"};
                {
                    std::lock_guard lock(mutex_);
                    seen_.push_back({req.path, req.method, req.body, req.headers});
                    if (req.path == "/user/userinfo") reply = {200, "{}"};
                    if (req.path == "/activity/activity") reply = answer_(activities_++);
                }
                res.status = reply.status;
                res.set_content(reply.body, "application/json");
            });
        http_.start();
    }

    std::string address() const { return http_.url(); }
    void answer(std::function<Reply(int)> fn) {
        std::lock_guard lock(mutex_);
        answer_ = std::move(fn);
    }
    std::vector<Seen> seen(const std::string& path) {
        std::lock_guard lock(mutex_);
        std::vector<Seen> out;
        for (auto& s : seen_)
            if (s.path == path) out.push_back(s);
        return out;
    }
    std::size_t count(const std::string& path) { return seen(path).size(); }

private:
    std::mutex mutex_;
    std::vector<Seen> seen_;
    int activities_ = 0;
    std::function<Reply(int)> answer_ = [](int) { return Reply{}; };
    engine::testing::HttpServer http_;
};

// A bare listener on 127.0.0.1 that keeps each request's header block as it came over the wire (the
// test server shows headers sorted by name), and answers every request with the same bytes.
class RawServer {
public:
    explicit RawServer(std::string reply) : reply_(std::move(reply)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listen_, 8) != 0 ||
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
            throw std::runtime_error("raw server: cannot listen on 127.0.0.1");
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~RawServer() {
        stop_ = true;
        thread_.join();
        ::close(listen_);
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void serve() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int client = ::accept(listen_, nullptr, nullptr);
            if (client < 0) continue;
            timeval limit{2, 0};
            ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            std::string data;
            char buffer[4096];
            while (data.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                data.append(buffer, static_cast<std::size_t>(n));
            }
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(data);
            }
            if (!reply_.empty()) (void)!::send(client, reply_.data(), reply_.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    std::string reply_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
};

// Header names of a raw request, in the order sent.
std::vector<std::string> headerNames(const std::string& raw) {
    std::vector<std::string> names;
    std::stringstream in(raw);
    std::string line;
    std::getline(in, line);  // the request line
    while (std::getline(in, line) && line != "\r")
        if (auto colon = line.find(':'); colon != std::string::npos) names.push_back(line.substr(0, colon));
    return names;
}

std::vector<std::string> eventLog() {
    std::ifstream in(engine::Analytics::logPath());
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) names.push_back(nlohmann::json::parse(line)["event"]);
    return names;
}

struct Result {
    int calls = 0;
    bool success = false;
    std::string data;
    VexaAnalyticTool::ResultCallback callback() {
        return [this](bool ok, std::string text) {
            ++calls;
            success = ok;
            data = std::move(text);
        };
    }
};

// Each test: its own data folder, the default server settings, a fresh analytics service; log lines kept.
class AnalyticsClient : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = {ServerConfig::gameServer, ServerConfig::gameServerTimeoutMs,
                  ServerConfig::activityRetrySeconds, engine::Application::persistentDataPath()};
        engine::Application::setPersistentDataPath(dir.file("data"));
        engine::Analytics::reset();
        engine::Log::setSink([this](engine::LogLevel, std::string_view line) {
            std::lock_guard lock(logMutex);
            logged.emplace_back(line);
        });
    }
    void TearDown() override {
        engine::Log::setSink(nullptr);
        ServerConfig::gameServer = saved_.server;
        ServerConfig::gameServerTimeoutMs = saved_.timeout;
        ServerConfig::activityRetrySeconds = saved_.retry;
        engine::Application::setPersistentDataPath(saved_.data);
        engine::Analytics::reset();
    }
    // Starts the client in `world` and waits for its registration to end.
    void start(engine::testing::World& world) {
        VexaAnalyticTool::Init({});
        ASSERT_TRUE(engine::testing::stepUntil(world, [] { return VexaAnalyticTool::IsInitialized(); }));
    }

    engine::testing::TempDir dir;
    std::mutex logMutex;
    std::vector<std::string> logged;

private:
    struct {
        std::string server;
        int timeout;
        float retry;
        std::string data;
    } saved_;
};

const std::regex IdPattern("[0-9a-f]{32}");

}  // namespace

TEST_F(AnalyticsClient, RegistrationPostsTheDeviceIdAndEndsBeforeTheClientCountsAsReady) {
    GameServer server;
    ServerConfig::gameServer = server.address();
    std::vector<bool> readyDuringCallback;
    engine::testing::World world;
    world.runtime().scenes().registerScene("Next", [](engine::Scene&) {});

    VexaAnalyticTool::Init([&] { readyDuringCallback.push_back(VexaAnalyticTool::IsInitialized()); });
    EXPECT_FALSE(VexaAnalyticTool::IsInitialized());
    ASSERT_TRUE(engine::testing::stepUntil(world, [] { return VexaAnalyticTool::IsInitialized(); }));
    EXPECT_EQ(readyDuringCallback, std::vector<bool>{false});

    const auto seen = server.seen("/user/userinfo");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, "");
    EXPECT_EQ(seen[0].header("Content-Length"), "0");
    const std::string id = engine::SystemInfo::deviceUniqueIdentifier();
    EXPECT_TRUE(std::regex_match(id, IdPattern));
    EXPECT_EQ(seen[0].header("user_id"), id);
    EXPECT_EQ(VexaAnalyticTool::userid, id);

    // The host outlives scene loads, and a second start makes no second host.
    ASSERT_TRUE(VexaAnalyticTool::anchor);
    EXPECT_EQ(VexaAnalyticTool::anchor->sceneObject().name(), "VexaAnalytics");
    ASSERT_NE(world.runtime().scenes().load("Next"), nullptr);
    world.step();
    ASSERT_TRUE(VexaAnalyticTool::anchor);
    VexaAnalytics* host = VexaAnalyticTool::anchor.get();
    VexaAnalyticTool::Init({});
    ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return server.count("/user/userinfo") == 2; }));
    EXPECT_EQ(VexaAnalyticTool::anchor.get(), host);
    int hosts = 0;
    engine::forEachSceneObject([&](engine::SceneObject& o) {
        hosts += o.getComponent<VexaAnalytics>() != nullptr;
        return false;
    });
    EXPECT_EQ(hosts, 1);
}

TEST_F(AnalyticsClient, RegistrationEndsWhateverBecomesOfIt) {
    engine::testing::HttpServer broken;
    broken.routes().Post("/user/userinfo", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("<html>oops", "text/html");
    });
    broken.routes().Post("/hang/user/userinfo", broken.hang());
    broken.start();
    ServerConfig::gameServerTimeoutMs = 200;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"down", "http://127.0.0.1:" + std::to_string(engine::testing::refusedPort())},
        {"no address", ""},
        {"error page", broken.url()},
        {"never answers", broken.url("/hang")},
    };
    for (const auto& [name, address] : cases) {
        SCOPED_TRACE(name);
        ServerConfig::gameServer = address;
        int ended = 0;
        engine::testing::World world;
        VexaAnalyticTool::Init([&] { ++ended; });
        ASSERT_TRUE(engine::testing::stepUntil(world, [] { return VexaAnalyticTool::IsInitialized(); }));
        EXPECT_EQ(ended, 1);
        // Activities are still taken, and a failed one still reports.
        Result result;
        VexaAnalyticTool::LogEventQueue("StartGame", result.callback(), 0, {"Data", "{}"});
        ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return result.calls > 0; }));
        EXPECT_FALSE(result.success);
    }
}

TEST_F(AnalyticsClient, AnActivityCarriesItsHeadersAndItsParametersAsCompactAsciiJson) {
    struct Case {
        std::string activity;
        std::vector<std::string> events;
        std::string parameter;
    };
    const std::vector<Case> cases = {
        {"InitGame", {}, "{}"},
        {"UpgradePlane",
         {"Name", "MainPlane1", "Level", "3", "Type", "Normal"},
         R"({"Name":"MainPlane1","Level":"3","Type":"Normal"})"},
        {"BuyItemShop", {"Name"}, R"({"Name":null})"},
        {"OpenPackage", {"Name", "a", "Name", "b"}, R"({"Name":"a","Name":"b"})"},
        {"Death",
         {"Reason", R"([{"id":"Laser-0","damage":12}])", "MatchID", ""},
         R"({"Reason":"[{\"id\":\"Laser-0\",\"damage\":12}]","MatchID":""})"},
        {"NotEnough",
         {"State", "q\"b\\s/\b\t\n\f\r\x01\x1f\x7f~ "},
         R"({"State":"q\"b\\s/\b\t\n\f\r\u0001\u001F\u007F~ "})"},
        {"BuyPackage",
         {"Name", "Caf\xC3\xA9 \xE2\x82\xAC\xF0\x9F\x9A\x80"},
         R"({"Name":"Caf\u00E9 \u20AC\uD83D\uDE80"})"},
        {"BuyPackage", {"Name", "\xFF\xC3"}, R"({"Name":"\uFFFD\uFFFD"})"},
        {"Name\xC3\xA9", {"\xC3\xA9", "v"}, R"({"\u00E9":"v"})"},
    };
    GameServer server;
    ServerConfig::gameServer = server.address();
    engine::testing::World world;
    start(world);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.parameter);
        VexaAnalyticTool::LogEvent(c.activity, c.events);
        ASSERT_TRUE(
            engine::testing::stepUntil(world, [&] { return server.count("/activity/activity") == i + 1; }));
        const Seen seen = server.seen("/activity/activity").back();
        EXPECT_EQ(seen.method, "POST");
        EXPECT_EQ(seen.body, "");
        EXPECT_EQ(seen.header("user_id"), engine::SystemInfo::deviceUniqueIdentifier());
        EXPECT_EQ(seen.header("activity"), c.activity);
        EXPECT_EQ(seen.header("version"), engine::Application::version());
        EXPECT_EQ(seen.header("parameter"), c.parameter);
        EXPECT_TRUE(nlohmann::json::accept(seen.header("parameter")));
        for (const char* name : {"user_id", "activity", "version", "parameter"})
            EXPECT_EQ(seen.count(name), 1u);
    }
    // Only the activity without parameters went to the analytics service as well.
    EXPECT_EQ(eventLog(), std::vector<std::string>{"InitGame"});
}

TEST_F(AnalyticsClient, HeadersGoOutInTheirOrder) {
    const std::string body = R"({"error":0,"data":{"match_id":1}})";
    RawServer raw("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                  std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    ServerConfig::gameServer = raw.address();
    Result result;
    engine::testing::World world;
    start(world);
    VexaAnalyticTool::LogEventQueue("StartGame", result.callback(), 0, {"Data", "{}"});
    ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return result.calls > 0; }));
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.data, R"({"match_id":1})");

    const auto requests = raw.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].starts_with("POST /user/userinfo HTTP/1.1\r\n")) << requests[0];
    EXPECT_TRUE(requests[1].starts_with("POST /activity/activity HTTP/1.1\r\n")) << requests[1];
    auto ours = [](const std::string& request) {
        std::vector<std::string> out;
        for (const std::string& name : headerNames(request))
            if (name == "user_id" || name == "activity" || name == "version" || name == "parameter")
                out.push_back(name);
        return out;
    };
    EXPECT_EQ(ours(requests[0]), std::vector<std::string>{"user_id"});
    EXPECT_EQ(ours(requests[1]), (std::vector<std::string>{"user_id", "activity", "version", "parameter"}));
    EXPECT_NE(requests[1].find("\r\nparameter: {\"Data\":\"{}\"}\r\n"), std::string::npos) << requests[1];
}

TEST_F(AnalyticsClient, BeforeInitNothingIsSentAndNothingLogged) {
    GameServer server;
    ServerConfig::gameServer = server.address();
    Result result;
    engine::testing::World world;
    ASSERT_FALSE(VexaAnalyticTool::anchor);
    VexaAnalyticTool::LogEvent("InitGame");
    VexaAnalyticTool::LogEvent("PressShop", {"Name", "x"});
    VexaAnalyticTool::LogEventQueue("StartGame", result.callback(), 5, {});
    const auto end = std::chrono::steady_clock::now() + 200ms;
    while (std::chrono::steady_clock::now() < end) world.step();
    EXPECT_EQ(server.count("/activity/activity"), 0u);
    EXPECT_EQ(result.calls, 0);
    EXPECT_FALSE(std::filesystem::exists(engine::Analytics::logPath()));
}

TEST_F(AnalyticsClient, TheReplyDecidesTheResult) {
    struct Case {
        Reply reply;
        bool success;
        std::string data;
    };
    const std::vector<Case> cases = {
        {{200, R"({"error":0,"data":{"match_id":7}})"}, true, R"({"match_id":7})"},
        {{200, R"({"data":{"z":1,"a":[1, 2],"s":"\u00e9"},"error":0})"},
         true,
         "{\"z\":1,\"a\":[1,2],\"s\":\"\xC3\xA9\"}"},
        {{200, R"({"error":"0","data":"abc"})"}, true, R"("abc")"},
        {{201, R"({"error":0,"data":null})"}, true, "null"},
        {{200, R"({"error":1,"data":{"match_id":7}})"}, false, ""},
        {{200, R"({"error":-3})"}, false, ""},
        // An error page is a failure whatever it holds.
        {{500, R"({"error":0,"data":{"match_id":7}})"}, false, ""},
        {{404, ""}, false, ""},
        // Replies that cannot be read are failures too.
        {{200, "<html>not json</html>"}, false, ""},
        {{200, ""}, false, ""},
        {{200, "[0,1]"}, false, ""},
        {{200, R"({"error":0})"}, false, ""},
        {{200, R"({"data":{}})"}, false, ""},
        {{200, R"({"error":0.5,"data":{}})"}, false, ""},
        {{200, R"({"error":true,"data":{}})"}, false, ""},
        {{200, R"({"error":"zero","data":{}})"}, false, ""},
    };
    GameServer server;
    ServerConfig::gameServer = server.address();
    server.answer([&](int i) { return cases[static_cast<std::size_t>(i)].reply; });
    engine::testing::World world;
    start(world);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.reply.status) + " " + c.reply.body);
        Result result;
        VexaAnalyticTool::LogEventQueue("StartGame", result.callback(), 0, {"Data", "{}"});
        ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return result.calls > 0; }));
        world.step(1.0f / 60, 3);
        EXPECT_EQ(result.calls, 1);
        EXPECT_EQ(result.success, c.success);
        EXPECT_EQ(result.data, c.data);
        EXPECT_TRUE(VexaAnalyticTool::queuesEvent.empty());
    }
}

namespace {
// Steps until `done`, noting in `times` the game time at which each new activity request reached the server.
void stepNoting(engine::testing::World& world, GameServer& server, std::vector<double>& times,
                const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) {
        world.step(1.0f / 60);
        std::this_thread::sleep_for(1ms);
        while (times.size() < server.count("/activity/activity")) times.push_back(world.runtime().time());
    }
}
}  // namespace

TEST_F(AnalyticsClient, AFailingStartGameIsSentSixTimesApartThenReportsFailure) {
    GameServer server;
    ServerConfig::gameServer = server.address();
    ServerConfig::activityRetrySeconds = 0.5f;
    server.answer([](int) { return Reply{200, R"({"error":1})"}; });
    Result result;
    engine::testing::World world;
    start(world);

    StartGameInfo info;
    info.level = 3;
    info.mode = 2;
    const std::string data = VexaEngine::Space::toJsonText(info);
    VexaAnalyticTool::LogEventQueue("StartGame", result.callback(), 5, {"Data", data});
    std::vector<double> times;
    stepNoting(world, server, times, [&] { return result.calls > 0; });
    ASSERT_EQ(result.calls, 1);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.data, "");
    ASSERT_EQ(times.size(), 6u);
    for (std::size_t i = 1; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], 0.5 - 1.0 / 60) << i;
        // Each reply takes real time while frames keep passing, so the upper bound only rules out a lost retry.
        EXPECT_LE(times[i] - times[i - 1], 0.5 + 1.5) << i;
    }
    for (const Seen& s : server.seen("/activity/activity")) {
        EXPECT_EQ(s.header("activity"), "StartGame");
        EXPECT_EQ(s.header("parameter"), VexaAnalyticTool::parameterJson({"Data", data}));
    }
    EXPECT_TRUE(VexaAnalyticTool::queuesEvent.empty());
    world.step(1.0f / 60, 120);
    EXPECT_EQ(server.count("/activity/activity"), 6u);
    EXPECT_EQ(result.calls, 1);
}

TEST_F(AnalyticsClient, RetriesWaitTwoSecondsByDefaultAndALateSuccessReports) {
    EXPECT_FLOAT_EQ(ServerConfig::activityRetrySeconds, 2.0f);
    GameServer server;
    ServerConfig::gameServer = server.address();
    server.answer([](int i) {
        return i < 2 ? Reply{503, "busy"} : Reply{200, R"({"error":0,"data":{"match_id":"abc"}})"};
    });
    Result result;
    engine::testing::World world;
    start(world);

    VexaAnalyticTool::LogEventQueue("StartGame", result.callback(), 5, {"Data", "{}"});
    std::vector<double> times;
    stepNoting(world, server, times, [&] { return !VexaAnalyticTool::queuesEvent.empty(); });
    ASSERT_EQ(VexaAnalyticTool::queuesEvent.size(), 1u);
    const auto& record = VexaAnalyticTool::queuesEvent[0];
    EXPECT_EQ(record.eventName, "StartGame");
    EXPECT_EQ(record.loop, 5);
    EXPECT_EQ(record.currentLoop, 1);
    EXPECT_NE(record.corountine, 0u);
    EXPECT_EQ(result.calls, 0);

    stepNoting(world, server, times, [&] { return result.calls > 0; });
    ASSERT_EQ(times.size(), 3u);
    for (std::size_t i = 1; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], 2.0 - 1.0 / 60) << i;
        EXPECT_LE(times[i] - times[i - 1], 2.0 + 1.5) << i;
    }
    ASSERT_EQ(result.calls, 1);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.data, R"({"match_id":"abc"})");
    EXPECT_TRUE(VexaAnalyticTool::queuesEvent.empty());
    EXPECT_EQ(server.count("/activity/activity"), 3u);
}

TEST_F(AnalyticsClient, CallsOfOneNameShareOneRecordAndOneCount) {
    GameServer server;
    ServerConfig::gameServer = server.address();
    ServerConfig::activityRetrySeconds = 0.5f;
    server.answer([](int) { return Reply{200, R"({"error":2})"}; });
    Result first, second;
    engine::testing::World world;
    start(world);

    VexaAnalyticTool::LogEventQueue("StartGame", first.callback(), 2, {"Data", "1"});
    ASSERT_TRUE(engine::testing::stepUntil(world, [] { return !VexaAnalyticTool::queuesEvent.empty(); }));
    // The second call's failure takes the shared record's next retry and stops the first call's.
    VexaAnalyticTool::LogEventQueue("StartGame", second.callback(), 2, {"Data", "2"});
    ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return second.calls > 0; }));
    world.step(1.0f / 60, 120);
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);
    EXPECT_FALSE(second.success);
    std::vector<std::string> sent;
    for (const Seen& s : server.seen("/activity/activity")) sent.push_back(s.header("parameter"));
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"Data":"1"})", R"({"Data":"2"})", R"({"Data":"2"})"}));
    EXPECT_TRUE(VexaAnalyticTool::queuesEvent.empty());
}

TEST_F(AnalyticsClient, ARequestGivesUpAtTheTimeOut) {
    EXPECT_EQ(ServerConfig::gameServerTimeoutMs, 5000);
    engine::testing::HttpServer slow;
    slow.routes().Post("/activity/activity", slow.hang());
    slow.routes().Post("/user/userinfo", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{}", "application/json");
    });
    slow.start();
    ServerConfig::gameServer = slow.url();
    ServerConfig::gameServerTimeoutMs = 200;
    Result result;
    engine::testing::World world;
    start(world);
    const auto begin = std::chrono::steady_clock::now();
    VexaAnalyticTool::LogEventQueue("StartGame", result.callback(), 0, {"Data", "{}"});
    ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return result.calls > 0; }));
    EXPECT_GE(std::chrono::steady_clock::now() - begin, 190ms);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 2s);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.data, "");
}

TEST_F(AnalyticsClient, TheClientKeepsWorkingWhenTheServerIsDownOrAnswersGarbage) {
    ServerConfig::activityRetrySeconds = 0.1f;
    RawServer garbage("this is not HTTP at all\r\n\r\n");
    RawServer silent("");  // reads the request and hangs up
    GameServer server;
    engine::testing::World world;
    ServerConfig::gameServer = "http://127.0.0.1:" + std::to_string(engine::testing::refusedPort());
    start(world);

    for (const std::string& address :
         {ServerConfig::gameServer, garbage.address(), silent.address(), std::string()}) {
        SCOPED_TRACE(address);
        ServerConfig::gameServer = address;
        Result result;
        VexaAnalyticTool::LogEvent("FocusGame");
        VexaAnalyticTool::LogEventQueue("StartGame", result.callback(), 1, {"Data", "{}"});
        ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return result.calls > 0; }));
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.data, "");
    }
    EXPECT_EQ(garbage.requests().size(), 3u);  // one activity, and the queued one twice

    ServerConfig::gameServer = server.address();
    Result result;
    VexaAnalyticTool::LogEvent("UnFocusGame");
    VexaAnalyticTool::LogEventQueue("StartGame", result.callback(), 1, {"Data", "{}"});
    ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return result.calls > 0; }));
    EXPECT_TRUE(result.success);
    ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return server.count("/activity/activity") == 2; }));
    EXPECT_TRUE(VexaAnalyticTool::queuesEvent.empty());
}

TEST_F(AnalyticsClient, TheMatchIdIsKeptAsTheRawJsonTextOfTheReply) {
    struct Case {
        std::string reply;
        std::string matchID;
    };
    const std::vector<Case> cases = {
        {R"({"error":0,"data":{"match_id":"abc"}})", "\"abc\""},
        {R"({"error":0,"data":{"match_id":17}})", "17"},
        {R"({"error":0,"data":{"other":1}})", ""},
        {R"({"error":1,"data":{"match_id":17}})", ""},
    };
    GameServer server;
    ServerConfig::gameServer = server.address();
    ServerConfig::activityRetrySeconds = 0.1f;
    std::size_t index = 0;
    server.answer([&](int) { return Reply{200, cases[index].reply}; });
    engine::testing::World world;
    start(world);

    for (; index < cases.size(); ++index) {
        const Case& c = cases[index];
        SCOPED_TRACE(c.reply);
        // What the level manager does when its match starts.
        auto& manager = world.add<LevelManger>("LevelManger");
        StartGameInfo& info = manager.startMatchInfo;
        info.level = 3;
        info.mode = 2;
        info.selectedMainPlane = "MainPlane1";
        info.levelMain = 4;
        info.levelSkillMain = {1, 2};
        info.selectedSupport = "SpPlane2";
        info.levelMainSp = 1;
        info.usedItem = {"Shield", "Shield"};
        bool ended = false;
        VexaAnalyticTool::LogEventQueue("StartGame",
                                        [&](bool success, std::string data) {
                                            ended = true;
                                            if (!success) return;
                                            const auto reply = nlohmann::ordered_json::parse(data);
                                            if (reply.contains("match_id"))
                                                info.matchID = reply["match_id"].dump();
                                        },
                                        0, {"Data", VexaEngine::Space::toJsonText(info)});
        ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return ended; }));
        EXPECT_EQ(info.matchID, c.matchID);

        // Later reports carry it as it is.
        const std::size_t before = server.count("/activity/activity");
        VexaAnalyticTool::LogEvent(
            "Reborn", {"Level", "3", "Mode", "2", "Type", "Normal", "Count", "1", "matchID", info.matchID});
        ASSERT_TRUE(
            engine::testing::stepUntil(world, [&] { return server.count("/activity/activity") > before; }));
        const auto sent = server.seen("/activity/activity");
        const auto data = nlohmann::json::parse(sent[before - 1].header("parameter"));
        EXPECT_EQ(nlohmann::json::parse(data["Data"].get<std::string>()),
                  nlohmann::json::parse(R"({"level":3,"mode":2,"matchID":"","selectedMainPlane":"MainPlane1",
                      "levelMain":4,"levelSkillMain":[1,2],"selectedSupport":"SpPlane2","levelMainSp":1,
                      "levelSkillSp":[],"usedItem":["Shield","Shield"],"IsFreePlay":false})"));
        EXPECT_EQ(nlohmann::json::parse(sent.back().header("parameter"))["matchID"], c.matchID);
        engine::Object::destroy(&manager.sceneObject());
        world.step();
    }
    EXPECT_EQ(server.seen("/activity/activity")[1].header("parameter"),
              R"({"Level":"3","Mode":"2","Type":"Normal","Count":"1","matchID":"\"abc\""})");
}

TEST_F(AnalyticsClient, NothingSecretReachesTheLogs) {
    GameServer server;
    engine::Log::setEnabled(true);
    ServerConfig::activityRetrySeconds = 0.1f;
    const std::string port = server.address().substr(server.address().rfind(':') + 1);
    const std::string refused = std::to_string(engine::testing::refusedPort());
    engine::testing::World world;
    Result ok, failed, down;
    server.answer([](int i) { return i == 0 ? Reply{} : Reply{200, R"({"error":9})"}; });

    ServerConfig::gameServer = "http://kestrova:s3cr3t-pass@127.0.0.1:" + port;
    start(world);
    VexaAnalyticTool::LogEventQueue("StartGame", ok.callback(), 1, {"Data", "{}"});
    VexaAnalyticTool::LogEvent("InitGame");
    ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return ok.calls > 0; }));
    VexaAnalyticTool::LogEventQueue("StartGame", failed.callback(), 1, {});
    ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return failed.calls > 0; }));
    ServerConfig::gameServer = "http://kestrova:s3cr3t-pass@127.0.0.1:" + refused;
    VexaAnalyticTool::LogEventQueue("EndGame", down.callback(), 1, {"history", "{}"});
    ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return down.calls > 0; }));
    ServerConfig::gameServer.clear();
    VexaAnalyticTool::LogEvent("PressShop");
    world.step(1.0f / 60, 3);

    const std::string id = engine::SystemInfo::deviceUniqueIdentifier();
    ASSERT_FALSE(server.seen("/activity/activity").empty());
    EXPECT_EQ(server.seen("/activity/activity")[0].header("user_id"), id);
    std::lock_guard lock(logMutex);
    EXPECT_FALSE(logged.empty());             // the failures were reported...
    for (const std::string& line : logged) {  // ...without the device id or the address's password
        EXPECT_EQ(line.find(id), std::string::npos) << line;
        EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
    }
    std::ifstream events(engine::Analytics::logPath());
    std::stringstream text;
    text << events.rdbuf();
    EXPECT_EQ(text.str().find(id), std::string::npos);
}

namespace {
struct Clockwork : engine::Component {
    std::optional<std::string> text;
    void fetch() {
        startRoutine(TimeExtension::GetNetTime([this](std::string reply, std::string) { text = reply; }));
    }
};
}  // namespace

TEST_F(AnalyticsClient, OneStandInServesRegistrationActivitiesAndTheClock) {
    GameServer server;
    ServerConfig::gameServer = server.address() + "/";
    engine::testing::World world;
    start(world);
    auto& clock = world.add<Clockwork>();
    clock.fetch();
    VexaAnalyticTool::LogEvent("InitGame");
    ASSERT_TRUE(engine::testing::stepUntil(
        world, [&] { return clock.text.has_value() && server.count("/activity/activity") == 1; }));
    EXPECT_EQ(*clock.text, R"({"data":{"timestamp":1593944430}})");
    EXPECT_EQ(server.seen("/gettime/gettime")[0].header("Content-Type"), "applicatopn/json");
    EXPECT_EQ(server.count("/user/userinfo"), 1u);
    EXPECT_EQ(eventLog(), std::vector<std::string>{"InitGame"});
}
