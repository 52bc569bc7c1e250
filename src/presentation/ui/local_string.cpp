/*
 * Returns a literal untouched and looks a term up afresh at each call, so Value() never depends on
 * an earlier refresh().
 */
#include "presentation/ui/local_string.h"

#include "engine/l10n/localization.h"

namespace VexaEngine::Space {

std::string LocalString::Value() {
    if (!isLocalString) return normalString;
    value = engine::Localization::translate(normalString);
    return value;
}

void LocalString::refresh() {
    if (isLocalString) value = engine::Localization::translate(normalString);
}

}  // namespace VexaEngine::Space
