// A lightning bolt between two scene objects: a jagged strip from the source to the destination. Left to
// itself it strikes again and again, at full strength, while both ends are there; in manual mode it
// strikes only when triggered, fading over the strike, and one triggered for a duration calls back when it
// ends. Shapes are made ahead (`preload`), so a strike allocates nothing.
#pragma once
#include <functional>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

class Camera;

class LightningBolt : public Renderer {
public:
    Ref<SceneObject> startObject;
    Ref<SceneObject> endObject;
    /// The camera the bolt is seen through; drawing goes through every camera that shows its layer.
    Ref<Camera> camera;
    /// Strikes only when triggered; otherwise it strikes anew every `chaosInterval` while connected.
    bool manualMode = false;
    /// Seconds of a strike triggered without a duration.
    float duration = 0.2f;
    /// Kinks along the bolt.
    int segments = 8;
    /// Largest sideways kink, in world units.
    float chaos = 0.25f;
    /// Seconds between new shapes.
    float chaosInterval = 0.05f;
    /// World units.
    float width = 0.08f;
    Color color{0.6f, 0.85f, 1, 1};
    /// Called once when a strike triggered with a duration ends (the bolt may be triggered again from it).
    std::function<void()> onComplete;

    /// Source and destination both there and active.
    bool connected() const;
    /// A strike of `duration` seconds (manual mode), or a new shape at once.
    void trigger();
    /// A strike of `seconds`; `onComplete` runs when it ends.
    void trigger(float seconds);
    /// Makes `count` shapes ahead; strikes cycle through them.
    void preload(int count);
    /// A triggered strike is under way.
    bool striking() const { return strikeLeft_ > 0; }
    /// Shows now: connected, and striking in manual mode.
    bool visible() const { return connected() && (!manualMode || striking()); }
    void draw(const RenderContext& context) override;

protected:
    void update() override;

private:
    std::size_t stride() const { return static_cast<std::size_t>(std::max(segments, 1)) + 1; }
    /// The next shape of the ring, drawn anew.
    void reshape();
    void strike(float seconds, bool callBack);

    std::vector<float> shapes_;  // `stride()` offsets per shape
    std::size_t shape_ = 0;
    float untilReshape_ = 0;
    float strikeLeft_ = 0, strikeLength_ = 0;
    bool callBack_ = false;
    // Strip buffers, kept from draw to draw.
    std::vector<Vector3> points_;
    std::vector<float> widths_;
    std::vector<Color> colors_;
};

/// Keeps a bolt drawn between two objects: each frame, after the objects moved, it points the bolt at them.
class LightningBoltTracker : public Component {
public:
    Ref<LightningBolt> bolt;
    Ref<SceneObject> startObject;
    Ref<SceneObject> endObject;

    /// Points the tracker at `target` from `from` to `to`, and the bolt at them at once.
    void track(LightningBolt* target, SceneObject* from, SceneObject* to);

protected:
    void lateUpdate() override;
};

}  // namespace engine
