// Frame and colour switchers and the texture list on real widgets.
#include "presentation/ui/widget_components.h"

#include <gtest/gtest.h>

#include <any>

#include "engine/input/input.h"
#include "engine/reflect/reflect.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/types.h"
#include "presentation/ui/widget_helpers.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using engine::SceneObject;

namespace {
// Checks UI components by attaching them to scene objects in a fresh test world and reading back
// what they leave on the sprites, labels, textures and event slots beside them. Some effects are
// immediate, such as picking a frame or a colour; others come only when the world is stepped, so
// those tests set fields, step, then check. Components that need their fields at start are added
// to an inactive object, which is activated once the fields are filled. This helper builds a
// separate sprite per call, so comparing pointers is enough to tell which frame is showing.
std::shared_ptr<engine::Sprite> frame(const std::string& name) {
    auto t = std::make_shared<engine::Texture>(4, 4);
    return std::make_shared<engine::Sprite>(t, engine::Rect{0, 0, 4, 4}, engine::Vector2{0.5f, 0.5f}, 100.0f,
                                            name);
}
}  // namespace

TEST(VexaFrameCache, FramesByIndexToggleAndWrap) {
    engine::testing::World world;
    auto& w = world.add<engine::UI2DSprite>("Icon");
    auto& f = w.sceneObject().addComponent<VexaFrameCache>();
    f._frameCache = {frame("a"), frame("b")};
    f.setFrameIndex(0);
    // With exactly two frames this flips between them: from index 0 to 1 here, and back to 0 on
    // the next call.
    f.OnChangeFrame();
    EXPECT_EQ(w.sprite2D, f._frameCache[1]);
    f.OnChangeFrame();
    EXPECT_EQ(w.sprite2D, f._frameCache[0]);
    f._frameCache.push_back(frame("c"));
    f.OnChangeFrame();
    EXPECT_EQ(w.sprite2D, f._frameCache[0]) << "three frames: no toggle";
    // Index 2 is the last of three frames, so the next step wraps to 0 rather than reaching 3.
    f.currentIndex = 2;
    f.nextIndex();
    EXPECT_EQ(f.currentIndex, 0);
    EXPECT_EQ(w.sprite2D, f._frameCache[0]);
    // The index is recorded even though no frame belongs to it: _nIndexNow becomes -1 while the
    // sprite stays on the last valid frame.
    f.setBehaviorIndex(-1);
    EXPECT_EQ(w.sprite2D, f._frameCache[0]) << "a negative index shows nothing new";
    EXPECT_EQ(f._nIndexNow, -1);
    f.setFrameIndex(5);
    EXPECT_EQ(w.sprite2D, f._frameCache[0]) << "past the frames without a pattern";
}

TEST(VexaFrameCache, SpriteRendererWinsOverTheWidget) {
    engine::testing::World world;
    auto& r = world.add<engine::SpriteRenderer>("Both");
    auto& w = r.sceneObject().addComponent<engine::UI2DSprite>();
    auto& f = r.sceneObject().addComponent<VexaFrameCache>();
    f._frameCache = {frame("a")};
    // Both possible targets sit on one object. Only the renderer receives the frame, and the
    // widget's sprite stays null.
    f.setFrameIndex(0);
    EXPECT_EQ(r.sprite, f._frameCache[0]);
    EXPECT_EQ(w.sprite2D, nullptr);
}

TEST(ColorCache, IndexInsideTheColoursOnly) {
    engine::testing::World world;
    engine::registerUiTypes();
    auto& label = world.add<engine::UILabel>("Label");
    auto& c = label.sceneObject().addComponent<ColorCache>();
    c.colors = {engine::Color{1, 0, 0, 1}, engine::Color{0, 1, 0, 1}, engine::Color{0, 0, 1, 1}};
    c.setColorIndex(1);
    EXPECT_EQ(label.color, (engine::Color{0, 1, 0, 1}));
    // Three colours make 0 to 2 the valid range. 3 is one past the end and -1 lies below it, and
    // both leave the green set by index 1.
    for (int i : {3, -1}) {
        c.setColorIndex(i);
        EXPECT_EQ(label.color, (engine::Color{0, 1, 0, 1}));
    }
    // From here the picked colour goes to the label's effect colour, so index 2 puts blue there.
    c.isOutlineLabel = true;
    c.setBehaviorIndex(2);
    EXPECT_EQ(label.effectColor, (engine::Color{0, 0, 1, 1}));
}

