// The European Economic Area check of the mobile-services bridge, made for the desktop: with no phone network
// and no web lookup to ask, the answer is a setting, given in a later frame.
#pragma once
#include <functional>
#include <vector>

#include "engine/object/object.h"

namespace engine {

/// Whether the device is in the European Economic Area.
enum class EEARegionStatus { Unknown = 0, InEEA = 1, NotInEEA = 2 };

/// The ways a phone may find out, tried in the order given.
enum class EEARegionValidationMethod { Telephony, GeoLocationService, Locale, TimeZone };

/// The desktop bridge's behaviour (tests restore `RegionSettings{}` after).
struct RegionSettings {
    /// The answer every check gives.
    EEARegionStatus status = EEARegionStatus::Unknown;
    /// Seconds of real time before it comes.
    float delay = 0.2f;
};

class RegionCheck {
public:
    static RegionSettings& settings();
    /// Finds out whether the device is in the area; `onResult` runs in a later frame (not at all when `owner`
    /// is destroyed first, or when the runtime ends first). Needs a running runtime.
    static void checkEEARegionStatus(const std::vector<EEARegionValidationMethod>& methods,
                                     std::function<void(EEARegionStatus)> onResult,
                                     const Object* owner = nullptr);
};

}  // namespace engine
