// Whether and where the player touches; touch blocking; and the slow motion of a match while no finger
// is down. `IncreaseFPSBehavior` holds a full-frame-rate request while enabled.
#pragma once
#include "core/singleton.h"
#include "engine/util/vector.h"

class InputManager : public VexaEngine::Tools::Singleton<InputManager> {
public:
    /// False while blocked; else a finger is down, or the primary mouse button is held.
    bool isTouch() const;
    /// World position of the first touch while `isTouch`; zero otherwise.
    engine::Vector3 TouchPos() const;
    bool BlockTouch() const { return _blockTouch; }
    /// Blocking also restores full speed at once.
    void BlockTouch(bool value);

protected:
    void awake() override;
    void lateUpdate() override;
    void onDestroy() override;

    bool cacheTouch = false;
    float fixedTimeDefault = 0.02f;

private:
    bool _blockTouch = false;
};

class IncreaseFPSBehavior : public engine::Component {
public:
    /// Withdraw a request instead of making one.
    bool negative = false;

protected:
    void onEnable() override;
    void onDisable() override;

    int callFps = 0;
};
