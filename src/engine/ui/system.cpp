#include "engine/ui/system.h"

#include <algorithm>

#include "engine/ui/panel.h"

namespace engine {
namespace {
// The 2D part of a transform: columns are the scaled, turned x and y axes.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vector2 apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine then(const Affine& l) const {
        return {a * l.a + c * l.b, b * l.a + d * l.b,        a * l.c + c * l.d,
                b * l.c + d * l.d, a * l.tx + c * l.ty + tx, b * l.tx + d * l.ty + ty};
    }
    static Affine of(const Transform& t) {
        Vector3 s = t.localScale(), p = t.localPosition();
        Vector3 x = t.localRotation() * Vector3{s.x, 0, 0}, y = t.localRotation() * Vector3{0, s.y, 0};
        return {x.x, x.y, y.x, y.y, p.x, p.y};
    }
};

struct PanelEntry {
    int depth;
    int order;
};

struct WidgetEntry {
    UIWidget* widget;
    Affine matrix;
    float alpha;
    int panel;
    int depth;
    int order;
};

struct Walk {
    std::vector<PanelEntry> panels;
    std::vector<WidgetEntry> widgets;
    int order = 0;

    void visit(SceneObject& o, const Affine& parent, float alpha, int panel, bool isRoot) {
        if (!o.activeInHierarchy()) return;
        for (auto& c : o.components())
            if (auto* r = dynamic_cast<UIRect*>(c.get());
                r && r->isActiveAndEnabled() && r->anchorUpdate == UIRect::AnchorUpdate::OnUpdate)
                r->updateAnchors();
        Affine m = isRoot ? parent : parent.then(Affine::of(o.transform()));
        for (auto& c : o.components())
            if (auto* p = dynamic_cast<UIPanel*>(c.get()); p && p->isActiveAndEnabled()) {
                panel = static_cast<int>(panels.size());
                panels.push_back({p->depth(), order++});
                alpha *= p->alpha();
            }
        for (auto& c : o.components())
            if (auto* w = dynamic_cast<UIWidget*>(c.get()); w && w->isActiveAndEnabled()) {
                alpha *= w->alpha();
                widgets.push_back({w, m, alpha, panel, w->depth(), order++});
            }
        for (auto& child : o.children()) visit(*child, m, alpha, panel, false);
    }
};
}  // namespace

UISystem::UISystem(Runtime&) {}

UISystem::~UISystem() {
    if (Graphics* g = Graphics::instance(); g && g->serial() == graphicsSerial_) g->removeOverlay(overlay_);
}

UISystem& UISystem::get() {
    return Runtime::get().module<UISystem>();
}

void UISystem::connect() {
    Graphics* g = Graphics::instance();
    if (!g || g->serial() == graphicsSerial_) return;
    graphicsSerial_ = g->serial();
    overlay_ = g->addOverlay(OverlayOrder, [this](Graphics& graphics) { draw(graphics); });
}

void UISystem::draw(Graphics& graphics) {
    drawOrder_.clear();
    UIGeometry geometry;
    std::vector<DrawVertex> screen;
    for (UIRoot* root : UIRoot::all()) {
        if (!root->isActiveAndEnabled()) continue;
        const float scale = root->pixelScale();
        Affine origin{scale, 0, 0, scale, graphics.width() * 0.5f, graphics.height() * 0.5f};
        Walk walk;
        walk.visit(root->sceneObject(), origin, 1, -1, true);

        // The root's own panel (-1) comes first; then panels by depth, in the order met among equals.
        std::vector<int> rank(walk.panels.size() + 1);
        std::vector<int> byDepth(walk.panels.size());
        for (std::size_t i = 0; i < byDepth.size(); ++i) byDepth[i] = static_cast<int>(i);
        std::stable_sort(byDepth.begin(), byDepth.end(),
                         [&](int x, int y) { return walk.panels[x].depth < walk.panels[y].depth; });
        int r = 0;
        bool rootPlaced = false;
        for (int i : byDepth) {
            if (!rootPlaced && walk.panels[i].depth >= 0) rank[0] = r++, rootPlaced = true;
            rank[i + 1] = r++;
        }
        if (!rootPlaced) rank[0] = r++;
        std::stable_sort(walk.widgets.begin(), walk.widgets.end(),
                         [&](const WidgetEntry& x, const WidgetEntry& y) {
                             int px = rank[x.panel + 1], py = rank[y.panel + 1];
                             if (px != py) return px < py;
                             if (x.depth != y.depth) return x.depth < y.depth;
                             return x.order < y.order;
                         });

        for (auto& e : walk.widgets) {
            if (!e.widget->alive()) continue;
            geometry.clear();
            e.widget->fill(geometry, {e.alpha, scale});
            drawOrder_.emplace_back(e.widget);
            if (geometry.vertices.empty() || e.alpha <= 0) continue;
            screen = geometry.vertices;
            for (auto& v : screen) v.position = e.matrix.apply(v.position);
            graphics.drawTriangles(geometry.texture, screen, geometry.indices);
        }
    }
}

}  // namespace engine
