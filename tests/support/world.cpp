/*
 * Steps a runtime with one scene, "Test", by hand, and gives tests a randomly named temporary
 * folder.
 */
#include "support/world.h"

#include <random>

#include "engine/input/input.h"

namespace engine::testing {

World::World() { runtime_.scenes().create("Test"); }

World::~World() = default;

void World::step(float dt, int frames) {
    for (int i = 0; i < frames; ++i) runtime_.step(dt);
}

TempDir::TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("kestrova-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // Passing an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace engine::testing
