#include "engine/services/region.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/services/later.h"

namespace engine {

namespace {

// The European Union, Iceland, Liechtenstein and Norway.
constexpr std::string_view EeaCountries[]{"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR",
                                          "DE", "GR", "HU", "IE", "IT", "LV", "LT", "LU", "MT", "NL",
                                          "PL", "PT", "RO", "SK", "SI", "ES", "SE", "IS", "LI", "NO"};

// Zones of those countries, their outermost regions included.
constexpr std::string_view EeaZones[]{"Europe/Vienna",
                                      "Europe/Brussels",
                                      "Europe/Sofia",
                                      "Europe/Zagreb",
                                      "Asia/Nicosia",
                                      "Asia/Famagusta",
                                      "Europe/Nicosia",
                                      "Europe/Prague",
                                      "Europe/Copenhagen",
                                      "Europe/Tallinn",
                                      "Europe/Helsinki",
                                      "Europe/Mariehamn",
                                      "Europe/Paris",
                                      "Europe/Berlin",
                                      "Europe/Busingen",
                                      "Europe/Athens",
                                      "Europe/Budapest",
                                      "Europe/Dublin",
                                      "Eire",
                                      "Europe/Rome",
                                      "Europe/Riga",
                                      "Europe/Vilnius",
                                      "Europe/Luxembourg",
                                      "Europe/Malta",
                                      "Europe/Amsterdam",
                                      "Europe/Warsaw",
                                      "Poland",
                                      "Europe/Lisbon",
                                      "Portugal",
                                      "Atlantic/Madeira",
                                      "Atlantic/Azores",
                                      "Europe/Bucharest",
                                      "Europe/Bratislava",
                                      "Europe/Ljubljana",
                                      "Europe/Madrid",
                                      "Africa/Ceuta",
                                      "Atlantic/Canary",
                                      "Europe/Stockholm",
                                      "Atlantic/Reykjavik",
                                      "Iceland",
                                      "Europe/Vaduz",
                                      "Europe/Oslo",
                                      "Arctic/Longyearbyen",
                                      "Atlantic/Jan_Mayen",
                                      "America/Guadeloupe",
                                      "America/Martinique",
                                      "America/Cayenne",
                                      "America/Marigot",
                                      "Indian/Reunion",
                                      "Indian/Mayotte",
                                      "Europe/Monaco",
                                      "Europe/San_Marino",
                                      "Europe/Vatican"};

// Areas whose zones, outside the list above, all lie outside the area.
constexpr std::string_view WorldAreas[]{"Europe/",  "America/", "Asia/",     "Africa/",    "Australia/",
                                        "Pacific/", "Indian/",  "Atlantic/", "Antarctica/"};

std::optional<RegionStatus> forced;

std::string environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string systemZone() {
    if (std::string tz = environment("TZ"); !tz.empty()) return tz.front() == ':' ? tz.substr(1) : tz;
    char target[PATH_MAX];
    const ssize_t n = ::readlink("/etc/localtime", target, sizeof target - 1);
    if (n > 0) {
        const std::string link(target, static_cast<std::size_t>(n));
        if (auto at = link.find("zoneinfo/"); at != std::string::npos) return link.substr(at + 9);
    }
    std::ifstream file("/etc/timezone");
    std::string zone;
    std::getline(file, zone);
    return zone;
}

std::optional<RegionStatus> decide(RegionMethod method) {
    RegionStatus status = RegionStatus::NotDetermined;
    switch (method) {
        case RegionMethod::NetworkCountry:
        case RegionMethod::WebService:
            break;
        case RegionMethod::Locale: {
            std::string locale = environment("LC_ALL");
            if (locale.empty()) locale = environment("LANG");
            status = RegionCheck::fromLocale(locale);
            break;
        }
        case RegionMethod::TimeZone:
            status = RegionCheck::fromTimeZone(systemZone());
            break;
    }
    if (status == RegionStatus::NotDetermined) return std::nullopt;
    return status;
}

}  // namespace

RegionStatus RegionCheck::fromLocale(const std::string& locale) {
    // language[_COUNTRY][.codeset][@modifier]
    const auto underscore = locale.find('_');
    if (underscore == std::string::npos) return RegionStatus::NotDetermined;
    std::string country =
        locale.substr(underscore + 1, locale.find_first_of(".@", underscore) - underscore - 1);
    if (country.size() != 2 || !std::isalpha(static_cast<unsigned char>(country[0])) ||
        !std::isalpha(static_cast<unsigned char>(country[1])))
        return RegionStatus::NotDetermined;
    for (char& c : country) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool inside =
        std::find(std::begin(EeaCountries), std::end(EeaCountries), country) != std::end(EeaCountries);
    return inside ? RegionStatus::InsideEea : RegionStatus::OutsideEea;
}

RegionStatus RegionCheck::fromTimeZone(const std::string& zone) {
    if (std::find(std::begin(EeaZones), std::end(EeaZones), zone) != std::end(EeaZones))
        return RegionStatus::InsideEea;
    for (std::string_view area : WorldAreas)
        if (zone.starts_with(area) && zone.size() > area.size()) return RegionStatus::OutsideEea;
    return RegionStatus::NotDetermined;
}

void RegionCheck::check(std::vector<RegionMethod> methods, std::function<void(RegionStatus)> onResult) {
    RegionStatus status = RegionStatus::NotDetermined;
    if (forced) {
        status = *forced;
    } else {
        for (RegionMethod m : methods)
            if (auto decided = decide(m)) {
                status = *decided;
                break;
            }
    }
    detail::runAfterFrames(1, [status, onResult = std::move(onResult)] {
        if (onResult) onResult(status);
    });
}

void RegionCheck::setResult(std::optional<RegionStatus> status) {
    forced = status;
}

}  // namespace engine
