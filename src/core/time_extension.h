// Time stamps as Unix seconds, and the time as the game server and a public web server tell it.
#pragma once
#include <functional>
#include <string>

#include "engine/runtime/routine.h"
#include "engine/util/date_time.h"

class TimeExtension {
public:
    /// 1970-01-01 00:00:00 UTC plus `unixTimeStamp` seconds, as a UTC date-time (to the nearest 100 ns).
    /// A stamp beyond the calendar gives its first or last moment; NaN gives the zero date.
    static engine::DateTime UnixTimeStampToDateTime(double unixTimeStamp);
    /// Seconds from 1970-01-01 00:00:00 to the clock reading of `input`; its kind is not converted.
    static double ToUnixTime(const engine::DateTime& input);
    /// Asks the game server ("/gettime/gettime" of `ServerConfig::gameServer`) for its time. In a later
    /// frame `pResult` gets (reply text, "") or, on a network or HTTP error, ("", error text). Start it on
    /// a component: when the component goes, the request is dropped and `pResult` never runs.
    static engine::Routine GetNetTime(std::function<void(std::string, std::string)> pResult);
    /// Reads the time from the Date header of `ServerConfig::webProbe`, blocking for up to
    /// `ServerConfig::webProbeTimeoutMs`, as local time. On any failure: the device's local time, and
    /// `success` false.
    static engine::DateTime GetNetTime(bool& success);
};
