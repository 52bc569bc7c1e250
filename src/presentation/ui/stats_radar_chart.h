// The hangar's plane abilities as a radar chart: one corner per stat, as far from the centre as the stat
// is high, drawn as a fan through a canvas renderer and eased toward a new set in a short tween.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/render/material.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_renderer.h"

namespace VexaEngine::Space {

enum class TypeStats : std::int32_t { Attack = 0, Defence = 1, Lucky = 2, SpeedAttach = 3, Health = 4 };

class Stats {
public:
    static inline int STAT_MIN = 0;
    static inline int STAT_MAX = 100;

    struct SingleStat {
        int stat = 0;
        TypeStats typeStat = TypeStats::Attack;
    };
    using Listener = std::function<void(Stats& sender)>;

    Stats(int attackStatAmount, int defenceStatAmount, int lcuky, int speed, int healthStatAmount);
    Stats(int attackStatAmount, int lcuky, int speed);

    std::vector<SingleStat>& _Stats() { return stats; }
    const std::vector<SingleStat>& _Stats() const { return stats; }

    /// The first stat of that kind, or none.
    std::optional<SingleStat> GetSingleStat(TypeStats statTypeStats) const;
    /// A kind the set lacks, or an index outside it, changes nothing and raises nothing.
    void SetStatAmount(TypeStats statTypeStats, int statAmount);
    void SetStatAmount(int indexStat, int statAmount);
    void IncreaseStatAmount(TypeStats statTypeStats);
    void DecreaseStatAmount(TypeStats statTypeStats);
    /// 0 for a kind the set lacks or an index outside it.
    int GetStatAmount(TypeStats statTypeStats) const;
    int GetStatAmount(int indexStat) const;
    float GetStatAmountNormalized(TypeStats statTypeStats) const;
    float GetStatAmountNormalized(int indexStat) const;

    /// Takes the kinds and count of `other`, keeping the amounts of the kinds both hold (others start at 0).
    void adoptKinds(const Stats& other);

    /// `OnStatsChanged`: raised after every change of an amount. Returns an id for `unsubscribe`.
    int subscribe(Listener listener);
    void unsubscribe(int id);
    std::size_t listenerCount() const { return listeners_.size(); }

    std::vector<SingleStat> stats;

private:
    static int clampStat(int amount);
    void raise();
    int indexOf(TypeStats type) const;

    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

class UI_StatsRadarChart : public engine::Component {
public:
    std::shared_ptr<engine::Material> radarMaterial;
    std::shared_ptr<engine::Texture> radarTexture2D;
    /// The set drawn; the first set given stays drawn for the chart's life.
    std::shared_ptr<Stats> stats;
    engine::Ref<engine::UICanvasRenderer> radarMeshCanvasRenderer;
    float process = 0;

    ~UI_StatsRadarChart() override;

    void SetStats(std::shared_ptr<Stats> pStats);
    void UpdateStatsVisual();
    /// The mesh last given to the canvas renderer.
    const std::shared_ptr<engine::UIMesh>& mesh() const { return mesh_; }

protected:
    void awake() override;

private:
    std::shared_ptr<engine::UIMesh> mesh_;
    engine::Ref<engine::Tween> tween_;
    int subscription_ = 0;
};

}  // namespace VexaEngine::Space
