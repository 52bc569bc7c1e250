/*
 * Tests the two components that make scene objects sound: one plays a clip or hands over
 * background music when enabled, the other runs lists of sound actions at points of its life or on
 * audio events. Both work through the sound manager, so most tests create a manager before the
 * component and then count the clip objects that appear. The helpers build each component on an
 * inactive object, because enabling is what sets it off. The last tests load both components from
 * templates, including content that must be refused.
 */
#include "app/audio_components.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "app/sound_manager.h"
#include "app/sound_support.h"
#include "core/load_assets.h"
#include "engine/resources/resources.h"
#include "engine/util/errors.h"
#include "engine/util/random.h"
#include "level/level_manger.h"
#include "support/content_root.h"
#include "support/world.h"

using namespace VexaEngine::Audio;
using namespace sound_test;
using engine::AudioSource;
using engine::SceneObject;

namespace {

// Seconds in one step, for tests that just need a frame to pass, as when a destroyed object has to
// go.
constexpr float Frame = 0.05f;

/// An `AudioPlay` made on an inactive object, set up, then switched on (as a template's object would be).
AudioPlay& addPlayer(const std::function<void(AudioPlay&)>& setUp, const char* name = "Player") {
    auto& object = SceneObject::create(name);
    // While the object is inactive the player's enable code waits, so setUp can fill the fields
    // first. Switching it on runs that code before the helper returns, which lets callers look for
    // clips without a step.
    object.setActive(false);
    auto& player = object.addComponent<AudioPlay>();
    setUp(player);
    object.setActive(true);
    return player;
}

// A null owner leaves the choice to the behaviour: sounds then belong to its own object, music to
// the manager's.
AudioAction action(AudioActionType type, std::string group, std::string state = "", float smooth = 0,
                   bool singleton = false, SceneObject* owner = nullptr) {
    AudioAction a;
    a.actionType = type;
    a.groupName = std::move(group);
    a.conditionState = std::move(state);
    a.smoothTime = smooth;
    a.singleton = singleton;
    a.owner = owner;
    return a;
}

// The event ID matters for onCustomEvent, where it is compared with the name of the arriving
// event; the other types leave it empty.
AudioController on(EventAudiBehaviorType type, std::vector<AudioAction> actions, std::string eventID = "") {
    AudioController c;
    c.eventType = type;
    c.eventID = std::move(eventID);
    c.action = std::move(actions);
    return c;
}

// Controllers for onAwake and onEnable have run by the time this returns; those for onStart wait
// for the next world step.
AudioBehavior& addBehavior(std::vector<AudioController> controllers, const char* name = "Behavior") {
    auto& object = SceneObject::create(name);
    object.setActive(false);
    auto& behavior = object.addComponent<AudioBehavior>();
    behavior.controller = std::move(controllers);
    object.setActive(true);
    return behavior;
}

int countClips(const std::string& name) {
    int n = 0;
    // A clip object bears the name of its clip, so equal names count the copies now in the scene;
    // each match adds one.
    for (SceneObject* o : clipObjects()) n += o->name() == name;
    return n;
}

}  // namespace

// ---- AudioPlay ------------------------------------------------------------------------------------------

TEST(AudioPlay, StartsWithItsDefaults) {
    // The tests below set only what differs from these values. A player left alone therefore
    // loops, plays on enable and does not ask for a match.
    AudioPlay player;
    EXPECT_TRUE(player.playOnAwake);
    EXPECT_TRUE(player.isLoop);
    EXPECT_TRUE(player.runAllGame);
    EXPECT_FLOAT_EQ(player.delay, 0);
    EXPECT_FLOAT_EQ(player.factorVolume, 1);
    EXPECT_EQ(player.randomAudio, Pos(0, 0));
    EXPECT_EQ(player.enable, 0);
    EXPECT_FALSE(player.backGroundMusic);
}

