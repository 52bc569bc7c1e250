// make_atlas: turns the SVG sources under art/<Atlas>/ into the atlases the game reads
// (content/Atlases/<Atlas>.png and <Atlas>.json), and draws contact sheets of built atlases for review.
//
//   make_atlas ART_DIR OUT_DIR [ATLAS...]        build every atlas folder (or the ones named)
//   make_atlas --check ART_DIR OUT_DIR [ATLAS...] build in memory; fail when OUT_DIR differs
//   make_atlas --sheet OUT.png ATLAS.json        contact sheet with the sprite names beneath
//
// A source is one sprite, or an animation strip when its root carries k:frames="N": the groups with the
// ids <name>_0 .. <name>_N-1 become one sprite each, drawn over the whole document. The root may give
// k:pivot="x y" (normalised from the bottom-left) and k:border="left bottom right top" (pixels), with
// xmlns:k="urn:kestrova:atlas". An optional atlas.json in the folder sets "pixelsPerUnit" (default 100)
// and "padding" (pixels between sprites, default 4, filled by extruding each sprite's edge).
// The output depends only on the sources: files are taken in name order and packed the same way each run.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace fs = std::filesystem;

namespace {

// Limits the page and also a single source. A sprite needs room for its padding as well, so with
// the default of 4 the largest side that still packs is 2044.
constexpr int MaxSide = 2048;

// Pixel (x, y) starts at byte (y * width + x) * 4; there is no gap between rows.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // straight alpha, rows from the top
};

// One sprite on its way from source to page: readSource() fills the picture and metadata, pack()
// the position. The pivot counts from the bottom left as a fraction, the position from the top
// left in pixels.
struct SpriteImage {
    std::string name;
    Image image;
    double pivot[2] = {0.5, 0.5};
    // Tells a source without a border from one whose border is all zeros; only the former leaves
    // "border" out of the JSON.
    bool hasBorder = false;
    double border[4] = {0, 0, 0, 0};
    // The corner of the picture itself, inside its padding.
    int x = 0, y = 0;  // placed in the atlas
};

// A finished atlas held in memory. The two files are kept as bytes, so buildAll() can either write
// them or compare them with what is on disk.
struct Atlas {
    std::string name;
    int width = 0, height = 0;
    double pixelsPerUnit = 100;
    std::vector<SpriteImage> sprites;
    std::vector<std::uint8_t> png;
    std::string json;
};

// Builds the exception but leaves the throw to the caller, so the compiler sees there that the
// path ends.
std::runtime_error failure(const fs::path& file, const std::string& what) {
    return std::runtime_error(file.string() + ": " + what);
}

std::vector<double> numbersOf(const char* text, std::size_t count, const fs::path& file, const char* attr) {
    std::istringstream in(text);
    std::vector<double> out;
    double v;
    while (in >> v) out.push_back(v);
    if (out.size() != count)
        throw failure(file, std::string(attr) + " needs " + std::to_string(count) + " numbers");
    return out;
}

// Cairo keeps premultiplied native-endian ARGB words; the atlas wants straight RGBA bytes.
Image fromCairo(cairo_surface_t* surface) {
    // Cairo may still hold drawing back; its pixels may be read directly only after a flush.
    cairo_surface_flush(surface);
    Image img;
    img.width = cairo_image_surface_get_width(surface);
    img.height = cairo_image_surface_get_height(surface);
    // Rows may be longer than width * 4 bytes, so source rows are found by the stride while the
    // target is packed tight.
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    img.rgba.resize(static_cast<std::size_t>(img.width) * img.height * 4);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            std::uint32_t p = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
            unsigned a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            std::uint8_t* o = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
            // A clear pixel has no colour to recover, and the divisions below need a nonzero
            // alpha.
            if (a == 0) {
                o[0] = o[1] = o[2] = o[3] = 0;
                continue;
            }
            // Undoes the premultiplying, rounded to nearest by the a / 2: red 64 at alpha 128
            // gives (16320 + 64) / 128 = 128. The cap keeps a channel larger than its alpha from
            // wrapping round in the byte.
            o[0] = static_cast<std::uint8_t>(std::min(255u, (r * 255 + a / 2) / a));
            o[1] = static_cast<std::uint8_t>(std::min(255u, (g * 255 + a / 2) / a));
            o[2] = static_cast<std::uint8_t>(std::min(255u, (b * 255 + a / 2) / a));
            o[3] = static_cast<std::uint8_t>(a);
        }
    return img;
}

