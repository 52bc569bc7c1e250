// Progress displays: a bar of segment objects of which the first n show (a new one pops from triple size),
// and a bar drawn by one sprite through the cropping material "Custom/Cropped".
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/time_groups.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "presentation/ui/widget_components.h"

namespace VexaEngine::Space {

class ProgressBarInt : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> elements;
    int Value = 0;

    /// Shows the first `pProcess` segments; one shown anew pops from scale 3 to 1 in 0.3 s.
    void setProcessInt(int pProcess);
};

enum class TypeProgress { Horizontal = 0, Vertical = 1, Circle = 2 };

/// Marks the child whose renderer draws a `ProgressController`.
class ProgressChild : public TimeControlBehavior {};

class ProgressController : public TimeControlBehavior {
public:
    static constexpr const char* TemplatePath = "CustomSupport/prefab/ProgressControll";

    std::unique_ptr<CacheTexture2D> _cacheTexture;
    std::shared_ptr<engine::Sprite> _Sprite;
    std::string _currentSprite;
    engine::Ref<ProgressChild> _childProgress;
    TypeProgress _typeProgress = TypeProgress::Vertical;
    float _percentage = 0;
    engine::Vector2 _midPoint;
    engine::Vector2 _anchorPoint{0.5f, 0.5f};
    int _side = 1;

    ProgressController() = default;
    ProgressController(const ProgressController& other);

    float Percentage() const { return _percentage; }
    void Percentage(float value);
    TypeProgress TypeCut() const { return _typeProgress; }
    void TypeCut(TypeProgress value);
    engine::Vector2 MidPoint() const { return _midPoint; }
    /// Coordinates other than exactly 0 or 1 become 0.5.
    void MidPoint(engine::Vector2 value);
    engine::Vector2 AnchorPoint() const { return _anchorPoint; }
    void AnchorPoint(engine::Vector2 value);
    int SideCircle() const { return _side; }
    void SideCircle(int value) { _side = value; }

    /// Puts the sprite (cropped out of its atlas once per name) on the child's material.
    void updateSkin();
    void setUpInfo(const std::string& pStrSprite, TypeProgress pType);
    /// The template's controller set up with the sprite (not instantiated); null without the template.
    static ProgressController* create(const std::string& pPathSprite);

protected:
    void awake() override;
    void update() override;

private:
    engine::Material* material() const;
};

}  // namespace VexaEngine::Space