TEST(AudioPlay, PlaysAClipOfItsRangeWhenEnabled) {
    SoundTest test;
    engine::testing::World world;
    auto a = clip("ButtonClick1");
    auto b = clip("ButtonClick2");
    auto c = clip("ButtonClick3");
    auto d = clip("Shot");
    world.add<SoundManager>("SoundManager");
    // A fixed seed makes the 60 draws of each range the same in every run.
    engine::Random::setSeed(9);

    struct Case {
        Pos range;
        std::set<std::string> allowed;
    };
    // The upper bound is excluded unless both bounds are equal: 0..3 draws index 0, 1 or 2, and
    // 3..4 draws only 3, while 2..2 still gives index 2.
    const Case cases[] = {{Pos(0, 0), {"ButtonClick1"}},
                          {Pos(2, 2), {"ButtonClick3"}},
                          {Pos(0, 3), {"ButtonClick1", "ButtonClick2", "ButtonClick3"}},
                          {Pos(3, 4), {"Shot"}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "range " << k.range.x << ".." << k.range.y);
        std::set<std::string> seen;
        // With three clips drawn evenly, 60 rounds miss one of them with a chance of about one in
        // ten thousand million, so the set can be compared exactly.
        for (int i = 0; i < 60; ++i) {
            auto& player = addPlayer([&](AudioPlay& p) {
                p.audios = {a.get(), b.get(), c.get(), d.get()};
                p.randomAudio = k.range;
                p.isLoop = false;
            });
            auto objects = clipObjects();
            ASSERT_EQ(objects.size(), 1u);
            seen.insert(objects[0]->name());
            engine::Object::destroy(&player.sceneObject());
            // The step lets the old player and its clip go; otherwise the next round would find
            // more than one clip object.
            world.step(0.2f);
        }
        EXPECT_EQ(seen, k.allowed);
    }

    auto& outside = addPlayer([&](AudioPlay& p) {
        p.audios = {a.get()};
        // The range can give 1 or 2, and both lie past a list of one clip, so the result does not
        // hang on the draw.
        p.randomAudio = Pos(1, 3);
    });
    EXPECT_TRUE(clipObjects().empty()) << "an index past the list plays nothing";
    EXPECT_TRUE(outside.cacheAudios.empty());
}

TEST(AudioPlay, EachDisableDestroysTheLoopTheEnableBeforeStarted) {
    SoundTest test;
    engine::testing::World world;
    auto beam = clip("LaserBeam");
    auto& manager = world.add<SoundManager>("SoundManager");
    manager.SfxVolume = 0.5f;
    auto& player = addPlayer([&](AudioPlay& p) {
        p.audios = {beam.get()};
        p.factorVolume = 0.4f;
    });
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(player.cacheAudios.size(), 1u);
        // The player empties its list when disabled, so the test keeps its own reference. It turns
        // false once the source is destroyed, where a plain pointer would dangle.
        engine::Ref<AudioSource> loop = player.cacheAudios[0];
        EXPECT_TRUE(loop->loop());
        // The manager's effect volume times the player's factor: 0.5 * 0.4 = 0.2.
        EXPECT_FLOAT_EQ(loop->volume(), 0.2f);
        world.step(0.5f, 4);
        EXPECT_TRUE(loop->isPlaying());
        player.sceneObject().setActive(false);
        // The list is emptied within the disable itself, but the source object goes only with the
        // next step.
        EXPECT_TRUE(player.cacheAudios.empty());
        world.step(Frame);
        EXPECT_FALSE(loop);
        EXPECT_TRUE(clipObjects().empty());
        // Starts a new loop for the second round, which shows that enabling works again after a
        // disable and leaves one entry, not two.
        player.sceneObject().setActive(true);
    }
}

