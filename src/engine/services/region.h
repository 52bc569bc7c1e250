// The mobile-services bridge's region check: is the device in the European Economic Area?
// The desktop bridge has no phone network and looks nothing up on the web; it reads the locale's country
// and the time zone's name from the environment.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// The values the bridge reports.
enum class RegionStatus { NotDetermined = 0, InsideEea = 1, OutsideEea = 2 };

/// Ways of telling the region, tried in the order given until one decides.
enum class RegionMethod {
    NetworkCountry,  ///< the country of the phone network
    WebService,      ///< a web lookup of the device's address
    Locale,          ///< the country of the device's locale (LC_ALL, else LANG, such as "de_DE.UTF-8")
    TimeZone,        ///< the time zone's name (TZ, else the system's), such as "Europe/Berlin"
};

class RegionCheck {
public:
    /// Tries `methods` in order; `onResult` runs after the updates of a later frame with the first decision,
    /// or `NotDetermined` when none decides. Dropped, never run, when the runtime goes first.
    static void check(std::vector<RegionMethod> methods, std::function<void(RegionStatus)> onResult);

    /// What the locale or the time zone alone tells; `NotDetermined` when it names no country.
    static RegionStatus fromLocale(const std::string& locale);
    static RegionStatus fromTimeZone(const std::string& zone);

    /// Makes the following checks report `status` whatever the device says; none returns to the device.
    static void setResult(std::optional<RegionStatus> status);
};

}  // namespace engine
