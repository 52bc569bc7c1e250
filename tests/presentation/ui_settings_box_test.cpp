// The settings box of the content pack, opened by an injected touch on the real menu after the real start-up,
// read back from the off-screen renderer; and the content's list-box job ids.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/clean_run.h"
#include "app/scene_manager.h"
#include "core/load_assets.h"
#include "engine/input/input.h"
#include "engine/l10n/localization.h"
#include "engine/prefs/prefs.h"
#include "engine/render/graphics.h"
#include "engine/resources/resources.h"
#include "engine/serial/json_reader.h"
#include "engine/ui/button.h"
#include "engine/ui/panel.h"
#include "presentation/ui/tabs.h"
#include "presentation/ui/ui_element.h"
#include "support/world.h"

using namespace VexaEngine::Space;

namespace {
constexpr float Frame = 1.0f / 60;

struct Rgb {
    int r, g, b;
};
bool near(engine::Color32 c, Rgb want, int tolerance = 6) {
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
}
constexpr Rgb Background{0x14, 0x1E, 0x33}, Pressed{0x38, 0xC8, 0xFF}, Normal{0x26, 0x32, 0x4A},
    Page{0x1C, 0x27, 0x40}, Black{0, 0, 0};

// Home started and run until the menu is up, on a 540 × 960 screen (half a virtual pixel per pixel).
struct Menu {
    CleanRun run;
    engine::testing::World world;
    engine::Graphics& graphics = engine::Graphics::offscreen(world.runtime(), 540, 960);
    std::filesystem::path shots = std::filesystem::temp_directory_path() / "kestrova-settings-shots";

    Menu() {
        engine::Resources::unloadAll();
        engine::Input::reset();
        // A returning player's menu (no first-run spotlight over the buttons) who chose dragging the plane
        // and no vibration: the box opens on those.
        engine::Prefs::setInt("firstGame", 9999);
        engine::Prefs::setInt("Control", 0);
        engine::Prefs::setInt("Vibrate", 0);
        VexaEngine::Tools::registerContentTypes();
        engine::serial::addSceneProvider(world.runtime().scenes());
        EXPECT_TRUE(world.runtime().scenes().load("Home"));
        auto covered = [] {
            SceneManager* sm = SceneManager::InstanceRaw();
            return !engine::SceneObject::find("Settings") || !sm || sm->isLoading ||
                   (sm->fadeLayout && sm->fadeLayout->sceneObject().activeInHierarchy() &&
                    sm->fadeLayout->alpha() > 0);
        };
        for (int i = 0; i < 900 && covered(); ++i) world.step(Frame);
        EXPECT_FALSE(covered());
        // The pixel checks read the box against a plain black screen: the scrolling background goes.
        if (auto* background = engine::SceneObject::find("Background")) background->setActive(false);
        std::filesystem::create_directories(shots);
    }
    ~Menu() {
        engine::Input::reset();
        // A language chosen on the pager is the process's current one: the next test starts in English.
        engine::Localization::setCurrentLanguage("English");
        engine::Resources::unloadAll();
    }
    void tap(engine::Vector2 screen) {
        engine::Input::touchDown(1, screen);
        world.step(Frame);
        engine::Input::touchUp(1);
        world.step(Frame);
    }
    /// Screen pixel (origin bottom left) of a point in virtual pixels from the screen's centre.
    static engine::Vector2 screen(float x, float y) { return {270 + x / 2, 480 + y / 2}; }
    engine::Color32 at(float x, float y) {
        engine::Vector2 p = screen(x, y);
        return graphics.readPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    void shot(const std::string& name) { graphics.saveScreenshot(shots / name); }
};

float easeOutExpo(float t) {
    return -std::pow(2.0f, -10 * t) + 1;
}
}  // namespace

TEST(SettingsBox, OpensBySlidingInAndShowsItsWidgets) {
    Menu m;
    engine::SceneObject* settings = engine::SceneObject::find("Settings");
    ASSERT_NE(settings, nullptr);
    auto* button = settings->getComponent<engine::UIButton>();
    ASSERT_EQ(button->onClickList.size(), 1u);
    auto* box = dynamic_cast<UIElement*>(button->onClickList[0].target());
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->sceneObject().activeSelf());
    m.shot("menu.png");

