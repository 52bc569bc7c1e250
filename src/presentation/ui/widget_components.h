// Small widget helpers the kit's widgets share: the frame switcher of a picture, a list of textures found
// again by name, and the material parameters of a widget that material actions animate by name.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/util/color.h"

namespace VexaEngine::Space {

/// Switches the picture of its object (2D-sprite widget, atlas-sprite widget or sprite renderer, whichever
/// it has) among numbered frames.
class VexaFrameCache : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Sprite>> _frameCache;
    /// The frame index last requested.
    int _nIndexNow = 0;

    /// Shows frame `index`; an index outside the frames is remembered and shows nothing new.
    void setFrameIndex(int index);
};

/// Textures found again by name.
class CacheTexture2D {
public:
    std::vector<std::shared_ptr<engine::Texture>> _cacheTexture;

    /// The first texture of that name, or null.
    std::shared_ptr<engine::Texture> find(const std::string& name) const;
    void add(std::shared_ptr<engine::Texture> texture);
};

enum class PropertyType { Float = 0, Color = 1, ColorHDR = 2 };

/// One named shader parameter.
struct PropertyShader {
    std::string _nameProperty;
    PropertyType propertyType = PropertyType::Float;
    float effectAmount = 0;
    engine::Color color = engine::Color::white();
    engine::Color colorHDR = engine::Color::white();
};

/// The shader parameters of a widget's material, by name.
class UiEditMaterial : public engine::Component {
public:
    std::vector<PropertyShader> properties;

    /// The current parameter set.
    std::vector<PropertyShader>& Properties() { return properties; }
    /// `effectAmount` of every parameter named `name`.
    void setEffectAmount(const std::string& name, float effect);
};

}  // namespace VexaEngine::Space
