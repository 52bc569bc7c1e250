/*
 * Keeps one process-wide table of 32 layer names and answers name lookups, index lookups and mask
 * building from it.
 */
#include "engine/physics/layer_mask.h"

#include <array>

namespace engine {

namespace {
std::array<std::string, 32>& layerNames() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}
}  // namespace

int LayerMask::nameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this check an empty name would match the first
    // of them.
    if (name.empty()) return -1;
    auto& names = layerNames();
    // When two layers share a name, the lower one wins.
    for (int i = 0; i < 32; ++i)
        if (names[i] == name) return i;
    return -1;
}

std::string LayerMask::layerToName(int layer) {
    return layer >= 0 && layer < 32 ? layerNames()[layer] : std::string();
}

LayerMask LayerMask::getMask(std::initializer_list<std::string_view> names) {
    // Names on layers 0 and 4 give 1 | 16 = 17.
    std::uint32_t bits = 0;
    for (auto n : names)
        if (int layer = nameToLayer(n); layer >= 0) bits |= 1u << layer;
    return LayerMask(static_cast<int>(bits));
}

void LayerMask::setLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) layerNames()[layer] = std::move(name);
}

}  // namespace engine
