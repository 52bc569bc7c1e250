/*
 * Collects the widgets and renderers under the active UI roots, sorts them and draws them over the
 * screen. The prepass runs prepare, which calls placeWidgets for positions, alpha and clips, fills
 * the geometries and builds the draw calls; the overlay callback then runs draw, which interleaves
 * renderers with those calls by render queue. The two steps share index-aligned lists, so anything
 * that reorders one of them between prepare and draw breaks the match between a widget and its
 * geometry.
 */
#include "engine/ui/system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/panel.h"

namespace engine {
namespace {
struct PanelEntry {
    int depth;
    int order;
};

// A widget as the walk met it: matrix leads from its local space to the screen, alpha already
// includes what lies above it, and panel is an index into Walk::panels, not a depth.
struct WidgetEntry {
    UIWidget* widget;
    UIAffine matrix;
    float alpha;
    int panel;
    int depth;
    int order;
    std::optional<Rect> clip;
};

// The screen rectangle around a clipping panel's clip, cut by the clip it already lies in.
std::optional<Rect> clipOf(const UIPanel& p, const UIAffine& m, const std::optional<Rect>& outer) {
    // The result is an upright box around the transformed corners, so a rotated panel clips to its
    // bounding box and not to its slanted edges.
    auto corners = p.localCorners();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (auto& c : corners) {
        Vector2 s = m.apply({c.x, c.y});
        x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
    if (outer) {
        x0 = std::max(x0, outer->xMin()), y0 = std::max(y0, outer->yMin());
        x1 = std::min(x1, outer->xMax()), y1 = std::min(y1, outer->yMax());
    }
    // Keeps the size from going negative when the two clips do not meet: an outer clip ending at x
    // 100 and a panel from 150 to 200 give a width of 0, which drawing later skips.
    return Rect::minMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

// One walk serves all roots, so panel indices and the order counter run on from root to root.
// Matrix, alpha, panel and clip travel as arguments instead, so what one branch changes does not
// reach its siblings.
struct Walk {
    std::vector<PanelEntry> panels;
    std::vector<WidgetEntry> widgets;
    std::vector<UIPlacedRenderer>* renderers = nullptr;
    UIRoot* root = nullptr;
    int order = 0;

    void visit(SceneObject& o, const UIAffine& parent, float alpha, int panel, bool isRoot,
               std::optional<Rect> clip = std::nullopt) {
        if (!o.activeInHierarchy()) return;
        // Anchors come before the matrix, since updating them can change the transform read next;
        // children then see a parent that is already placed.
        for (auto& c : o.components())
            if (auto* r = dynamic_cast<UIRect*>(c.get());
                r && r->isActiveAndEnabled() && r->anchorUpdate == UIRect::AnchorUpdate::OnUpdate)
                r->updateAnchors();
        // The root's own transform is left out: its matrix is the pixel scale and screen centre
        // passed in by placeWidgets.
        UIAffine m = isRoot ? parent : parent.then(UIAffine::of(o.transform()));
        // Panels get a pass of their own before the widgets, so a widget on the same object
        // belongs to the panel whatever the order of the components.
        for (auto& c : o.components())
            if (auto* p = dynamic_cast<UIPanel*>(c.get()); p && p->isActiveAndEnabled()) {
                panel = static_cast<int>(panels.size());
                panels.push_back({p->depth(), order++});
                alpha *= p->alpha();
                if (p->hasClipping()) clip = clipOf(*p, m, clip);
            }
        for (auto& c : o.components()) {
            if (auto* w = dynamic_cast<UIWidget*>(c.get()); w && w->isActiveAndEnabled()) {
                // Multiplies into the value handed to the children: under a panel at 0.5, a widget
                // at 0.5 shows at 0.25 and its child at 0.8 shows at 0.2.
                alpha *= w->alpha();
                widgets.push_back({w, m, alpha, panel, w->depth(), order++, clip});
            } else if (renderers) {
                if (auto* r = dynamic_cast<Renderer*>(c.get()); r && r->isActiveAndEnabled())
                    renderers->push_back({r, root, clip});
            }
        }
        // Children come after their parent's own widgets and so get higher order numbers, which
        // puts them on top at equal depth in the same panel.
        for (auto& child : o.children()) visit(*child, m, alpha, panel, false, clip);
    }
};
}  // namespace

// Maps a screen point back to local space by inverting the 2 by 2 part: with scale 2 and a shift
// of 100, 140 becomes 20. A matrix that flattens the plane, such as one with a zero scale, has no
// inverse; the result is then false and `out` stays untouched.
bool UIAffine::unapply(Vector2 p, Vector2& out) const {
    const float det = a * d - b * c;
    if (std::abs(det) < 1e-12f) return false;
    const float x = p.x - tx, y = p.y - ty;
    out = {(d * x - c * y) / det, (a * y - b * x) / det};
    return true;
}

UIAffine UIAffine::of(const Transform& t) {
    Vector3 s = t.localScale(), p = t.localPosition();
    // Rotates the two scaled axes and keeps their x and y, so a turn out of the plane appears as a
    // shortened axis.
    Vector3 x = t.localRotation() * Vector3{s.x, 0, 0}, y = t.localRotation() * Vector3{0, s.y, 0};
    return {x.x, x.y, y.x, y.y, p.x, p.y};
}

UISystem::UISystem(Runtime&) {}

UISystem::~UISystem() {
    // Widgets can outlive this system, so they must not keep a pointer to its draw calls.
    for (auto& w : drawOrder_)
        if (w) w->setDrawCall(nullptr);
    // The handles mean something only to the Graphics that issued them; the serial tells whether
    // the current one is still that one.
    if (Graphics* g = Graphics::instance(); g && g->serial() == graphicsSerial_) {
        g->removeOverlay(overlay_);
        g->removePrepass(prepass_);
    }
}

UISystem& UISystem::get() {
    return Runtime::get().module<UISystem>();
}

void UISystem::connect() {
    Graphics* g = Graphics::instance();
    // Repeated calls are cheap, and a Graphics with a new serial gets the callbacks again.
    if (!g || g->serial() == graphicsSerial_) return;
    graphicsSerial_ = g->serial();
    overlay_ = g->addOverlay(OverlayOrder, [this](Graphics& graphics) { draw(graphics); });
    prepass_ = g->addPrepass([this](Graphics& graphics) {
        // Has to run before the loop below, because it refills renderers_ for this frame.
        prepare(static_cast<float>(graphics.width()), static_cast<float>(graphics.height()));
        for (auto& r : renderers_) r.renderer->claimForOverlay(graphics.framesDrawn());
    });
}

std::vector<UIPlacedWidget> placeWidgets(float screenWidth, float screenHeight,
                                         std::vector<UIPlacedRenderer>* renderers) {
    // Panels of every root share one order, by depth and then in the order met, so that a later root's
    // plain panel stays under an earlier root's deep one (a menu under the loading cover). Each root's
    // own panel is met before the panels below it, at depth 0.
    Walk walk;
    walk.renderers = renderers;
    if (renderers) renderers->clear();
    std::vector<float> scales;
    for (UIRoot* root : UIRoot::all()) {
        if (!root->isActiveAndEnabled()) continue;
        const float scale = root->pixelScale();
        UIAffine origin{scale, 0, 0, scale, screenWidth * 0.5f, screenHeight * 0.5f};
        const int own = static_cast<int>(walk.panels.size());
        walk.panels.push_back({0, walk.order++});
        walk.root = root;
        walk.visit(root->sceneObject(), origin, 1, own, true);
        // Gives this root's scale to the entries it has just added and leaves earlier ones alone:
        // three widgets at scale 1 followed by two at scale 2 give 1, 1, 1, 2, 2.
        scales.resize(walk.widgets.size(), scale);
    }
    std::vector<int> byDepth(walk.panels.size());
    for (std::size_t i = 0; i < byDepth.size(); ++i) byDepth[i] = static_cast<int>(i);
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [&](int x, int y) { return walk.panels[x].depth < walk.panels[y].depth; });
    // Turns the sorted list into a position for each panel. Depths 0, 5, 0, 2 sort to the panels
    // 0, 2, 3, 1, and so give the ranks 0, 3, 1, 2.
    std::vector<int> rank(walk.panels.size());
    for (std::size_t r = 0; r < byDepth.size(); ++r) rank[byDepth[r]] = static_cast<int>(r);

    std::vector<std::size_t> order(walk.widgets.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) {
        const WidgetEntry &x = walk.widgets[i], &y = walk.widgets[j];
        // The panel decides first, so a widget's depth counts only against others in the same
        // panel: depth 100 in a low panel stays below depth 0 in a higher one.
        int px = rank[x.panel], py = rank[y.panel];
        if (px != py) return px < py;
        if (x.depth != y.depth) return x.depth < y.depth;
        return x.order < y.order;
    });
    std::vector<UIPlacedWidget> out;
    out.reserve(order.size());
    for (std::size_t i : order) {
        const WidgetEntry& e = walk.widgets[i];
        // The scales are still in the order of the walk, hence the index i and not the output
        // position.
        out.push_back({e.widget, e.matrix, e.alpha, scales[i], e.clip});
    }
    return out;
}

void UISystem::prepare(float screenWidth, float screenHeight) {
    // Clears last frame's widgets first, so one that is no longer placed does not hold on to an
    // old draw call.
    for (auto& w : drawOrder_)
        if (w) w->setDrawCall(nullptr);
    drawOrder_.clear();
    placed_ = placeWidgets(screenWidth, screenHeight, &renderers_);
    // By queue, then sorting layer and order, then as met.
    std::stable_sort(renderers_.begin(), renderers_.end(),
                     [](const UIPlacedRenderer& a, const UIPlacedRenderer& b) {
                         const int qa = a.renderer->drawMaterial().renderQueue(),
                                   qb = b.renderer->drawMaterial().renderQueue();
                         if (qa != qb) return qa < qb;
                         const int la = SortingLayer::value(a.renderer->sortingLayerId());
                         const int lb = SortingLayer::value(b.renderer->sortingLayerId());
                         if (la != lb) return la < lb;
                         return a.renderer->sortingOrder < b.renderer->sortingOrder;
                     });
    // Grows but never shrinks, so the buffers are reused between frames; slots beyond placed_ may
    // hold old data and are not read.
    if (geometries_.size() < placed_.size()) geometries_.resize(placed_.size());
    widgets_.clear();
    textures_.clear();
    materials_.clear();
    entryOf_.clear();
    for (std::size_t i = 0; i < placed_.size(); ++i) {
        auto& e = placed_[i];
        if (!e.widget->alive()) continue;
        UIGeometry& geometry = geometries_[i];
        geometry.clear();
        e.widget->fill(geometry, {e.alpha, e.pixelScale});
        drawOrder_.emplace_back(e.widget);
        // A widget that draws nothing (a container, an icon without its picture) joins no draw call, so
        // it does not split the runs of the widgets around it.
        if (geometry.vertices.empty()) continue;
        widgets_.push_back(e.widget);
        textures_.push_back(geometry.texture);
        materials_.push_back(e.widget->baseMaterial());
        // Maps a position in the drawn lists back to placed_ and geometries_: when the second of
        // three widgets is empty, entryOf_ holds 0 and 2.
        entryOf_.push_back(i);
    }
    buildDrawCalls(widgets_, textures_, materials_, drawCalls_);
    for (auto& call : drawCalls_)
        for (UIWidget* w : call->widgets) w->notifyRender(call->dynamicMaterial());
}

void UISystem::draw(Graphics& graphics) {
    // Prepared by the prepass of this frame (a frame drawn without it, as a test's direct call, prepares
    // here).
    if (prepass_ == 0) prepare(static_cast<float>(graphics.width()), static_cast<float>(graphics.height()));
    std::vector<DrawVertex> screen;
    std::optional<Rect> clipped;
    // k counts widgets across all calls, which relies on the draw calls listing them in exactly
    // the order of widgets_. It advances in the loop header, so a skipped widget still uses up its
    // number.
    std::size_t k = 0, nextRenderer = 0;
    for (auto& call : drawCalls_) {
        const Material& m = call->dynamicMaterial();
        // Renderers with a lower queue go under this call. Before a call at queue 3000 those up to
        // 2999 are drawn; one at 3000 waits and lands on top of it.
        drawRenderers(graphics, nextRenderer, m.renderQueue() - 1, clipped);
        const bool tierFrame = m.shader() == UIDrawCall::TierFrameShader;
        const Color tint =
            tierFrame && m.hasProperty("_TierColor") ? m.getColor("_TierColor") : Color::white();
        const float glow = tierFrame ? m.getFloat("_Glow") : 0;
        const Color glowColor = m.hasProperty("_GlowColor") ? m.getColor("_GlowColor") : Color::white();
        for (std::size_t n = 0; n < call->widgets.size(); ++n, ++k) {
            auto& e = placed_[entryOf_[k]];
            const UIGeometry& geometry = geometries_[entryOf_[k]];
            if (geometry.vertices.empty() || e.alpha <= 0) continue;
            if (e.clip && (e.clip->width <= 0 || e.clip->height <= 0)) continue;
            screen = geometry.vertices;
            // Works on a copy, so the stored geometry stays in local space.
            for (auto& v : screen) v.position = e.toScreen.apply(v.position);
            // `clipped` mirrors the clip now set in Graphics and is shared with drawRenderers, so
            // the clip is sent only when it changes.
            if (e.clip != clipped) graphics.setClip(clipped = e.clip);
            if (tierFrame) {
                for (auto& v : screen) v.color = v.color * tint;
                drawWithFill(graphics, geometry.texture, screen, geometry.indices, glow, glowColor);
            } else {
                graphics.drawTriangles(geometry.texture, screen, geometry.indices);
            }
        }
    }
    drawRenderers(graphics, nextRenderer, std::numeric_limits<int>::max(), clipped);
    // Whatever is drawn after the UI must not inherit its last clip.
    if (clipped) graphics.setClip(std::nullopt);
}

// `next` is a cursor kept by draw over the whole frame, so a renderer is not drawn twice. Stopping
// at the first queue above the limit is enough because prepare sorted the list by queue.
void UISystem::drawRenderers(Graphics& graphics, std::size_t& next, int upToQueue,
                             std::optional<Rect>& clipped) {
    const Camera* camera = nullptr;
    for (; next < renderers_.size(); ++next) {
        const UIPlacedRenderer& e = renderers_[next];
        Renderer* r = e.renderer;
        if (!r->alive() || !r->isActiveAndEnabled()) continue;
        if (r->drawMaterial().renderQueue() > upToQueue) return;
        // Looked up only once a renderer is due; without a main camera the first of all cameras
        // serves.
        if (!camera && !(camera = Camera::main())) {
            std::vector<Camera*> all;
            Camera::allCameras(all);
            if (all.empty()) return;  // a renderer needs a reference camera
            camera = all.front();
        }
        const Material& m = r->drawMaterial();
        // A material whose stencil property is zero or less is drawn without the panel's clip; one
        // that lacks the property is clipped.
        const bool unmasked =
            m.hasProperty(Material::StencilProperty) && m.getFloat(Material::StencilProperty) <= 0;
        const std::optional<Rect> clip = unmasked ? std::nullopt : e.clip;
        if (clip && (clip->width <= 0 || clip->height <= 0)) continue;
        if (clip != clipped) graphics.setClip(clipped = clip);
        // The world rectangle the root shows over the whole screen.
        const float w = static_cast<float>(graphics.width()), h = static_cast<float>(graphics.height());
        const Vector3 a = e.root->screenToWorld({0, 0}), b = e.root->screenToWorld({w, h});
        RenderContext context(graphics, *camera, Rect::minMax(a.x, a.y, b.x, b.y), Rect{0, 0, w, h});
        r->draw(context);
    }
}

}  // namespace engine
