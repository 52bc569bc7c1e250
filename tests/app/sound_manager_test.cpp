/*
 * Drives SoundManager inside a simulated world and checks the sources, volumes and records it
 * leaves behind. Except for the weighted-draw test, each test makes its SoundTest first, then the
 * World, then the manager; tests that play groups by name also fill a TestDatabase before the
 * world exists. A play request shows up as scene objects named after their clips, listed by
 * clipObjects for sounds and by musicObjects for music under the manager. Time moves on through
 * world.step, so delays, fades, loads and the end of one-shots are checked against the seconds
 * stepped. Looping sounds and music are also followed through callers and musicCallers, which tie
 * sources to the object that asked for them.
 */
#include "app/sound_manager.h"

#include <gtest/gtest.h>

#include <map>

#include "app/game_manager.h"
#include "app/sound_support.h"
#include "engine/prefs/prefs.h"
#include "engine/util/random.h"
#include "level/level_manger.h"
#include "support/world.h"

using namespace VexaEngine::Audio;
using namespace sound_test;
using engine::AudioSource;
using engine::SceneObject;

namespace {
// Length in seconds of a short step. At half of the 0.1 s for which a clip is held back in a
// level, one such step still falls inside that time.
constexpr float Frame = 0.05f;
}

// ---- switches -------------------------------------------------------------------------------------------

TEST(SoundManager, CreationTakesBothSwitchesFromThePreferences) {
    struct Case {
        int sound, music;
    };
    for (Case c : {Case{1, 1}, Case{0, 1}, Case{1, 0}, Case{0, 0}}) {
        SCOPED_TRACE(testing::Message() << "Sound " << c.sound << ", Music " << c.music);
        SoundTest test;
        // Both values must be stored before the manager is added below, because adding it is what
        // reads them; nothing calls the switches by hand in this test.
        engine::Prefs::setInt("Sound", c.sound);
        engine::Prefs::setInt("Music", c.music);
        data_test::Recorder<SfxNotifi> notices;
        engine::testing::World world;
        auto menu = clip("MusicMenu");
        // One idle source and one running source tell the two directions apart: with Music at 1
        // the idle one has to start, with Music at 0 the running one has to stop.
        auto& speaker = world.add<AudioSource>("Speaker");
        speaker.setClip(menu.get());
        auto& playing = world.add<AudioSource>("Playing");
        playing.setClip(menu.get());
        playing.play();

        auto& manager = world.add<SoundManager>("SoundManager");
        EXPECT_EQ(manager.SfxOn(), c.sound == 1);
        EXPECT_EQ(manager.MusicOn(), c.music == 1);
        // The Sound switch works on the listener and not on the sources. With Sound 0 and Music 1
        // the volume is 0, yet both sources still report that they are playing.
        EXPECT_FLOAT_EQ(engine::AudioListener::volume(), c.sound == 1 ? 1.0f : 0.0f);
        // "Music" on starts every source of the loaded scenes, idle ones included; off stops them all.
        EXPECT_EQ(speaker.isPlaying(), c.music == 1);
        EXPECT_EQ(playing.isPlaying(), c.music == 1);
        // The switch starts as on, so only a stored "off" is a change.
        ASSERT_EQ(notices.seen.size(), c.music == 1 ? 0u : 1u);
        if (!notices.seen.empty()) {
            EXPECT_EQ(notices.seen[0].type, TypeNotifySfx::TurnMusic);
            // any_cast to bool throws unless the notice holds exactly a bool, so this line checks
            // the payload's type as well as its value.
            EXPECT_EQ(std::any_cast<bool>(notices.seen[0].value), false);
        }
        EXPECT_EQ(SoundManager::Instance(), &manager);
    }
}

TEST(SoundManager, SwitchesAreStoredAndMusicReachesEverySource) {
    SoundTest test;
    // Asked before the manager exists, so the on state seen below can come only from a default and
    // not from a value stored earlier.
    EXPECT_FALSE(engine::Prefs::hasKey("Sound")) << "both switches default to on";
    data_test::Recorder<SfxNotifi> notices;
    engine::testing::World world;
    auto& manager = world.add<SoundManager>("SoundManager");
    EXPECT_TRUE(manager.SfxOn());
    EXPECT_EQ(engine::Prefs::getInt("Sound"), 1);
    EXPECT_EQ(engine::Prefs::getInt("Music"), 1);

    manager.SfxOn(false);
    EXPECT_EQ(engine::Prefs::getInt("Sound"), 0);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0);
    manager.SfxOn(true);
    EXPECT_EQ(engine::Prefs::getInt("Sound"), 1);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1);

    auto menu = clip("MusicMenu");
    // The source is added after the manager, so creation cannot have started it. If it plays
    // below, the call to MusicOn(true) did that.
    auto& speaker = world.add<AudioSource>("Speaker");
    speaker.setClip(menu.get());
    manager.MusicOn(true);
    EXPECT_TRUE(notices.seen.empty()) << "the same value is no change";
    EXPECT_TRUE(speaker.isPlaying()) << "but every source is started all the same";
    manager.MusicOn(false);
    EXPECT_FALSE(speaker.isPlaying());
    EXPECT_EQ(engine::Prefs::getInt("Music"), 0);
    ASSERT_EQ(notices.seen.size(), 1u);
    EXPECT_EQ(std::any_cast<bool>(notices.seen[0].value), false);
    // Switching off twice sends one notice in total: the first call changes the value from on to
    // off, the second finds it off already.
    manager.MusicOn(false);
    EXPECT_EQ(notices.seen.size(), 1u);
}

