/*
 * Keeps one in-memory JSON object for the whole process and mirrors it to disk. Reads and changes
 * reach it through current(), which loads the file when the path differs from the one last used.
 * Changes go on to write(), and a failed write leaves the store marked dirty for save() to retry.
 */
#include "engine/prefs/prefs.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/runtime/runtime.h"
#include "engine/util/log.h"

namespace engine {
namespace {

// dirty is true only after a failed write: the values in memory are then newer than the file.
struct Store {
    std::string file;
    nlohmann::json values = nlohmann::json::object();
    bool dirty = false;
};

Store& store() {
    static Store s;
    return s;
}

void readFile(Store& s) {
    // Emptied first, so that every early return below leaves a valid, empty store.
    s.values = nlohmann::json::object();
    s.dirty = false;
    std::error_code ec;
    if (!std::filesystem::exists(s.file, ec)) return;
    std::ifstream in(s.file, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    // With exceptions off, bad JSON yields a discarded value, which is not an object and so fails
    // the next test.
    nlohmann::json j = nlohmann::json::parse(buf.str(), nullptr, false);
    bool valid = j.is_object();
    // One value of another kind, such as 1.5 or true, rejects the whole file.
    if (valid)
        for (auto& [k, v] : j.items()) valid &= v.is_number_integer() || v.is_string();
    if (!valid) {
        Log::warning("Prefs: " + s.file + " is damaged; starting with no preferences");
        return;
    }
    s.values = std::move(j);
}

/// The store of the current data folder, read on first use and again whenever the folder changes.
Store& current() {
    Store& s = store();
    std::string file = Prefs::filePath();
    if (file != s.file) {
        // Must be set before the read, which opens s.file.
        s.file = file;
        readFile(s);
    }
    return s;
}

void write(Store& s) {
    std::error_code ec;
    std::filesystem::path path(s.file);
    // An error here is not checked: without the folder, opening the temporary file fails and is
    // reported below.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    {
        // The enclosing block closes the stream before the rename, as Windows may refuse to rename
        // an open file.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << s.values.dump(1, '\t');
        // Pushes buffered bytes out now, so that a full disk shows in the stream's state before
        // the old file is replaced.
        out.flush();
        if (!out) {
            Log::warning("Prefs: cannot write " + tmp.string());
            s.dirty = true;
            return;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        Log::warning("Prefs: cannot replace " + s.file + ": " + ec.message());
        std::filesystem::remove(tmp, ec);
        s.dirty = true;
        return;
    }
    s.dirty = false;
}

void change(Store& s, std::string_view key, nlohmann::json value) {
    std::string k(key);
    auto it = s.values.find(k);
    // Setting 5 over 5 costs no disk write, but 5 over "5" is a change of kind and is written.
    // After a failed write, setting the same value again does not retry it.
    if (it != s.values.end() && *it == value) return;
    s.values[k] = std::move(value);
    write(s);
}

}  // namespace

std::string Prefs::filePath() { return (std::filesystem::path(Application::persistentDataPath()) / "prefs.json").string(); }

int Prefs::getInt(std::string_view key, int defaultValue) {
    Store& s = current();
    auto it = s.values.find(std::string(key));
    return it != s.values.end() && it->is_number_integer() ? it->get<int>() : defaultValue;
}

void Prefs::setInt(std::string_view key, int value) { change(current(), key, value); }

std::string Prefs::getString(std::string_view key, std::string_view defaultValue) {
    Store& s = current();
    auto it = s.values.find(std::string(key));
    return it != s.values.end() && it->is_string() ? it->get<std::string>() : std::string(defaultValue);
}

void Prefs::setString(std::string_view key, std::string_view value) { change(current(), key, std::string(value)); }

bool Prefs::hasKey(std::string_view key) { return current().values.contains(std::string(key)); }

void Prefs::deleteKey(std::string_view key) {
    Store& s = current();
    // erase returns the number of keys removed, so a missing key writes nothing.
    if (s.values.erase(std::string(key))) write(s);
}

void Prefs::deleteAll() {
    Store& s = current();
    if (s.values.empty()) return;
    s.values = nlohmann::json::object();
    write(s);
}

void Prefs::save() {
    Store& s = current();
    if (s.dirty) write(s);
}

}  // namespace engine
