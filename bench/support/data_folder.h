// A benchmark's own persistent data folder, so that records and preferences never reach the player's.
#pragma once
#include <filesystem>
#include <string>

#include "engine/runtime/runtime.h"

namespace bench {

struct DataFolder {
    std::filesystem::path path;
    std::string saved = engine::Application::persistentDataPath();
    explicit DataFolder(const std::string& name) : path(std::filesystem::temp_directory_path() / name) {
        std::filesystem::create_directories(path);
        engine::Application::setPersistentDataPath(path.string());
    }
    ~DataFolder() {
        engine::Application::setPersistentDataPath(saved);
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace bench