// Draws the whole document when `layer` is null, else just the element with that "#id". A layer
// keeps its place in the document, so the frames of a strip stay aligned with one another.
Image rasterise(RsvgHandle* handle, const char* layer, int width, int height, const fs::path& file) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    GError* error = nullptr;
    gboolean ok = layer ? rsvg_handle_render_layer(handle, cr, layer, &viewport, &error)
                        : rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    // The message is copied before the GError is freed, and the surface is released before the
    // throw, since neither frees itself.
    if (!ok) {
        std::string what = error ? error->message : "cannot draw";
        if (error) g_error_free(error);
        cairo_surface_destroy(surface);
        throw failure(file, what + (layer ? std::string(" (layer ") + layer + ")" : ""));
    }
    Image img = fromCairo(surface);
    cairo_surface_destroy(surface);
    return img;
}

// Reads the file twice: pugixml for the k: attributes and the frame groups, librsvg for the
// drawing. The result holds one sprite, or one for each frame, not yet placed.
std::vector<SpriteImage> readSource(const fs::path& file) {
    pugi::xml_document doc;
    if (!doc.load_file(file.c_str())) throw failure(file, "not readable XML");
    pugi::xml_node root = doc.document_element();
    std::string stem = file.stem().string();

    // Holds what all frames of a source share; each sprite starts as a copy of it. An absent
    // attribute leaves the default in place.
    SpriteImage proto;
    if (auto a = root.attribute("k:pivot")) {
        auto p = numbersOf(a.value(), 2, file, "k:pivot");
        proto.pivot[0] = p[0];
        proto.pivot[1] = p[1];
    }
    if (auto a = root.attribute("k:border")) {
        auto b = numbersOf(a.value(), 4, file, "k:border");
        proto.hasBorder = true;
        std::copy(b.begin(), b.end(), proto.border);
    }
    // Gives 0 when the attribute is absent, which below means a single sprite of the whole
    // document.
    int frames = root.attribute("k:frames").as_int(0);

    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(file.c_str(), &error);
    if (!handle) {
        std::string what = error ? error->message : "cannot read";
        if (error) g_error_free(error);
        throw failure(file, what);
    }
    gdouble w = 0, h = 0;
    // A document whose size cannot be told in pixels, such as one given in percentages, is refused
    // here, as is one smaller than a pixel.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w < 1 || h < 1) {
        g_object_unref(handle);
        throw failure(file, "needs a width and height in pixels");
    }
    // Sizes are rounded to whole pixels, 10.5 to 11, and the drawing is then fitted to the rounded
    // size.
    int width = static_cast<int>(std::lround(w)), height = static_cast<int>(std::lround(h));
    if (width > MaxSide || height > MaxSide) {
        g_object_unref(handle);
        throw failure(file, "larger than an atlas may be");
    }

    std::vector<SpriteImage> out;
    // The handle is a plain C object, so an exception from a missing frame or a failed drawing has
    // to pass through the catch that releases it.
    try {
        if (frames <= 0) {
            SpriteImage s = proto;
            s.name = stem;
            s.image = rasterise(handle, nullptr, width, height, file);
            out.push_back(std::move(s));
        }
        for (int i = 0; i < frames; ++i) {
            std::string id = stem + "_" + std::to_string(i);
            // Looks at the direct children of the root only, so a frame group nested in another
            // group counts as missing.
            if (!root.find_child_by_attribute("g", "id", id.c_str()))
                throw failure(file, "k:frames=" + std::to_string(frames) + " but no group '" + id + "'");
            SpriteImage s = proto;
            s.name = id;
            // librsvg wants the id with a leading '#'.
            s.image = rasterise(handle, ("#" + id).c_str(), width, height, file);
            out.push_back(std::move(s));
        }
    } catch (...) {
        g_object_unref(handle);
        throw;
    }
    g_object_unref(handle);
    return out;
}

