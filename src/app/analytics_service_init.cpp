/*
 * Hands a fixed, ordered list of region lookups to the engine's region check and moves the
 * caller's callback along.
 */
#include "app/analytics_service_init.h"

void EEARegionDetector::CheckWithCustomMethodList(std::function<void(engine::RegionStatus)> onResult) {
    engine::RegionCheck::check({engine::RegionMethod::NetworkCountry, engine::RegionMethod::WebService,
                                engine::RegionMethod::Locale, engine::RegionMethod::TimeZone},
                               std::move(onResult));
}
