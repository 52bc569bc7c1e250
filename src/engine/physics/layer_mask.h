// Layers 0 to 31 with their project-wide names, and masks of layers for queries and contact filtering.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    /// One bit per layer; -1 is every layer.
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int bits) : value(bits) {}
    static constexpr LayerMask everything() { return LayerMask(-1); }
    static constexpr LayerMask nothing() { return LayerMask(0); }
    /// The mask holding only `layer`.
    static constexpr LayerMask of(int layer) {
        return layer >= 0 && layer < 32 ? LayerMask(static_cast<int>(1u << layer)) : LayerMask(0);
    }

    constexpr bool contains(int layer) const {
        return layer >= 0 && layer < 32 && (static_cast<std::uint32_t>(value) >> layer & 1u);
    }
    constexpr operator int() const { return value; }

    /// The layer of that name, or -1.
    static int nameToLayer(std::string_view name);
    /// The layer's name; empty for an unnamed or out-of-range layer.
    static std::string layerToName(int layer);
    /// The mask of the named layers; unknown names add nothing.
    static LayerMask getMask(std::initializer_list<std::string_view> names);
    /// Names a layer (project settings, set once at start-up). Layer 0 is "Default" until renamed.
    static void setLayerName(int layer, std::string name);
};

}  // namespace engine
