// Small data types the content serializer and the save formatter can hold: a dictionary kept as two
// parallel arrays, a child path, a float pair, one chosen layer.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/pos.h"
#include "engine/object/scene_object.h"
#include "engine/util/vector.h"

/// Hashes an engine handle by the object it names (destroyed objects all hash alike).
struct RefHash {
    std::size_t operator()(const engine::RefBase& r) const { return std::hash<const void*>{}(r.object()); }
};

/// A dictionary the serializer stores as `keys` and `values` (it stores no dictionaries of its own).
/// Live after a read (`dictionary` set, arrays empty); stored from `OnBeforeSerialize` to the next read.
template <class K, class V, class Hash = std::hash<K>>
class SerializableDictionary {
public:
    using Dictionary = std::unordered_map<K, V, Hash>;

    std::optional<std::vector<K>> keys;
    std::optional<std::vector<V>> values;
    std::optional<Dictionary> dictionary;

    virtual ~SerializableDictionary() = default;

    /// A new `T` holding a new, empty dictionary.
    template <class T>
    static T New() {
        T t;
        t.dictionary.emplace();
        return t;
    }

    /// Writes the live entries into `keys` and `values`, in the dictionary's order.
    virtual void OnBeforeSerialize() {
        if (!dictionary) dictionary.emplace();
        keys.emplace();
        values.emplace();
        keys->reserve(dictionary->size());
        values->reserve(dictionary->size());
        for (auto& [k, v] : *dictionary) {
            keys->push_back(k);
            values->push_back(v);
        }
    }

    /// Rebuilds the dictionary from the stored arrays (a key stored twice keeps its later value) and
    /// drops the arrays.
    virtual void OnAfterDeserialize() {
        Dictionary d;
        std::size_t n = keys ? keys->size() : 0;
        d.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            // A value array shorter than its keys is damaged data: the unmatched keys get a default value.
            d[(*keys)[i]] = values && i < values->size() ? (*values)[i] : V{};
        }
        dictionary = std::move(d);
        keys.reset();
        values.reset();
    }

protected:
    SerializableDictionary() = default;
};

class StringIntDictionary : public SerializableDictionary<std::string, std::int32_t> {};
class SceneObjectFloatDictionary
    : public SerializableDictionary<engine::Ref<engine::SceneObject>, float, RefHash> {};

/// Child names separated by "/", relative to an object.
struct SceneObjectPath {
    std::string path;
};

struct SerializableVector2 {
    float x = 0, y = 0;

    constexpr SerializableVector2() = default;
    constexpr SerializableVector2(float rX, float rY) : x(rX), y(rY) {}
    constexpr SerializableVector2(engine::Vector2 v) : x(v.x), y(v.y) {}
    constexpr operator engine::Vector2() const { return {x, y}; }
    constexpr bool operator==(const SerializableVector2&) const = default;

    /// "[x, y]" with the default number texts, e.g. "[1.5, -2]".
    std::string ToString() const;
};

/// One of the engine's 32 layers, chosen in the editor.
struct SingleLayer {
    std::int32_t m_LayerIndex = 0;

    std::int32_t LayerIndex() const { return m_LayerIndex; }
    /// Takes layers 1 to 31 only; the default layer 0 and anything out of range leave it unchanged.
    void Set(std::int32_t layerIndex) {
        if (layerIndex >= 1 && layerIndex <= 31) m_LayerIndex = layerIndex;
    }
    /// The layer's bit as a signed 32-bit mask (layer 31 gives the lowest negative value).
    std::int32_t Mask() const {
        return static_cast<std::int32_t>(std::uint32_t{1}
                                         << (static_cast<std::uint32_t>(m_LayerIndex) & 31u));
    }
};
