// A label that shows a localisation term in the current language, followed by a text of its own that is
// not translated (a count, a name). It writes its label when enabled and whenever it is asked to again.
#pragma once
#include <cstdint>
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

/// A picture that follows the language: the term's translation names the sprite ("Atlas/Path#name", or a
/// picture's path) that the sprite widget on this object shows; a `UISprite` takes the atlas and the name,
/// a `UI2DSprite` the sprite. It shows again whenever the language, the term or the language chosen changes.
class LocalizePicture : public Component {
public:
    std::string term;
    /// Translated in this language instead of the current one (a language's own picture); empty: current.
    std::string language;

    /// The sprite reference the term names now.
    std::string reference() const;
    /// Shows the picture the term names now.
    void OnLocalize();

protected:
    void onEnable() override { OnLocalize(); }
    void update() override;

private:
    std::uint64_t shown_ = 0;
    std::string shownTerm_, shownLanguage_;
};

/// Registers the localised label with the content reader (once).
void registerLocalizeTypes();

}  // namespace engine
