// The player's drag control: the main plane chases the finger inside the play field, hidden companion planes
// sit on the main plane, and support planes keep their slots beside it. All three step by engine frame time.
#pragma once
#include "engine/object/rect_transform.h"
#include "engine/object/scene_object.h"
#include "engine/physics/collider.h"

namespace VexaEngine::Space {

/// The preference that chooses the on-screen control (1, also when absent) over the touch drag (0).
bool onScreenControlChosen();

/// The touch drag without the companion mode and without landing on the finger.
class DragObject : public engine::Component {
public:
    float Speed = 100;
    engine::Ref<engine::Collider> _collider2D;
    engine::Ref<engine::RectTransform> rect;
    bool EnableDrag = false;
    bool beganTouch = false;

    /// Moves by a world-space delta, keeping the collider inside the play field.
    void movement(engine::Vector2 pDelta);

protected:
    void awake() override;
    void update() override;
    /// One drag step; `landing` puts the plane on the finger once it is within a step. A drag begins only on
    /// the frame a touch comes down, never on a finger that slides onto the plane.
    void dragStep(bool landing);
};

class DragObjectAOT : public DragObject {
public:
    engine::Ref<engine::SceneObject> mainTarget;

    engine::SceneObject* MainTarget() const { return mainTarget.get(); }
    void MainTarget(engine::SceneObject* value) { mainTarget = value; }
    /// As the plain drag's, but nothing happens while no finger is down.
    void movement(engine::Vector2 pDelta);

protected:
    void update() override;
};

/// The on-screen control: a touch that comes down on its rectangle drags the current main plane by the same
/// world distance the finger moves (through `DragObjectAOT::movement`).
class ControlPad : public engine::Component {
protected:
    void update() override;

private:
    /// The touch is on the pad: on its widget's screen rectangle, else on its world rectangle.
    bool under() const;
    bool held_ = false;
    engine::Vector2 last_;
};

/// Keeps a support plane at its slot beside the main plane, catching up within `MaxDuration` seconds.
class FollowerMainPlayer : public engine::Component {
public:
    float SpeedFollow = 5;
    float MaxDuration = 0.5f;
    engine::Vector2 offsetSupportPlane;
    bool isBooster = false;
    float pSpeedBooster = 0;

    engine::Vector2 OffsetSupportPlane() const { return offsetSupportPlane; }
    void OffsetSupportPlane(engine::Vector2 value) { offsetSupportPlane = value; }

protected:
    void update() override;
};

}  // namespace VexaEngine::Space
