// Fitting the portrait layout (1080 × 1920 virtual pixels, a 10.8 × 19.2 play field) to the device: a UI
// subtree scaled so a reference resolution fits the window, sprites stretched to a world size, the game
// camera widened on tall screens, objects kept at a screen-proportional offset from a pivot.
#pragma once
#include "core/singleton.h"
#include "engine/object/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/panel.h"

namespace VexaEngine::Space {

class ScaleConfig : public Tools::Singleton<ScaleConfig> {
public:
    bool isContraint = false;
    bool contraintByWidth = true;
    bool isEnable = true;
};

/// The uniform scale that fits a reference resolution into a window; 0 for an empty reference or window.
float fitScale(engine::Vector2 window, engine::Vector2 reference, bool byAspect);

class ScaleResolution : public engine::Component {
public:
    engine::Vector2 defaultResolution{1080, 1920};
    engine::Ref<engine::UIPanel> panel;
    bool scalePlatform = false;

protected:
    void start() override;
};

class ScaleSprite : public engine::Component {
public:
    engine::Vector2 resolution{1, 1};
    void scaleNow();
};

class ScaleColliderCamera : public engine::Component {
public:
    engine::Ref<engine::Camera> _cam;
    engine::Ref<engine::BoxCollider2D> _collider;

    /// The orthographic size for a window: 5.4 × h / w above 16:9, else `current`.
    static float orthographicSizeFor(engine::Vector2 window, float current);

protected:
    void awake() override;
    void update() override;
};

class RepositionByScreen : public engine::Component {
public:
    engine::Vector2 defaultResolution{1080, 1920};
    engine::Ref<engine::SceneObject> transformPivot;
    bool updatePos = true;
    engine::Vector2 currentPercentPos;
    engine::Vector2 currentResolution{0, 0};

    void executePos();

protected:
    void update() override;
};

}  // namespace VexaEngine::Space
