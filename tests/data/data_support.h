// Helpers for the game-data tests: event recorders and a data folder in a temporary directory.
#pragma once
#include <string>
#include <vector>

#include "core/event_manager.h"
#include "core/load_assets.h"
#include "engine/runtime/runtime.h"
#include "support/world.h"

namespace data_test {

/// Records every event of type T while it lives.
template <class T>
struct Recorder : VexaEngine::Tools::VxEventListener<T> {
    std::vector<T> seen;
    Recorder() { VexaEngine::Tools::VxEventManager::AddListener<T>(this); }
    ~Recorder() override { VexaEngine::Tools::VxEventManager::RemoveListener<T>(this); }
    void OnVxEvent(T e) override { seen.push_back(e); }
};

/// Points the persistent data folder at a fresh temporary folder.
struct DataFolder {
    engine::testing::TempDir dir;
    std::string saved = engine::Application::persistentDataPath();
    DataFolder() { engine::Application::setPersistentDataPath(dir.path().string()); }
    ~DataFolder() { engine::Application::setPersistentDataPath(saved); }
};

}  // namespace data_test