TEST(SoundManager, PausingTheAppMutesTheListenerUntilItResumes) {
    SoundTest test;
    engine::testing::World world;
    auto& manager = world.add<SoundManager>("SoundManager");
    world.runtime().sendPause(true);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0);
    world.runtime().sendPause(false);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1);
    // With the switch off the listener is at 0 before the pause. A resume that simply set the
    // volume to 1 would pass the first half of this test and fail here.
    manager.SfxOn(false);
    world.runtime().sendPause(true);
    world.runtime().sendPause(false);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0) << "resuming keeps the Sound switch";
}

TEST(SoundManager, WithTheSoundSwitchOffNothingStarts) {
    SoundTest test;
    TestDatabase sounds;
    engine::testing::World world;
    auto shot = clip("Shot");
    auto menu = clip("MusicMenu");
    auto level = clip("MusicLevel");
    sounds.group("Shot", {set({element(shot.get())})});
    sounds.music("Menu", {musicSet({element(menu.get())})});
    auto& manager = world.add<SoundManager>("SoundManager");
    auto& current = world.add<AudioSource>("Current");
    current.setClip(menu.get());
    // Started while sound is still on, to have a background source whose state can be compared
    // after the switch goes off.
    manager.PlayBackgroundMusic(&current);
    ASSERT_TRUE(current.isPlaying());

    manager.SfxOn(false);
    EXPECT_EQ(manager.PlaySound(shot.get()), nullptr);
    EXPECT_EQ(manager.PlaySound(shot.get(), {}, true), nullptr);
    EXPECT_EQ(manager.PlayBackgroundMusic(menu.get()), nullptr);
    // A different clip is needed here, since a source whose clip has the same name would be turned
    // down even with sound on and would prove nothing about the switch.
    auto& other = world.add<AudioSource>("Other");
    other.setClip(level.get());
    manager.PlayBackgroundMusic(&other);
    EXPECT_EQ(manager._backgroundMusic.get(), &current) << "the background stays as it was";
    EXPECT_TRUE(current.isPlaying());
    EXPECT_FALSE(other.isPlaying());
    manager.PlaySound("Shot");
    manager.PlayMusic("Menu", false);
    // The named plays are judged by the objects they create, and the step gives a start that was
    // put off to a later frame the chance to show up.
    world.step(Frame);
    EXPECT_TRUE(clipObjects().empty());
    EXPECT_TRUE(musicObjects(manager, "MusicMenu").empty());
}

// ---- groups ---------------------------------------------------------------------------------------------

TEST(SoundManager, WeightsChooseTheSetWhoseRunningTotalPassesTheDraw) {
    std::vector<AudioElementInfos> threeToOne = {set({}, 3), set({}, 1)};
    // The draws are recorded first and then replayed from the same seed, which works only as long
    // as chooseClipSet takes exactly one range(0, 4) per call. Weights 3 and 1 add up to 4: draws
    // 0, 1 and 2 lie below the first running total of 3 and give set 0, while draw 3 gives set 1.
    engine::Random::setSeed(42);
    std::vector<int> draws;
    for (int i = 0; i < 200; ++i) draws.push_back(engine::Random::range(0, 4));
    engine::Random::setSeed(42);
    for (int r : draws) EXPECT_EQ(SoundManager::chooseClipSet(threeToOne), r < 3 ? 0 : 1) << "draw " << r;

    struct Case {
        std::vector<int> weights;
        int chosen;
    };
    // With no sets, or with weights that sum to 0, there is nothing to draw from and the result is
    // -1. For {0, 2} the running totals are 0 and 2; no draw lies below 0, so draws 0 and 1 both
    // land on index 1. A set of weight 0 can therefore not be chosen.
    const Case cases[] = {{{}, -1}, {{0, 0}, -1}, {{0, 2}, 1}, {{5}, 0}, {{0, 0, 1}, 2}};
    for (const Case& c : cases) {
        std::vector<AudioElementInfos> sets;
        for (int w : c.weights) sets.push_back(set({}, w));
        // The seed is not reset here, so the draws vary from pass to pass. These cases have one
        // possible answer each, and it must hold whatever number comes up.
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(SoundManager::chooseClipSet(sets), c.chosen) << testing::PrintToString(c.weights);
    }
}

TEST(SoundManager, AGroupPlaysItsSetsByWeightOverManyPlays) {
    SoundTest test;
    TestDatabase sounds;
    engine::testing::World world;
    auto first = clip("ButtonClick1");
    auto second = clip("ButtonClick2");
    sounds.group("Click", {set({element(first.get())}, 3), set({element(second.get())}, 1)});
    auto& manager = world.add<SoundManager>("SoundManager");
    // A fixed seed makes the counts the same on each run, so the share below cannot fail by chance
    // now and then.
    engine::Random::setSeed(2024);

    std::map<std::string, int> played;
    constexpr int Plays = 2000;
    for (int i = 0; i < Plays; ++i) {
        manager.PlaySound(AudioGroupSelector("Click"));
        auto objects = clipObjects();
        // back() on an empty list is undefined, so the list is checked first. The count relies on
        // the newest object coming last.
        ASSERT_FALSE(objects.empty());
        ++played[objects.back()->name()];
        world.step(Frame);  // longer than either clip: the one-shot ends and its object goes
    }
    EXPECT_EQ(played["ButtonClick1"] + played["ButtonClick2"], Plays);
    double share = static_cast<double>(played["ButtonClick1"]) / Plays;
    // Weights 3 and 1 give an expected share of 3 / 4, or 1500 of 2000 plays. The tolerance of
    // 0.03 accepts roughly 1440 to 1560, about three standard deviations either way.
    EXPECT_NEAR(share, 0.75, 0.03);
    EXPECT_LE(clipObjects().size(), 1u) << "outside a level finished one-shots are destroyed";
}

