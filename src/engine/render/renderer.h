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
#include "engine/render/property_block.h"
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

/// What a renderer draws through: the graphics and the camera of the pass (read once, when the pass
/// begins).
struct RenderContext {
    RenderContext(Graphics& graphics, const Camera& camera);
    /// A pass that maps the world rectangle `view` onto the screen rectangle `pixels` itself (the UI's
    /// models); `camera` is only the pass's reference camera.
    RenderContext(Graphics& graphics, const Camera& camera, Rect view, Rect pixels);

    Graphics& graphics;
    const Camera& camera;
    /// World to screen pixels (origin bottom left).
    Vector2 toScreen(Vector3 world) const {
        return {screenX + (world.x - view.x) / view.width * screenW,
                screenY + (world.y - view.y) / view.height * screenH};
    }
    /// Screen pixels per world unit.
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    /// The camera's part of the screen, in pixels.
    const Rect& pixelRect() const { return pixels; }
    /// True when a circle of `radius` world units about `centre` is wholly off the camera's part of the
    /// screen.
    bool surelyOff(Vector3 centre, float radius) const {
        const Vector2 c = toScreen(centre);
        const float rx = radius * screenW / view.width, ry = radius * screenH / view.height;
        return c.x + rx < pixels.x || c.x - rx > pixels.xMax() || c.y + ry < pixels.y ||
               c.y - ry > pixels.yMax();
    }

private:
    Rect view, pixels;
    float screenX = 0, screenY = 0, screenW = 0, screenH = 0, pixelsPerUnit_ = 1;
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
    /// Overrides drawn in place of the material's properties (copied in); an empty block removes them.
    void setPropertyBlock(const MaterialPropertyBlock& block);
    void getPropertyBlock(MaterialPropertyBlock& out) const;
    /// The overrides, or null when none are set.
    const MaterialPropertyBlock* propertyBlock() const {
        return block_ && !block_->isEmpty() ? block_.get() : nullptr;
    }

    /// Every enabled renderer of the loaded scenes, in the order they were enabled.
    static std::vector<Renderer*> all();
    /// The same list without a copy; valid until a renderer is next enabled or disabled.
    static const std::vector<Renderer*>& enabledList();
    /// Changes whenever a renderer joins or leaves the list.
    static std::uint64_t listVersion();
    /// Draws through the camera of `context`. Called by the graphics only.
    virtual void draw(const RenderContext& context) = 0;
    /// Orders renderers that tie on everything else: the earlier enabled draws first.
    std::uint64_t enableSequence() const { return sequence_; }
    /// An overlay pass (the UI) that draws this renderer itself in frame `frame` says so before the
    /// cameras draw; the cameras then skip it in that frame.
    void claimForOverlay(std::int64_t frame) { claimedFrame_ = frame; }
    bool claimedForOverlay(std::int64_t frame) const { return claimedFrame_ == frame; }

protected:
    // A renderer draws while enabled; subclasses that override these call them first.
    void onEnable() override;
    void onDisable() override;

private:
    std::shared_ptr<Material> shared_;
    std::shared_ptr<Material> own_;
    std::unique_ptr<MaterialPropertyBlock> block_;
    int sortingLayerId_ = 0;
    std::uint64_t sequence_ = 0;
    int listSlot_ = -1;  // place in the list of enabled renderers
    std::int64_t claimedFrame_ = -1;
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
    /// The same in the object's own space.
    std::array<Vector3, 4> localCorners() const;
};

/// Draws the live particles of its object's particle system as quads of the material's main texture (plain
/// colour without one), clipped to "_ClipRanges" when the material or block has it (particle_system.cpp).
class ParticleSystemRenderer : public Renderer {
public:
    void draw(const RenderContext& context) override;
};

}  // namespace engine
