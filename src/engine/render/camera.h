// The orthographic camera: what part of the world the screen shows, and screen-to-world conversion.
#pragma once
#include <cstdint>
#include <vector>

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

/// What a camera does to its part of the screen before it draws.
enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    /// Half the height of the view in world units.
    float orthographicSize = 9.6f;
    Color backgroundColor = Color::black();
    /// Part of the screen the camera draws into, in normalised coordinates.
    Rect viewportRect{0, 0, 1, 1};
    int depth = 0;
    /// Cameras with a lower depth draw first; SolidColor fills the viewport with `backgroundColor`.
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    /// Object layers the camera draws (bit n for layer n).
    std::uint32_t cullingMask = 0xffffffffu;
    /// High-dynamic-range drawing, which screen-glow effects switch on while they run.
    bool allowHDR = false;

    /// The enabled camera tagged "MainCamera" (the first enabled camera when none is tagged).
    static Camera* main();
    /// Every enabled camera, lowest depth first (in enable order among equal depths).
    static std::vector<Camera*> allCameras();
    /// The same into `out` (emptied first), so that a caller can keep the storage.
    static void allCameras(std::vector<Camera*>& out);

    float aspect() const;
    /// Screen pixels (origin bottom left) to world; z of the result is the given depth in front of the
    /// camera.
    Vector3 screenToWorldPoint(Vector3 screen) const;
    Vector3 worldToScreenPoint(Vector3 world) const;
    /// World-space rectangle the camera sees.
    Rect viewRect() const;
    /// The viewport in screen pixels (origin bottom left).
    Rect pixelRect() const;
    /// Screen pixels per world unit.
    float pixelsPerUnit() const;
    /// True when the camera draws objects of `layer`.
    bool seesLayer(int layer) const { return (cullingMask >> (layer & 31)) & 1u; }

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