TEST(AudioPlay, WaitsItsDelayAndForAMatchWhenAskedTo) {
    SoundTest test;
    engine::testing::World world;
    auto pick = clip("Pickup");
    world.add<SoundManager>("SoundManager");

    addPlayer([&](AudioPlay& p) {
        p.audios = {pick.get()};
        p.isLoop = false;
        p.delay = 0.3f;
    });
    // Two steps reach 0.2 s, short of the 0.3 s delay; two more reach 0.4 s, clear of rounding at
    // the exact moment.
    world.step(0.1f, 2);
    EXPECT_TRUE(clipObjects().empty());
    world.step(0.1f, 2);
    EXPECT_EQ(countClips("Pickup"), 1);

    auto matchOnly = [&](AudioPlay& p) {
        p.audios = {pick.get()};
        p.isLoop = false;
        p.runAllGame = false;
    };
    // Half a second lets the first clip end, so that the empty lists below speak for the new
    // players alone.
    world.step(0.5f);
    addPlayer(matchOnly);
    EXPECT_TRUE(clipObjects().empty()) << "no level: a menu plays nothing";
    auto& level = world.add<VexaEngine::Space::LevelManger>("Level");
    addPlayer(matchOnly);
    EXPECT_TRUE(clipObjects().empty()) << "a level before its match";
    level.IsMatching(true);
    addPlayer(matchOnly);
    // One clip, though three such players now exist: the condition is tested when a player is
    // enabled, and the two refused earlier do not catch up once the match begins.
    EXPECT_EQ(countClips("Pickup"), 1);
    addPlayer([&](AudioPlay& p) {
        p.audios = {pick.get()};
        p.playOnAwake = false;
    });
    // Still the clip from before: with playOnAwake off, enabling adds none.
    EXPECT_EQ(countClips("Pickup"), 1);
}

TEST(AudioPlay, HandsItsBackgroundSourceToTheManagerAndStopsItAtTheEnd) {
    SoundTest test;
    engine::testing::World world;
    auto menu = clip("MusicMenu");
    auto& manager = world.add<SoundManager>("SoundManager");
    auto& source = world.add<AudioSource>("Music");
    source.setClip(menu.get());
    auto& player = addPlayer([&](AudioPlay& p) {
        p.backGroundMusic = &source;
        // A clip is listed as well, to show that a player with a background source does not also
        // play from its list.
        p.audios = {menu.get()};
    });
    EXPECT_EQ(manager._backgroundMusic.get(), &source);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.volume(), manager.MusicVolume);
    EXPECT_TRUE(clipObjects().empty()) << "no clip of its own";
    player.pauseBackGroundMusic();
    EXPECT_FALSE(source.isPlaying());
    // Resumes the source after the pause, so that the last check can only pass if destroying the
    // player stops it.
    source.unPause();
    engine::Object::destroy(&player.sceneObject());
    world.step(Frame);
    EXPECT_FALSE(source.isPlaying());
}

// The player has a valid clip and default settings, so the absent manager is the one reason for
// silence. No object named Sound may appear either.
TEST(AudioPlay, WithoutASoundManagerNothingHappens) {
    SoundTest test;
    engine::testing::World world;
    auto pick = clip("Pickup");
    auto& player = addPlayer([&](AudioPlay& p) { p.audios = {pick.get()}; });
    world.step(Frame);
    EXPECT_TRUE(player.cacheAudios.empty());
    EXPECT_EQ(SceneObject::find("Sound"), nullptr);
}

// ---- AudioBehavior --------------------------------------------------------------------------------------