// Copies the sprite in and repeats its outermost pixels into the padding around it, so filtering at
// its edge never reads a neighbour.
void blit(Image& dst, const SpriteImage& s, int extrude) {
    const Image& src = s.image;
    // Runs from `extrude` pixels before the picture to as many after it. For a width of 20 and an
    // extrusion of 2, x goes from -2 to 21, and the clamp maps -2 to column 0 and 21 to column 19.
    // Corners repeat the corner pixel.
    for (int y = -extrude; y < src.height + extrude; ++y) {
        int dy = s.y + y;
        // Keeps writes inside the page even if a sprite is placed closer to the edge than the
        // extrusion.
        if (dy < 0 || dy >= dst.height) continue;
        int sy = std::clamp(y, 0, src.height - 1);
        for (int x = -extrude; x < src.width + extrude; ++x) {
            int dx = s.x + x;
            if (dx < 0 || dx >= dst.width) continue;
            int sx = std::clamp(x, 0, src.width - 1);
            std::copy_n(&src.rgba[(static_cast<std::size_t>(sy) * src.width + sx) * 4], 4,
                        &dst.rgba[(static_cast<std::size_t>(dy) * dst.width + dx) * 4]);
        }
    }
}

// Tries one page size. Positions are set only when all sprites fit; on false they are left as they
// were.
bool pack(std::vector<SpriteImage>& sprites, int width, int height, int padding) {
    std::vector<stbrp_rect> rects(sprites.size());
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        // Each sprite is packed with the whole padding added to its size, so neighbours end up at
        // least that far apart.
        rects[i].w = sprites[i].image.width + padding;
        rects[i].h = sprites[i].image.height + padding;
    }
    // stb_rect_pack works in coarser horizontal steps when it gets fewer nodes than the page is
    // wide.
    std::vector<stbrp_node> nodes(width);
    stbrp_context ctx;
    stbrp_init_target(&ctx, width, height, nodes.data(), width);
    if (!stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()))) return false;
    for (auto& r : rects) {
        // Half the padding goes before the sprite and the rest after it. A rectangle packed at 0
        // with padding 4 puts its sprite at 2, leaving two pixels on each side for blit() to fill.
        sprites[r.id].x = r.x + padding / 2;
        sprites[r.id].y = r.y + padding / 2;
    }
    return true;
}

