/*
 * Describes the drawing components to the reflection registry as quoted names tied to member
 * pointers and accessors. One function holds the definitions and runs them once per process, with
 * Renderer defined ahead of the types that list it as their base. Plain data is bound as a field;
 * a value that needs a conversion or a setter is bound as a property.
 */
#include "engine/render/types.h"

#include <array>
#include <string>

#include "engine/reflect/reflect.h"
#include "engine/render/camera.h"
#include "engine/render/lightning_bolt.h"
#include "engine/render/lines.h"
#include "engine/render/mesh_renderer.h"
#include "engine/util/errors.h"

namespace engine {
namespace {
// Indexed by the numeric value of CameraClearFlags, in both directions, so the order here must
// follow the enumeration. A new flag needs its name at the matching position.
const std::array<const char*, 3> ClearFlagNames{"SolidColor", "Depth", "Nothing"};
}  // namespace

void registerRenderTypes() {
    static bool done = false;
    if (done) return;
    // Set before the definitions run, so a call made from within them returns at once and does not
    // define the types again.
    done = true;
    using reflect::define;

    // The quoted names are independent of the C++ ones. A member can be renamed freely as long as
    // its string stays, whereas a changed string breaks content that uses it.
    define<Camera>("engine::Camera")
        .field("orthographicSize", &Camera::orthographicSize)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("viewportRect", &Camera::viewportRect)
        .field("depth", &Camera::depth)
        .field("cullingMask", &Camera::cullingMask)
        .field("allowHDR", &Camera::allowHDR)
        .property(
            "clearFlags",
            [](Camera& c) { return std::string(ClearFlagNames[static_cast<int>(c.clearFlags)]); },
            [](Camera& c, std::string name) {
                // The match is exact, case included: "Depth" is found at i = 1 and stored as flag
                // 1, while "depth" falls through to the throw and leaves clearFlags as it was.
                for (std::size_t i = 0; i < ClearFlagNames.size(); ++i)
                    if (name == ClearFlagNames[i]) {
                        c.clearFlags = static_cast<CameraClearFlags>(i);
                        return;
                    }
                throw ContentError("clearFlags: unknown value '" + name + "'");
            });

    // The layer name and the material are written through their setters, so whatever those do
    // beside storing the value is not bypassed.
    define<Renderer>("engine::Renderer")
        .field("sortingOrder", &Renderer::sortingOrder)
        .property("sortingLayerName", &Renderer::sortingLayerName,
                  [](Renderer& r, std::string name) { r.setSortingLayerName(name); })
        .property("sharedMaterial", &Renderer::sharedMaterial, &Renderer::setSharedMaterial);

    define<MeshRenderer>("engine::MeshRenderer").base<Renderer>();

    define<SpriteRenderer>("engine::SpriteRenderer")
        .base<Renderer>()
        .field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY);

    define<LineRenderer>("engine::LineRenderer")
        .base<Renderer>()
        .field("useWorldSpace", &LineRenderer::useWorldSpace)
        .field("loop", &LineRenderer::loop)
        .field("startWidth", &LineRenderer::startWidth)
        .field("endWidth", &LineRenderer::endWidth)
        .field("widthMultiplier", &LineRenderer::widthMultiplier)
        .field("startColor", &LineRenderer::startColor)
        .field("endColor", &LineRenderer::endColor)
        .property("positions", &LineRenderer::positions, &LineRenderer::setPositions);

    define<LightningBolt>("engine::LightningBolt")
        .base<Renderer>()
        .field("startObject", &LightningBolt::startObject)
        .field("endObject", &LightningBolt::endObject)
        .field("camera", &LightningBolt::camera)
        .field("manualMode", &LightningBolt::manualMode)
        .field("duration", &LightningBolt::duration)
        .field("segments", &LightningBolt::segments)
        .field("chaos", &LightningBolt::chaos)
        .field("chaosInterval", &LightningBolt::chaosInterval)
        .field("width", &LightningBolt::width)
        .field("color", &LightningBolt::color);

    // No Renderer base here, as with Camera: the sorting and material entries are not declared for
    // this type.
    define<LightningBoltTracker>("engine::LightningBoltTracker")
        .field("bolt", &LightningBoltTracker::bolt)
        .field("startObject", &LightningBoltTracker::startObject)
        .field("endObject", &LightningBoltTracker::endObject);

    define<TrailRenderer>("engine::TrailRenderer")
        .base<Renderer>()
        .field("time", &TrailRenderer::time)
        .field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .field("startWidth", &TrailRenderer::startWidth)
        .field("endWidth", &TrailRenderer::endWidth)
        .field("widthMultiplier", &TrailRenderer::widthMultiplier)
        .field("startColor", &TrailRenderer::startColor)
        .field("endColor", &TrailRenderer::endColor)
        .field("emitting", &TrailRenderer::emitting)
        .method("clear", &TrailRenderer::clear);
}

}  // namespace engine
