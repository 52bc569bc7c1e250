// Drawing: every frame, in the runtime's Render phase, each enabled camera (lowest depth first) clears its
// part of the screen and draws the renderers it sees, then the overlay passes (the UI) draw on top.
// The same drawing goes to a window through SDL2, or to an off-screen software surface when headless.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class Camera;

class Graphics : public RuntimeModule {
public:
    /// Draws into a software surface of `width` × `height` pixels and makes that the screen size.
    /// Needs no video driver. Replaces any graphics of the runtime.
    static Graphics& offscreen(Runtime& runtime, int width, int height);
    /// Draws into the window; the screen size follows the window.
    static Graphics& forWindow(Runtime& runtime, SDL_Window* window);
    /// The graphics of the running runtime, or null when nothing draws.
    static Graphics* instance();

    Graphics(Runtime& runtime, SDL_Window* window, int width, int height);
    ~Graphics() override;
    Graphics(const Graphics&) = delete;

    bool headless() const { return window_ == nullptr; }
    /// Different for every graphics made in this process (tells a replaced one from its successor).
    std::uint64_t serial() const { return serial_; }
    /// Size of what is drawn, in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    /// Frames drawn so far.
    std::int64_t framesDrawn() const { return frames_; }
    /// Triangle batches sent in the last frame.
    int drawCalls() const { return drawCalls_; }

    /// Draws a frame now (the Render phase does this every frame) and shows it in the window.
    void render();
    /// False: the Render phase draws only frames asked for with `requestFrame`, and a read of the screen
    /// draws what it needs first (a headless run shows nothing else). True by default.
    void setDrawEveryFrame(bool every) { drawEveryFrame_ = every; }
    bool drawEveryFrame() const { return drawEveryFrame_; }
    /// The next Render phase draws even when not every frame is drawn.
    void requestFrame() { frameRequested_ = true; }

    // Primitives for renderers and overlay passes. Positions in screen pixels, origin bottom left.
    /// Draws triangles blended over what is there; a null texture draws plain colour.
    void drawTriangles(const Texture* texture, std::span<const DrawVertex> vertices,
                       std::span<const int> indices);
    /// Draws one textured quad: corners bottom-left, top-left, top-right, bottom-right.
    void drawQuad(const Texture* texture, const Vector2 corners[4], const Vector2 uvs[4], Color color);
    /// Overwrites a rectangle with a colour (no blending).
    void clearRect(const Rect& pixels, Color color);
    /// Keeps drawing inside a screen rectangle; none draws everywhere.
    void setClip(std::optional<Rect> pixels);

    /// Adds a pass drawn after the cameras, lower `order` first; returns its id.
    int addOverlay(int order, std::function<void(Graphics&)> pass);
    void removeOverlay(int id);
    /// Adds work run at the start of every drawn frame, before the cameras (an overlay's preparation, which
    /// may claim renderers it draws itself); returns its id.
    int addPrepass(std::function<void(Graphics&)> pass);
    void removePrepass(int id);

    /// The colour of a screen pixel (origin bottom left) as last drawn; clear outside the screen.
    Color32 readPixel(int x, int y);
    /// Writes what the screen shows as a PNG file. Throws ContentError naming the file when it cannot.
    void saveScreenshot(const std::filesystem::path& file);

private:
    struct Uploaded {
        SDL_Texture* texture = nullptr;
        std::uint32_t version = 0;
        RefBase source;
    };
    struct Overlay {
        int id;
        int order;
        std::function<void(Graphics&)> pass;
    };

    struct Entry {
        Renderer* renderer;
        int queue, layer, order;
        float z;
        std::uint64_t sequence;
    };

    void drawFrame();
    void drawCamera(const Camera& camera);
    /// Brings the draw list up to date: rebuilt when renderers came or went, else its keys refreshed and
    /// sorted again only when one changed.
    void refreshDrawList();
    /// Sends the quads gathered so far in one call.
    void flushBatch();
    /// Adds the part of triangle (a, b, c) inside the clip to the batch. SDL's software drawing turns
    /// two triangles that make a rectangle into a scaled blit, which misreads its source (whole atlas
    /// pages drawn, or a crash) when the rectangle reaches past the screen, so nothing is sent that does.
    void addClippedTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);
    /// Adds two triangles (six indices into the converted vertices) that make an axis-aligned rectangle,
    /// cut to the clip, so that they stay one rectangle; false when they make none.
    bool addRectangle(std::span<const int> six);
    /// SDL's software triangles overflow (and crash) when large and far into a texture: triangles wider or
    /// taller than this many pixels go out halved.
    static constexpr float MaxTriangleSpan = 256;
    void addSmallTriangles(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int depth);
    SDL_Texture* upload(const Texture& texture);
    void dropStaleTextures();
    /// What the screen shows, as an RGBA surface the caller frees.
    SDL_Surface* capture();

    Runtime& runtime_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    int width_ = 0, height_ = 0;
    int savedScreenWidth_ = 0, savedScreenHeight_ = 0;
    int hook_ = 0;
    std::uint64_t serial_ = 0;
    std::int64_t frames_ = 0;
    int drawCalls_ = 0;
    bool drawEveryFrame_ = true;
    bool frameRequested_ = false;
    bool stale_ = false;  // a Render phase passed without drawing
    std::unique_ptr<Texture> white_;
    std::unordered_map<std::uint64_t, Uploaded> textures_;
    std::vector<Overlay> overlays_;
    std::vector<Overlay> prepasses_;
    int nextOverlay_ = 1;
    std::vector<Entry> drawList_;
    std::vector<Camera*> cameras_;
    std::uint64_t drawListVersion_ = 0;
    // Quads of one texture waiting to go out together; reused from frame to frame.
    SDL_Texture* batchTexture_ = nullptr;
    std::vector<SDL_Vertex> batchVertices_;
    // The texture uploaded last, looked up without the table while the same one comes again.
    std::uint64_t lastTextureId_ = 0;
    std::uint32_t lastTextureVersion_ = 0;
    SDL_Texture* lastTexture_ = nullptr;
    std::vector<int> batchIndices_;
    // What may be drawn, in SDL's pixels (origin top left): the clip rectangle, else the screen.
    float clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;
    std::vector<SDL_Vertex> converted_;
};

}  // namespace engine
