// A label that shows a localisation term in the current language, followed by a text of its own that is
// not translated (a count, a name). It writes its label when enabled and whenever it is asked to again.
#pragma once
#include <string>

#include "engine/object/scene_object.h"

namespace engine {

class UILabel;

class Localize : public Component {
public:
    /// The term translated into the label's text.
    std::string term;
    /// Put after the translation as it stands.
    std::string termSuffix;

    const std::string& TermSuffix() const { return termSuffix; }
    void TermSuffix(std::string value) { termSuffix = std::move(value); }
    /// Writes the translation of `term` followed by `termSuffix` into the label on this object at once.
    void OnLocalize();
    /// The text the label gets: the translation (nothing for an empty term) followed by the suffix.
    std::string text() const;

protected:
    void onEnable() override { OnLocalize(); }
};

/// Registers the localised label with the content reader (once).
void registerLocalizeTypes();

}  // namespace engine
