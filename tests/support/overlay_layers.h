// The whole-run overlay layers as start-up makes them: the content pack's HUD template, instantiated into
// the active scene.
#pragma once
#include <gtest/gtest.h>

#include "core/load_assets.h"
#include "engine/resources/resources.h"
#include "screens/screen_layers.h"

namespace engine::testing {

struct OverlayLayers {
    VexaEngine::Space::HUDLayer* hud = nullptr;
    VexaEngine::Space::TopLayer* top = nullptr;
    VexaEngine::Space::MidLayer* mid = nullptr;
    SceneObject* root = nullptr;

    OverlayLayers() {
        VexaEngine::Tools::registerContentTypes();
        auto* authored = Resources::load<SceneObject>("Variants/prefabs/ui/HUD");
        EXPECT_NE(authored, nullptr);
        if (!authored) return;
        root = &instantiate(*authored);
        hud = root->getComponentInChildren<VexaEngine::Space::HUDLayer>(true);
        top = root->getComponentInChildren<VexaEngine::Space::TopLayer>(true);
        mid = root->getComponentInChildren<VexaEngine::Space::MidLayer>(true);
    }
};

}  // namespace engine::testing
