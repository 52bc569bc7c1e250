// Endless vertical backgrounds: layers of tagged pieces scrolling down at their own speed and wrapping
// around a band, on the background's time group; and the slot-machine roller that spins a ring of
// elements and stops it back in its starting layout; a scroll view that scrolls by itself, and a line kept
// between two objects.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/time_groups.h"
#include "engine/object/event_hook.h"
#include "engine/object/scene_object.h"
#include "engine/util/animation_curve.h"

namespace engine {
class LineRenderer;
class UIScrollView;
}  // namespace engine

namespace VexaEngine::Space {

/// One layer of the background.
class ParrallaxInfo {
public:
    std::string tag;
    float Speed = 50;
    /// Each piece with its place in the band as a fraction of the band's height, in insertion order.
    std::vector<std::pair<engine::Ref<engine::SceneObject>, float>> transformRelative;
    float currentSpeedPercent = 0;
    float currentPercent = 0.5f;
    float allViewSize = 0;
    float minY = 0;
    float maxY = 0;

    void updateElementPos();
};

class ParallaxBackGround : public TimeControlBehavior {
public:
    std::vector<ParrallaxInfo> infos;

    /// Collects each layer's pieces and measures its band; the background does it when created, scenes
    /// built in code call it after adding their pieces.
    void setupLayers();

protected:
    void awake() override;
    /// A scene read from content adds the pieces after the root's creation: they are collected here.
    void start() override;
    void update() override;
};

enum class ParallaxSide : std::int32_t { HORIZONTAL = 0, VERTICAL = 1 };

class VexaParallax;

class VexaParallaxElement : public engine::Component {
public:
    engine::Vector2 sizeElement;
    engine::EventHook<> _onOutSide;
    engine::EventHook<> _onStartMove;
    float offsetElement = 0;
    float oldOffset = 0;
    int index = 0;
    engine::Ref<VexaParallax> parrent;

    void startMove();
    void outSide();
    virtual void onOutSide() {}
    virtual void onStartMove() {}
};

class VexaParallax : public engine::Component {
public:
    std::vector<engine::Ref<VexaParallaxElement>> elements;
    ParallaxSide side = ParallaxSide::HORIZONTAL;
    float distance = 0;
    float startSpeed = 0, maxSpeed = 0;
    float durationToMaxSpeed = 0, durationAtMaxSpeed = 0;
    float scroll = 0;
    float timeStop = 1;
    int countRoll = 1;
    engine::AnimationCurve curveStop;
    bool isForever = false;
    engine::EventHook<> callBackStop, onInitComplete;
    bool isStop = false;
    float currentTime = 0, currentTimeStop = 0, currentTimeAtMax = 0;
    float startRollStop = 0, totalRollStop = 0;
    float totalSize = 0;
    float accel = 0;
    bool rolling = false;

    bool Rolling() const { return rolling; }
    void startRoll();
    void cacheElement();
    void resortElement();
    static float convertPointToOffset(float pos, float size) { return pos / size + 0.5f; }
    static float convertOffsetToPos(float offset, float size) { return (offset - 0.5f) * size; }

protected:
    void awake() override;
    void start() override;
    void update() override;
};

/// One background piece that slides down while the level's map moves and, once at or below `posRespawn`,
/// stacks itself on top of the highest piece under `parrentParralax`.
class MapTutorial : public engine::Component {
public:
    float speed = 0;
    float posRespawn = 0;
    float posSpawn = 0;
    engine::Ref<engine::Transform> lastBg;
    bool isDouble = false;
    engine::Vector3 posRespawnX;
    float pSec = 0;
    engine::Vector3 posSpeed;
    engine::Ref<engine::SceneObject> parrentParralax;
    bool isRepawn = false;

protected:
    void awake() override { posSpeed = {0, -speed, 0}; }
    void update() override;
    void lateUpdate() override;
};

/// Scrolls its scroll view by `delta` every frame (not scaled by frame time) while it is not pressed.
class ParallaxAutoRun : public engine::Component {
public:
    engine::Ref<engine::UIScrollView> scrollView;
    float delta = 0;
    bool mPressed = false;

    /// The UI toolkit's press notification.
    void OnPress(bool pressed) { mPressed = pressed; }

protected:
    void update() override;
};

/// Keeps the two points of its line renderer on two objects.
class LineAnchors : public engine::Component {
public:
    engine::Ref<engine::SceneObject> anchor1, anchor2;
    engine::Ref<engine::LineRenderer> lineRender;

protected:
    void onEnable() override { follow(); }
    void lateUpdate() override { follow(); }

private:
    void follow();
};

}  // namespace VexaEngine::Space
