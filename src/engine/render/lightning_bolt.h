// A lightning bolt between two scene objects: a jagged line from the source to the destination, redrawn
// with new kinks every `chaosInterval` seconds.
#pragma once
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

class LightningBolt : public Renderer {
public:
    Ref<SceneObject> startObject;
    Ref<SceneObject> endObject;
    /// Kinks along the bolt.
    int segments = 8;
    /// Largest sideways kink, in world units.
    float chaos = 0.25f;
    /// Seconds between new shapes.
    float chaosInterval = 0.05f;
    /// World units.
    float width = 0.08f;
    Color color{0.6f, 0.85f, 1, 1};

    /// Source and destination both there and active.
    bool connected() const;
    void draw(const RenderContext& context) override;

protected:
    void update() override;

private:
    void reshape();
    std::vector<float> offsets_;
    float untilReshape_ = 0;
};

}  // namespace engine
