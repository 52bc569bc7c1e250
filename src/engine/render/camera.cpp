/*
 * Holds the screen size and a list of enabled cameras, and maps between world and screen
 * coordinates for an orthographic view. Cameras join and leave the list through onEnable and
 * onDisable, and lookups skip entries that are gone or inactive. The mappings are worked out on
 * each call from the screen size, viewportRect and transform, so a resize or move shows at once.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {
int gWidth = 540, gHeight = 960;
std::vector<RefBase>& cameras() {
    static std::vector<RefBase> list;
    return list;
}
}  // namespace

int Screen::width() {
    return gWidth;
}
int Screen::height() {
    return gHeight;
}
void Screen::setSize(int w, int h) {
    // At least one pixel each way, so the screen size itself never brings a zero into the
    // divisions below.
    gWidth = std::max(1, w);
    gHeight = std::max(1, h);
}

void Camera::onEnable() {
    cameras().emplace_back(this);
}

// Also sweeps out handles whose object is no longer alive.
void Camera::onDisable() {
    auto& list = cameras();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const RefBase& r) { return r.object() == this || !r.alive(); }),
               list.end());
}

// The first active camera tagged MainCamera wins, in enabling order; otherwise the first active
// one, or null.
Camera* Camera::main() {
    Camera* first = nullptr;
    for (auto& r : cameras()) {
        auto* c = static_cast<Camera*>(r.object());
        if (!c || !c->isActiveAndEnabled()) continue;
        if (c->sceneObject().compareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    allCameras(out);
    return out;
}

void Camera::allCameras(std::vector<Camera*>& out) {
    out.clear();
    for (auto& r : cameras()) {
        auto* c = static_cast<Camera*>(r.object());
        if (!c || !c->isActiveAndEnabled()) continue;
        // Few cameras: an insertion that keeps equal depths in their order.
        auto at = out.end();
        while (at != out.begin() && (*(at - 1))->depth > c->depth) --at;
        // With depths 0 and 2 listed, a camera of depth 1 steps back past the 2 and lands between
        // them.
        out.insert(at, c);
    }
}

Rect Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return {viewportRect.x * w, viewportRect.y * h, viewportRect.width * w, viewportRect.height * h};
}

// A full viewport 960 pixels high with orthographicSize 5 gives 960 / 10 = 96.
float Camera::pixelsPerUnit() const {
    return orthographicSize > 0 ? pixelRect().height / (2 * orthographicSize) : 1.0f;
}

float Camera::aspect() const {
    float w = Screen::width() * viewportRect.width, h = Screen::height() * viewportRect.height;
    return h > 0 ? w / h : 1;
}

Rect Camera::viewRect() const {
    Vector3 p = transform().position();
    // orthographicSize is half the view's height; the width follows from the aspect.
    float hh = orthographicSize, hw = orthographicSize * aspect();
    return Rect::minMax(p.x - hw, p.y - hh, p.x + hw, p.y + hh);
}

// s.z is a distance from the camera's own z; worldToScreenPoint returns it the same way, as its
// inverse.
Vector3 Camera::screenToWorldPoint(Vector3 s) const {
    Rect v = viewRect();
    float px = Screen::width() * viewportRect.x, py = Screen::height() * viewportRect.y;
    float pw = Screen::width() * viewportRect.width, ph = Screen::height() * viewportRect.height;
    float nx = (s.x - px) / pw, ny = (s.y - py) / ph;
    return {v.x + nx * v.width, v.y + ny * v.height, transform().position().z + s.z};
}

Vector3 Camera::worldToScreenPoint(Vector3 w) const {
    Rect v = viewRect();
    float px = Screen::width() * viewportRect.x, py = Screen::height() * viewportRect.y;
    float pw = Screen::width() * viewportRect.width, ph = Screen::height() * viewportRect.height;
    return {px + (w.x - v.x) / v.width * pw, py + (w.y - v.y) / v.height * ph,
            w.z - transform().position().z};
}

}  // namespace engine
