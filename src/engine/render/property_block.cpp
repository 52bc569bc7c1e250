/*
 * Keeps the overrides in one flat list searched front to back by exact name. Setters go through
 * put and getters through find, and a getter checks the kind of the stored variant before reading
 * it. The getters ending in Or turn to the material where the plain ones give a zero value.
 */
#include "engine/render/property_block.h"

namespace engine {

// The pointer aims into the vector, so adding a new name or clearing the block can leave it
// dangling.
const MaterialPropertyBlock::Value* MaterialPropertyBlock::find(std::string_view name) const {
    for (auto& p : properties_)
        if (p.name == name) return &p.value;
    return nullptr;
}

// A name holds one value whatever its kind: setColor after setFloat on the same name replaces the
// number, and getFloat then gives 0.
void MaterialPropertyBlock::put(std::string_view name, Value value) {
    for (auto& p : properties_)
        if (p.name == name) {
            p.value = value;
            return;
        }
    properties_.push_back({std::string(name), value});
}

float MaterialPropertyBlock::getFloat(std::string_view name) const {
    const Value* v = find(name);
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : 0.0f;
}
void MaterialPropertyBlock::setFloat(std::string_view name, float value) {
    put(name, value);
}
Color MaterialPropertyBlock::getColor(std::string_view name) const {
    const Value* v = find(name);
    return v && std::holds_alternative<Color>(*v) ? std::get<Color>(*v) : Color::clear();
}
void MaterialPropertyBlock::setColor(std::string_view name, Color value) {
    put(name, value);
}
Vector4 MaterialPropertyBlock::getVector(std::string_view name) const {
    const Value* v = find(name);
    return v && std::holds_alternative<Vector4>(*v) ? std::get<Vector4>(*v) : Vector4{};
}
void MaterialPropertyBlock::setVector(std::string_view name, Vector4 value) {
    put(name, value);
}

// A value of another kind counts as unset, so a colour under this name leaves the material's float
// in force.
float MaterialPropertyBlock::floatOr(std::string_view name, const Material& material) const {
    const Value* v = find(name);
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : material.getFloat(name);
}
Color MaterialPropertyBlock::colorOr(std::string_view name, const Material& material) const {
    const Value* v = find(name);
    return v && std::holds_alternative<Color>(*v) ? std::get<Color>(*v) : material.getColor(name);
}
Vector4 MaterialPropertyBlock::vectorOr(std::string_view name, const Material& material) const {
    const Value* v = find(name);
    return v && std::holds_alternative<Vector4>(*v) ? std::get<Vector4>(*v) : material.getVector(name);
}

}  // namespace engine
