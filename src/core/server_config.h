// Addresses of the outside servers the game talks to. None is built in: start-up sets them from its
// configuration, and a call made while its address is empty fails without sending anything.
#pragma once
#include <string>
#include <string_view>

struct ServerConfig {
    /// Base address of the game server, such as "http://127.0.0.1:8080"; empty until configured.
    inline static std::string gameServer;
    /// A public web page: the connectivity probe and the clock's Date-header read; empty until configured.
    inline static std::string webProbe;
    /// Time-out of every game-server request, in ms.
    inline static int gameServerTimeoutMs = 5000;
    /// Wait before an activity that failed is sent again, in seconds of game time.
    inline static float activityRetrySeconds = 2.0f;
    /// Time-out of the blocking Date-header read, in ms.
    inline static int webProbeTimeoutMs = 2000;
    /// Time-out of the connectivity probe before a rewarded advert, in ms (positive): a page that never
    /// answers counts as no connection once it has passed. Nothing covers the screen while the probe runs.
    inline static int connectionProbeTimeoutMs = 3000;

    /// `gameServer` and `path` ("/gettime/gettime") with one slash between them; empty when unconfigured.
    static std::string gameServerUrl(std::string_view path);
};