// Callback for stb_image_write, with the vector as its context. It appends, so the data may come
// in any number of pieces.
void writeToVector(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* bytes = static_cast<std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

std::string number(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e9) return std::to_string(static_cast<long long>(v));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

// Goes from reading to packing, drawing and encoding, all in memory. Any bad source throws, so a
// folder yields a complete atlas or none.
Atlas build(const fs::path& folder) {
    Atlas atlas;
    atlas.name = folder.filename().string();
    int padding = 4;
    // The settings file is optional, and so is each key in it.
    if (fs::exists(folder / "atlas.json")) {
        std::ifstream in(folder / "atlas.json");
        nlohmann::json settings = nlohmann::json::parse(in);
        atlas.pixelsPerUnit = settings.value("pixelsPerUnit", 100.0);
        padding = settings.value("padding", 4);
    }
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file() && e.path().extension() == ".svg") files.push_back(e.path());
    // Directory order is unspecified, and a different order could change the packing and with it
    // the bytes.
    std::sort(files.begin(), files.end());
    if (files.empty()) throw failure(folder, "holds no SVG sources");
    for (auto& f : files)
        for (auto& s : readSource(f)) atlas.sprites.push_back(std::move(s));
    // Sorted again by sprite name, as text, so that equal names become neighbours for the check
    // below. Blink_10 comes before Blink_2.
    std::sort(atlas.sprites.begin(), atlas.sprites.end(),
              [](const SpriteImage& a, const SpriteImage& b) { return a.name < b.name; });
    // Duplicates can come from different files: Blink.svg with k:frames="1" and a plain
    // Blink_0.svg both make Blink_0.
    for (std::size_t i = 1; i < atlas.sprites.size(); ++i)
        if (atlas.sprites[i].name == atlas.sprites[i - 1].name)
            throw failure(folder, "two sources make the sprite '" + atlas.sprites[i].name + "'");

    // Smallest power-of-two page (by area, then the wider one) that takes every sprite.
    std::vector<std::pair<int, int>> sizes;
    // Each side is a power of two and no side is more than twice the other. Width 64 gives heights
    // 32, 64 and 128; width 2048 gives 1024 and 2048.
    for (int w = 64; w <= MaxSide; w *= 2)
        for (int h = w / 2; h <= w * 2 && h <= MaxSide; h *= 2) sizes.push_back({w, h});
    // 64 x 128 and 128 x 64 have the same area, so the wider 128 x 64 is tried first.
    std::stable_sort(sizes.begin(), sizes.end(), [](auto a, auto b) {
        return a.first * a.second != b.first * b.second ? a.first * a.second < b.first * b.second
                                                        : a.first > b.first;
    });
    bool placed = false;
    // The sizes go upwards, so the first that fits is the smallest, and the positions pack()
    // stored belong to it.
    for (auto [w, h] : sizes)
        if (pack(atlas.sprites, w, h, padding)) {
            atlas.width = w;
            atlas.height = h;
            placed = true;
            break;
        }
    if (!placed)
        throw failure(folder, "the sprites do not fit one " + std::to_string(MaxSide) + " x " +
                                  std::to_string(MaxSide) + " page");

    Image page;
    page.width = atlas.width;
    page.height = atlas.height;
    // Starts fully clear, so what no sprite or extrusion covers stays transparent.
    page.rgba.assign(static_cast<std::size_t>(page.width) * page.height * 4, 0);
    // Must be the same half padding that pack() left before each sprite; more would run into the
    // neighbours' share.
    for (auto& s : atlas.sprites) blit(page, s, padding / 2);
    // A global setting of stb_image_write. It has a part in the bytes of the PNG, so another level
    // can make --check report atlases built before.
    stbi_write_png_compression_level = 9;
    stbi_write_png_to_func(writeToVector, &atlas.png, page.width, page.height, 4, page.rgba.data(),
                           page.width * 4);

    // Written by hand with a fixed key order and one sprite a line, so the text is the same each
    // run and a change to one sprite is easy to see.
    std::ostringstream j;
    j << "{\n    \"texture\": \"" << atlas.name
      << ".png\",\n    \"pixelsPerUnit\": " << number(atlas.pixelsPerUnit) << ",\n    \"sprites\": [\n";
    for (std::size_t i = 0; i < atlas.sprites.size(); ++i) {
        const auto& s = atlas.sprites[i];
        j << "        {\"name\": \"" << s.name << "\", \"rect\": [" << s.x << ", " << s.y << ", "
          << s.image.width << ", " << s.image.height << "], \"pivot\": [" << number(s.pivot[0]) << ", "
          << number(s.pivot[1]) << "]";
        if (s.hasBorder)
            j << ", \"border\": [" << number(s.border[0]) << ", " << number(s.border[1]) << ", "
              << number(s.border[2]) << ", " << number(s.border[3]) << "]";
        j << "}" << (i + 1 < atlas.sprites.size() ? "," : "") << "\n";
    }
    j << "    ]\n}\n";
    atlas.json = j.str();
    return atlas;
}

// A file that is missing gives an empty string. --check then sees a difference, since a built
// atlas is never empty.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return in ? s.str() : std::string();
}

// Writes beside the target and renames over it, so a failed write leaves the old file as it was.
// The inner block closes the stream before the rename.
void writeAll(const fs::path& file, const std::string& bytes) {
    fs::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw failure(file, "cannot write");
    }
    fs::rename(tmp, file);
}

