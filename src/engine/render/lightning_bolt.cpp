#include "engine/render/lightning_bolt.h"

#include <cmath>

#include "engine/render/graphics.h"
#include "engine/runtime/runtime.h"
#include "engine/util/random.h"

namespace engine {

bool LightningBolt::connected() const {
    SceneObject* a = startObject.get();
    SceneObject* b = endObject.get();
    return a && b && a->activeInHierarchy() && b->activeInHierarchy();
}

void LightningBolt::reshape() {
    offsets_.resize(static_cast<std::size_t>(std::max(segments, 1)) + 1);
    for (float& o : offsets_) o = Random::range(-chaos, chaos);
    offsets_.front() = offsets_.back() = 0;
}

void LightningBolt::update() {
    untilReshape_ -= Time::deltaTime();
    if (untilReshape_ > 0 && !offsets_.empty()) return;
    reshape();
    untilReshape_ = chaosInterval;
}

void LightningBolt::draw(const RenderContext& context) {
    if (!connected()) return;
    if (offsets_.empty()) reshape();
    Vector3 a = startObject->transform().position(), b = endObject->transform().position();
    Vector2 sa = context.toScreen(a), sb = context.toScreen(b);
    Vector2 d{sb.x - sa.x, sb.y - sa.y};
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len <= 0) return;
    Vector2 side{-d.y / len, d.x / len};
    const float ppu = context.pixelsPerUnit(), half = width * ppu * 0.5f;
    const std::size_t n = offsets_.size() - 1;
    Vector2 prev = sa;
    static constexpr Vector2 uvs[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (std::size_t i = 1; i <= n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n), o = offsets_[i] * ppu;
        Vector2 p{sa.x + d.x * t + side.x * o, sa.y + d.y * t + side.y * o};
        Vector2 q{p.x - prev.x, p.y - prev.y};
        float ql = std::sqrt(q.x * q.x + q.y * q.y);
        if (ql > 0) {
            Vector2 s{-q.y / ql * half, q.x / ql * half};
            Vector2 corners[4] = {{prev.x - s.x, prev.y - s.y},
                                  {prev.x + s.x, prev.y + s.y},
                                  {p.x + s.x, p.y + s.y},
                                  {p.x - s.x, p.y - s.y}};
            context.graphics.drawQuad(nullptr, corners, uvs, color * drawMaterial().color());
        }
        prev = p;
    }
}

}  // namespace engine