TEST(AudioBehavior, RunsItsControllersAtEachPointOfItsLife) {
    SoundTest test;
    TestDatabase sounds;
    engine::testing::World world;
    auto a = clip("ButtonClick1");
    auto b = clip("ButtonClick2");
    auto c = clip("ButtonClick3");
    auto d = clip("Pickup");
    // Each point of life gets its own clip, so a count by name tells which controller ran and how
    // often.
    sounds.group("Awake", {set({element(a.get())})});
    sounds.group("Enable", {set({element(b.get())})});
    sounds.group("Start", {set({element(c.get())})});
    sounds.group("Disable", {set({element(d.get())})});
    world.add<SoundManager>("SoundManager");

    // Listed out of order on purpose for the check: the event type, not the place in the list,
    // decides when a controller runs.
    auto& behavior = addBehavior(
        {on(EventAudiBehaviorType::onDisable, {action(AudioActionType::PlaySoundGroup, "Disable")}),
         on(EventAudiBehaviorType::onStart, {action(AudioActionType::PlaySoundGroup, "Start")}),
         on(EventAudiBehaviorType::onEnable, {action(AudioActionType::PlaySoundGroup, "Enable")}),
         on(EventAudiBehaviorType::onAwake, {action(AudioActionType::PlaySoundGroup, "Awake")})});
    EXPECT_EQ(countClips("ButtonClick1"), 1);
    EXPECT_EQ(countClips("ButtonClick2"), 1);
    EXPECT_EQ(countClips("ButtonClick3"), 0) << "start comes before the first frame";
    // None of the controllers waits for a custom event, so the behaviour does not join the event
    // bus.
    EXPECT_FALSE(behavior.registerListenEvent);
    // The steps are kept very short so that earlier clips are still in the scene and the counts
    // add up: the second enable makes two of ButtonClick2.
    world.step(0.01f);
    EXPECT_EQ(countClips("ButtonClick3"), 1);
    behavior.setEnabled(false);
    EXPECT_EQ(countClips("Pickup"), 1);
    behavior.setEnabled(true);
    EXPECT_EQ(countClips("ButtonClick2"), 2);
    EXPECT_EQ(countClips("ButtonClick1"), 1) << "creation runs once";
    world.step(0.01f);
    EXPECT_EQ(countClips("ButtonClick3"), 1) << "so does start";
}

TEST(AudioBehavior, ActionsPlayAndStopGroupsForTheirOwner) {
    SoundTest test;
    TestDatabase sounds;
    engine::testing::World world;
    auto beam = clip("LaserBeam");
    auto menu = clip("MusicMenu");
    auto level = clip("MusicLevel");
    sounds.group("Beam", {set({element(beam.get(), 1, 0, true)})});
    sounds.music("Menu", {musicSet({element(menu.get())})});
    sounds.music("Level", {musicSet({element(level.get())})});
    auto& manager = world.add<SoundManager>("SoundManager");
    auto& other = SceneObject::create("Other");

    // Menu and Level both start as singletons within the same enable, yet both must play, since
    // they have different owners.
    auto& behavior = addBehavior(
        {on(EventAudiBehaviorType::onEnable, {action(AudioActionType::PlaySoundGroup, "Beam"),
                                              action(AudioActionType::Playlist, "Menu", "", 0, true),
                                              action(AudioActionType::Playlist, "Level", "", 0, true, &other),
                                              action(AudioActionType::ChangeVolumeSoundGroup, "Beam"),
                                              action(AudioActionType::ChangeVolumePLaylist, "Menu")}),
         on(EventAudiBehaviorType::onDisable, {action(AudioActionType::StopSoundGroup, "Beam"),
                                               action(AudioActionType::StopPlaylist, "Menu", "", 0.5f)})});
    ASSERT_EQ(manager.callers.size(), 1u);
    EXPECT_EQ(manager.callers[0].owner.get(), &behavior.sceneObject())
        << "sounds default to the component's object";
    ASSERT_EQ(manager.musicCallers.size(), 2u);
    EXPECT_EQ(manager.musicCallers[0].owner.get(), &manager.sceneObject())
        << "music defaults to the manager's";
    EXPECT_EQ(manager.musicCallers[1].owner.get(), &other);
    // Taken while both play. Stopped music is switched off, not destroyed, so the pointers can
    // still be read after the stop.
    SceneObject* menuMusic = musicObjects(manager, "MusicMenu")[0];
    SceneObject* levelMusic = musicObjects(manager, "MusicLevel")[0];

    behavior.sceneObject().setActive(false);
    // Six steps of 0.1 s outlast the 0.5 s fade given to the Menu stop; sooner, its object could
    // still be active.
    world.step(0.1f, 6);
    EXPECT_TRUE(clipObjects().empty()) << "the beam went";
    EXPECT_FALSE(menuMusic->activeSelf()) << "an ownerless stop reaches the ownerless start";
    EXPECT_TRUE(levelMusic->activeSelf()) << "another owner's music plays on";

    auto& all = addBehavior(
        {on(EventAudiBehaviorType::onEnable, {action(AudioActionType::StopAllPlaylist, "", "", 0)})});
    // No step is needed: with a smooth time of 0 the stop takes effect within the enable, and it
    // reaches music of any owner.
    EXPECT_FALSE(levelMusic->activeSelf());
    (void)all;
}