TEST(SoundManager, AGroupPlaysEveryClipOfTheSetWithItsVolumeAndDelay) {
    SoundTest test;
    TestDatabase sounds;
    engine::testing::World world;
    auto boom = clip("Explosion");
    auto pick = clip("Pickup");
    // One set with two elements: both are played, unlike two sets, of which one is drawn.
    // Explosion has volume 0.5 and no delay, Pickup has volume 0.8 and a delay of 0.3 s, and the
    // last argument is the group's own volume of 0.5.
    sounds.group("Boss", {set({element(boom.get(), 0.5f), element(pick.get(), 0.8f, 0.3f)})}, 0.5f);
    auto& manager = world.add<SoundManager>("SoundManager");
    manager.SfxVolume = 0.8f;
    manager.PlaySound("Boss", engine::Vector3(3, 4, 0), nullptr, "");
    auto objects = clipObjects();
    ASSERT_EQ(objects.size(), 1u) << "the delayed clip waits";
    auto* boomSource = objects[0]->getComponent<AudioSource>();
    EXPECT_EQ(objects[0]->name(), "Explosion");
    // Three factors multiply: the manager's SfxVolume, the group's volume and the element's
    // volume. Here that is 0.8 * 0.5 * 0.5 = 0.2; for Pickup below it is 0.8 * 0.5 * 0.8 = 0.32.
    EXPECT_FLOAT_EQ(boomSource->volume(), 0.8f * 0.5f * 0.5f);
    EXPECT_EQ(objects[0]->transform().position(), engine::Vector3::zero()) << "a group plays at the origin";
    EXPECT_TRUE(boomSource->isPlaying());

    // Two steps reach 0.2 s, before the delay of 0.3 s is over; the next two reach 0.4 s, after
    // it. The count of two also needs the Explosion object to be there still at that time.
    world.step(0.1f, 2);
    EXPECT_EQ(clipObjects().size(), 1u);
    world.step(0.1f, 2);
    objects = clipObjects();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[1]->name(), "Pickup");
    EXPECT_FLOAT_EQ(objects[1]->getComponent<AudioSource>()->volume(), 0.8f * 0.5f * 0.8f);

    manager.PlaySound("NoSuchGroup");
    // A group without sets has no weights to draw from, so no set is chosen and the play ends
    // there, just as for a name that is not in the database.
    sounds.group("Empty", {});
    manager.PlaySound("Empty");
    world.step(Frame);
    EXPECT_EQ(clipObjects().size(), 2u) << "unknown and empty groups play nothing";
}

TEST(SoundManager, ClipsLoadThroughTheirReferenceOnFirstPlayAndStay) {
    SoundTest test;
    TestDatabase sounds;
    engine::testing::World world;
    AudioElementInfo pick;
    // The element gets a key and no clip, so the first play has to load it through the reference
    // before there is anything to start.
    pick.clipRef.runtimeKey = "sound/Pickup";
    AudioElementInfo missing;
    missing.clipRef.runtimeKey = "sound/NoSuchSound";
    // These references are read after another group has been added and after the plays, so the
    // database must keep its groups in place. They give a view of the very elements the manager
    // fills in.
    AudioGroupInfo& group = sounds.group("Pick", {set({pick})});
    AudioGroupInfo& lost = sounds.group("Lost", {set({missing})});
    auto& manager = world.add<SoundManager>("SoundManager");

    manager.PlaySound("Pick");
    manager.PlaySound("Lost");
    EXPECT_TRUE(clipObjects().empty()) << "the clip is still loading";
    int frames = 0;
    // The limit of 10 frames turns a load that does not finish into a failed assertion below, not
    // into an endless loop.
    while (clipObjects().empty() && frames < 10) {
        world.step(Frame);
        ++frames;
    }
    auto objects = clipObjects();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]->name(), "Pickup");
    engine::AudioClip* loaded = group.clips[0].elements[0].Clip();
    ASSERT_NE(loaded, nullptr);
    EXPECT_NEAR(loaded->length(), 0.23f, 0.002f);
    EXPECT_EQ(lost.clips[0].elements[0].Clip(), nullptr)
        << "a load that finds nothing leaves the element empty";

    // There is no step between this play and the check, so the second object can only come from a
    // clip that was kept after the first load.
    manager.PlaySound("Pick");
    EXPECT_EQ(clipObjects().size(), 2u) << "a loaded clip plays at once";
    EXPECT_EQ(group.clips[0].elements[0].Clip(), loaded);
}

