// Per-renderer material overrides: named floats, colours and vectors that a renderer draws with in place
// of its material's, leaving the material (shared or own) untouched.
#pragma once
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/render/material.h"
#include "engine/util/color.h"
#include "engine/util/vector.h"

namespace engine {

class MaterialPropertyBlock {
public:
    bool isEmpty() const { return properties_.empty(); }
    void clear() { properties_.clear(); }

    bool hasProperty(std::string_view name) const { return find(name) != nullptr; }
    /// Getters give 0, clear or zero when the property is unset or of another kind.
    float getFloat(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    Color getColor(std::string_view name) const;
    void setColor(std::string_view name, Color value);
    Vector4 getVector(std::string_view name) const;
    void setVector(std::string_view name, Vector4 value);

    /// The block's value when it has the property, else the material's.
    float floatOr(std::string_view name, const Material& material) const;
    Color colorOr(std::string_view name, const Material& material) const;
    Vector4 vectorOr(std::string_view name, const Material& material) const;

private:
    using Value = std::variant<float, Color, Vector4>;
    struct Property {
        std::string name;
        Value value;
    };
    const Value* find(std::string_view name) const;
    // Writing a name already there overwrites in place, so a block reused every frame allocates nothing.
    void put(std::string_view name, Value value);

    std::vector<Property> properties_;
};

}  // namespace engine
