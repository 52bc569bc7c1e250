// Small widget helpers the kit's widgets share: the frame switcher of a picture, colours by index, a list
// of textures found again by name, and the shader parameters of widgets and renderers that material
// actions and tier frames set by name or index.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite_2d.h"
#include "engine/util/color.h"
#include "presentation/ui/behavior_index.h"

namespace VexaEngine::Space {

/// Switches the picture of its object (sprite renderer, 2D-sprite widget, atlas-sprite widget or texture
/// widget, whichever it has first) among numbered frames, or among pictures named by a pattern.
class VexaFrameCache : public engine::Component, public IBehaviorIndex {
public:
    std::vector<std::shared_ptr<engine::Sprite>> _frameCache;
    /// "Atlas/Path" of an atlas; empty: frames by name are pictures of their own.
    std::string atlas;
    /// Pattern of frame names with {0} (and {1}); empty: no frames by name.
    std::string frameNamePrefix;
    bool isMakerPixelPerFect = false;
    int intialFrame = -1;
    /// The frame index last requested.
    int _nIndexNow = 0;
    int currentIndex = 0;
    engine::Color color = engine::Color::white();

    void setFrameIndex(int index) { setFrameIndex(index, true); }
    /// Shows frame `index`; a negative index shows nothing new (it is remembered).
    void setFrameIndex(int index, bool pixelPerfect);
    void setFrameIndexUnPixelPerfect(int index) { setFrameIndex(index, false); }
    void setBehaviorIndex(int pIndex) override { setFrameIndex(pIndex, false); }
    void nextIndex();
    void OnChangeFrame();
    void setFrameIndex2(const std::vector<int>& index);
    void setFrame(const std::string& frame);
    engine::Color Color() const { return color; }
    void Color(engine::Color value);

protected:
    void start() override;

private:
    std::shared_ptr<engine::Sprite> loadByName(const std::string& name) const;
};

/// Switches a widget's colour (or a label's effect colour) among a list by index.
class ColorCache : public engine::Component, public IBehaviorIndex {
public:
    std::vector<engine::Color> colors;
    bool isOutlineLabel = false;
    engine::Ref<engine::UIWidget> widget;
    engine::Ref<engine::UILabel> label;

    engine::UIWidget* Widget();
    engine::UILabel* Label();
    /// An index outside the colours (negative included) changes nothing.
    void setColorIndex(int index);
    void setBehaviorIndex(int pIndex) override { setColorIndex(pIndex); }
};

/// Textures found again by name.
class CacheTexture2D {
public:
    std::vector<std::shared_ptr<engine::Texture>> _cacheTexture;

    void addTexture(std::shared_ptr<engine::Texture> pTexture);
    /// The first texture of that name, or null.
    std::shared_ptr<engine::Texture> getTextureByName(const std::string& pName) const;
};

enum class PropertyType : std::int32_t { Float = 0, Color = 1, ColorHDR = 2 };

/// One named shader parameter.
struct PropertyShader {
    std::string _nameProperty;
    PropertyType propertyType = PropertyType::Float;
    float effectAmount = 0;
    engine::Color color = engine::Color::white();
    engine::Color colorHDR = engine::Color::white();
};

/// Shader parameters written as numbers into a renderer's material.
class RendererMaterialEdit : public engine::Component {
public:
    std::vector<PropertyShader> properties;
    engine::Ref<engine::Renderer> render;
    bool includeChild = false;
    bool sharedMat = false;

    std::vector<PropertyShader>& Properties() { return properties; }
    engine::Renderer* Render();
    void setEffectAmount(int index, float effect);
    void setEffectAmount(const std::string& name, float effect);
    void updateMaterial();

protected:
    void start() override { updateMaterial(); }
    void onEnable() override;
};

/// The shader parameters of a widget's draw call, written each time it renders; parameter groups picked
/// by index (the tier of an inventory slot) select among them.
class UiEditMaterial : public engine::Component, public IBehaviorIndex {
public:
    std::vector<PropertyShader> properties;
    engine::Ref<engine::UI2DSprite> sprite2D;
    engine::Ref<engine::UITexture> uitexture;
    bool includeChild = false;
    bool groupModule = false;
    /// One group per entry: indices into `properties` separated by "|".
    std::vector<std::string> GroupID;
    int defaultIndex = 0;
    int cacheIndex = 0;
    int timeUpdate = 0;

    engine::UI2DSprite* Sprite2D();
    engine::UITexture* Uitexture();
    /// The current set: the group `defaultIndex` when groups are used and it exists, else all of them.
    /// A group piece that is no number or names no parameter is left out.
    std::vector<PropertyShader*> Properties();
    void Properties(std::vector<PropertyShader> value) { properties = std::move(value); }
    float EffectAmount1() { return amountAt(0); }
    void EffectAmount1(float v) { setEffectAmount(0, v); }
    float EffectAmount2() { return amountAt(1); }
    void EffectAmount2(float v) { setEffectAmount(1, v); }

    void setEffectAmount(int index, float effect);
    void setEffectAmountColor(int index, engine::Color effect);
    void setEffectAmountColorHDR(int index, engine::Color effect);
    void setEffectAmount(const std::string& name, float effect);
    void setEffectAmountColor(const std::string& name, engine::Color effect);
    void setEffectAmountCache(float effect) { setEffectAmount(cacheIndex, effect); }
    void setEffectAmountCache(engine::Color effect) { setEffectAmountColor(cacheIndex, effect); }
    void setBehaviorIndex(int pIndex) override { defaultIndex = pIndex; }
    void setGroupIndex(int index) { defaultIndex = index; }
    void updateProp(engine::Material& mat);
    void refreshProp();
    void test();

protected:
    void start() override;
    void onEnable() override { timeUpdate = 0; }
    void update() override {
        if (timeUpdate == 0) refreshProp();
    }

private:
    float amountAt(int index);
    std::vector<UiEditMaterial*> reached();
};

}  // namespace VexaEngine::Space