TEST(CacheTexture2D, FirstOfANameWins) {
    CacheTexture2D cache;
    // The two textures share a name but are different objects, so the pointer comparison below
    // shows which one was kept.
    auto a = std::make_shared<engine::Texture>(1, 1, "same");
    auto b = std::make_shared<engine::Texture>(1, 1, "same");
    cache.addTexture(a);
    cache.addTexture(b);
    EXPECT_EQ(cache.getTextureByName("same"), a);
    EXPECT_EQ(cache.getTextureByName("other"), nullptr);
}

namespace {
// A target whose method takes (text, int, text), with a list of calls other components fill by name.
struct Taker : engine::Component {
    std::vector<engine::EventDelegate> calls;
    void Take(std::string, int, std::string) {}
};
void defineTaker() {
    // A local static is initialised on the first call only, so the type is registered once per
    // process however many tests call this.
    static bool done = [] {
        engine::reflect::define<Taker>("Tests::Taker")
            .method("Take", &Taker::Take)
            .field("calls", &Taker::calls);
        return true;
    }();
    (void)done;
}
}  // namespace

TEST(UiButtonParameters, TextsAndNumbersGoToTheSlotsThatExpectThem) {
    engine::testing::World world;
    defineTaker();
    auto& taker = SceneObject::create("Taker").addComponent<Taker>();
    taker.calls = {engine::EventDelegate(taker, "Take")};
    auto& o = SceneObject::create("Button");
    // The object stays inactive while its list, target and names are filled in, so activation
    // finds them complete.
    o.setActive(false);
    auto& button = o.addComponent<engine::UIButton>();
    button.onClickList = {engine::EventDelegate(taker, "Take")};
    auto& texts = o.addComponent<UiButtonParameterString>();
    texts.parameters = {"first", "second"};
    texts._target = &taker.sceneObject();
    // The lookup uses the short name, although the type is registered as "Tests::Taker".
    texts.nameComponent = "Taker";
    texts.nameEventDelegate = "calls";
    o.setActive(true);
    world.step(1.0f / 60);
    // Both lists must be filled: the button's own clicks and the list reached by component and
    // field name on the target.
    for (auto* entry : {&button.onClickList[0], &taker.calls[0]}) {
        auto& slots = entry->parameters();
        ASSERT_EQ(slots.size(), 3u);
        EXPECT_EQ(std::any_cast<std::string>(slots[0].value), "first");
        EXPECT_FALSE(slots[1].value.has_value() && slots[1].value.type() == typeid(std::string));
        // Texts are matched by position, not handed to the next free text slot. "second" has index
        // 1, where the method takes an int, so it is dropped and does not slide on to slot 2.
        EXPECT_FALSE(slots[2].value.has_value() && std::any_cast<std::string>(slots[2].value) == "second");
    }
    // Numbers: written every frame, into the int slot only.
    auto& numbers = o.addComponent<UiParameterInt>();
    numbers.isIgnoreButton = true;
    numbers.Parameters({0, 0});
    world.step(1.0f / 60);
    numbers.Parameters({5, 7});
    // This form of any_cast throws unless the slot holds an int, so the check also relies on an
    // int being there already.
    EXPECT_NE(std::any_cast<int>(button.onClickList[0].parameters()[1].value), 7) << "set stores only";
    world.step(1.0f / 60);
    EXPECT_NE(std::any_cast<int>(button.onClickList[0].parameters()[1].value), 7) << "the button is ignored";
    // The stored {5, 7} is not set again. The next step delivers it, and slot 1 gets the number at
    // index 1, which is 7, while the text in slot 0 survives.
    numbers.isIgnoreButton = false;
    world.step(1.0f / 60);
    EXPECT_EQ(std::any_cast<int>(button.onClickList[0].parameters()[1].value), 7);
    EXPECT_EQ(std::any_cast<std::string>(button.onClickList[0].parameters()[0].value), "first");
}

