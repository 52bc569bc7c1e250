// One frame of the finished-looking screens without their pixels: 100 inventory slots with tier frames
// whose material parameters follow their draw calls, 10 models kept between widgets by queue modifiers,
// the three-layer scrolling background and 20 anchors and fitters following their targets; the
// components step, then the UI splits into draw calls and sends its render notifications.
// Goal: under 200 µs per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/object/scene.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite_2d.h"
#include "engine/ui/system.h"
#include "engine/ui/types.h"
#include "presentation/render/parallax_background.h"
#include "presentation/render/render_order.h"
#include "presentation/ui/item_inventory_slot.h"
#include "presentation/ui/widget_components.h"
#include "presentation/ui/widget_layout.h"

namespace {

using namespace VexaEngine::Space;
using engine::SceneObject;

// Makes a new Sprite on each call over one shared 8 by 8 texture; the static pointer creates that
// texture on the first call and keeps it until the program ends.
std::shared_ptr<engine::Sprite> picture() {
    static auto texture = std::make_shared<engine::Texture>(8, 8);
    return std::make_shared<engine::Sprite>(texture, engine::Rect{0, 0, 8, 8});
}

// What comes before the loop is untimed setup; the measured part is one quantity change, one
// runtime step and one UI split. The split follows the step so that it works on what the
// components wrote in that same frame.
void WidgetsFrame(benchmark::State& state) {
    engine::Runtime rt;
    rt.scenes().create("Bench");
    engine::registerUiTypes();
    engine::Graphics::offscreen(rt, 540, 960).setDrawEveryFrame(false);  // no pixels: the pass is run by hand
    auto& root = SceneObject::create("UI Root").addComponent<engine::UIRoot>();
    root.scalingStyle = engine::UIRoot::Scaling::FixedHeight;

    // One item definition serves all 100 entries, which receive its address; as a local declared
    // ahead of `entries` it is destroyed after that vector.
    BaseItemGame coin;
    coin.categoryItem = CategoryItem::COIN;
    coin.score = 10;
    std::vector<std::shared_ptr<BaseItemGameInstanced>> entries;
    // Index i is the frame of slot i; the models and anchors below pick their targets through it.
    std::vector<engine::UI2DSprite*> frames;
    for (int i = 0; i < 100; ++i) {
        auto& o = SceneObject::create("Slot", root.transform());
        // Ten columns by ten rows, 100 units apart: slot 57 is column 7, row 5, so x = 7 * 100 -
        // 450 = 250 and y = 500.
        o.transform().setLocalPosition(
            {static_cast<float>(i % 10) * 100 - 450, static_cast<float>(i / 10) * 100, 0});
        auto& slot = o.addComponent<ItemInventorySlot>();
        slot.autoSelfLoad = false;
        slot.icon = &SceneObject::create("Icon", o.transform()).addComponent<engine::UI2DSprite>();
        slot.icon->sprite2D = picture();
        auto& frame = SceneObject::create("Frame", o.transform());
        auto& frameSprite = frame.addComponent<engine::UI2DSprite>();
        frameSprite.sprite2D = picture();
        frames.push_back(&frameSprite);
        auto& edit = frame.addComponent<UiEditMaterial>();
        edit.properties = {{"_Tier", PropertyType::Float, 1}, {"_Glow", PropertyType::Color, 0}};
        edit.groupModule = true;
        edit.GroupID = {"0", "0|1", "1", "0|1", "1|0"};
        slot.behaviorScores = {&frame};
        auto entry = std::make_shared<BaseItemGameInstanced>(&coin, 100 * i);
        // Kept here as well as given to the slot, so that the timed loop can change the very
        // object the slot received.
        entries.push_back(entry);
        slot.Data(entry);
    }
    auto reference = &frames[50]->sceneObject().transform();
    for (int i = 0; i < 10; ++i) {
        auto& model = SceneObject::create("Model");
        auto& renderer = model.addComponent<engine::SpriteRenderer>();
        renderer.sprite = picture();
        renderer.setSharedMaterial(std::make_shared<engine::Material>());
        auto& m = model.addComponent<RenderQueueModifier>();
        // Odd models use FRONT and even ones BACK, five of each. Their targets are frames 0, 10
        // and so on to 90, the first column of each row; model 5 is FRONT on frame 50, which the
        // anchors follow too.
        m.m_type = i % 2 ? RenderQueueModifier::RenderType::FRONT : RenderQueueModifier::RenderType::BACK;
        m.setTarget(frames[static_cast<std::size_t>(i * 10)]);
    }
    auto& bg = SceneObject::create("Background", root.transform());
    for (const char* layer : {"Deep", "Nebula", "Near"})
        for (int k = 0; k < 2; ++k) {
            auto& piece = SceneObject::create(layer, bg.transform());
            piece.setTag(layer);
            // The offset equals the height set on each piece, so the second one begins where the
            // first ends.
            piece.transform().setLocalPosition({0, 1920.0f * static_cast<float>(k), 0});
            auto& w = piece.addComponent<engine::UI2DSprite>();
            w.sprite2D = picture();
            w.setDimensions(1080, 1920);
            w.setDepth(-10);
        }
    auto& parallax = bg.addComponent<ParallaxBackGround>();
    for (const char* layer : {"Deep", "Nebula", "Near"}) {
        ParrallaxInfo info;
        info.tag = layer;
        parallax.infos.push_back(info);
    }
    parallax.setupLayers();
    for (int i = 0; i < 10; ++i) {
        auto& o = SceneObject::create("Anchored", root.transform());
        // Switched off while the anchor is added and configured, so that its mode and target are
        // already set when the object is activated.
        o.setActive(false);
        o.addComponent<engine::UIWidget>().setDimensions(40, 40);
        auto& a = o.addComponent<UiAnchor>();
        a._ExecuteOn = ExecuteOn::UPDATE;
        a.mainTarget = &reference->sceneObject();
        o.setActive(true);
        auto& back = SceneObject::create("Back", root.transform()).addComponent<engine::UIWidget>();
        auto& content = SceneObject::create("Content", back.transform()).addComponent<engine::UIWidget>();
        // Widths run from 120 to 129, so the ten fitters differ, and each content is larger than
        // the {100, 50} given as `_min`.
        content.setDimensions(120 + i, 60);
        auto& fit = back.sceneObject().addComponent<BoxResizeUI>();
        fit._content = &content;
        fit._min = {100, 50};
    }
    auto& ui = engine::UISystem::get();
    // One untimed step and split keep first-frame work out of the measurement.
    rt.step(1.0f / 60);
    ui.prepare(540, 960);
    int n = 0;
    for (auto _ : state) {
        // The change moves on by one slot a frame: the first frame changes entry 0, the hundredth
        // entry 99, and the next one entry 0 again.
        entries[static_cast<std::size_t>(n++ % 100)]->quantity += 1;
        rt.step(1.0f / 60);
        ui.prepare(540, 960);
    }
    // Read once after the loop, so it is the count of the last frame and not an average.
    state.counters["draw_calls"] = static_cast<double>(ui.drawCalls().size());
}
BENCHMARK(WidgetsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
