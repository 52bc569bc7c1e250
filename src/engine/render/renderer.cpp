/*
 * Keeps the global list of enabled renderers, maps a pass's world rectangle to screen pixels, and
 * draws sprites as textured quads. A renderer remembers its slot in the list, and enabling,
 * disabling, destruction and compaction must keep slot and list in step. Drawing a sprite goes
 * from local corners through the pose to screen pixels, drops what lies off the pass's pixels, and
 * hands the rest to the graphics with the chosen material's colour.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/graphics.h"

namespace engine {
namespace {
/// Enabled renderers in the order they were enabled. Leaving leaves a hole, so joining and leaving take
/// constant time; the holes are closed up when the list is read or when they pile up.
struct EnabledList {
    std::vector<Renderer*> list;
    // Equals the number of null entries in the list; whoever blanks a slot must count it here, or
    // compaction is skipped and readers meet nulls.
    std::size_t holes = 0;
    // Closing holes leaves this alone, since neither the members nor their order change.
    std::uint64_t version = 1;
};
// Filled in before any code runs, so it outlives every object of static life built at run time (no renderer
// finds it gone), and a lookup costs no first-use check.
constinit EnabledList gEnabledRenderers;
std::uint64_t gNextSequence = 1;
}  // namespace

RenderContext::RenderContext(Graphics& g, const Camera& c)
    : graphics(g), camera(c), view(c.viewRect()), pixels(c.pixelRect()), pixelsPerUnit_(c.pixelsPerUnit()) {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    screenX = w * c.viewportRect.x;
    screenY = h * c.viewportRect.y;
    screenW = w * c.viewportRect.width;
    screenH = h * c.viewportRect.height;
}

// The scale comes from the heights: 600 pixels over 10 units give 60. A view without height gets
// 1.
RenderContext::RenderContext(Graphics& g, const Camera& c, Rect viewRect, Rect pixelRect)
    : graphics(g),
      camera(c),
      view(viewRect),
      pixels(pixelRect),
      screenX(pixelRect.x),
      screenY(pixelRect.y),
      screenW(pixelRect.width),
      screenH(pixelRect.height),
      pixelsPerUnit_(viewRect.height > 0 ? pixelRect.height / viewRect.height : 1) {}

Renderer::Renderer() = default;

// A renderer destroyed while still listed blanks its entry, which would otherwise dangle.
Renderer::~Renderer() {
    if (listSlot_ >= 0) {
        auto& e = gEnabledRenderers;
        e.list[listSlot_] = nullptr;
        ++e.holes;
        ++e.version;
    }
}

std::uint64_t Renderer::listVersion() {
    return gEnabledRenderers.version;
}

// The list slot is not copied: the copy starts unlisted at -1, otherwise its destructor would
// blank the original's entry.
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

// The own material has to go, because drawMaterial prefers it and would hide the new one.
// References obtained earlier from material() end here.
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

// Clearing keeps a block that the caller reuses from carrying over another renderer's values.
void Renderer::getPropertyBlock(MaterialPropertyBlock& out) const {
    if (block_)
        out = *block_;
    else
        out.clear();
}

// Compacts in place and keeps the order. The write index never passes the read position, so no
// unread entry is overwritten: A, null, B becomes A, B, and B's slot goes from 2 to 1.
const std::vector<Renderer*>& Renderer::enabledList() {
    auto& e = gEnabledRenderers;
    if (e.holes) {
        std::size_t w = 0;
        for (Renderer* r : e.list)
            if (r) {
                r->listSlot_ = static_cast<int>(w);
                e.list[w++] = r;
            }
        e.list.resize(w);
        e.holes = 0;
    }
    return e.list;
}

std::vector<Renderer*> Renderer::all() {
    return enabledList();
}

void Renderer::onEnable() {
    sequence_ = gNextSequence++;
    auto& e = gEnabledRenderers;
    // Already listed, so a second entry for the same renderer is never added.
    if (listSlot_ >= 0) return;
    // Must run before the slot is taken from the list's size, which it may shrink. With 65 holes,
    // a list of 100 is compacted, while one of 200 waits.
    if (e.holes > 64 && e.holes * 2 > e.list.size()) enabledList();
    listSlot_ = static_cast<int>(e.list.size());
    e.list.push_back(this);
    ++e.version;
}

void Renderer::onDisable() {
    if (listSlot_ < 0) return;
    auto& e = gEnabledRenderers;
    e.list[listSlot_] = nullptr;
    ++e.holes;
    ++e.version;
    // Without this reset the destructor would blank the old slot again, which may by then hold
    // another renderer.
    listSlot_ = -1;
}

std::array<Vector3, 4> SpriteRenderer::localCorners() const {
    Vector2 size = sprite->size(), pivot = sprite->pivot();
    // A width of 4 with pivot 0.25 spans -1 to 3; flipX turns that into 1 to -3. The corners keep
    // their picture order, so draw needs no flipped texture coordinates.
    float x0 = -pivot.x * size.x, x1 = x0 + size.x;
    float y0 = -pivot.y * size.y, y1 = y0 + size.y;
    // A flip mirrors the picture about the pivot.
    if (flipX) x0 = -x0, x1 = -x1;
    if (flipY) y0 = -y0, y1 = -y1;
    return {Vector3{x0, y0, 0}, Vector3{x0, y1, 0}, Vector3{x1, y1, 0}, Vector3{x1, y0, 0}};
}

std::array<Vector3, 4> SpriteRenderer::worldCorners() const {
    const Transform& t = transform();
    auto c = localCorners();
    return {t.transformPoint(c[0]), t.transformPoint(c[1]), t.transformPoint(c[2]), t.transformPoint(c[3])};
}

Bounds SpriteRenderer::bounds() const {
    if (!sprite) return Bounds(transform().position(), Vector3::zero());
    auto corners = worldCorners();
    // Starting from a real corner keeps the world origin from being drawn into the box.
    Bounds out(corners[0], Vector3::zero());
    for (const Vector3& c : corners) out.encapsulate(c);
    return out;
}

void SpriteRenderer::draw(const RenderContext& context) {
    if (!sprite || !sprite->texture()) return;
    const Texture& texture = *sprite->texture();
    Vector2 corners[4];
    {
        // The four corners from one read of the pose, after a cheaper test of a circle around them.
        const auto local = localCorners();
        const Transform& t = transform();
        const Vector3 p = t.position(), s = t.lossyScale();
        float far = 0;
        for (const Vector3& c : local) far = std::max(far, c.x * c.x + c.y * c.y);
        // The larger absolute scale keeps the circle around the quad even when mirrored: corners
        // at (3, 4) give radius 5, and scale (2, -3) makes it 15.
        if (context.surelyOff(p, std::sqrt(far) * std::max(std::fabs(s.x), std::fabs(s.y)))) return;
        const Quaternion q = t.rotation();
        for (int i = 0; i < 4; ++i) corners[i] = context.toScreen(p + q * Vector3::scale(s, local[i]));
    }
    // The circle can touch the screen while the quad does not, so the box of the projected corners
    // is tested too.
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (auto& c : corners) {
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    const Rect& view = context.pixelRect();
    if (maxX < view.x || minX > view.xMax() || maxY < view.y || minY > view.yMax()) return;

    Rect r = sprite->rect();
    float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
    // Texture rows count from the top, so vTop is the smaller: y 64 and height 32 in a picture 256
    // high give 0.25 and 0.375. The uvs follow the corner order of localCorners.
    float u0 = r.x / tw, u1 = (r.x + r.width) / tw, vTop = r.y / th, vBottom = (r.y + r.height) / th;
    Vector2 uvs[4] = {{u0, vBottom}, {u0, vTop}, {u1, vTop}, {u1, vBottom}};
    context.graphics.drawQuad(&texture, corners, uvs, color * drawMaterial().color());
}
}  // namespace engine
