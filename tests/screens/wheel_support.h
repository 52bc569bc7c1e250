// The menu's whole-run parts for the meta screens: a fresh data folder, the game manager from its template
// with its record, and the content pack's overlay layers with their boxes, stepped by hand.
#pragma once
#include <gtest/gtest.h>

#include "app/clean_run.h"
#include "app/game_manager.h"
#include "core/load_assets.h"
#include "engine/prefs/prefs.h"
#include "engine/resources/resources.h"
#include "engine/services/game_services.h"
#include "engine/util/clock.h"
#include "support/overlay_layers.h"
#include "support/world.h"

namespace wheel_test {

constexpr float Frame = 1.0f / 60;

struct MetaRig {
    CleanRun run;
    engine::testing::World world;
    GameManager* game = nullptr;
    GameManager::Record* record = nullptr;
    std::unique_ptr<engine::testing::OverlayLayers> overlay;

    MetaRig() {
        engine::Prefs::deleteAll();
        engine::GameServices::settings() = engine::GameServicesSettings{};
        engine::GameServices::settings().responseDelay = 0.1f;
        VexaEngine::Tools::registerContentTypes();
        auto* authored = engine::Resources::load<engine::SceneObject>("Variants/Database/GameManager");
        EXPECT_NE(authored, nullptr);
        game = engine::instantiate(*authored).getComponent<GameManager>();
        world.step(Frame);
        record = game->Database();
        overlay = std::make_unique<engine::testing::OverlayLayers>();
        world.step(Frame);
    }
    ~MetaRig() {
        engine::GameServices::signOut();
        engine::GameServices::settings() = engine::GameServicesSettings{};
        engine::Clock::setNow(std::nullopt);
        engine::Prefs::deleteAll();
    }
    void seconds(float s) {
        for (float t = 0; t < s; t += Frame) world.step(Frame);
    }
    /// Through the manager: a restore replaces the record.
    int held(const std::string& id) { return game->Database()->getComonItem(id)->Quantity(); }
    void hold(const std::string& id, int quantity) { game->Database()->getComonItem(id)->quantity = quantity; }
    void signIn() {
        engine::GameServices::managedInit();
        seconds(0.2f);
        ASSERT_TRUE(engine::GameServices::isInitialized());
    }
};

}  // namespace wheel_test
