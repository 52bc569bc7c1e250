// Keeping models, skeletons and particles in the right place among the UI's draw calls, and writing shader
// parameters into renderer and draw-call materials.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/panel.h"
#include "engine/ui/widget.h"

namespace VexaEngine::Space {

// A material ordered by hand: its queue is the computed one plus `delta`. An entry with a null
// `mat` is skipped.
struct MatRenderOrder {
    std::shared_ptr<engine::Material> mat;
    int delta = 0;
};

// Places the renderers of a model just before or behind the widget it is shown with, by following
// that widget's render queue.
class RenderQueueModifier : public engine::Component {
public:
    enum class RenderType : std::int32_t { FRONT = 0, BACK = 1, SAME = 2 };

    engine::Ref<engine::UIWidget> m_target;
    RenderType m_type = RenderType::FRONT;
    // Off, the queue is taken from the first render notification and not followed afterwards.
    bool runOnUpdateObjectRender = true;
    // On, queues are written to shared materials, leaving out the default one; off, to each
    // renderer's material().
    bool sharedMat = true;
    bool isIncludeChild = true;
    // When not empty, these materials are ordered in place of the renderers found below the
    // object.
    std::vector<MatRenderOrder> mats;
    std::vector<engine::Ref<engine::Renderer>> _renderers;
    bool renderersFound = false;
    // The last queue written by resort(), which skips an equal one; onEnable() sets it to 0 so
    // that the next notification is written again.
    int _lastQueue = 0;
    int index = 0;
    // False asks update() for another refreshRender(); setting a target clears it.
    bool updateAtleatOne = false;

    void setTarget(engine::UIWidget* pTarget);
    void resort(engine::Material& mat);
    void refreshRender();
    bool isHaveMat() const { return !mats.empty(); }
    /// The offset of a type: FRONT +1, BACK −1, SAME 0.
    static int offsetOf(RenderType type);

protected:
    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;

private:
    void findRenderers();
    bool passes(const engine::Renderer& r) const;
    void subscribe(engine::UIWidget& w);
    void unsubscribe();
    // Kept apart from m_target, which can change while the subscription still belongs to the
    // earlier widget.
    engine::Ref<engine::UIWidget> subscribedTo_;
    std::uint64_t subscription_ = 0;
};

class RenderOrderModifier : public engine::Component {
public:
    int orderLayer = 0;
    std::vector<engine::Ref<engine::Renderer>> renderParticle;
    /// Gives every active renderer below one sorting order; done when created, again on request.
    void apply();

protected:
    void awake() override { apply(); }
};

// Holds the depth of its own widget or panel at `snap` above that of a target; a negative `snap`
// puts it below.
class DepthControll : public engine::Component {
public:
    engine::Ref<engine::UIWidget> _targetIntial;
    engine::Ref<engine::UIPanel> _targetPanel;
    int snap = 1;
    // Off, the depth is taken over when the component is enabled and not followed per frame.
    bool onUpdate = true;
    engine::Ref<engine::UIWidget> _rect;
    engine::Ref<engine::UIPanel> _panel;

    engine::UIWidget* rect() const { return _rect.get(); }
    void setDepthUp(engine::UIWidget& target);
    void setDepthDown(engine::UIWidget& target);

protected:
    void awake() override;
    void onEnable() override { follow(); }
    void update() override {
        if (onUpdate) follow();
    }

private:
    void follow();
};

}  // namespace VexaEngine::Space
