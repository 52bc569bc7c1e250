// The game's reports to its own game server: once per run the registration of the device
// ("/user/userinfo"), then one activity per notable event ("/activity/activity"). Activities are
// fire-and-forget, except those sent with `LogEventQueue`, which report their result and are retried.
//     VexaAnalyticTool::Init({});                                       // at start-up
//     VexaAnalyticTool::LogEvent("UpgradePlane", {"Name", id, "Level", "3", "Type", "Normal"});
//     VexaAnalyticTool::LogEventQueue("StartGame", onReply, 5, {"Data", toJsonText(info)});
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/runtime/routine.h"

namespace VexaEngine::Tools {

/// Hosts the client's request routines, on an object of its own that survives scene loads.
class VexaAnalytics : public engine::Component {};

class VexaAnalyticTool {
public:
    /// (success, JSON text of the reply's "data" on success, else empty).
    using ResultCallback = std::function<void(bool, std::string)>;

    /// One activity name that failed and is being retried.
    struct EventInfo {
        std::string eventName;
        /// The pending delayed retry, a routine on `anchor`; 0 when none.
        std::uint64_t corountine = 0;
        /// Retries allowed, from the call that made the record.
        int loop = 0;
        /// Retries made so far.
        int currentLoop = 0;
    };

    /// The device's unique id, sent with every request; set by `Init`.
    inline static std::string userid;
    /// The host of every request routine; made by `Init`. Before it exists every activity is dropped.
    inline static engine::Ref<VexaAnalytics> anchor;
    /// The registration request has ended, answered or not.
    inline static bool isInitialized = false;
    /// One record per activity name being retried.
    inline static std::vector<EventInfo> queuesEvent;

    /// Makes the host when there is none (a new run: earlier records are dropped) and registers the device;
    /// when the registration has ended, whatever its result, `pSuccess` runs, then `isInitialized` is set.
    static void Init(std::function<void()> pSuccess);
    static bool IsInitialized() { return isInitialized; }

    /// Sends an activity and forgets it. `pEvents` holds name, value, name, value...; an empty list also logs
    /// the name to the analytics service. Nothing happens before `Init`.
    static void LogEvent(const std::string& pActivityName, std::vector<std::string> pEvents = {});
    /// Sends an activity; on failure sends it again `ServerConfig::activityRetrySeconds` later, up to `loop`
    /// times (calls of one name share one count). `callbackResult` runs once: (true, data) on success,
    /// (false, "") after the last failure. Nothing happens before `Init`.
    static void LogEventQueue(const std::string& pActivityName, ResultCallback callbackResult, int loop,
                              std::vector<std::string> pEvents = {});

    /// The registration request; `pSuccess` runs when it has ended.
    static engine::Routine initEvent(std::function<void()> pSuccess);
    /// One activity request. With `pResult`: (true, data) when the server answered with a 2xx status and
    /// "error" 0; (false, "") for anything else: no reply, an error status, another "error", a reply that
    /// cannot be read.
    static engine::Routine requestEvent(std::string pActivityName, std::vector<std::string> pEvents,
                                        ResultCallback pResult = {});
    /// Waits `pSeconds` of game time, then runs `pAction` when there is one.
    static engine::Routine delayAction(float pSeconds, std::function<void()> pAction);

    /// The "parameter" header: a compact JSON object of the pairs in list order (a name without value gets
    /// null), ASCII only: characters outside 0x20..0x7E as \b \t \n \f \r or upper-case \uXXXX escapes.
    static std::string parameterJson(const std::vector<std::string>& pEvents);

private:
    static void onQueueResult(const std::string& pActivityName, const ResultCallback& callbackResult,
                              int loop, const std::vector<std::string>& pEvents, bool success,
                              std::string data);
    static void removeRecords(const std::string& pActivityName);
};

}  // namespace VexaEngine::Tools