int buildAll(bool check, const fs::path& art, const fs::path& out, const std::vector<std::string>& only) {
    std::vector<fs::path> folders;
    if (only.empty()) {
        for (auto& e : fs::directory_iterator(art))
            if (e.is_directory()) folders.push_back(e.path());
    } else {
        // A name without a folder is not skipped: build() throws when it tries to list it.
        for (auto& n : only) folders.push_back(art / n);
    }
    std::sort(folders.begin(), folders.end());
    // Checking leaves the output folder alone; it does not even create it.
    if (!check) fs::create_directories(out);
    int stale = 0;
    for (auto& folder : folders) {
        Atlas atlas = build(folder);
        std::string png(atlas.png.begin(), atlas.png.end());
        fs::path pngFile = out / (atlas.name + ".png"), jsonFile = out / (atlas.name + ".json");
        if (check) {
            bool same = readAll(pngFile) == png && readAll(jsonFile) == atlas.json;
            if (!same) {
                std::cerr << atlas.name << ": " << out.string() << " differs from what " << folder.string()
                          << " builds\n";
                // Counts and goes on, so one run names each atlas that differs.
                ++stale;
            }
            continue;
        }
        // Each atlas is written as soon as it is built. When a later folder fails, those before it
        // have already been replaced.
        writeAll(pngFile, png);
        writeAll(jsonFile, atlas.json);
        std::cout << atlas.name << ": " << atlas.sprites.size() << " sprites, " << atlas.width << " x "
                  << atlas.height << "\n";
    }
    return stale ? 1 : 0;
}

