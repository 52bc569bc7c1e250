/*
 * Looks up terms in per-language JSON tables that are read on first use and kept in one shared
 * State. Most entry points go through fresh(), which empties that state when the content root has
 * changed, and then through table(), which finds or loads a language. A separate counter goes up
 * on such changes and on a language switch, so that widgets can poll serial() instead of
 * registering for a notice.
 */
#include "engine/l10n/localization.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/resources/resources.h"
#include "engine/util/log.h"

namespace engine {
namespace {

constexpr const char* Folder = "Localization";

struct Table {
    std::unordered_map<std::string, std::string> terms;
};

struct State {
    std::filesystem::path root;
    std::string current;
    std::map<std::string, Table, std::less<>> tables;
    // Language and term pairs already warned about, so a label that asks every frame logs once.
    std::set<std::string, std::less<>> reported;
};

State& state() {
    static State s;
    return s;
}

// Kept outside State, because resetting the state must not turn the counter back. It starts at 1,
// so a watcher that starts from 0 sees a change at first.
std::uint64_t& changes() {
    static std::uint64_t n = 1;
    return n;
}

/// Drops what was read for another content root.
State& fresh() {
    State& s = state();
    if (s.root != Resources::root()) {
        // This drops the chosen language too; currentLanguage() then picks a default from the new
        // root.
        s = State{};
        s.root = Resources::root();
        ++changes();
    }
    return s;
}

// Gives null when the file is missing or malformed and stores nothing, so the next call tries the
// file again. The pointer stays valid while other languages load, since map nodes do not move, but
// not past a reset of the state.
const Table* table(State& s, std::string_view language) {
    if (auto it = s.tables.find(language); it != s.tables.end()) return &it->second;
    std::filesystem::path file = Resources::root() / Folder / (std::string(language) + ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::stringstream buf;
    buf << in.rdbuf();
    // With exceptions off, a syntax error gives a discarded value, which fails the is_object test
    // below.
    nlohmann::json j = nlohmann::json::parse(buf.str(), nullptr, false);
    if (!j.is_object() || !j.contains("terms") || !j["terms"].is_object()) {
        Log::error("Localization: " + file.string() + " is not a term table {\"terms\": {...}}");
        return nullptr;
    }
    Table t;
    for (auto& [term, text] : j["terms"].items()) {
        if (!text.is_string()) {
            Log::error("Localization: " + file.string() + ": term '" + term + "' is not a text");
            // One bad entry rejects the whole table, so a half-read language is never stored.
            return nullptr;
        }
        t.terms.emplace(term, text.get<std::string>());
    }
    return &s.tables.emplace(std::string(language), std::move(t)).first->second;
}

}  // namespace

std::vector<std::string> Localization::languages() {
    std::vector<std::string> out;
    std::error_code ec;
    // The error code makes a missing folder an empty list instead of an exception. Files are
    // listed by name without being read.
    for (auto it = std::filesystem::directory_iterator(Resources::root() / Folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".json") out.push_back(it->path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

const std::string& Localization::currentLanguage() {
    State& s = fresh();
    // With no tables at all the name stays empty, and the folder is searched again on the next
    // call.
    if (s.current.empty()) {
        auto all = languages();
        if (std::find(all.begin(), all.end(), "English") != all.end())
            s.current = "English";
        else if (!all.empty())
            s.current = all.front();
    }
    return s.current;
}

bool Localization::setCurrentLanguage(std::string_view language) {
    State& s = fresh();
    // Loading comes first, so a failure leaves both the language and the counter as they were.
    if (!table(s, language)) return false;
    if (s.current != language) ++changes();
    s.current = std::string(language);
    return true;
}

std::uint64_t Localization::serial() {
    // Notices a changed root first, so the number returned already counts that change.
    fresh();
    return changes();
}

std::string Localization::translate(std::string_view term) {
    return translate(term, {});
}

std::string Localization::translate(std::string_view term, std::string_view chosen) {
    State& s = fresh();
    const std::string language = chosen.empty() ? currentLanguage() : std::string(chosen);
    if (const Table* t = table(s, language)) {
        if (auto it = t->terms.find(std::string(term)); it != t->terms.end()) return it->second;
    }
    // The line break keeps pairs apart: without it "a" + "bc" and "ab" + "c" would share a key.
    std::string key = language + "\n" + std::string(term);
    if (s.reported.insert(key).second)
        Log::warning("Localization: no " + (language.empty() ? std::string("language") : language) +
                     " text for the term '" + std::string(term) + "'");
    return std::string(term);
}

bool Localization::hasTerm(std::string_view term) {
    State& s = fresh();
    const Table* t = table(s, currentLanguage());
    return t && t->terms.count(std::string(term));
}

void Localization::reload() {
    State& s = state();
    // Saved before the state is wiped. Unlike fresh(), this wipes even when the root is the same,
    // so edited files are read again.
    std::string current = s.current;
    s = State{};
    s.root = Resources::root();
    ++changes();
    // The chosen language stays chosen while the new content still has its table.
    std::error_code ec;
    if (std::filesystem::exists(Resources::root() / Folder / (current + ".json"), ec)) s.current = current;
}

}  // namespace engine