TEST(SoundManager, ConditionStatesGatePlaysAndTheLevelKeepsMatching) {
    SoundTest test;
    TestDatabase sounds;
    engine::testing::World world;
    auto beam = clip("LaserBeam");
    sounds.group("Beam", {set({element(beam.get(), 1, 0, true)})});
    auto& manager = world.add<SoundManager>("SoundManager");
    auto& laser = SceneObject::create("Laser");

    // No level has announced the state yet, so the manager does not know "Matching" and a play
    // that depends on it is dropped, not put off until the state appears.
    manager.PlaySound("Beam", &laser, "Matching");
    EXPECT_TRUE(clipObjects().empty());
    EXPECT_FALSE(manager.checkStateCondition("Matching"));

    auto& level = world.add<VexaEngine::Space::LevelManger>("Level");
    // Setting the level's flag adds the state to the manager. The second call must not add a
    // duplicate, as a single removal later on has to leave the list empty.
    level.IsMatching(true);
    level.IsMatching(true);
    EXPECT_EQ(manager.states, std::vector<std::string>{"Matching"}) << "added once";
    EXPECT_TRUE(level.IsMatching());
    manager.PlaySound("Beam", &laser, "Matching");
    ASSERT_EQ(clipObjects().size(), 1u);
    ASSERT_EQ(manager.callers.size(), 1u);
    EXPECT_EQ(manager.callers[0].owner.get(), &laser);
    ASSERT_EQ(manager.callers[0].dictAudios.size(), 1u);
    EXPECT_EQ(manager.callers[0].dictAudios[0].groupName, "Beam");
    EXPECT_EQ(manager.callers[0].dictAudios[0].conditionstate, "Matching");

    level.IsMatching(false);
    EXPECT_TRUE(manager.states.empty());
    EXPECT_FALSE(level.isMatching);
    // The state gates new starts only: this play is refused, while the loop begun under the state
    // is still running and keeps the count at 1.
    manager.PlaySound("Beam", &laser, "Matching");
    EXPECT_EQ(clipObjects().size(), 1u);
    manager.StopSoundGroupState("", &laser);
    world.step(Frame);
    EXPECT_EQ(clipObjects().size(), 1u) << "an empty state stops nothing";
    // The stop matches the condition stored with the entry when the loop started. It therefore
    // works although "Matching" has meanwhile left the manager's list of states.
    manager.StopSoundGroupState("Matching", &laser);
    world.step(Frame);
    EXPECT_TRUE(clipObjects().empty());
    EXPECT_TRUE(manager.callers[0].dictAudios.empty());
}

TEST(SoundManager, LoopingGroupSourcesAreKeptByOwnerUntilStopped) {
    SoundTest test;
    TestDatabase sounds;
    engine::testing::World world;
    auto beam = clip("LaserBeam");
    auto shot = clip("Shot");
    // The set mixes a loop with a one-shot, so that each play creates two sources of which one
    // needs to be recorded for a later stop.
    sounds.group("Beam", {set({element(beam.get(), 1, 0, true), element(shot.get())})});
    auto& manager = world.add<SoundManager>("SoundManager");
    auto& laser = SceneObject::create("Laser");

    manager.PlaySound("Beam", &laser);
    manager.PlaySound("Beam", &laser);
    // Three plays make six sources: three loops and three one-shots. Two of the loops belong to
    // the laser and are recorded; the third has no owner and can be stopped only through its
    // source.
    manager.PlaySound("Beam");  // no owner: nothing is recorded
    ASSERT_EQ(manager.callers.size(), 1u);
    ASSERT_EQ(manager.callers[0].dictAudios.size(), 1u) << "one entry per group and state";
    // This is a copy of the list, because the stop below erases the entry that holds it. The
    // references in the copy turn false once their sources are destroyed.
    auto loops = manager.callers[0].dictAudios[0].audios;
    ASSERT_EQ(loops.size(), 2u) << "only the looping sources are recorded";
    world.step(0.5f, 6);
    for (auto& s : loops) {
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->isPlaying()) << "a loop plays until it is stopped";
    }
    EXPECT_EQ(clipObjects().size(), 3u) << "the one-shots have ended";

    // Neither call matches an entry: a null owner does not stand for everybody, and "Other" is not
    // a group the laser has started.
    manager.StopSoundGroupName("Beam", nullptr);
    manager.StopSoundGroupName("Other", &laser);
    world.step(Frame);
    EXPECT_EQ(clipObjects().size(), 3u);
    manager.StopSoundGroupName("Beam", &laser);
    world.step(Frame);
    for (auto& s : loops) EXPECT_FALSE(s);
    EXPECT_EQ(clipObjects().size(), 1u) << "the ownerless loop plays on";
    // The stop removes the group's entry but leaves the owner's record in callers, now with an
    // empty list, which is why index 0 can still be read.
    EXPECT_TRUE(manager.callers[0].dictAudios.empty());

    AudioSource* loose = clipObjects()[0]->getComponent<AudioSource>();
    // With no record to search, the loop is stopped by handing over its source. A null source is
    // accepted and changes nothing.
    manager.StopLoopingSound(loose);
    manager.StopLoopingSound(nullptr);
    world.step(Frame);
    EXPECT_TRUE(clipObjects().empty());
}

TEST(SoundManager, CleaningDropsOnlyTheLoopsOfOwnersThatHaveGone) {
    SoundTest test;
    TestDatabase sounds;
    engine::testing::World world;
    auto beam = clip("LaserBeam");
    auto menu = clip("MusicMenu");
    sounds.group("Beam", {set({element(beam.get(), 1, 0, true)})});
    sounds.music("Menu", {musicSet({element(menu.get())})});
    auto& manager = world.add<SoundManager>("SoundManager");
    auto& gone = SceneObject::create("Gone");
    auto& stays = SceneObject::create("Stays");
    manager.PlaySound("Beam", &gone);
    manager.PlaySound("Beam", &stays);
    manager.PlayMusic("Menu", false, &gone);
    // Kept as a reference because cleaning removes the record, after which this is the only way to
    // see whether the source itself was destroyed.
    engine::Ref<AudioSource> goneLoop = manager.callers[0].dictAudios[0].audios[0];
    engine::Object::destroy(&gone);
    world.step(Frame);
    ASSERT_TRUE(goneLoop) << "a loop lives on its own object, not its owner's";

    manager.cleanAudio();
    // The step lets the destruction requested by cleanAudio take effect before the reference is
    // tested.
    world.step(Frame);
    EXPECT_FALSE(goneLoop);
    ASSERT_EQ(manager.callers.size(), 1u);
    // The record of the lost owner was at index 0; once it is removed, the record of the surviving
    // owner moves up into its place.
    EXPECT_EQ(manager.callers[0].owner.get(), &stays);
    EXPECT_EQ(manager.musicCallers.size(), 1u) << "music records are not touched";
    EXPECT_EQ(clipObjects().size(), 1u);
}