    // The box rests at (0, 60), 900 wide; it comes in from one window (1080) to the right.
    m.tap(Menu::screen(0, -380));
    ASSERT_TRUE(box->sceneObject().activeSelf());
    m.world.step(Frame, 6);
    m.shot("mid-slide.png");
    const float x = box->transform().localPosition().x;
    bool eased = false;
    for (int k = 5; k <= 9; ++k) eased |= std::fabs(x - 1080 * (1 - easeOutExpo(k * Frame / 0.75f))) < 0.5f;
    EXPECT_TRUE(eased) << x;
    EXPECT_GT(x, 100);
    // Its left edge is where the eased position puts it: box colour just inside, the black menu just outside.
    const float edge = x - 450;
    EXPECT_TRUE(near(m.at(edge + 6, -560), Background));
    EXPECT_TRUE(near(m.at(edge - 6, -560), Black));

    m.world.step(Frame, 60);
    m.shot("settled.png");
    EXPECT_NEAR(box->transform().localPosition().x, 0, 1.1f);
    // Tabs: the first of each group pressed, the second normal (box-local x -160 / 160, away from the text).
    EXPECT_TRUE(near(m.at(-160 - 120, 460), Pressed));
    EXPECT_TRUE(near(m.at(160 + 120, 460), Normal));
    EXPECT_TRUE(near(m.at(-160 - 120, 200), Pressed));
    // The sound switch (on) has its knob at its on marker; vibration (off) at its off marker.
    engine::SceneObject* sound = engine::SceneObject::find("Sound");
    ASSERT_NE(sound, nullptr);
    auto* slider = sound->getComponent<ToogleSlider>();
    EXPECT_TRUE(slider->Value());
    EXPECT_EQ(slider->slide->transform().position(), slider->posTrue->transform().position());
    EXPECT_EQ(slider->slide->_nIndexNow, 1);
    EXPECT_TRUE(near(m.at(220 + 30, -30), {255, 255, 255}));
    // The title: its first three letters in the run's colour, the rest in the default white.
    int runColour = 0, plainWhite = 0;
    for (int px = 120; px < 420; ++px)
        for (int py = 785; py < 855; ++py) {
            engine::Color32 c = m.graphics.readPixel(px, py);
            if (near(c, Pressed, 3)) runColour += px < 270 ? 1 : -1000;
            if (near(c, {255, 255, 255}, 3)) plainWhite += px > 230 ? 1 : 0;
        }
    EXPECT_GT(runColour, 20);
    EXPECT_GT(plainWhite, 20);
    // The language pager shows its first page inside its clip (600 × 120 at (0, -360)), nothing beyond.
    EXPECT_TRUE(near(m.at(280, -360), Page));
    EXPECT_TRUE(near(m.at(320, -360), Background));
    EXPECT_TRUE(near(m.at(-320, -360), Background));
    for (float y : {-300.0f, -290.0f}) EXPECT_TRUE(near(m.at(0, y), Background)) << y;

    // The close button slides it out again.
    m.tap(Menu::screen(375, 680));
    m.world.step(Frame, 50);
    EXPECT_FALSE(box->sceneObject().activeSelf());
}

TEST(SettingsBox, TapsSwitchTheTabsTheSwitchesAndSwipesTheLanguage) {
    Menu m;
    m.tap(Menu::screen(0, -380));
    m.world.step(Frame, 60);
    engine::SceneObject* controlTabs = engine::SceneObject::find("ControlTabs");
    ASSERT_NE(controlTabs, nullptr);
    auto* group = controlTabs->getComponent<VexaGroupTabUi>();
    m.tap(Menu::screen(160, 460));
    EXPECT_EQ(group->CurrentTab(), 1);
    m.world.step(Frame);
    EXPECT_TRUE(near(m.at(160 + 120, 460), Pressed));
    auto* slider = engine::SceneObject::find("Vibration")->getComponent<ToogleSlider>();
    m.tap(Menu::screen(220, -140));
    EXPECT_TRUE(slider->Value());

    // A swipe to the left over the pager turns to the second language, which the preference keeps.
    engine::Input::touchDown(1, Menu::screen(100, -360));
    m.world.step(Frame);
    for (int i = 1; i <= 6; ++i) {
        engine::Input::touchMove(1, Menu::screen(100 - 70.0f * i, -360));
        m.world.step(Frame);
    }
    engine::Input::touchUp(1);
    m.world.step(Frame, 60);
    m.shot("second-language.png");
    EXPECT_EQ(engine::Prefs::getInt("LanguagePage"), 1);
    EXPECT_TRUE(near(m.at(0, -330), Page));
    EXPECT_TRUE(near(m.at(320, -360), Background));
}

