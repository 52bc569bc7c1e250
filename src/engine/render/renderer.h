// Renderers: components that draw their object through every camera that sees its layer. Order of drawing:
// material render queue, then sorting layer, then sorting order, then the farther object first.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/util/color.h"

namespace engine {

class Camera;
class Graphics;

/// One corner of a drawn triangle: screen pixels (origin bottom left), colour, texture coordinates
/// (normalised, origin at the top-left of the picture).
struct DrawVertex {
    Vector2 position;
    Color color;
    Vector2 uv;
};

/// What a renderer draws through: the graphics and the camera of the pass.
struct RenderContext {
    Graphics& graphics;
    const Camera& camera;
    /// World to screen pixels (origin bottom left).
    Vector2 toScreen(Vector3 world) const;
    /// Screen pixels per world unit.
    float pixelsPerUnit() const;
};

class Renderer : public Component {
public:
    Renderer();
    /// A copy has its own copy of an own material; the shared material stays shared.
    Renderer(const Renderer& other);
    ~Renderer() override;

    int sortingOrder = 0;

    int sortingLayerId() const { return sortingLayerId_; }
    void setSortingLayerId(int id) { sortingLayerId_ = id; }
    std::string sortingLayerName() const;
    void setSortingLayerName(std::string_view name);

    /// The material drawn with: the renderer's own when it has one, else the shared one, else the default.
    const Material& drawMaterial() const;
    /// The shared material (the default material when none was set).
    std::shared_ptr<Material> sharedMaterial() const;
    void setSharedMaterial(std::shared_ptr<Material> material);
    /// This renderer's own copy of its material, made on first use; the shared one no longer reaches it.
    Material& material();
    bool hasOwnMaterial() const { return own_ != nullptr; }

    /// Every enabled renderer of the loaded scenes, in the order they were enabled.
    static std::vector<Renderer*> all();
    /// The same list without a copy; valid until a renderer is next enabled or disabled.
    static const std::vector<Renderer*>& enabledList();
    /// Draws through the camera of `context`. Called by the graphics only.
    virtual void draw(const RenderContext& context) = 0;
    /// Orders renderers that tie on everything else: the earlier enabled draws first.
    std::uint64_t enableSequence() const { return sequence_; }

protected:
    // A renderer draws while enabled; subclasses that override these call them first.
    void onEnable() override;
    void onDisable() override;

private:
    std::shared_ptr<Material> shared_;
    std::shared_ptr<Material> own_;
    int sortingLayerId_ = 0;
    std::uint64_t sequence_ = 0;
    int listSlot_ = -1;  // place in the list of enabled renderers
};

/// Draws one sprite at its pivot, in the object's position, rotation and scale.
class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;

    /// Size of the drawn sprite in world units (zero without a sprite), before the object's scale.
    Vector2 size() const { return sprite ? sprite->size() : Vector2{}; }
    /// The world-space box around the drawn sprite, as the object's position, rotation, scale and flips
    /// place it; a box of no size at the object's position without a sprite.
    Bounds bounds() const;
    void draw(const RenderContext& context) override;

private:
    /// Corners of the drawn quad in world space, those of the picture's bottom left, top left, top right and
    /// bottom right (where the flips put them). Needs a sprite.
    std::array<Vector3, 4> worldCorners() const;
};

}  // namespace engine
