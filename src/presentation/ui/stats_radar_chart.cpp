/*
 * Keeps a list of stats bounded to a range and draws it as a fan-shaped mesh. The first set given
 * to the chart becomes the drawn one; later sets are sources toward which a tween moves the drawn
 * amounts. Each accepted write through SetStatAmount() calls the listeners, and the chart's own
 * subscription rebuilds the mesh from there. The drawn set is shared with whoever supplied it, so
 * outside writes redraw the chart and the tween's writes show in that object.
 */
#include "presentation/ui/stats_radar_chart.h"

#include <algorithm>
#include <cmath>

namespace VexaEngine::Space {

Stats::Stats(int attackStatAmount, int defenceStatAmount, int lcuky, int speed, int healthStatAmount)
    : stats{{clampStat(attackStatAmount), TypeStats::Attack},
            {clampStat(defenceStatAmount), TypeStats::Defence},
            {clampStat(lcuky), TypeStats::Lucky},
            {clampStat(speed), TypeStats::SpeedAttach},
            {clampStat(healthStatAmount), TypeStats::Health}} {}

Stats::Stats(int attackStatAmount, int lcuky, int speed)
    : stats{{clampStat(attackStatAmount), TypeStats::Attack},
            {clampStat(lcuky), TypeStats::Lucky},
            {clampStat(speed), TypeStats::SpeedAttach}} {}

int Stats::clampStat(int amount) {
    // std::clamp needs a low bound that is not above the high one; both are writable statics, so
    // keep STAT_MIN <= STAT_MAX when changing them.
    return std::clamp(amount, STAT_MIN, STAT_MAX);
}

int Stats::indexOf(TypeStats type) const {
    for (std::size_t i = 0; i < stats.size(); ++i)
        if (stats[i].typeStat == type) return static_cast<int>(i);
    return -1;
}

std::optional<Stats::SingleStat> Stats::GetSingleStat(TypeStats statTypeStats) const {
    int i = indexOf(statTypeStats);
    if (i < 0) return std::nullopt;
    return stats[static_cast<std::size_t>(i)];
}

void Stats::SetStatAmount(TypeStats statTypeStats, int statAmount) {
    int i = indexOf(statTypeStats);
    if (i >= 0) SetStatAmount(i, statAmount);
}

void Stats::SetStatAmount(int indexStat, int statAmount) {
    if (indexStat < 0 || indexStat >= static_cast<int>(stats.size())) return;
    stats[static_cast<std::size_t>(indexStat)].stat = clampStat(statAmount);
    // Listeners are told even if clamping leaves the amount as it was, as when 100 is increased
    // and stays 100.
    raise();
}

void Stats::IncreaseStatAmount(TypeStats statTypeStats) {
    SetStatAmount(statTypeStats, GetStatAmount(statTypeStats) + 1);
}
void Stats::DecreaseStatAmount(TypeStats statTypeStats) {
    SetStatAmount(statTypeStats, GetStatAmount(statTypeStats) - 1);
}

int Stats::GetStatAmount(TypeStats statTypeStats) const {
    return GetStatAmount(indexOf(statTypeStats));
}
int Stats::GetStatAmount(int indexStat) const {
    if (indexStat < 0 || indexStat >= static_cast<int>(stats.size())) return 0;
    return stats[static_cast<std::size_t>(indexStat)].stat;
}
float Stats::GetStatAmountNormalized(TypeStats statTypeStats) const {
    return static_cast<float>(GetStatAmount(statTypeStats)) / static_cast<float>(STAT_MAX);
}
float Stats::GetStatAmountNormalized(int indexStat) const {
    return static_cast<float>(GetStatAmount(indexStat)) / static_cast<float>(STAT_MAX);
}

void Stats::adoptKinds(const Stats& other) {
    // GetStatAmount() still reads the old list while the new one is filled, so it is built apart
    // and moved in afterwards. No listener is told.
    std::vector<SingleStat> next;
    next.reserve(other.stats.size());
    for (const auto& s : other.stats) next.push_back({GetStatAmount(s.typeStat), s.typeStat});
    stats = std::move(next);
}

int Stats::subscribe(Listener listener) {
    int id = nextId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void Stats::unsubscribe(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void Stats::raise() {
    // Iterating a copy lets a listener subscribe or unsubscribe during the round; one removed
    // meanwhile is still called this time.
    auto copy = listeners_;
    for (auto& [id, listener] : copy)
        if (listener) listener(*this);
}

UI_StatsRadarChart::~UI_StatsRadarChart() {
    // The set can outlive the chart and would keep its listener. Ids start at 1, so 0 means not
    // subscribed.
    if (stats && subscription_) stats->unsubscribe(subscription_);
}

void UI_StatsRadarChart::awake() {
    if (auto* canvas = transform().find("Canvas"))
        if (auto* mesh = canvas->find("radarMesh"))
            if (auto* r = mesh->sceneObject().getComponent<engine::UICanvasRenderer>())
                radarMeshCanvasRenderer = engine::Ref(*r);
}

void UI_StatsRadarChart::SetStats(std::shared_ptr<Stats> pStats) {
    if (!pStats) return;
    if (!stats) {
        stats = pStats;
        UpdateStatsVisual();
    } else {
        // A set of another shape (a support plane after a plane) reshapes the drawn set first, so the
        // indices below stay inside both.
        bool sameKinds = stats->stats.size() == pStats->stats.size();
        for (std::size_t i = 0; sameKinds && i < stats->stats.size(); ++i)
            sameKinds = stats->stats[i].typeStat == pStats->stats[i].typeStat;
        if (!sameKinds) stats->adoptKinds(*pStats);

        // Two running tweens would both write the drawn amounts. The progress returns to 0 so that
        // the new one starts from the beginning.
        if (tween_) tween_->kill();
        process = 0;
        std::size_t n = stats->stats.size();
        auto oldValues = std::make_shared<std::vector<int>>(n);
        auto newValues = std::make_shared<std::vector<int>>(n);
        for (std::size_t i = 0; i < n; ++i) {
            (*oldValues)[i] = stats->GetStatAmount(static_cast<int>(i));
            (*newValues)[i] = pStats->GetStatAmount(static_cast<int>(i));
        }
        std::shared_ptr<Stats> target = stats;
        engine::Ref<UI_StatsRadarChart> self(*this);
        auto& t = engine::Tweens::to([self] { return self ? self->process : 1.0f; },
                                     [self](float v) {
                                         if (self) self->process = v;
                                     },
                                     1, 0.25f);
        // Both sets are kept alive by the callback, but the chart is not: its reference is tested
        // first, and the update stops there once the chart is gone.
        t.setTarget(*this).onUpdate([self, target, pStats, oldValues, newValues] {
            if (!self) return;
            float p = self->process;
            for (std::size_t i = 0; i < oldValues->size(); ++i) {
                // The difference is measured again after each update, so the steps compound: from
                // 40 to 80, p = 0.5 adds 20, p = 0.75 adds 15 of the remaining 20, and p = 1 adds
                // the last 5. The cast drops fractions, which p = 1 makes up by adding the whole
                // remainder. Rereading pStats lets a change made to it during the tween count.
                int step = static_cast<int>(p * static_cast<float>((*newValues)[i] - (*oldValues)[i]));
                int idx = static_cast<int>(i);
                target->SetStatAmount(idx, target->GetStatAmount(idx) + step);
                (*oldValues)[i] = target->GetStatAmount(idx);
                (*newValues)[i] = pStats->GetStatAmount(idx);
            }
            self->UpdateStatsVisual();
        });
        tween_ = engine::Ref<engine::Tween>(t);
    }
    // One redraw subscription for the drawn set, however often a set is given.
    if (!subscription_) {
        engine::Ref<UI_StatsRadarChart> self(*this);
        subscription_ = stats->subscribe([self](Stats&) {
            if (self) self->UpdateStatsVisual();
        });
    }
}

void UI_StatsRadarChart::UpdateStatsVisual() {
    if (!stats) return;
    int n = static_cast<int>(stats->stats.size());
    auto m = std::make_shared<engine::UIMesh>();
    m->vertices.resize(static_cast<std::size_t>(n + 1));
    m->uv.resize(static_cast<std::size_t>(n + 1));
    m->triangles.resize(static_cast<std::size_t>(3 * n));
    m->vertices[0] = {0, 0, 0};
    m->uv[0] = {0, 0};
    constexpr float Radius = 30;
    constexpr float DegToRad = 3.14159265358979f / 180;
    for (int i = 0; i < n; ++i) {
        // Sine for x and cosine for y put the first corner straight up. With 5 stats the next lies
        // at 72 degrees, where an amount of 50 gives radius 15 and a corner near (14.3, 4.6).
        float a = 360.0f / static_cast<float>(n) * static_cast<float>(i) * DegToRad;
        float r = Radius * stats->GetStatAmountNormalized(i);
        m->vertices[static_cast<std::size_t>(i + 1)] = {std::sin(a) * r, std::cos(a) * r, 0};
        m->uv[static_cast<std::size_t>(i + 1)] = {1, 1};
        auto t = static_cast<std::size_t>(3 * i);
        m->triangles[t] = 0;
        m->triangles[t + 1] = i + 1;
        // The last triangle closes the fan on corner 1: with 5 stats it is 0, 5, 1.
        m->triangles[t + 2] = i + 1 < n ? i + 2 : 1;
    }
    mesh_ = m;
    if (radarMeshCanvasRenderer) {
        radarMeshCanvasRenderer->setMesh(m);
        radarMeshCanvasRenderer->setMaterial(radarMaterial, radarTexture2D);
    }
}

}  // namespace VexaEngine::Space
