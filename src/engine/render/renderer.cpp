#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/graphics.h"

namespace engine {
namespace {
std::vector<RefBase>& enabledRenderers() {
    static std::vector<RefBase> list;
    return list;
}
std::uint64_t gNextSequence = 1;
}  // namespace

Vector2 RenderContext::toScreen(Vector3 world) const {
    return camera.worldToScreenPoint(world).xy();
}

float RenderContext::pixelsPerUnit() const {
    return camera.pixelsPerUnit();
}

Renderer::Renderer() = default;

Renderer::Renderer(const Renderer& other)
    : Component(other),
      sortingOrder(other.sortingOrder),
      shared_(other.shared_),
      own_(other.own_ ? std::make_shared<Material>(*other.own_) : nullptr),
      sortingLayerId_(other.sortingLayerId_) {}

std::string Renderer::sortingLayerName() const {
    return SortingLayer::idToName(sortingLayerId_);
}

void Renderer::setSortingLayerName(std::string_view name) {
    sortingLayerId_ = SortingLayer::nameToId(name);
}

const Material& Renderer::drawMaterial() const {
    if (own_) return *own_;
    if (shared_) return *shared_;
    return *Material::defaultMaterial();
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return shared_ ? shared_ : Material::defaultMaterial();
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> material) {
    shared_ = std::move(material);
    own_.reset();
}

Material& Renderer::material() {
    if (!own_) own_ = std::make_shared<Material>(*sharedMaterial());
    return *own_;
}

void Renderer::setPropertyBlock(const MaterialPropertyBlock& block) {
    if (!block_) block_ = std::make_unique<MaterialPropertyBlock>();
    *block_ = block;
}

void Renderer::getPropertyBlock(MaterialPropertyBlock& out) const {
    if (block_)
        out = *block_;
    else
        out.clear();
}

std::vector<Renderer*> Renderer::all() {
    auto& list = enabledRenderers();
    std::erase_if(list, [](const RefBase& r) { return !r.alive(); });
    std::vector<Renderer*> out;
    out.reserve(list.size());
    for (auto& r : list) out.push_back(static_cast<Renderer*>(r.object()));
    return out;
}

void Renderer::onEnable() {
    sequence_ = gNextSequence++;
    enabledRenderers().emplace_back(this);
}

void Renderer::onDisable() {
    std::erase_if(enabledRenderers(), [this](const RefBase& r) { return r.object() == this || !r.alive(); });
}

std::array<Vector3, 4> SpriteRenderer::worldCorners() const {
    Vector2 size = sprite->size(), pivot = sprite->pivot();
    float x0 = -pivot.x * size.x, x1 = x0 + size.x;
    float y0 = -pivot.y * size.y, y1 = y0 + size.y;
    // A flip mirrors the picture about the pivot.
    if (flipX) x0 = -x0, x1 = -x1;
    if (flipY) y0 = -y0, y1 = -y1;
    const Transform& t = transform();
    return {t.transformPoint({x0, y0, 0}), t.transformPoint({x0, y1, 0}), t.transformPoint({x1, y1, 0}),
            t.transformPoint({x1, y0, 0})};
}

Bounds SpriteRenderer::bounds() const {
    if (!sprite) return Bounds(transform().position(), Vector3::zero());
    auto corners = worldCorners();
    Bounds out(corners[0], Vector3::zero());
    for (const Vector3& c : corners) out.encapsulate(c);
    return out;
}

void SpriteRenderer::draw(const RenderContext& context) {
    if (!sprite || !sprite->texture()) return;
    const Texture& texture = *sprite->texture();
    auto world = worldCorners();
    Vector2 corners[4] = {context.toScreen(world[0]), context.toScreen(world[1]), context.toScreen(world[2]),
                          context.toScreen(world[3])};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (auto& c : corners) {
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    Rect view = context.camera.pixelRect();
    if (maxX < view.x || minX > view.xMax() || maxY < view.y || minY > view.yMax()) return;

    Rect r = sprite->rect();
    float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
    float u0 = r.x / tw, u1 = (r.x + r.width) / tw, vTop = r.y / th, vBottom = (r.y + r.height) / th;
    Vector2 uvs[4] = {{u0, vBottom}, {u0, vTop}, {u1, vTop}, {u1, vBottom}};
    context.graphics.drawQuad(&texture, corners, uvs, color * drawMaterial().color());
}

}  // namespace engine