TEST(AudioBehavior, AMatchingActionRunsOnlyDuringAMatch) {
    SoundTest test;
    TestDatabase sounds;
    engine::testing::World world;
    auto pick = clip("Pickup");
    sounds.group("Pick", {set({element(pick.get())})});
    world.add<SoundManager>("SoundManager");
    auto& level = world.add<VexaEngine::Space::LevelManger>("Level");
    auto controllers = std::vector<AudioController>{
        on(EventAudiBehaviorType::onEnable, {action(AudioActionType::PlaySoundGroup, "Pick", "Matching")})};
    // This behaviour is enabled before the match and stays silent for good. The later count of one
    // shows that its action was skipped, not put off.
    addBehavior(controllers);
    EXPECT_TRUE(clipObjects().empty());
    level.IsMatching(true);
    addBehavior(controllers);
    EXPECT_EQ(countClips("Pickup"), 1);
}

TEST(AudioBehavior, AudioEventsReachTheTargetOrEveryListener) {
    SoundTest test;
    TestDatabase sounds;
    engine::testing::World world;
    auto a = clip("ButtonClick1");
    auto b = clip("ButtonClick2");
    sounds.group("A", {set({element(a.get())})});
    sounds.group("B", {set({element(b.get())})});
    world.add<SoundManager>("SoundManager");
    auto& first = addBehavior(
        {on(EventAudiBehaviorType::onCustomEvent, {action(AudioActionType::PlaySoundGroup, "A")}, "Hit")},
        "First");
    auto& second = addBehavior(
        {on(EventAudiBehaviorType::onCustomEvent, {action(AudioActionType::PlaySoundGroup, "B")}, "Hit"),
         on(EventAudiBehaviorType::onCustomEvent, {action(AudioActionType::PlaySoundGroup, "A")}, "Other")},
        "Second");
    EXPECT_TRUE(first.registerListenEvent);
    // The second behaviour has two custom event controllers but still counts as one listener, so
    // one event cannot run its list twice.
    EXPECT_EQ(VexaEngine::Tools::VxEventManager::ListenerCount<AudioEvent>(), 2u) << "registered once each";

    using VexaEngine::Tools::VxEventManager;
    VxEventManager::TriggerEvent(AudioEvent("Hit", &second.sceneObject()));
    EXPECT_EQ(countClips("ButtonClick1"), 0) << "another object's event";
    EXPECT_EQ(countClips("ButtonClick2"), 1);
    VxEventManager::TriggerEvent(AudioEvent("Hit", nullptr));
    // Also shows that the ID is compared: had the second behaviour's "Other" controller run too,
    // there would be two of this clip.
    EXPECT_EQ(countClips("ButtonClick1"), 1);
    EXPECT_EQ(countClips("ButtonClick2"), 2);
    VxEventManager::TriggerEvent(AudioEvent("Nobody", nullptr));
    // The targeted event made one clip and the open one two; an ID that no controller carries adds
    // nothing to these three.
    EXPECT_EQ(clipObjects().size(), 3u);

    second.setEnabled(false);
    VxEventManager::TriggerEvent(AudioEvent("Hit", nullptr));
    EXPECT_EQ(countClips("ButtonClick2"), 2) << "a disabled behaviour does not listen";
    second.setEnabled(true);
    VxEventManager::TriggerEvent(AudioEvent("Hit", nullptr));
    EXPECT_EQ(countClips("ButtonClick2"), 3);
}

