// Layout helpers of the screen templates: widgets tied to other widgets, groups kept centred on their
// resting place as their widths change, backgrounds sized to their contents, underlines as wide as the
// text above them.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/ui/label.h"
#include "engine/ui/widget.h"

namespace VexaEngine::Space {

enum class ExecuteOn : std::int32_t { START = 0, ENABLE = 1, UPDATE = 2 };

class UiAnchor : public engine::Component {
public:
    engine::Ref<engine::UIWidget> widget;
    ExecuteOn _ExecuteOn = ExecuteOn::START;
    engine::Ref<engine::SceneObject> mainTarget;
    engine::Ref<engine::SceneObject> targetLeft, targetRight, targetTop, targetBottom;
    engine::Vector2 anchorLeft{0, 0};
    engine::Vector2 anchorRight{1, 0};
    engine::Vector2 anchorTop{1, 0};
    engine::Vector2 anchorBottom{0, 0};
    engine::Vector2 originalSize{0, 0};

    /// The widget placed (looked up on the object when not set, then kept).
    engine::UIWidget* Widget();
    void Widget(engine::UIWidget* value) { widget = value; }
    void mathAchorPoint();

protected:
    void onEnable() override;
    void start() override;
    void lateUpdate() override;

private:
    void clearTargets();
};

class UiAnchorExtends {
public:
    /// 0: left, 1: top, 2: right, any other index: bottom.
    static engine::UIAnchor& GetAnchorPoint(engine::UIRect& rect, int index);
};

class AutoRelativeChild : public engine::Component {
public:
    bool forceRefreshRelative = false;

    void setRelativeAllchild() { relativeAllChildOf(transform()); }
    void relativeAllChildOf(engine::Transform& pTransForm);
    void clearRelativeAllchild();
    /// (left x, top y, right x, bottom y) from corners bottom-left, top-left, top-right, bottom-right.
    static std::array<float, 4> getSides(const std::array<engine::Vector3, 4>& corners);
};

class RepositionParent : public engine::Component {
public:
    std::vector<engine::Ref<engine::UIWidget>> contents;
    engine::Vector3 cachePos;
    bool freezeY = false;
    float minX = 0, maxX = 0;
    float cacheWidth = 0;
    bool dirty = false;

    void calculatorMoreContent();

protected:
    void update() override;
};

class BoxResizeUI : public engine::Component {
public:
    engine::Ref<engine::UIWidget> _content;
    engine::Ref<engine::UIWidget> _self;
    std::vector<engine::Ref<engine::UIWidget>> moreContent;
    float _offsetOut = 0;
    float _offsetOutY = 0;
    engine::Vector2 _min{0, 0};
    engine::Vector2 _oldSize{0, 0};
    bool isDirty = false;
    float minX = 0, maxX = 0;

    engine::UIWidget* Content() const { return _content.get(); }
    engine::UIWidget* Self();
    void reUpdate() { isDirty = true; }
    void calculatorMoreContent();

protected:
    void update() override;
};

class BottomLineLabelUi : public engine::Component {
public:
    /// An underline label that stops growing gives up after this many "_" at the latest.
    static constexpr int MaxUnderline = 4096;

    engine::Ref<engine::UILabel> _labelMain;
    engine::Ref<engine::UILabel> _labelSelf;
    std::optional<std::string> oldLabel;

    engine::UILabel* LabelSelf();
    void LabelSelf(engine::UILabel* value) { _labelSelf = value; }
    void executeResizeWidth();
};

}  // namespace VexaEngine::Space