// A grid of every sprite of an atlas, each shrunk to fit its cell, its name beneath and its rectangle
// outlined, over a checkerboard that shows what is clear.
int drawSheet(const fs::path& outPng, const fs::path& atlasJson) {
    std::ifstream in(atlasJson);
    if (!in) throw failure(atlasJson, "no such atlas");
    nlohmann::json doc = nlohmann::json::parse(in);
    // The texture is named relative to the folder of the JSON, so a sheet can be drawn from any
    // output folder.
    fs::path texture = atlasJson.parent_path() / doc.at("texture").get<std::string>();
    int tw, th, channels;
    // The last argument asks for four channels whatever the file holds, which the indexing below
    // relies on.
    std::uint8_t* pixels = stbi_load(texture.c_str(), &tw, &th, &channels, 4);
    if (!pixels) throw failure(texture, "cannot read the picture");
    cairo_surface_t* tex = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tw, th);
    {
        unsigned char* data = cairo_image_surface_get_data(tex);
        int stride = cairo_image_surface_get_stride(tex);
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) {
                const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * tw + x) * 4];
                unsigned a = p[3];
                // Cairo wants colours multiplied by alpha, the reverse of fromCairo(). Adding 127
                // rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100.
                auto pm = [a](unsigned c) { return (c * a + 127) / 255; };
                *reinterpret_cast<std::uint32_t*>(data + y * stride + x * 4) =
                    (a << 24) | (pm(p[0]) << 16) | (pm(p[1]) << 8) | pm(p[2]);
            }
        // Tells cairo that the pixels were changed behind its back.
        cairo_surface_mark_dirty(tex);
    }
    stbi_image_free(pixels);

    const auto& sprites = doc.at("sprites");
    int count = static_cast<int>(sprites.size());
    // Cells grow with the largest sprite (to a limit), so big pictures stay reviewable.
    double largest = 0;
    for (const auto& s : sprites)
        largest = std::max({largest, s.at("rect")[2].get<double>(), s.at("rect")[3].get<double>()});
    // A largest side of 100 gives the minimum cell of 176, 300 gives 316, and 1000 is held at 416.
    // The label strip has room for two lines, name and size.
    const int cell = static_cast<int>(std::clamp(largest + 16, 176.0, 416.0)), label = 28;
    const int columns = std::max(3, 1408 / cell);
    // Rounds up: 9 sprites in 8 columns need 2 rows.
    int rows = (count + columns - 1) / columns;
    int width = cell * columns, height = rows * (cell + label) + 8;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.06, 0.07, 0.11);
    cairo_paint(cr);
    cairo_select_font_face(cr, "Play", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    for (int i = 0; i < count; ++i) {
        const auto& s = sprites[i];
        auto r = s.at("rect");
        double sx = r[0], sy = r[1], sw = r[2], sh = r[3];
        double cx = (i % columns) * cell, cy = (i / columns) * (cell + label) + 4;
        // Squares of 16 pixels, with the last ones cut to the cell. In a cell of 176 the board is
        // 168 wide, so its last column starts at 160 and is 8 wide.
        for (int by = 0; by < cell - 8; by += 16)
            for (int bx = 0; bx < cell - 8; bx += 16) {
                bool dark = ((bx + by) / 16) % 2;
                cairo_set_source_rgb(cr, dark ? 0.09 : 0.12, dark ? 0.10 : 0.13, dark ? 0.15 : 0.19);
                cairo_rectangle(cr, cx + 4 + bx, cy + by, std::min(16, cell - 8 - bx),
                                std::min(16, cell - 8 - by));
                cairo_fill(cr);
            }
        double box = cell - 16;
        // Shrinks to the tighter side and never enlarges: 320 x 100 in a box of 160 gets 0.5.
        double scale = std::min({1.0, box / sw, box / sh});
        double dw = sw * scale, dh = sh * scale;
        double dx = cx + (cell - dw) / 2, dy = cy + 4 + (box - dh) / 2;
        // The clip and the scale are for this sprite alone; without the restore they would carry
        // over to the outline, the text and the next cell.
        cairo_save(cr);
        cairo_rectangle(cr, dx, dy, dw, dh);
        cairo_clip(cr);
        cairo_translate(cr, dx, dy);
        cairo_scale(cr, scale, scale);
        // Shifts the whole atlas so that this sprite's corner falls on the origin; the clip set
        // before hides the rest of the page.
        cairo_set_source_surface(cr, tex, -sx, -sy);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
        cairo_set_line_width(cr, 1);
        // Half a pixel outwards, so the line runs round the picture and not over its edge pixels.
        cairo_rectangle(cr, dx - 0.5, dy - 0.5, dw + 1, dh + 1);
        cairo_stroke(cr);

        std::string name = s.at("name").get<std::string>();
        std::string size = number(sw) + "x" + number(sh);
        double fontSize = 13;
        cairo_set_font_size(cr, fontSize);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, name.c_str(), &ext);
        // A name too wide for its cell gets a smaller font in proportion. In a cell of 176 the
        // limit is 170, so a name 340 wide drops from 13 to 6.5. It is measured again because the
        // centring needs the new width.
        if (ext.x_advance > cell - 6) {
            fontSize *= (cell - 6) / ext.x_advance;
            cairo_set_font_size(cr, fontSize);
            cairo_text_extents(cr, name.c_str(), &ext);
        }
        cairo_set_source_rgb(cr, 0.85, 0.9, 1.0);
        cairo_move_to(cr, cx + (cell - ext.x_advance) / 2, cy + cell + 4);
        cairo_show_text(cr, name.c_str());
        cairo_set_font_size(cr, 11);
        cairo_text_extents(cr, size.c_str(), &ext);
        cairo_set_source_rgb(cr, 0.5, 0.56, 0.68);
        cairo_move_to(cr, cx + (cell - ext.x_advance) / 2, cy + cell + 18);
        cairo_show_text(cr, size.c_str());
    }
    cairo_destroy(cr);
    cairo_status_t status = cairo_surface_write_to_png(sheet, outPng.c_str());
    cairo_surface_destroy(sheet);
    cairo_surface_destroy(tex);
    // Hand back the font caches the names filled, so leak checkers see a clean exit.
    cairo_debug_reset_static_data();
    // Comes after the cairo reset, since cairo's font caches hold Fontconfig objects of their own.
    FcFini();
    // Checked only now, so the surfaces and caches are released on a failed write too.
    if (status != CAIRO_STATUS_SUCCESS) throw failure(outPng, "cannot write the sheet");
    std::cout << outPng.string() << ": " << count << " sprites\n";
    return 0;
}

// Exit code 2 sets a wrong call apart from 1, which stands for a failed build or a difference
// found by --check.
int usage() {
    std::cerr << "usage: make_atlas [--check] ART_DIR OUT_DIR [ATLAS...]\n"
                 "       make_atlas --sheet OUT.png ATLAS.json\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Whatever is thrown below ends as one line on the error stream and exit code 1.
    try {
        if (!args.empty() && args[0] == "--sheet") {
            if (args.size() != 3) return usage();
            return drawSheet(args[1], args[2]);
        }
        bool check = !args.empty() && args[0] == "--check";
        // With the flag taken out, both forms have the art folder first, the output folder second
        // and any atlas names after them.
        if (check) args.erase(args.begin());
        if (args.size() < 2) return usage();
        return buildAll(check, args[0], args[1], std::vector<std::string>(args.begin() + 2, args.end()));
    } catch (const std::exception& e) {
        std::cerr << "make_atlas: " << e.what() << "\n";
        return 1;
    }
}