// ---- one-shots in a level -------------------------------------------------------------------------------

TEST(SoundManager, InALevelTheSameClipCannotStartAgainWithinATenthOfASecond) {
    for (bool inLevel : {true, false}) {
        SCOPED_TRACE(inLevel ? "in a level" : "in the menu");
        SoundTest test;
        engine::testing::World world;
        auto shot = clip("Shot");
        auto pick = clip("Pickup");
        world.add<GameManager>("GameManager").inGame = inLevel;
        auto& manager = world.add<SoundManager>("SoundManager");

        ASSERT_NE(manager.PlaySound(shot.get()), nullptr);
        EXPECT_NE(manager.PlaySound(pick.get()), nullptr) << "another clip is not blocked";
        world.step(Frame);
        // Comparing the null test with inLevel covers both rounds in one line. At 0.05 s a level
        // still refuses the clip and returns null, while the menu returns a new source.
        EXPECT_EQ(manager.PlaySound(shot.get()) == nullptr, inLevel);
        // Brings the total to 0.05 + 0.06 = 0.11 s, just past the 0.1 s hold. The successful play
        // that follows starts a new hold, which is what turns the looping request down.
        world.step(0.06f);
        EXPECT_NE(manager.PlaySound(shot.get()), nullptr) << "released after 0.1 s";
        EXPECT_EQ(manager.PlaySound(shot.get(), {}, true) == nullptr, inLevel) << "loops are held back too";
    }
}

TEST(SoundManager, InALevelFinishedOneShotsWaitInThePoolAndAreReused) {
    SoundTest test;
    engine::testing::World world;
    auto pick = clip("Pickup");
    auto& game = world.add<GameManager>("GameManager");
    game.inGame = true;
    auto& manager = world.add<SoundManager>("SoundManager");
    manager.SfxVolume = 0.5f;

    AudioSource* first = manager.PlaySound(pick.get(), engine::Vector3(1, 2, 0), false, 0.6f);
    ASSERT_NE(first, nullptr);
    SceneObject* sound = manager.parrentSound.get();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->name(), "Sound");
    EXPECT_EQ(first->sceneObject().transform().parent(), &sound->transform());
    EXPECT_EQ(first->sceneObject().name(), "Pickup");
    EXPECT_EQ(first->sceneObject().transform().position(), engine::Vector3(1, 2, 0));
    // SfxVolume 0.5 times the requested 0.6 gives 0.3.
    EXPECT_FLOAT_EQ(first->volume(), 0.3f);
    EXPECT_FALSE(first->loop());
    EXPECT_TRUE(first->isPlaying());
    ASSERT_EQ(SoundManager::PoolInGameAudios.size(), 1u);

    world.step(0.1f, 3);  // past the clip's 0.23 s
    engine::Ref<AudioSource> kept(first);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(first->sceneObject().activeSelf()) << "parked, not destroyed";
    EXPECT_FALSE(first->isPlaying());

    // On reuse the volume is set afresh, here 0.5 * 1 from the default argument instead of the
    // earlier 0.3, and the object is activated again. The new position is not applied, so a caller
    // cannot rely on it for a pooled source.
    AudioSource* again = manager.PlaySound(pick.get(), engine::Vector3(5, 5, 0));
    EXPECT_EQ(again, first) << "the same object plays again";
    EXPECT_TRUE(again->sceneObject().activeSelf());
    EXPECT_TRUE(again->isPlaying());
    EXPECT_FLOAT_EQ(again->volume(), 0.5f);
    EXPECT_EQ(again->sceneObject().transform().position(), engine::Vector3(1, 2, 0)) << "where it was made";
    EXPECT_EQ(SoundManager::PoolInGameAudios.size(), 1u);
    // 0.15 s lies between the two limits that matter: past the 0.1 s hold, so the clip may start
    // again, but short of its 0.23 s length, so the first source is still busy and a second one
    // has to be made.
    world.step(0.05f, 3);
    AudioSource* busy = manager.PlaySound(pick.get());
    EXPECT_NE(busy, first) << "a source still playing is not taken";
    EXPECT_EQ(SoundManager::PoolInGameAudios.size(), 2u);
    auto beam = clip("LaserBeam");
    EXPECT_NE(manager.PlaySound(beam.get(), {}, true), nullptr);
    EXPECT_EQ(SoundManager::PoolInGameAudios.size(), 2u) << "loops are never pooled";

    // Out of the level a pooled source still plays again, but is destroyed when it ends.
    world.step(0.3f);
    // Both pooled sources have by now run past their 0.23 s and are parked, so either may be taken
    // by the next play.
    game.inGame = false;
    engine::Ref<AudioSource> menu = manager.PlaySound(pick.get());
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu.get() == first || menu.get() == busy);
    world.step(0.3f);
    EXPECT_FALSE(menu);
}

TEST(SoundManager, SourcesGoneWithTheirSceneAreDroppedAndSoundIsMadeAgain) {
    SoundTest test;
    engine::testing::World world;
    auto pick = clip("Pickup");
    world.add<GameManager>("GameManager").inGame = true;
    auto& manager = world.add<SoundManager>("SoundManager");
    manager.PlaySound(pick.get());
    manager.PlaySound(pick.get(), {}, true);
    ASSERT_EQ(SoundManager::PoolInGameAudios.size(), 1u);

    auto& scenes = world.runtime().scenes();
    // Taken before the active scene changes, because afterwards world.scene() refers to the new
    // one.
    engine::Scene& first = world.scene();
    scenes.setActive(scenes.create("Next"));
    // Unloading takes "Sound" and the sources under it away while the end step of the one-shot is
    // still waiting. The manager itself survives, and that step must cope with a source that no
    // longer exists and drop it from the pool.
    scenes.unload(first);
    world.step(0.3f);  // the end step finds its source gone
    EXPECT_FALSE(manager.parrentSound);
    EXPECT_TRUE(SoundManager::PoolInGameAudios.empty());

    AudioSource* next = manager.PlaySound(pick.get());
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(manager.parrentSound);
    EXPECT_EQ(manager.parrentSound->scene(), &world.scene()) << "a new \"Sound\" in the active scene";
    EXPECT_EQ(SoundManager::PoolInGameAudios.size(), 1u);
}

