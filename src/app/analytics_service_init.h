// Small pieces of the outside services: the analytics start-up component of the start scene, and the
// European Economic Area check.
#pragma once
#include <functional>

#include "engine/object/scene_object.h"
#include "engine/services/region.h"

/// Placed in the start scene; it does nothing of its own, as the scene loader starts the analytics service.
class AnalyticsServiceInit : public engine::Component {
protected:
    void start() override {}
};

class EEARegionDetector {
public:
    /// Asks the mobile-services bridge whether the device is in the European Economic Area, trying the phone
    /// network's country, a web lookup, the locale and the time zone, in this order. `onResult` gets the
    /// bridge's status in a later frame.
    static void CheckWithCustomMethodList(std::function<void(engine::RegionStatus)> onResult);
};
