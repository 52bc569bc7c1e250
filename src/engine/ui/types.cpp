/*
 * Describes the UI components to reflection and teaches the serializer to read the values they
 * hold, such as sprites, delegates and materials. A codec's reader gets the JSON and an untyped
 * pointer, casts it to the type the codec is registered under, and reports bad content through the
 * context's fail. Atlases and pictures come from loadUiAtlas and loadUiSprite, whose static maps
 * keep what was loaded, so later requests for the same file share it. registerUiTypes ties this
 * together and has to run before content naming these types is read.
 */
#include "engine/ui/types.h"

#include <map>
#include <string>
#include <vector>

#include "engine/anim/skeleton.h"
#include "engine/reflect/reflect.h"
#include "engine/render/texture.h"
#include "engine/render/types.h"
#include "engine/resources/resources.h"
#include "engine/serial/any_value.h"
#include "engine/serial/codec.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/panel.h"
#include "engine/ui/quad_renderer.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_2d.h"
#include "engine/util/errors.h"

namespace engine {
namespace {
// A property that reads and writes an enumeration member by the names of its values, in value order.
template <class T, class E>
void enumProperty(reflect::TypeBuilder<T>& type, const char* name, E T::*member,
                  std::vector<const char*> names) {
    // The getter uses the member's number as an index, so names needs one entry for each value,
    // from 0 and without gaps. The lambdas copy the list because the parameter is gone once this
    // returns; name is kept as a bare pointer and must outlive the property, as a literal does.
    type.property(
        name, [member, names](T& self) { return std::string(names[static_cast<std::size_t>(self.*member)]); },
        [member, names, name](T& self, std::string value) {
            // The match is exact, case included, and the position found becomes the value:
            // "Sliced" in {"Simple", "Filled", "Sliced"} stores 2.
            for (std::size_t i = 0; i < names.size(); ++i)
                if (value == names[i]) {
                    self.*member = static_cast<E>(i);
                    return;
                }
            // An unknown name leaves the member as it was.
            throw ContentError(std::string(name) + ": unknown value '" + value + "'");
        });
}

// Atlases are named in content by resource path ("Atlases/Common") and read once per file for the run,
// so every widget of one atlas shares its texture.
void readAtlas(serial::ReadContext& c, const serial::Json& j, void* out) {
    auto& atlas = *static_cast<std::shared_ptr<SpriteAtlas>*>(out);
    // Null is a valid value that empties the reference, unlike a path that finds nothing, which
    // fails below.
    if (j.is_null()) {
        atlas.reset();
        return;
    }
    // The code after this relies on fail not returning, since get<std::string>() needs a string.
    if (!j.is_string())
        c.fail("expected an atlas path such as \"Atlases/Common\", got " + serial::detail::kindOf(j));
    try {
        atlas = loadUiAtlas(j.get<std::string>());
    } catch (const ContentError& e) {
        c.fail(e.what());
    }
    // loadUiAtlas answers null without throwing when the path leads to no .json file; here that
    // becomes an error rather than a silently empty reference.
    if (!atlas) c.fail("no atlas at '" + j.get<std::string>() + "'");
}

// Sprites are named as "Atlases/Common#name" or by the path of a picture.
void readSprite(serial::ReadContext& c, const serial::Json& j, void* out) {
    auto& sprite = *static_cast<std::shared_ptr<Sprite>*>(out);
    if (j.is_null()) {
        sprite.reset();
        return;
    }
    if (!j.is_string())
        c.fail("expected a sprite such as \"Atlases/Common#white\", got " + serial::detail::kindOf(j));
    try {
        sprite = loadUiSprite(j.get<std::string>());
    } catch (const ContentError& e) {
        c.fail(e.what());
    }
    // Null can mean a missing atlas, a name the atlas has no sprite for, or a missing picture, so
    // the message quotes the whole reference.
    if (!sprite) c.fail("no sprite at '" + j.get<std::string>() + "'");
}
// A delegate: {"target": {"$ref": id}, "method": "show", "arguments": [2]}; the target is an object or a
// component of the same file.
void readDelegate(serial::ReadContext& c, const serial::Json& j, void* out) {
    // The deferred callback below keeps this pointer, so the delegate must stay at the same
    // address until the target is resolved.
    auto* d = static_cast<EventDelegate*>(out);
    if (!j.is_object() || !j.contains("method") || !j["method"].is_string())
        c.fail("expected {\"target\": {\"$ref\": id}, \"method\": name}, got " + serial::detail::kindOf(j));
    // A missing target becomes a null value and so fails the same check as a malformed one.
    const serial::Json& target = j.contains("target") ? j["target"] : serial::Json();
    if (!target.is_object() || !target.contains("$ref") || !target["$ref"].is_string())
        c.fail("a delegate's target must be {\"$ref\": id}");
    std::vector<std::any> args;
    if (j.contains("arguments")) {
        if (!j["arguments"].is_array()) c.fail("a delegate's arguments must be a list");
        for (auto& a : j["arguments"]) {
            // The JSON type decides what each std::any holds, so [2, 0.5, "x", true] gives int,
            // float, std::string and bool. Integers are tested before numbers in general, because
            // is_number() is true for them too and 2 would otherwise arrive as a float.
            if (a.is_boolean())
                args.emplace_back(a.get<bool>());
            else if (a.is_number_integer())
                args.emplace_back(a.get<int>());
            else if (a.is_number())
                args.emplace_back(a.get<float>());
            else if (a.is_string())
                args.emplace_back(a.get<std::string>());
            else
                c.fail("a delegate's argument must be a number, a text or a flag");
        }
    }
    std::string method = j["method"].get<std::string>();
    // The target is known here only by its id, so the delegate is built later, when the context
    // hands over the object. The method name and arguments are captured by copy because these
    // locals are gone by then.
    c.deferLocal(target["$ref"].get<std::string>(), [d, method, args](Object* o) {
        // An id that leads to no object leaves the delegate as it was.
        if (!o) return;
        // EventDelegate::add works on a list, so a throwaway one is filled and its single entry
        // copied out.
        std::vector<EventDelegate> one;
        EventDelegate::add(one, *o, method, args);
        *d = one.front();
    });
}
void readVector4(serial::ReadContext& c, const serial::Json& j, void* out) {
    if (!j.is_array() || j.size() != 4) c.fail("expected [x, y, z, w], got " + serial::detail::kindOf(j));
    // All four elements are checked before the vector is written, so a bad one does not leave it
    // half changed. Whole numbers are accepted as well as fractions.
    for (auto& v : j)
        if (!v.is_number()) c.fail("expected [x, y, z, w] of numbers");
    *static_cast<Vector4*>(out) = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
                                   j[3].get<float>()};
}
}  // namespace