TEST(VexaRectUI, AWhitePixelTintedByItsColourAndDroppedWithIt) {
    engine::testing::World world;
    auto& o = SceneObject::create("Rect");
    o.setActive(false);
    auto& texture = o.addComponent<engine::UITexture>();
    auto& rect = o.addComponent<VexaRectUI>();
    rect.color = engine::Color::red();
    o.setActive(true);
    world.step(1.0f / 60);
    ASSERT_TRUE(texture.mainTexture);
    // The texture is named "black" but its pixel is white; the red comes from the widget's colour,
    // not from the pixel.
    EXPECT_EQ(texture.mainTexture->name(), "black");
    EXPECT_EQ(texture.mainTexture->getPixel(0, 0), (engine::Color32{255, 255, 255, 255}));
    EXPECT_EQ(texture.color, engine::Color::red());
    // The step after the destroy call lets the removal take effect, and with it the widget loses
    // the texture it was given.
    engine::Object::destroy(&rect, 0);
    world.step(1.0f / 60);
    EXPECT_FALSE(texture.mainTexture);
}

TEST(ButtonCustom, ATapThatEndsOverTheButtonClicksOnceWhenItEnds) {
    struct Case {
        engine::Vector2 up;
        int clicks;
    };
    // An orthographic size of 1 shows 2 world units over 200 pixels, so 100 pixels make one unit.
    // A touch at (100, 100) is at the centre, where the button stands; (10, 10) is 0.9 units away
    // on both axes and misses it.
    for (Case c : {Case{{100, 100}, 1}, Case{{10, 10}, 0}}) {
        engine::testing::World world;
        engine::Graphics::offscreen(world.runtime(), 200, 200);
        auto& cam = SceneObject::create("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 0, -10});
        cam.addComponent<engine::Camera>().orthographicSize = 1;
        auto& o = SceneObject::create("WorldButton");
        o.addComponent<engine::SpriteRenderer>();
        auto& b = o.addComponent<ButtonCustom>();
        int clicks = 0;
        b.onClicked.addListener([&] { ++clicks; });
        world.step(1.0f / 60, 2);
        EXPECT_FLOAT_EQ(b.sizeMain.y, 2);
        // The press takes two steps to show: after the first the button still has its normal
        // colour, after the second the highlight.
        engine::Input::touchDown(0, {100, 100});
        world.step(1.0f / 60);
        EXPECT_EQ(b._render->color, b.buttonNColor) << "pressed for one frame";
        world.step(1.0f / 60);
        EXPECT_EQ(b._render->color, b.buttonHColor);
        // The finger moves before it lifts, in a step of its own, so the release point decides the
        // click and not the point where the press began.
        engine::Input::touchMove(0, c.up);
        world.step(1.0f / 60);
        engine::Input::touchUp(0);
        world.step(1.0f / 60);
        world.step(1.0f / 60);
        EXPECT_EQ(clicks, c.clicks);
        // Input is reached through static calls and outlives the world of this case, so it is
        // cleared before the next case starts.
        engine::Input::reset();
    }
}

TEST(PL2dWidget, LockPositionChildrenAndOrder) {
    engine::testing::World world;
    auto& parent = SceneObject::create("Parent").addComponent<PL2dWidget>();
    auto& child = SceneObject::create("Child", parent.transform());
    auto& w = child.addComponent<PL2dWidget>();
    auto& sprite = child.addComponent<engine::SpriteRenderer>();
    // The child is entered in the parent's list by hand; the last check relies on this entry.
    parent.Childs().push_back(&w);
    w.LockPos({1, 2, 0});
    EXPECT_TRUE(w.Islock());
    w.OrderLayer(7);
    // The sprite's sorting order is checked only after this call, which follows the setting of the
    // layer.
    w.onValidate();
    EXPECT_EQ(sprite.sortingOrder, 7);
    // The parent's list holds plain pointers. The destroyed widget has to leave it, or the parent
    // would keep a pointer to a dead object.
    engine::Object::destroy(&child, 0);
    world.step(1.0f / 60);
    EXPECT_TRUE(parent.Childs().empty());
}