TEST(SoundManager, CancellingTheWaitsDropsDelaysAndReleasesBlockedClips) {
    SoundTest test;
    TestDatabase sounds;
    engine::testing::World world;
    auto shot = clip("Shot");
    auto pick = clip("Pickup");
    sounds.group("Late", {set({element(pick.get(), 1, 0.2f)})});
    world.add<GameManager>("GameManager").inGame = true;
    auto& manager = world.add<SoundManager>("SoundManager");
    AudioSource* first = manager.PlaySound(shot.get());
    manager.PlaySound("Late");
    // Confirms that the clip is blocked before the waits are cancelled; otherwise the successful
    // play below would show nothing.
    ASSERT_EQ(manager.PlaySound(shot.get()), nullptr);

    // Cancelling takes the pending release of the clip away too, so the list of blocked clips has
    // to be emptied at the same time. If it were not, no step would be left to free the clip in
    // that level.
    manager.stopAllRoutines();
    EXPECT_TRUE(manager.ingnoreClips.empty());
    EXPECT_NE(manager.PlaySound(shot.get()), nullptr) << "a clip blocked when the waits went is free again";
    manager.stopAllRoutines();
    // Steps 0.5 s, well past the 0.2 s delay of the cancelled clip, so a wait that had survived
    // would have played it by now.
    world.step(0.1f, 5);
    for (SceneObject* o : clipObjects()) EXPECT_NE(o->name(), "Pickup") << "the delayed clip never plays";
    EXPECT_TRUE(first->sceneObject().activeSelf()) << "its end step went with the waits";
}

// ---- music ----------------------------------------------------------------------------------------------

TEST(SoundManager, MusicSourcesAreChildrenOfTheManagerNamedAfterTheirClip) {
    SoundTest test;
    engine::testing::World world;
    auto menu = clip("MusicMenu");
    auto& manager = world.add<SoundManager>("SoundManager");
    manager.SfxVolume = 0.5f;

    // A fade time of 0 sets the full volume at once, so it can be checked without a step: 0.5 *
    // 0.8 = 0.4.
    AudioSource* music = manager.PlayBackgroundMusic(menu.get(), true, 0.8f, 0);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->sceneObject().transform().parent(), &manager.transform());
    EXPECT_EQ(music->sceneObject().name(), "MusicMenu");
    EXPECT_FLOAT_EQ(music->volume(), 0.4f);
    EXPECT_TRUE(music->loop());
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(manager.PlayBackgroundMusic(menu.get(), true), nullptr) << "a single music is not doubled";
    AudioSource* second = manager.PlayBackgroundMusic(menu.get(), false);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, music);
    EXPECT_EQ(musicObjects(manager, "MusicMenu").size(), 2u);
    // The cast picks the overload that takes a clip; a bare nullptr would fit the one that takes a
    // source just as well and would not compile.
    EXPECT_EQ(manager.PlayBackgroundMusic(static_cast<engine::AudioClip*>(nullptr)), nullptr);

    // Deactivating the object is what marks a music source as free, in the same way as a finished
    // stop does. The next start of this clip takes it up instead of creating a third.
    second->sceneObject().setActive(false);
    AudioSource* reused = manager.PlayBackgroundMusic(menu.get(), false);
    EXPECT_EQ(reused, second) << "a stopped music source is taken again";
    EXPECT_EQ(musicObjects(manager, "MusicMenu").size(), 2u);
    world.step(1.0f, 6);
    EXPECT_TRUE(music->isPlaying()) << "music loops";
}

TEST(SoundManager, MusicFadesInAndOut) {
    SoundTest test;
    TestDatabase sounds;
    engine::testing::World world;
    auto menu = clip("MusicMenu");
    sounds.music("Menu", {musicSet({element(menu.get(), 0.5f)})}, 0.8f);
    auto& manager = world.add<SoundManager>("SoundManager");
    // The volume a fade ends at: group 0.8 times element 0.5, which is 0.4. Halfway through a fade
    // of 1 s about 0.2 is expected in either direction.
    const float full = 0.8f * 0.5f;

    manager.PlayMusic("Menu", false, nullptr, "", 1.0f);
    auto objects = musicObjects(manager, "MusicMenu");
    ASSERT_EQ(objects.size(), 1u);
    AudioSource* music = objects[0]->getComponent<AudioSource>();
    EXPECT_FLOAT_EQ(music->volume(), 0);
    world.step(0.1f, 5);
    EXPECT_NEAR(music->volume(), full / 2, 0.02f);
    // The total is now 1.1 s, beyond the end of the fade. The exact comparison shows that the last
    // step stops at the target and does not overshoot it.
    world.step(0.1f, 6);
    EXPECT_FLOAT_EQ(music->volume(), full);
    EXPECT_TRUE(manager.musicCallers.empty()) << "no owner: nothing recorded";

    auto& owner = SceneObject::create("Owner");
    manager.PlayMusic("Menu", false, &owner, "", 0);
    manager.PlayMusic("Menu", false, &owner, "", 0);
    ASSERT_EQ(manager.musicCallers.size(), 1u);
    ASSERT_EQ(manager.musicCallers[0].dictAudios.size(), 1u);
    // Copied before the stop, which erases the entry at once although the sources go on sounding
    // until their fade is over.
    auto sources = manager.musicCallers[0].dictAudios[0].audios;
    ASSERT_EQ(sources.size(), 2u) << "two sources of the clip in one entry";
    EXPECT_EQ(musicObjects(manager, "MusicMenu").size(), 3u);

    manager.StopMusicGroupName("Menu", &owner, 1.0f);
    EXPECT_TRUE(manager.musicCallers[0].dictAudios.empty());
    world.step(0.1f, 5);
    // Halfway through the fade the sources must still be active; switching them off when the stop
    // is requested would cut the sound short.
    for (auto& s : sources) {
        EXPECT_NEAR(s->volume(), full / 2, 0.02f);
        EXPECT_TRUE(s->sceneObject().activeSelf());
    }
    world.step(0.1f, 6);
    for (auto& s : sources) EXPECT_FALSE(s->sceneObject().activeSelf()) << "deactivated after the fade";
    EXPECT_TRUE(music->sceneObject().activeSelf()) << "another owner's music plays on";
}

