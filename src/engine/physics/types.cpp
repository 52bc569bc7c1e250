/*
 * Describes the layer mask, the body and two collider shapes to the serializer under their
 * qualified names. The properties go through the public getters and setters, so a value read from
 * content gets the same handling as one set by code, and reaches a body that is already live.
 */
#include "engine/physics/types.h"

#include <string>

#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody.h"
#include "engine/serial/codec.h"
#include "engine/util/errors.h"

namespace engine {

void registerPhysicsTypes() {
    // The static's initialiser runs the registrations on the first call; later calls find it set
    // and skip them.
    static const bool done = [] {
        using serial::define;
        define<LayerMask>("engine::LayerMask").valueType().field("value", &LayerMask::value);
        define<Rigidbody2D>("engine::Rigidbody2D")
            .property(
                "bodyType",
                [](Rigidbody2D& b) {
                    // The enum travels as text, and what is neither Kinematic nor Static reads as
                    // Dynamic.
                    return std::string(b.bodyType() == RigidbodyType2D::Kinematic ? "Kinematic"
                                       : b.bodyType() == RigidbodyType2D::Static  ? "Static"
                                                                                  : "Dynamic");
                },
                [](Rigidbody2D& b, std::string name) {
                    // Names match exactly: "Static" is taken, while "static" throws and leaves the
                    // body's type as it was.
                    if (name == "Kinematic")
                        b.setBodyType(RigidbodyType2D::Kinematic);
                    else if (name == "Static")
                        b.setBodyType(RigidbodyType2D::Static);
                    else if (name == "Dynamic")
                        b.setBodyType(RigidbodyType2D::Dynamic);
                    else
                        throw ContentError("bodyType: unknown value '" + name + "'");
                })
            .property("gravityScale", &Rigidbody2D::gravityScale, &Rigidbody2D::setGravityScale);
        // offset and isTrigger belong to Collider, yet each shape lists them itself, so a change
        // to one list needs the same change in the other.
        define<BoxCollider2D>("engine::BoxCollider2D")
            .property("size", &BoxCollider2D::size, &BoxCollider2D::setSize)
            .property("offset", &Collider::offset, &Collider::setOffset)
            .property("isTrigger", &Collider::isTrigger, &Collider::setIsTrigger);
        define<CircleCollider2D>("engine::CircleCollider2D")
            .property("radius", &CircleCollider2D::radius, &CircleCollider2D::setRadius)
            .property("offset", &Collider::offset, &Collider::setOffset)
            .property("isTrigger", &Collider::isTrigger, &Collider::setIsTrigger);
        return true;
    }();
    (void)done;
}

}  // namespace engine
