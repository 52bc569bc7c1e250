// A text held by data assets: plain, or a localisation term translated into the current language on
// every read, so a language change shows at the next read.
#pragma once
#include <string>

namespace VexaEngine::Space {

class LocalString {
public:
    /// The literal, or the localisation term when `isLocalString`.
    std::string normalString;
    bool isLocalString = false;
    /// The last translation read; nothing reads it back.
    std::string value;

    LocalString() = default;
    explicit LocalString(std::string text, bool term = false) : normalString(std::move(text)), isLocalString(term) {}

    /// The text itself, or the term's translation (also stored in `value`).
    std::string Value();
    /// Stores the current translation in `value` when the text is a term.
    void refresh();
};

}  // namespace VexaEngine::Space