std::shared_ptr<SpriteAtlas> loadUiAtlas(const std::string& path) {
    std::filesystem::path file = Resources::fileFor(path);
    // Without the extension test, a path leading to some other kind of file would be handed to the
    // atlas loader.
    if (file.empty() || file.extension() != ".json") return nullptr;
    static std::map<std::string, std::shared_ptr<SpriteAtlas>> loaded;
    // The key is the file found, not the path asked for, so different paths that resolve to the
    // same file share one atlas.
    auto& slot = loaded[file.string()];
    // A load that throws leaves the slot null, so the next request tries again.
    if (!slot) slot = SpriteAtlas::load(file);
    return slot;
}

std::shared_ptr<Sprite> loadUiSprite(const std::string& reference) {
    // The first '#' divides the reference: "Atlases/Common#white" asks the atlas "Atlases/Common"
    // for the sprite "white". References without one are taken as pictures.
    if (auto hash = reference.find('#'); hash != std::string::npos) {
        auto atlas = loadUiAtlas(reference.substr(0, hash));
        return atlas ? atlas->sprite(reference.substr(hash + 1)) : nullptr;
    }
    // Pictures are read by the widget toolkit itself: the store keeps no loader for them.
    if (reference.empty() || reference.find("..") != std::string::npos || reference.front() == '/')
        return nullptr;
    // The extension is added here, so content leaves it out: "Icons/Coin" is looked up as
    // Icons/Coin.png under the resource root.
    std::filesystem::path file = Resources::root() / (reference + ".png");
    // With an error_code, a path that cannot be examined counts as no file instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    static std::map<std::string, std::shared_ptr<Sprite>> loaded;
    auto& slot = loaded[file.string()];
    // As with atlases, the slot is filled only once the texture has loaded, so a failed attempt is
    // repeated at the next request. The sprite takes its name from the reference that first loaded
    // it.
    if (!slot) {
        slot = Sprite::create(Texture::load(file));
        slot->setName(reference);
    }
    return slot;
}

