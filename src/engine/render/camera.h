// The orthographic camera: what part of the world the screen shows, and screen-to-world conversion.
#pragma once
#include "engine/object/scene_object.h"
#include "engine/util/color.h"
#include "engine/util/rect.h"

namespace engine {

/// Size of the screen (window or off-screen surface) in pixels.
struct Screen {
    static int width();
    static int height();
    static void setSize(int width, int height);
};

class Camera : public Component {
public:
    /// Half the height of the view in world units.
    float orthographicSize = 9.6f;
    Color backgroundColor = Color::black();
    /// Part of the screen the camera draws into, in normalised coordinates.
    Rect viewportRect{0, 0, 1, 1};
    int depth = 0;

    /// The enabled camera tagged "MainCamera" (the first enabled camera when none is tagged).
    static Camera* main();

    float aspect() const;
    /// Screen pixels (origin bottom left) to world; z of the result is the given depth in front of the camera.
    Vector3 screenToWorldPoint(Vector3 screen) const;
    Vector3 worldToScreenPoint(Vector3 world) const;
    /// World-space rectangle the camera sees.
    Rect viewRect() const;

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