TEST(AudioBehavior, OneNeverEnabledLeavesTheBusWhenDestroyed) {
    SoundTest test;
    engine::testing::World world;
    world.add<SoundManager>("SoundManager");
    auto& object = SceneObject::create("Idle");
    object.setActive(false);
    auto& behavior = object.addComponent<AudioBehavior>();
    behavior.controller = {on(EventAudiBehaviorType::onCustomEvent, {}, "Hit")};
    // Disabled before the object is switched on, so the component is created but its enable code
    // never runs.
    behavior.setEnabled(false);
    object.setActive(true);  // created, not enabled
    // Registration comes with creation, not with enabling, so leaving the bus cannot depend on a
    // disable that this component never goes through.
    EXPECT_EQ(VexaEngine::Tools::VxEventManager::ListenerCount<AudioEvent>(), 1u);
    engine::Object::destroy(&object);
    world.step(Frame);
    EXPECT_EQ(VexaEngine::Tools::VxEventManager::ListenerCount<AudioEvent>(), 0u);
    // An entry left on the bus would now lead to a destroyed component.
    VexaEngine::Tools::VxEventManager::TriggerEvent(AudioEvent("Hit", nullptr));
}

TEST(AudioBehavior, PreloadActionChoosesTheNextMusic) {
    SoundTest test;
    TestDatabase sounds;
    engine::testing::World world;
    auto menu = clip("MusicMenu");
    sounds.music("Menu", {musicSet({element(menu.get())})});
    auto& manager = world.add<SoundManager>("SoundManager");
    addBehavior({on(EventAudiBehaviorType::onAwake, {action(AudioActionType::PreloadMusicGroup, "Menu")})});
    // The cache is keyed by group name and is filled during creation, before any step.
    EXPECT_EQ(manager.preloadCache.count("Menu"), 1u);
}

// ---- content ----------------------------------------------------------------------------------------------

TEST(AudioComponents, TemplatesCarryThemWithTheirFields) {
    SoundTest test;
    // The reader must know the component types before it loads a template that names them.
    VexaEngine::Tools::registerContentTypes();
    engine::testing::World world;
    auto* behaviorTemplate = engine::Resources::load<SceneObject>("Variants/prefabs/audio/MenuMusic");
    ASSERT_NE(behaviorTemplate, nullptr);
    auto* behavior = behaviorTemplate->getComponent<AudioBehavior>();
    ASSERT_NE(behavior, nullptr);
    ASSERT_EQ(behavior->controller.size(), 2u);
    EXPECT_EQ(behavior->controller[0].eventType, EventAudiBehaviorType::onEnable);
    ASSERT_EQ(behavior->controller[0].action.size(), 1u);
    const AudioAction& play = behavior->controller[0].action[0];
    EXPECT_EQ(play.actionType, AudioActionType::Playlist);
    EXPECT_TRUE(play.groupName == AudioGroupConstrant::MusicRegion::MusicHome);
    EXPECT_TRUE(play.singleton);
    EXPECT_EQ(behavior->controller[1].action[0].actionType, AudioActionType::StopPlaylist);

    auto* managerTemplate = engine::Resources::load<SoundManager>("Variants/prefabs/audio/SoundManager");
    ASSERT_NE(managerTemplate, nullptr);

    // The start-up scene's road: the manager, then the menu music it plays.
    auto& manager = engine::instantiate(*managerTemplate);
    EXPECT_EQ(SoundManager::Instance(), &manager);
    engine::instantiate(*behaviorTemplate);
    // The music may start some frames later, so up to ten steps are allowed. The check for exactly
    // one object then catches both music that never came and music started twice.
    int frames = 0;
    while (musicObjects(manager, "MusicMenu").empty() && frames++ < 10) world.step(Frame);
    auto music = musicObjects(manager, "MusicMenu");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_TRUE(music[0]->getComponent<AudioSource>()->isPlaying());
}

