#include "core/input_manager.h"

#include "app/scene_manager.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "level/level_manger.h"

using VexaEngine::Space::LevelManger;
using VexaEngine::Space::SceneManager;

namespace {
constexpr float SlowScale = 0.3f;
}

void InputManager::awake() {
    Singleton<InputManager>::awake();
    fixedTimeDefault = engine::Time::fixedDeltaTime();
}

bool InputManager::isTouch() const {
    if (_blockTouch) return false;
    if (engine::Input::touchCount() > 0) return true;
    return engine::Input::getMouseButton(0);
}

engine::Vector3 InputManager::TouchPos() const {
    if (!isTouch()) return engine::Vector3::zero();
    // On the phones a press is always a touch; on the desktop the mouse stands in for the first finger.
    engine::Vector2 screen =
        engine::Input::touchCount() > 0 ? engine::Input::getTouch(0).position : engine::Input::mousePosition();
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return {screen.x, screen.y, 0};
    return cam->screenToWorldPoint({screen.x, screen.y, 0});
}

void InputManager::BlockTouch(bool value) {
    _blockTouch = value;
    if (value) {
        engine::Time::setTimeScale(1);
        engine::Time::setFixedDeltaTime(fixedTimeDefault);
    }
}

void InputManager::lateUpdate() {
    LevelManger* level = LevelManger::InstanceRaw();
    if (!level || !level->isPlaying || !level->isMatching || _blockTouch) return;
    bool touch = isTouch();
    if (touch == cacheTouch) return;
    cacheTouch = touch;
    if (touch) {
        engine::Time::setTimeScale(1);
        engine::Time::setFixedDeltaTime(fixedTimeDefault);
    } else {
        engine::Time::setTimeScale(SlowScale);
        // From the default, not from the current step, so a slow-down never compounds.
        engine::Time::setFixedDeltaTime(fixedTimeDefault * SlowScale);
    }
}

void InputManager::onDestroy() {
    // A match that ended with the finger lifted leaves the step shrunk; the next level's manager would
    // take that as its default and shrink it again. Hand the step back as this manager found it.
    if (engine::Runtime::instance() && !cacheTouch && engine::Time::fixedDeltaTime() != fixedTimeDefault)
        engine::Time::setFixedDeltaTime(fixedTimeDefault);
    Singleton<InputManager>::onDestroy();
}

void IncreaseFPSBehavior::onEnable() {
    ++callFps;
    SceneManager* sm = SceneManager::Instance();
    if (!sm) return;
    if (negative)
        sm->removeDirtySlowFps();
    else
        sm->markDirtySlowFps();
}

void IncreaseFPSBehavior::onDisable() {
    SceneManager* sm = SceneManager::Instance();
    if (!sm) return;
    for (int i = 0; i < callFps; ++i) {
        if (negative)
            sm->markDirtySlowFps();
        else
            sm->removeDirtySlowFps();
    }
    callFps = 0;
}