TEST(SoundManager, StoppingMusicWithoutAFadeOrWithoutAnOwner) {
    SoundTest test;
    TestDatabase sounds;
    engine::testing::World world;
    auto menu = clip("MusicMenu");
    auto level = clip("MusicLevel");
    sounds.music("Menu", {musicSet({element(menu.get())})});
    sounds.music("Level", {musicSet({element(level.get())})});
    auto& manager = world.add<SoundManager>("SoundManager");
    auto& owner = SceneObject::create("Owner");

    manager.PlayMusic("Menu", true, &manager.sceneObject(), "", 0);
    // Called without an owner or a fade time. No step follows, so the source has to be inactive as
    // soon as the call returns.
    manager.StopMusicGroupName("Menu");
    EXPECT_FALSE(musicObjects(manager, "MusicMenu")[0]->activeSelf())
        << "none means the manager's own object";

    manager.PlayMusic("Menu", true, &owner, "", 0);
    manager.PlayMusic("Level", true, &manager.sceneObject(), "", 0);
    // Here one call reaches music started for two different owners, where StopMusicGroupName above
    // looks at a single one.
    manager.StopAllMusic(0);
    EXPECT_FALSE(musicObjects(manager, "MusicMenu")[0]->activeSelf());
    EXPECT_FALSE(musicObjects(manager, "MusicLevel")[0]->activeSelf());
    for (auto& record : manager.musicCallers) EXPECT_TRUE(record.dictAudios.empty());
    EXPECT_EQ(musicObjects(manager, "MusicMenu").size(), 1u) << "the stopped source was reused";
}

TEST(SoundManager, ASingleMusicStartedWhileItFadesOutTakesItsSourceBack) {
    SoundTest test;
    TestDatabase sounds;
    engine::testing::World world;
    auto level = clip("MusicLevel");
    sounds.music("MusicGameEasy", {musicSet({element(level.get())})});
    auto& manager = world.add<SoundManager>("SoundManager");
    auto* self = &manager.sceneObject();

    // A level replayed: the old level manager fades its music out as the new one starts the same music.
    manager.PlayMusic("MusicGameEasy", true, self, "", 1.0f);
    // 1.2 s let the first fade of 1 s finish, so the music is at full volume when the stop begins.
    world.step(0.1f, 12);
    manager.StopMusicGroupName("MusicGameEasy", self, 1.0f);
    // 0.3 s into a fade of 1 s the source is still active and playing. A single start would
    // normally be refused in that state; music that is fading out is the exception, and its source
    // is taken over.
    world.step(0.1f, 3);
    manager.PlayMusic("MusicGameEasy", true, self, "", 1.0f);
    auto objects = musicObjects(manager, "MusicLevel");
    ASSERT_EQ(objects.size(), 1u);
    // The stop had already emptied the list, so the one entry found here belongs to the new start.
    // Without it a later stop by name would find nothing to end.
    ASSERT_EQ(manager.musicCallers[0].dictAudios.size(), 1u) << "the new start is recorded";
    // Two seconds cover the 0.7 s left of the old fade as well as the whole new fade of 1 s. An
    // old fade still at work would have deactivated the object by then.
    world.step(0.1f, 20);
    AudioSource* music = objects[0]->getComponent<AudioSource>();
    EXPECT_TRUE(objects[0]->activeSelf()) << "the old fade no longer ends the music";
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->volume(), 1);

    // The counterpart to the takeover: the same clip is playing but is not on its way out, so the
    // request for a single music returns null.
    EXPECT_EQ(manager.PlayBackgroundMusic(level.get(), true), nullptr)
        << "a playing single music still refuses";
}

