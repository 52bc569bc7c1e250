// The settings box on the real menu scene: its switches answer only once it has been set to the stored
// values, and each choice is announced and stored.
#include "screens/box_setting.h"

#include "engine/l10n/localization.h"
#include "engine/l10n/localize.h"
#include "engine/ui/sprite_2d.h"
#include "screens/main_menu_support.h"
#include "screens/screen_layers.h"

using namespace menu_test;
using namespace VexaEngine::Space;

namespace {
// Listens from construction to destruction, so a test sees the messages raised after the point
// where it declares one. The two vectors grow together, entry i of `language` belonging to entry i
// of `seen`, so they have to be cleared together as well.
struct Messages : VexaEngine::Tools::VxEventListener<UIMessEvent> {
    std::vector<std::string> seen;
    /// The language current when each message came.
    std::vector<std::string> language;
    Messages() { VexaEngine::Tools::VxEventManager::AddListener<UIMessEvent>(this); }
    ~Messages() override { VexaEngine::Tools::VxEventManager::RemoveListener<UIMessEvent>(this); }
    void OnVxEvent(UIMessEvent e) override {
        seen.push_back(e.Event);
        // Sampled inside the handler: after the step that delivers the message the language may
        // already have changed.
        language.push_back(engine::Localization::currentLanguage());
    }
};

// Opens the box through the menu's own button. Neither lookup is checked for null, so the menu
// must be on screen first, which is why the tests call waitMenu() before this.
BoxSetting& openSettings(MenuRun& m) {
    m.tap(*MenuRun::shown("Settings"));
    m.world.step(Frame, 60);
    return *MenuRun::shown("BoxSetting")->getComponent<BoxSetting>();
}
}  // namespace

TEST(SettingsBoxChoices, OpeningWritesNothingAndEachChoiceIsAnnouncedAndStored) {
    MenuRun m([] {
        engine::Prefs::setInt("firstGame", 9999);
        engine::Prefs::setInt("Vibrate", 0);
    });
    ASSERT_TRUE(m.waitMenu());
    // Declared before the box opens, so a message raised by the opening itself would land in
    // `seen` and fail the empty check below.
    Messages messages;
    BoxSetting& box = openSettings(m);
    EXPECT_TRUE(box.init);
    EXPECT_FALSE(box.slideVibrate->Value());
    // The fallback is the opposite of the expected value: a lost key would read as 1 and fail,
    // instead of passing for the stored 0. The later reads of Vibrate, Handle and Control work the
    // same way.
    EXPECT_EQ(engine::Prefs::getInt("Vibrate", 1), 0) << "opening writes nothing back";
    EXPECT_FALSE(engine::Prefs::hasKey("Handle"));
    EXPECT_FALSE(engine::Prefs::hasKey("Control"));
    EXPECT_EQ(box.groupControl->CurrentTab(), 1) << "the on-screen control by default";
    EXPECT_TRUE(messages.seen.empty());

    box.slideVibrate->turnValue();
    EXPECT_EQ(engine::Prefs::getInt("Vibrate", 0), 1);
    // Both start from the other tab, so each call is a real change. The comparison below also
    // fixes the order: side first, control second.
    box.groupSide->changeTab(1);
    box.groupControl->changeTab(0);
    EXPECT_EQ(messages.seen, (std::vector<std::string>{"ChangeSideRight", "Control0"}));
    EXPECT_EQ(engine::Prefs::getInt("Handle", 0), 1);
    EXPECT_EQ(engine::Prefs::getInt("Control", 1), 0);

    messages.seen.clear();
    messages.language.clear();
    box.center->setCurrentPage(1);
    m.world.step(Frame, 60);
    ASSERT_FALSE(messages.seen.empty());
    EXPECT_EQ(messages.seen.back(), "ChangeLanguageDeutsch");
    // Page 1 is Deutsch. The message names the new language while the recorded current one is
    // still English, and the switch has happened by the end of the 60 frames.
    EXPECT_EQ(messages.language.back(), "English") << "announced before it switches";
    EXPECT_EQ(engine::Localization::currentLanguage(), "Deutsch");
    // The current language is static state that outlives this menu run, so it is put back for the
    // tests that follow.
    engine::Localization::setCurrentLanguage("English");
}

TEST(SettingsBoxChoices, OutsideALevelPauseDoesNothingAndAFreeLevelsReplayAsksToLeave) {
    MenuRun m([] { engine::Prefs::setInt("firstGame", 9999); });
    ASSERT_TRUE(m.waitMenu());
    BoxSetting& box = openSettings(m);
    // Read after opening, so the check holds whatever scale the menu runs at.
    const float scale = engine::Time::timeScale();
    box.pause(true);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), scale);
    // With this flag replay() raises the leave dialog instead of the prepare box.
    m.game().isFree = true;
    box.replay();
    EXPECT_FALSE(MidLayer::Instance()->boxPrepare->sceneObject().activeSelf());
    EXPECT_TRUE(HUDLayer::Instance()->boxDialog->sceneObject().activeSelf());
    EXPECT_EQ(HUDLayer::Instance()->boxDialog->content->text(), "Leave the mission? Its progress is lost.");
    m.game().isFree = false;
}

TEST(SettingsBoxChoices, EachLanguageRowShowsItsOwnPictureWhicheverLanguageIsCurrent) {
    MenuRun m([] { engine::Prefs::setInt("firstGame", 9999); });
    ASSERT_TRUE(m.waitMenu());
    BoxSetting& box = openSettings(m);
    auto pictures = [&] {
        std::vector<std::string> names;
        // Children without an ItemLanguage, and rows without a flag widget, are passed over. A
        // flag without a picture adds an empty name, so a missing picture shows up as a wrong
        // entry.
        for (std::size_t i = 0; i < box.center->transform().childCount(); ++i)
            if (auto* row = box.center->transform().child(i)->sceneObject().getComponent<ItemLanguage>())
                if (auto* flag = row->sprite ? row->sprite->getComponent<engine::UI2DSprite>() : nullptr)
                    names.push_back(flag->sprite2D ? flag->sprite2D->name() : "");
        return names;
    };
    const std::vector<std::string> own{"FlagEnglish", "FlagDeutsch"};
    EXPECT_EQ(pictures(), own);
    m.shot("settings_language_english");
    // A picture of the current language follows the switch; the rows keep their own.
    auto& current = engine::SceneObject::create("Current", box.transform());
    current.addComponent<engine::UI2DSprite>();
    current.addComponent<engine::LocalizePicture>().term = "language/picture";
    auto shown = [&] {
        // Looked up afresh on each call, because the localized picture replaces the sprite when
        // the language changes.
        auto& picture = current.getComponent<engine::UI2DSprite>()->sprite2D;
        return picture ? picture->name() : std::string();
    };
    m.world.step(Frame);
    EXPECT_EQ(shown(), "FlagEnglish");
    ASSERT_TRUE(engine::Localization::setCurrentLanguage("Deutsch"));
    // The picture is read after a frame has passed, which gives the component its turn to follow
    // the switch.
    m.world.step(Frame);
    EXPECT_EQ(shown(), "FlagDeutsch");
    EXPECT_EQ(pictures(), own);
    engine::Localization::setCurrentLanguage("English");
}
