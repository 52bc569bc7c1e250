// A fresh data folder and the run-wide state a new run starts with: no pools, no plane effects, the outside
// services reset and the log as it was.
#pragma once
#include "core/object_pooler.h"
#include "data/data_support.h"
#include "engine/services/analytics.h"
#include "engine/services/social_login.h"
#include "engine/util/log.h"
#include "level/player_enviroment.h"

struct CleanRun {
    data_test::DataFolder folder;
    bool log = engine::Log::enabled();
    CleanRun() {
        engine::Analytics::reset();
        engine::SocialLogin::reset();
        ObjectPooler::poolManager.clear();
        VexaEngine::Space::PlayerEnviroment::eviromentInstant.clear();
    }
    ~CleanRun() {
        ObjectPooler::poolManager.clear();
        VexaEngine::Space::PlayerEnviroment::eviromentInstant.clear();
        engine::Analytics::reset();
        engine::SocialLogin::reset();
        engine::Log::setEnabled(log);
    }
};
