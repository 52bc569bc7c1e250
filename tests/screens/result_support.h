// A level of the content pack set up for its end: the game manager and its record, the whole-run overlay
// layers, a level with its main plane, and a result box built in code with its labels and panels, so that
// scoring, booking, the revive and the ways out run against the real level and the real files.
#pragma once
#include <gtest/gtest.h>

#include "data/game_database.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/label.h"
#include "level/level_support.h"
#include "screens/box_reborn.h"
#include "screens/box_result.h"
#include "screens/hud_manager.h"
#include "support/overlay_layers.h"

namespace result_test {

using level_test::Frame;

struct ResultRig : level_test::LevelSetUp {
    engine::testing::OverlayLayers overlay;
    VexaEngine::Space::LevelManger* lm = nullptr;
    VexaEngine::Space::BoxResult* box = nullptr;
    VexaEngine::Space::GUIManager* hud = nullptr;
    engine::UILabel *score = nullptr, *coins = nullptr, *stage = nullptr, *share = nullptr, *clock = nullptr;
    VexaEngine::Space::GameDatabase* db = VexaEngine::Space::GameDatabase::Instance();
    std::vector<VexaEngine::Space::LevelMoneyDropInfos> drops = db->dropMonyeconfig;
    std::vector<VexaEngine::Space::LevelConfigScene> scenes = db->levelConfigScene;

    explicit ResultRig(int level = 1, int hard = 0, bool free = false) {
        engine::Prefs::deleteAll();
        game->choosedLevel = level;
        game->choosedHard = hard;
        game->isFree = free;
        lm = &this->level();
        auto& hudObject = engine::SceneObject::create("HUD");
        hud = &hudObject.addComponent<VexaEngine::Space::GUIManager>();
        auto& o = engine::SceneObject::create("Result", hudObject.transform());
        o.setActive(false);
        box = &o.addComponent<VexaEngine::Space::BoxResult>();
        auto label = [&](const char* name) {
            return &engine::SceneObject::create(name, o.transform()).addComponent<engine::UILabel>();
        };
        score = label("Score");
        coins = label("Coins");
        stage = label("Stage");
        share = label("Share");
        clock = label("Time");
        box->score = score;
        box->coinTaken = coins;
        box->stage = stage;
        box->quantityDestroy = share;
        box->time = clock;
        box->win = &engine::SceneObject::create("Win", o.transform());
        box->lose = &engine::SceneObject::create("Lose", o.transform());
        box->btnX2Ads = &engine::SceneObject::create("X2", o.transform());
        hud->boxResult = box;
    }
    ~ResultRig() {
        db->dropMonyeconfig = drops;
        db->levelConfigScene = scenes;
        game->isFree = false;
        engine::Prefs::deleteAll();
    }
    int held(const char* id) { return record->getComonItem(id)->Quantity(); }
    void hold(const char* id, int quantity) { record->getComonItem(id)->quantity = quantity; }
    void requireStars(int stars) {
        for (auto& level : db->dropMonyeconfig)
            for (auto& info : level.infos) info.requireStar = stars;
    }
    VexaEngine::Space::Character& plane() { return *lm->CurrentPlayer(); }
};

}  // namespace result_test
