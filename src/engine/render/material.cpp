/*
 * Stores material properties as a small list of named values of several kinds, and keeps the
 * process-wide order of sorting layers. Typed getters and setters go through one lookup and one
 * store routine, so a name holds one value of one kind at a time. Layers have two numbers: an id
 * that stays with the name when the order is redefined, and a position in the current order.
 */
#include "engine/render/material.h"

#include <algorithm>

namespace engine {

Material::Material(std::string shader) : Object("Material"), shader_(std::move(shader)) {}

// Textures are held by shared pointer, so the copy shows the same texture objects; setting a
// property on the copy leaves the original alone.
Material::Material(const Material& other)
    : Object(other),
      shader_(other.shader_),
      renderQueue_(other.renderQueue_),
      properties_(other.properties_) {}

const std::shared_ptr<Material>& Material::defaultMaterial() {
    // One shared instance: a property set on it shows in every renderer that draws with it.
    static const std::shared_ptr<Material> material = std::make_shared<Material>();
    return material;
}

const Material::Value* Material::find(std::string_view name) const {
    for (auto& p : properties_)
        if (p.name == name) return &p.value;
    return nullptr;
}

void Material::put(std::string_view name, Value value) {
    // Replacing in place keeps names unique; the new value may be of another kind than the old.
    for (auto& p : properties_)
        if (p.name == name) {
            p.value = std::move(value);
            return;
        }
    properties_.push_back({std::string(name), std::move(value)});
}

float Material::getFloat(std::string_view name) const {
    const Value* v = find(name);
    // Kinds are not converted: a colour stored under this name reads as 0 here.
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : 0.0f;
}
void Material::setFloat(std::string_view name, float value) {
    put(name, value);
}

Color Material::getColor(std::string_view name) const {
    const Value* v = find(name);
    return v && std::holds_alternative<Color>(*v) ? std::get<Color>(*v) : Color::clear();
}
void Material::setColor(std::string_view name, Color value) {
    put(name, value);
}

Vector4 Material::getVector(std::string_view name) const {
    const Value* v = find(name);
    return v && std::holds_alternative<Vector4>(*v) ? std::get<Vector4>(*v) : Vector4{};
}
void Material::setVector(std::string_view name, Vector4 value) {
    put(name, value);
}

std::shared_ptr<Texture> Material::getTexture(std::string_view name) const {
    const Value* v = find(name);
    return v && std::holds_alternative<std::shared_ptr<Texture>>(*v) ? std::get<std::shared_ptr<Texture>>(*v)
                                                                     : nullptr;
}
void Material::setTexture(std::string_view name, std::shared_ptr<Texture> value) {
    put(name, std::move(value));
}

Color Material::color() const {
    // `getColor` gives clear for an unset property, which as a tint would make the drawing vanish;
    // here the default is white.
    const Value* v = find("_Color");
    return v && std::holds_alternative<Color>(*v) ? std::get<Color>(*v) : Color::white();
}

// ---- SortingLayer ---------------------------------------------------------------------------------------

namespace {
struct Layer {
    int id;
    std::string name;
};
std::vector<Layer>& layers() {
    static std::vector<Layer> list{{0, "Default"}};
    return list;
}
// Only counts up, so the id of a dropped layer is not handed out again; 0 belongs to "Default".
int nextLayerId = 1;
}  // namespace

void SortingLayer::define(const std::vector<std::string>& names) {
    // Built beside the old list, which is still searched for ids. Defining Back, Default, Front
    // first gives ids 1, 0, 2; defining Front, Back afterwards keeps 2 and 1 and puts "Default" in
    // front. A repeated name keeps its first place.
    std::vector<Layer> ordered;
    for (const auto& n : names) {
        if (std::any_of(ordered.begin(), ordered.end(), [&](const Layer& l) { return l.name == n; }))
            continue;
        int id = n == "Default" ? 0 : -1;
        for (auto& l : layers())
            if (l.name == n) id = l.id;
        if (id < 0) id = nextLayerId++;
        ordered.push_back({id, n});
    }
    if (std::none_of(ordered.begin(), ordered.end(), [](const Layer& l) { return l.id == 0; }))
        ordered.insert(ordered.begin(), {0, "Default"});
    layers() = std::move(ordered);
}

int SortingLayer::nameToId(std::string_view name) {
    for (auto& l : layers())
        if (l.name == name) return l.id;
    return 0;
}

std::string SortingLayer::idToName(int id) {
    for (auto& l : layers())
        if (l.id == id) return l.name;
    return "Default";
}

int SortingLayer::value(int id) {
    auto& list = layers();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id) return static_cast<int>(i);
    // The recursion ends after one step, since the list always holds a layer with id 0.
    return value(0);
}

}  // namespace engine