TEST(HomeCover, TheLabelRunsDotsAndTheLostConnectionBoxFades) {
    CleanRun run;
    engine::Resources::unloadAll();
    engine::testing::World world;
    VexaEngine::Tools::registerContentTypes();
    engine::serial::addSceneProvider(world.runtime().scenes());
    ASSERT_TRUE(world.runtime().scenes().load("Home"));
    engine::SceneObject* cover = engine::SceneObject::find("CoverLabel");
    ASSERT_NE(cover, nullptr);
    auto* label = cover->getComponent<engine::UILabel>();
    std::vector<std::string> seen;
    for (int i = 0; i < 90; ++i) {  // one step every 0.3 s
        world.step(Frame);
        if (seen.empty() || seen.back() != label->text()) seen.push_back(label->text());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"LOADING", "LOADING.", "LOADING..", "LOADING...", "LOADING"}));

    UIElement* box = SceneManager::InstanceRaw()->boxlostConnection.get();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->cateGory, "Fade");
    box->show();
    world.step(Frame, 20);
    box->close();
    auto* panel = box->getComponent<engine::UIPanel>();
    world.step(Frame, 8);
    EXPECT_GT(panel->alpha(), 0.1f);
    EXPECT_LT(panel->alpha(), 0.9f);
    EXPECT_TRUE(box->sceneObject().activeSelf());
    world.step(Frame, 10);
    EXPECT_FALSE(box->sceneObject().activeSelf());
    engine::Resources::unloadAll();
}

TEST(ListBoxContent, AuthoredJobIdsNameJobsOfTheLoader) {
    // Every "idJob" in the content pack must name a job of Home's loading-job tree, or its box's loading
    // cover would wait for a job that never reports.
    nlohmann::json home;
    std::ifstream(std::filesystem::path(KESTROVA_CONTENT_DIR) / "Home.json") >> home;
    std::vector<std::string> jobs;
    std::function<void(const nlohmann::json&, const std::string&)> collectJobs =
        [&](const nlohmann::json& j, const std::string& prefix) {
            for (auto& job : j) {
                std::string id = prefix + job.value("name", "");
                jobs.push_back(id);
                if (job.contains("subAssets")) collectJobs(job["subAssets"], id + "/");
            }
        };
    std::function<void(const nlohmann::json&)> findLoaders = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            if (j.value("$type", "") == "VexaEngine::Tools::AssetLoaderManager" && j.contains("subAssets"))
                collectJobs(j["subAssets"], "");
            for (auto& [k, v] : j.items()) findLoaders(v);
        } else if (j.is_array()) {
            for (auto& v : j) findLoaders(v);
        }
    };
    findLoaders(home);
    int checked = 0;
    std::function<void(const nlohmann::json&, const std::string&)> check = [&](const nlohmann::json& j,
                                                                               const std::string& file) {
        if (j.is_object()) {
            if (j.contains("idJob") && j["idJob"].is_string() && !j["idJob"].get<std::string>().empty()) {
                ++checked;
                EXPECT_NE(std::find(jobs.begin(), jobs.end(), j["idJob"].get<std::string>()), jobs.end())
                    << file << ": no loading job '" << j["idJob"].get<std::string>() << "'";
            }
            for (auto& [k, v] : j.items()) check(v, file);
        } else if (j.is_array()) {
            for (auto& v : j) check(v, file);
        }
    };
    for (auto& entry : std::filesystem::recursive_directory_iterator(KESTROVA_CONTENT_DIR)) {
        if (entry.path().extension() != ".json") continue;
        nlohmann::json j;
        std::ifstream(entry.path()) >> j;
        check(j, entry.path().string());
    }
    SUCCEED() << checked << " job ids checked";
}
