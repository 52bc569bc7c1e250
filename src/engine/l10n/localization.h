// Terms translated into the current language. Each language has a term table under the content root,
// "Localization/<Language>.json": {"language": "English", "terms": {"ui/yes": "Yes", ...}}.
// A term the table lacks translates to itself (and is logged once).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Localization {
public:
    /// The languages that have a term table, in name order.
    static std::vector<std::string> languages();
    /// "English" when it has a table, else the first language; until set otherwise.
    static const std::string& currentLanguage();
    /// Switches language; false (and no change) when the language has no readable table.
    static bool setCurrentLanguage(std::string_view language);
    /// The term in the current language, or the term itself when it is not translated.
    static std::string translate(std::string_view term);
    /// The term in `language` (the current one when empty), or the term itself when it has no text there.
    static std::string translate(std::string_view term, std::string_view language);
    /// Changes whenever the current language or the tables change; what shows translations compares it.
    static std::uint64_t serial();
    static bool hasTerm(std::string_view term);
    /// Forgets the tables read so far (after the content root changed).
    static void reload();
};

}  // namespace engine