TEST(SoundManager, APreloadedSetIsTheOneTheNextMusicStartPlays) {
    SoundTest test;
    TestDatabase sounds;
    engine::testing::World world;
    auto menu = clip("MusicMenu");
    auto level = clip("MusicLevel");
    sounds.music("Tune", {musicSet({element(menu.get())}), musicSet({element(level.get())})});
    auto& manager = world.add<SoundManager>("SoundManager");
    const char* names[] = {"MusicMenu", "MusicLevel"};

    // A seed whose first draw picks the first set, and one that picks the second.
    std::uint64_t seedFor[2] = {0, 0};
    // Zero stands for "not found yet", so the search starts at seed 1 and ends when both slots are
    // filled. range(0, 2) leaves out its upper end, which makes r a valid index of 0 or 1.
    for (std::uint64_t seed = 1; !seedFor[0] || !seedFor[1]; ++seed) {
        engine::Random::setSeed(seed);
        int r = engine::Random::range(0, 2);
        if (!seedFor[r]) seedFor[r] = seed;
    }
    // The preload runs under the seed that draws set 1, and the later starts under the one that
    // draws set 0. A start that ignored the stored choice would thus play MusicMenu and be
    // noticed.
    engine::Random::setSeed(seedFor[1]);
    manager.Preload("Tune");
    ASSERT_EQ(manager.preloadCache.count("Tune"), 1u);
    EXPECT_EQ(manager.preloadCache["Tune"], 1);

    engine::Random::setSeed(seedFor[0]);
    // "Matching" has not been announced, so this start is refused before it uses up the preloaded
    // choice.
    manager.PlayMusic("Tune", false, nullptr, "Matching", 0);
    EXPECT_EQ(manager.preloadCache.count("Tune"), 1u) << "a start held back by its state leaves the choice";
    manager.PlayMusic("Tune", false);
    EXPECT_EQ(musicObjects(manager, names[1]).size(), 1u) << "the preloaded set, not a new draw";
    EXPECT_TRUE(manager.preloadCache.empty());
    // Seeded again so that the next draw is known to be 0 whatever the earlier calls have taken
    // from the generator. With the cache empty, MusicMenu must now be chosen.
    engine::Random::setSeed(seedFor[0]);
    manager.PlayMusic("Tune", false);
    EXPECT_EQ(musicObjects(manager, names[0]).size(), 1u) << "the start after that draws again";
}

TEST(SoundManager, PreloadLoadsTheClipsOfTheChosenSetAhead) {
    SoundTest test;
    TestDatabase sounds;
    engine::testing::World world;
    AudioElementInfo tune;
    tune.clipRef.runtimeKey = "sound/MusicMenu";
    MusicGroupInfo& group = sounds.music("Home", {musicSet({tune})});
    auto& manager = world.add<SoundManager>("SoundManager");
    manager.Preload("Home");
    // A name that is not in the database must not leave an entry in the cache, which is why the
    // size stays at 1.
    manager.Preload("NoSuchMusic");
    EXPECT_EQ(manager.preloadCache.size(), 1u);
    // Loading goes on over the following frames, so the clip can be checked only after some steps.
    world.step(Frame, 3);
    engine::AudioClip* loaded = group.clips[0].elements[0].Clip();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->loadState(), engine::AudioDataLoadState::Loaded);
    manager.PlayMusic("Home", true);
    EXPECT_EQ(musicObjects(manager, "MusicMenu").size(), 1u) << "plays at once";
}

TEST(SoundManager, TheBackgroundSourceIsReplacedOnlyByAnotherClip) {
    SoundTest test;
    engine::testing::World world;
    auto menu = clip("MusicMenu");
    // A separate clip object with the same name. It shows that the background is compared by clip
    // name and not by address.
    auto sameName = clip("MusicMenu");
    auto level = clip("MusicLevel");
    auto& manager = world.add<SoundManager>("SoundManager");
    auto& first = world.add<AudioSource>("First");
    first.setClip(menu.get());
    auto& twin = world.add<AudioSource>("Twin");
    twin.setClip(sameName.get());
    auto& other = world.add<AudioSource>("Other");
    other.setClip(level.get());

    manager.PlayBackgroundMusic(&first);
    EXPECT_EQ(manager._backgroundMusic.get(), &first);
    // The manager takes over the source's settings as well: it sets the volume to 0.3 and turns
    // looping on, neither of which this test did itself.
    EXPECT_FLOAT_EQ(first.volume(), 0.3f);
    EXPECT_TRUE(first.loop());
    EXPECT_TRUE(first.isPlaying());
    manager.PlayBackgroundMusic(&twin);
    EXPECT_EQ(manager._backgroundMusic.get(), &first) << "a clip of the same name changes nothing";
    EXPECT_FALSE(twin.isPlaying());
    // A clip of another name stops the old background source before the new one is remembered, so
    // the two do not play together.
    manager.PlayBackgroundMusic(&other);
    EXPECT_EQ(manager._backgroundMusic.get(), &other);
    EXPECT_FALSE(first.isPlaying());
    EXPECT_TRUE(other.isPlaying());
}

TEST(SoundManager, PreloadSourcesAreSwitchedOffWhenTheManagerStarts) {
    SoundTest test;
    engine::testing::World world;
    auto& kept = world.add<AudioSource>("Preloaded");
    auto& manager = world.add<SoundManager>("SoundManager");
    // Assigned after the manager was added, which works because the sources are switched off on
    // the first step and not on creation. The null entry must be skipped.
    manager.preloadSource = {&kept, nullptr};
    EXPECT_TRUE(kept.sceneObject().activeSelf());
    world.step(Frame);
    EXPECT_FALSE(kept.sceneObject().activeSelf());
}

TEST(SoundManager, ALaterCopyGoesAndTheFirstKeepsTheSlot) {
    SoundTest test;
    engine::testing::World world;
    auto& first = world.add<SoundManager>("SoundManager");
    auto& copy = world.add<SoundManager>("Copy");
    // The reference is needed because the copy is destroyed during the step below; it turns false
    // then, where a plain C++ reference could not be tested.
    engine::Ref<SoundManager> copyRef(copy);
    world.step(Frame);
    EXPECT_EQ(SoundManager::Instance(), &first);
    EXPECT_FALSE(copyRef);
    // The first manager is moved to the persistent scene, so it outlives the unloading of the
    // scene it was created in.
    EXPECT_EQ(first.sceneObject().scene(), &world.runtime().scenes().persistent());
}
