// A unit quad (1 × 1 world units about the object's position, before its scale) drawn with its material's
// "_MainTex" and "_Color". With the shader "Custom/Cropped" it shows only a share of the picture:
// "_FillAmount" (0..1) of it, by "_TypeFill" 0 across (x), 1 up (y) or 2 as a clockwise sector from the
// top, growing from "_MidPoint" (x, y): 0 grows from the left or bottom, 1 from the right or top, 0.5 from
// the middle outwards.
#pragma once
#include "engine/render/renderer.h"

namespace engine {

class QuadRenderer : public Renderer {
public:
    static constexpr const char* CroppedShader = "Custom/Cropped";

    void draw(const RenderContext& context) override;
};

}  // namespace engine