TEST(AudioComponents, APlayerReadsItsClipsAndRangeFromContent) {
    engine::testing::ContentRoot root;
    VexaEngine::Tools::registerContentTypes();
    // Assets are cached across tests, so a "Pickup" loaded elsewhere could hide the copy in this
    // root. The cache is cleared again at the end so that this root's assets do not leak into
    // later tests.
    VexaEngine::Tools::LoadAssets::cacheAssets().clear();
    std::filesystem::copy_file(std::string(KESTROVA_CONTENT_DIR) + "/Sounds/Pickup.wav",
                               root.path() / "Pickup.wav");
    // Covers the forms the reader accepts: an action type by name or by number (1 is Playlist),
    // and a group as a plain string, which is not music, or as an object that sets isMusic.
    root.write("Player.json", R"({"$template": {"name": "Player", "components": [
        {"$type": "VexaEngine::Audio::AudioPlay", "audios": ["Pickup", null], "randomAudio": [0, 2],
         "isLoop": false, "delay": 0.5, "runAllGame": false, "factorVolume": 0.25, "enable": 3},
        {"$type": "VexaEngine::Audio::AudioBehavior", "controller": [
            {"eventType": "onCustomEvent", "eventID": "Go",
             "action": [{"actionType": "PlaySoundGroup", "groupName": "Fight", "conditionState": "Matching"},
                        {"actionType": 1, "groupName": {"isMusic": true, "groupName": "MusicHome"},
                         "smoothTime": 1}]}]}]}})");
    auto* player = engine::Resources::load<AudioPlay>("Player");
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->audios.size(), 2u);
    ASSERT_TRUE(player->audios[0]);
    EXPECT_EQ(player->audios[0]->name(), "Pickup");
    EXPECT_NEAR(player->audios[0]->length(), 0.23f, 0.002f);
    // A null entry keeps its place in the list, so the indices that randomAudio draws from do not
    // shift.
    EXPECT_FALSE(player->audios[1]);
    EXPECT_EQ(player->randomAudio, Pos(0, 2));
    EXPECT_FALSE(player->isLoop);
    EXPECT_FLOAT_EQ(player->delay, 0.5f);
    EXPECT_FALSE(player->runAllGame);
    EXPECT_FLOAT_EQ(player->factorVolume, 0.25f);
    EXPECT_EQ(player->enable, 3);
    auto* behavior = player->getComponent<AudioBehavior>();
    ASSERT_NE(behavior, nullptr);
    const auto& actions = behavior->controller[0].action;
    EXPECT_EQ(actions[0].groupName.groupName, "Fight");
    EXPECT_FALSE(actions[0].groupName.isMusic);
    EXPECT_EQ(actions[0].conditionState, "Matching");
    EXPECT_EQ(actions[1].actionType, AudioActionType::Playlist);
    EXPECT_TRUE(actions[1].groupName.isMusic);
    EXPECT_FLOAT_EQ(actions[1].smoothTime, 1);

    root.write("Bad.json", R"({"$template": {"name": "Bad", "components": [
        {"$type": "VexaEngine::Audio::AudioPlay", "randomAudio": [0, "x"]}]}})");
    // A bound that is not a number makes the whole load fail instead of falling back to the
    // default range.
    EXPECT_THROW(engine::Resources::load("Bad"), engine::ContentError);
    root.write("Broken.wav", "RIFF not really");
    root.write("Uses.json", R"({"$template": {"name": "Uses", "components": [
        {"$type": "VexaEngine::Audio::AudioPlay", "audios": ["Broken"]}]}})");
    // The damaged sound is reported while loading the template that uses it, not later when the
    // player would play it.
    EXPECT_THROW(engine::Resources::load("Uses"), engine::FormatError);
    VexaEngine::Tools::LoadAssets::cacheAssets().clear();
}
