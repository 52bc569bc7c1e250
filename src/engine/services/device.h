// What the game may know of the device it runs on.
#pragma once
#include <string>

namespace engine {

struct SystemInfo {
    /// This installation's id: 32 lower-case hexadecimal digits, made at random on first use and kept in
    /// "device_id" in `Application::persistentDataPath()`, so every later run reports the same one. A missing
    /// or unreadable file is replaced by a new id; when the folder cannot be written the id holds for this
    /// run.
    static std::string deviceUniqueIdentifier();
};

}  // namespace engine
