// Materials: a shader name, a render queue and named float, colour, vector and texture properties.
// Drawing reads "_Color" (a tint, white when unset); other properties are there for the shaders that read
// them.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/object/object.h"
#include "engine/render/texture.h"
#include "engine/util/color.h"
#include "engine/util/vector.h"

namespace engine {

class Material : public Object {
public:
    /// Queue of see-through things: sprites and widgets.
    static constexpr int TransparentQueue = 3000;
    /// The reference of the stencil mask a renderer under a UI panel is tested against: with the property
    /// present, the renderer is cut to its clipping panel only while it is above 0 (a model not yet given
    /// its panel's reference spills over it); without it, the renderer is cut as widgets are.
    static constexpr std::string_view StencilProperty = "_Stencil";

    explicit Material(std::string shader = "Sprites/Default");
    /// A new material with the same shader, queue and properties.
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    /// The material every renderer without one of its own draws with.
    static const std::shared_ptr<Material>& defaultMaterial();

    const std::string& shader() const { return shader_; }
    void setShader(std::string shader) { shader_ = std::move(shader); }
    /// A material with a higher queue draws later, over the others.
    int renderQueue() const { return renderQueue_; }
    void setRenderQueue(int queue) { renderQueue_ = queue; }

    bool hasProperty(std::string_view name) const { return find(name) != nullptr; }
    /// Property getters give 0, clear, zero or null when the property is unset or of another kind.
    float getFloat(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    Color getColor(std::string_view name) const;
    void setColor(std::string_view name, Color value);
    Vector4 getVector(std::string_view name) const;
    void setVector(std::string_view name, Vector4 value);
    std::shared_ptr<Texture> getTexture(std::string_view name) const;
    void setTexture(std::string_view name, std::shared_ptr<Texture> value);

    /// "_Color": the tint (white when unset).
    Color color() const;
    void setColor(Color value) { setColor("_Color", value); }
    /// "_MainTex".
    std::shared_ptr<Texture> mainTexture() const { return getTexture("_MainTex"); }
    void setMainTexture(std::shared_ptr<Texture> value) { setTexture("_MainTex", std::move(value)); }

private:
    using Value = std::variant<float, Color, Vector4, std::shared_ptr<Texture>>;
    struct Property {
        std::string name;
        Value value;
    };
    const Value* find(std::string_view name) const;
    void put(std::string_view name, Value value);

    std::string shader_;
    int renderQueue_ = TransparentQueue;
    std::vector<Property> properties_;
};

/// Named sorting layers, drawn in the order they are defined; "Default" always exists.
class SortingLayer {
public:
    /// Sets the drawing order of the layers (new names get new ids; "Default" is kept where given, else
    /// first).
    static void define(const std::vector<std::string>& namesInOrder);
    /// The id of a layer name; 0 ("Default") for an unknown name.
    static int nameToId(std::string_view name);
    /// The name of a layer id; "Default" for an unknown id.
    static std::string idToName(int id);
    /// Position of the layer in the drawing order.
    static int value(int id);
};

}  // namespace engine