void registerUiTypes() {
    static bool done = false;
    if (done) return;
    // Set before the work, not after it, so a call made from inside the registration returns at
    // once.
    done = true;
    // Render types come first because QuadRenderer, further down, names Renderer as its base.
    registerRenderTypes();
    using reflect::define;

    // The builder is kept in a variable wherever an enumeration follows, since enumProperty takes
    // it by reference and cannot be part of the chain.
    auto root = define<UIRoot>("engine::UIRoot").field("manualHeight", &UIRoot::manualHeight);
    // The names must follow the numeric order of the enumeration. A value added in the middle
    // needs its name at the same place here, or the later ones are read and written under the
    // wrong names.
    enumProperty(root, "scalingStyle", &UIRoot::scalingStyle, {"PixelPerfect", "FixedHeight"});

    // Bases are defined ahead of the types that name them: UIRect before UIPanel and UIWidget, and
    // UIWidget before the sprites and labels.
    auto rect = define<UIRect>("engine::UIRect").property("alpha", &UIRect::alpha, &UIRect::setAlpha);
    enumProperty(rect, "anchorUpdate", &UIRect::anchorUpdate, {"OnEnable", "OnUpdate", "OnStart"});

    auto panel = define<UIPanel>("engine::UIPanel")
                     .base<UIRect>()
                     .property("depth", &UIPanel::depth, &UIPanel::setDepth)
                     .field("baseClipRegion", &UIPanel::baseClipRegion)
                     .field("clipOffset", &UIPanel::clipOffset)
                     .field("clipSoftness", &UIPanel::clipSoftness);
    enumProperty(panel, "clipping", &UIPanel::clipping, {"None", "SoftClip"});

    // Width and height go through their setters, so content gets the same clamping as code: a
    // width of -5 is stored as 0. Colour and material are plain fields and are stored as read.
    auto widget = define<UIWidget>("engine::UIWidget")
                      .base<UIRect>()
                      .field("color", &UIWidget::color)
                      .property("width", &UIWidget::width, &UIWidget::setWidth)
                      .property("height", &UIWidget::height, &UIWidget::setHeight)
                      .property("depth", &UIWidget::depth, &UIWidget::setDepth)
                      .field("material", &UIWidget::material)
                      .method("makePixelPerfect", &UIWidget::makePixelPerfect);
    // The names run row by row from the top left, so "Left" is 3 and "Center" is 4.
    enumProperty(
        widget, "pivot", &UIWidget::pivot,
        {"TopLeft", "Top", "TopRight", "Left", "Center", "Right", "BottomLeft", "Bottom", "BottomRight"});

    serial::addCodec(typeid(std::shared_ptr<SpriteAtlas>),
                     serial::Codec{"engine::SpriteAtlas", readAtlas, {}});
    serial::addCodec(typeid(std::shared_ptr<Sprite>), serial::Codec{"engine::Sprite", readSprite, {}});
    // An item's icons are plain object references: "Atlases/Icons#Coin" names a sprite the atlas keeps
    // for the run.
    serial::addPartResolver([](const std::string& path) -> Object* { return loadUiSprite(path).get(); });
    // A Vector4 codec registered elsewhere is kept. The last member of the codec makes a default
    // value of the type.
    if (!serial::hasCodec(typeid(Vector4)))
        serial::addCodec(typeid(Vector4), serial::Codec{"engine::Vector4", readVector4,
                                                        [] { return serial::AnyValue(Vector4{}); }});
    serial::addCodec(typeid(EventDelegate), serial::Codec{"engine::EventDelegate", readDelegate, {}});
    // Each entry of this list is read by the EventDelegate codec registered just above.
    serial::define<UIButton>("engine::UIButton").field("onClickList", &UIButton::onClickList);
    // Delegates hold references inside themselves, so reflection is told how to reach them. p is
    // the address of the onClickList vector, and the cast has to be changed along with the field's
    // type.
    reflect::define<UIButton>("engine::UIButton")
        .refsWithin("onClickList", [](void* p, const std::function<void(RefBase&)>& fn) {
            for (auto& d : *static_cast<std::vector<EventDelegate>*>(p)) d.visitRefs(fn);
        });
    auto sprite = define<UISprite>("engine::UISprite")
                      .base<UIWidget>()
                      .field("atlas", &UISprite::atlas)
                      .field("spriteName", &UISprite::spriteName)
                      .field("invertFill", &UISprite::invertFill)
                      .field("fillCenter", &UISprite::fillCenter)
                      .property("fillAmount", &UISprite::fillAmount, &UISprite::setFillAmount);
    enumProperty(sprite, "type", &UISprite::type, {"Simple", "Filled", "Sliced"});
    enumProperty(sprite, "fillDirection", &UISprite::fillDirection, {"Horizontal", "Vertical", "Radial360"});

    auto label = define<UILabel>("engine::UILabel")
                     .base<UIWidget>()
                     .field("fontPath", &UILabel::fontPath)
                     .field("fontSize", &UILabel::fontSize)
                     .property("text", &UILabel::text, &UILabel::setText);
    enumProperty(label, "overflow", &UILabel::overflow, {"ResizeFreely", "ClampContent"});
    // UIButton once more, under the same name as above: the click list was described there, the
    // remaining members here.
    define<UIButton>("engine::UIButton")
        .property("isEnabled", &UIButton::isEnabled, &UIButton::setIsEnabled)
        .field("defaultColor", &UIButton::defaultColor)
        .field("normalSprite", &UIButton::normalSprite)
        .field("normalSprite2D", &UIButton::normalSprite2D)
        .method("click", &UIButton::click);

    // Continues the UILabel builder opened above, so that variable has to stay in scope down to
    // here.
    enumProperty(label, "alignment", &UILabel::alignment, {"Automatic", "Left", "Center", "Right"});
    label.field("supportEncoding", &UILabel::supportEncoding)
        .property("font", &UILabel::font, &UILabel::setFont);
    define<UIFont>("engine::UIFont")
        .field("fontPath", &UIFont::fontPath)
        .field("fontSize", &UIFont::fontSize);
    define<UITouchArea>("engine::UITouchArea");
    define<UI2DSprite>("engine::UI2DSprite")
        .base<UIWidget>()
        .field("sprite2D", &UI2DSprite::sprite2D)
        .field("sliced", &UI2DSprite::sliced)
        .field("fillCenter", &UI2DSprite::fillCenter);
    // A picture that is not an atlas sprite (a player's avatar); its texture is set at run time.
    define<UITexture>("engine::UITexture").base<UIWidget>();

    define<UICanvasRenderer>("engine::UICanvasRenderer").base<UIWidget>();

    // Registered names are what content refers to, and their case is not uniform: Reposition here,
    // but recenter and resetPosition below. Renaming one breaks the content that uses it.
    define<UILayout>("engine::UILayout").method("Reposition", &UILayout::Reposition);
    auto grid = define<UIGrid>("engine::UIGrid")
                    .base<UILayout>()
                    .field("cellWidth", &UIGrid::cellWidth)
                    .field("cellHeight", &UIGrid::cellHeight)
                    .field("maxPerLine", &UIGrid::maxPerLine)
                    .field("sortAlphabetically", &UIGrid::sortAlphabetically);
    enumProperty(grid, "arrangement", &UIGrid::arrangement, {"Horizontal", "Vertical"});
    define<UITable>("engine::UITable")
        .base<UILayout>()
        .field("columns", &UITable::columns)
        .field("padding", &UITable::padding);
    // SortAlphabetically is a method here, while UIGrid's sortAlphabetically is a flag. This type
    // is registered without UILayout as its base, so Reposition is not described for it.
    define<UIWrapContent>("engine::UIWrapContent")
        .field("itemSize", &UIWrapContent::itemSize)
        .field("horizontal", &UIWrapContent::horizontal)
        .method("SortAlphabetically", &UIWrapContent::SortAlphabetically);

    auto scroll = define<UIScrollView>("engine::UIScrollView")
                      .field("restrictWithinPanel", &UIScrollView::restrictWithinPanel)
                      .method("resetPosition", &UIScrollView::resetPosition);
    enumProperty(scroll, "movement", &UIScrollView::movement, {"Horizontal", "Vertical", "Unrestricted"});
    define<UIDragScrollView>("engine::UIDragScrollView")
        .field("scrollView", &UIDragScrollView::scrollView)
        .method("OnPress", &UIDragScrollView::OnPress)
        .method("OnDrag", &UIDragScrollView::OnDrag);
    define<UICenterOnChild>("engine::UICenterOnChild")
        .field("springStrength", &UICenterOnChild::springStrength)
        .method("recenter", &UICenterOnChild::recenter);
    define<SpringPanel>("engine::SpringPanel").field("strength", &SpringPanel::strength);

    define<UIInput>("engine::UIInput")
        .field("label", &UIInput::label)
        .field("defaultText", &UIInput::defaultText)
        .field("activeTextColor", &UIInput::activeTextColor)
        .field("defaultColor", &UIInput::defaultColor)
        .field("characterLimit", &UIInput::characterLimit)
        .property("value", &UIInput::value, &UIInput::setValue)
        .method("OnPress", &UIInput::OnPress);

    define<QuadRenderer>("engine::QuadRenderer").base<Renderer>();
    // Skeletons by resource path ("Skeletons/MainPlane1").
    serial::addCodec(
        typeid(std::shared_ptr<const SkeletonData>),
        serial::Codec{"engine::SkeletonData",
                      [](serial::ReadContext& c, const serial::Json& j, void* out) {
                          auto& data = *static_cast<std::shared_ptr<const SkeletonData>*>(out);
                          // Unlike the atlas and sprite readers, this one has no null case: null
                          // fails like any other value that is not a string.
                          if (!j.is_string())
                              c.fail("expected a skeleton path such as \"Skeletons/MainPlane1\"");
                          try {
                              data = SkeletonData::loadResource(j.get<std::string>());
                          } catch (const ContentError& e) {
                              c.fail(e.what());
                          }
                          if (!data) c.fail("no skeleton at '" + j.get<std::string>() + "'");
                      },
                      [] { return serial::AnyValue(std::shared_ptr<const SkeletonData>{}); }});
    // A material written out: { "shader": "UI/TierFrame", "renderQueue": 3000, "floats": { "_Glow": 0.5 },
    // "colors": { "_TierColor": "#FFC940" } }.
    serial::addCodec(typeid(std::shared_ptr<Material>),
                     serial::Codec{"engine::Material",
                                   [](serial::ReadContext& c, const serial::Json& j, void* out) {
                                       auto& material = *static_cast<std::shared_ptr<Material>*>(out);
                                       if (j.is_null()) {
                                           material.reset();
                                           return;
                                       }
                                       if (!j.is_object()) c.fail("expected a material object");
                                       // Each material object read makes a new Material, so two
                                       // widgets with identical JSON do not share one, and
                                       // changing one at run time leaves the other alone. Without
                                       // a "shader" key it uses Sprites/Default.
                                       material = std::make_shared<Material>(
                                           j.value("shader", std::string("Sprites/Default")));
                                       // Without this key setRenderQueue is not called, and the
                                       // material keeps the queue it was constructed with.
                                       if (j.contains("renderQueue")) {
                                           int queue = 0;
                                           // Nested values go back through the context, so they
                                           // are read by the rules for their own type; that is how
                                           // a colour can be written as "#FFC940".
                                           c.readValue(typeid(int), j["renderQueue"], &queue);
                                           material->setRenderQueue(queue);
                                       }
                                       // Keys are passed on unchanged as property names: {"_Glow":
                                       // 0.5} becomes setFloat("_Glow", 0.5).
                                       if (j.contains("floats"))
                                           for (auto& [name, v] : j["floats"].items()) {
                                               float f = 0;
                                               c.readValue(typeid(float), v, &f);
                                               material->setFloat(name, f);
                                           }
                                       if (j.contains("colors"))
                                           for (auto& [name, v] : j["colors"].items()) {
                                               Color col;
                                               c.readValue(typeid(Color), v, &col);
                                               material->setColor(name, col);
                                           }
                                   },
                                   [] { return serial::AnyValue(std::shared_ptr<Material>{}); }});
    // The skin is set through setSkin, and the lambda gives the property a plain std::string to
    // take.
    define<SkeletonMecanim>("engine::SkeletonMecanim")
        .field("color", &SkeletonMecanim::color)
        .field("skeletonData", &SkeletonMecanim::skeletonData)
        .property(
            "skin", [](SkeletonMecanim& s) { return s.skin(); },
            [](SkeletonMecanim& s, std::string v) { s.setSkin(v); });
    define<AtlasMaterialOverride>("engine::AtlasMaterialOverride")
        .field("overrideDisabled", &AtlasMaterialOverride::overrideDisabled)
        .field("replacementMaterial", &AtlasMaterialOverride::replacementMaterial);
    define<SkeletonRendererCustomMaterials>("engine::SkeletonRendererCustomMaterials")
        .field("customMaterialOverrides", &SkeletonRendererCustomMaterials::customMaterialOverrides);
    // The animation name and loop flag are plain fields, so reading them only stores them, whereas
    // the skin calls setSkin.
    define<SkeletonAnimation>("engine::SkeletonAnimation")
        .field("color", &SkeletonAnimation::color)
        .field("skeletonData", &SkeletonAnimation::skeletonData)
        .field("animationName", &SkeletonAnimation::animationName)
        .field("loop", &SkeletonAnimation::loop)
        .property(
            "skin", [](SkeletonAnimation& s) { return s.skin(); },
            [](SkeletonAnimation& s, std::string v) { s.setSkin(v); });
}

}  // namespace engine
