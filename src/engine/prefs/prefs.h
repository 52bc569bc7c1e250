// The key-value preference store: integers and texts by key, kept as one JSON file in the persistent data
// folder. Every change is written at once, whole, to a temporary file renamed into place; a damaged file
// starts the store empty with a logged warning.
#pragma once
#include <string>
#include <string_view>

namespace engine {

class Prefs {
public:
    /// The stored integer, or `defaultValue` when the key is missing or holds a text.
    static int getInt(std::string_view key, int defaultValue = 0);
    static void setInt(std::string_view key, int value);
    /// The stored text, or `defaultValue` when the key is missing or holds an integer.
    static std::string getString(std::string_view key, std::string_view defaultValue = "");
    static void setString(std::string_view key, std::string_view value);
    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    static void deleteAll();
    /// Writes the store if a change is not on disk yet (a write that failed is tried again here).
    static void save();

    /// The file: "prefs.json" in `Application::persistentDataPath()`. A change of that folder is followed.
    static std::string filePath();
};

}  // namespace engine
