/*
 * Checks the sound and music catalogue from its key constants down to the clips its entries name.
 * The two key lists are the expected group order, and one test compares them with the database
 * loaded from the default pack. Loading goes through AudioDatabase::Instance(), which keeps its
 * result in the static dataBase pointer, while LoadAssets holds a cache of its own. The last test
 * swaps in a temporary content root, so it has to reset both around that root to keep test content
 * and pack content apart.
 */
#include "data/audio_database.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <unordered_set>

#include "core/load_assets.h"
#include "engine/resources/resources.h"
#include "support/content_root.h"

using namespace VexaEngine::Audio;
using VexaEngine::Tools::AddressableDatabase;
using VexaEngine::Tools::LoadAssets;

namespace {

// Order counts: the list is compared element by element with ArrayGroupNameSound(), so a new group
// goes at the same position here as in the pack. The default pack test also uses fixed indexes
// that follow this order: groups[1] is ButtonClick and groups[4] is LaserMain1.
const std::vector<std::string> SoundKeys = {
    AudioGroupConstrant::GetHit,          AudioGroupConstrant::ButtonClick,
    AudioGroupConstrant::SmallExplore,    AudioGroupConstrant::MediumExplore,
    AudioGroupConstrant::LaserMain1,      AudioGroupConstrant::LoseGame,
    AudioGroupConstrant::WinGame,         AudioGroupConstrant::Warning,
    AudioGroupConstrant::MainExplore,     AudioGroupConstrant::TuSkill5,
    AudioGroupConstrant::TuSkill6,        AudioGroupConstrant::FireBulletMain1,
    AudioGroupConstrant::FireBulletMain2, AudioGroupConstrant::FireBulletMain3,
    AudioGroupConstrant::FireBulletMain4, AudioGroupConstrant::FireBulletMain5,
    AudioGroupConstrant::FireBulletMain6, AudioGroupConstrant::Fight,
    AudioGroupConstrant::Wheel,           AudioGroupConstrant::SuperBooster,
    AudioGroupConstrant::BossExplore,     AudioGroupConstrant::CoinInGame,
    AudioGroupConstrant::NormalItemGame,  AudioGroupConstrant::BoosterItemGame,
    AudioGroupConstrant::OpenBox,         AudioGroupConstrant::DailyGiftRecieve,
    AudioGroupConstrant::Ready,           AudioGroupConstrant::StartBoss,
    AudioGroupConstrant::UpgradePlane,    AudioGroupConstrant::UpgradeSkill,
    AudioGroupConstrant::LaserStart,      AudioGroupConstrant::MagicNovaPrefab,
    AudioGroupConstrant::TuSkill2,        AudioGroupConstrant::Appear,
    AudioGroupConstrant::Disappear,
};
const std::vector<std::string> MusicKeys = {
    AudioGroupConstrant::MusicRegion::MusicHome,     AudioGroupConstrant::MusicRegion::MusicGameEasy,
    AudioGroupConstrant::MusicRegion::MusicGameHard, AudioGroupConstrant::MusicRegion::MusicGameSuperHard,
    AudioGroupConstrant::MusicRegion::MusicBoss,     AudioGroupConstrant::MusicRegion::EndGame,
};

}  // namespace

TEST(SoundKeys, EachKeyIsItsOwnNameAndTheyAreAllDistinct) {
    EXPECT_EQ(SoundKeys.size(), 35u);
    EXPECT_EQ(MusicKeys.size(), 6u);
    // A set drops duplicates, so two constants with the same text would make its size 34 or less.
    EXPECT_EQ(std::set<std::string>(SoundKeys.begin(), SoundKeys.end()).size(), 35u);
    // EXPECT_STREQ compares characters, where EXPECT_EQ on two C strings would compare addresses.
    // The spelling is part of the key, so correcting it in the constant alone would break the
    // match with the content.
    EXPECT_STREQ(AudioGroupConstrant::DailyGiftRecieve, "DailyGiftRecieve");
    EXPECT_STREQ(AudioGroupConstrant::MagicNovaPrefab, "MagicNovaPrefab");
    EXPECT_STREQ(AudioGroupConstrant::MusicRegion::MusicGameSuperHard, "MusicGameSuperHard");
}

TEST(SoundDatabase, RecordsStartWithTheirDefaults) {
    AudioElementInfos set;
    EXPECT_EQ(set.weight, 1);
    EXPECT_TRUE(set.elements.empty());
    AudioElementInfo element;
    EXPECT_FLOAT_EQ(element.volume, 1);
    EXPECT_FLOAT_EQ(element.delay, 0);
    EXPECT_FALSE(element.isLoop);
    EXPECT_EQ(element.Clip(), nullptr);
    MusicElementInfos music;
    EXPECT_EQ(music.playType, MusicPlayType::Sequence);
    EXPECT_EQ(music.weight, 1);
    EXPECT_FLOAT_EQ(AudioGroupInfo().volume, 1);
    EXPECT_FLOAT_EQ(MusicGroupInfo().volume, 1);
}

TEST(SoundDatabase, SelectorsStandForTheirGroupName) {
    AudioGroupSelector fight = AudioGroupConstrant::Fight;
    EXPECT_FALSE(fight.isMusic);
    EXPECT_EQ(fight.groupName, "Fight");
    // Binding to a string reference exercises the implicit conversion, which lets a selector be
    // passed where a group name is expected.
    const std::string& name = fight;
    EXPECT_EQ(name, "Fight");
    EXPECT_TRUE(fight == std::string("Fight"));
    EXPECT_TRUE(fight == "Fight");
    EXPECT_FALSE(fight == "Fight2");
    AudioGroupSelector music{std::string("Fight")};
    music.isMusic = true;
    EXPECT_TRUE(fight == music) << "only the name counts";
    // The hash has to leave out isMusic just as == does. If it did not, two equal selectors could
    // land in different buckets and the set below could hold both.
    EXPECT_EQ(std::hash<AudioGroupSelector>{}(fight), std::hash<std::string>{}("Fight"));
    std::unordered_set<AudioGroupSelector> seen{fight, music};
    EXPECT_EQ(seen.size(), 1u);
    std::ostringstream text;
    text << fight;
    EXPECT_EQ(text.str(), "Fight");
    EXPECT_EQ(fight.ToString(), "Fight");
    EXPECT_EQ(AudioGroupSelector().groupName, "");
}

TEST(SoundDatabase, TheDefaultPackHoldsEveryNamedGroupWithClipsThatLoad) {
    AudioDatabase* db = AudioDatabase::Instance();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(AudioDatabase::Instance(), db) << "loaded once";
    EXPECT_EQ(db->ArrayGroupNameSound(), SoundKeys) << "the keys, in their declared order";
    EXPECT_EQ(db->ArrayGroupNameMusics(), MusicKeys);

    AddressableDatabase* keys = AddressableDatabase::Instance();
    ASSERT_NE(keys, nullptr);
    // A failed ASSERT returns from this lambda alone, so the remaining groups are still checked,
    // and the trace names the group that failed. The sets parameter is generic because sound
    // groups and music groups hold different set types.
    auto checkSets = [&](const std::string& group, const auto& sets) {
        SCOPED_TRACE(group);
        ASSERT_FALSE(sets.empty());
        for (const auto& set : sets) {
            EXPECT_GT(set.weight, 0);
            ASSERT_FALSE(set.elements.empty());
            for (const AudioElementInfo& e : set.elements) {
                // The clip reference holds a key, not a path. An empty result means the key
                // database does not know it, so the check stops before a load is tried.
                std::string path = keys->loadPath(e.clipRef.runtimeKey);
                ASSERT_FALSE(path.empty()) << e.clipRef.runtimeKey;
                auto* clip = engine::Resources::load<engine::AudioClip>(path);
                ASSERT_NE(clip, nullptr) << path;
                EXPECT_EQ(clip->loadState(), engine::AudioDataLoadState::Loaded);
                EXPECT_GT(clip->length(), 0.02f);
                EXPECT_GT(e.volume, 0);
                EXPECT_LE(e.volume, 1);
            }
        }
    };
    for (const auto& g : db->groups) checkSets(g.groupName, g.clips);
    for (const auto& m : db->musics) checkSets(m.groupName, m.clips);

    // The button click favours its first clip 3:1 over each of the others.
    const AudioGroupInfo& click = db->groups[1];
    ASSERT_EQ(click.clips.size(), 3u);
    EXPECT_EQ(click.clips[0].weight, 3);
    EXPECT_TRUE(db->groups[4].clips[0].elements[0].isLoop) << "the laser beam loops";
}

TEST(SoundDatabase, AMissingDatabaseIsNoneAndIsLookedForAgain) {
    // Forget what an earlier test loaded, or Instance() could answer with the default pack's
    // database without looking in the new root.
    AudioDatabase::dataBase = nullptr;
    {
        engine::testing::ContentRoot root;
        LoadAssets::cacheAssets().clear();
        EXPECT_EQ(AudioDatabase::Instance(), nullptr);
        // Written after the first lookup has failed, so the next Instance() call shows that a null
        // result is not remembered. The element omits its volume and the music set its weight,
        // which puts the defaults to the test.
        root.write("Variants/Database/AudioDatabase.json",
                   R"({"$type": "VexaEngine::Audio::AudioDatabase",
                       "groups": [{"groupName": "Beep", "volume": 0.5,
                                   "clips": [{"weight": 2, "elements": [{"clipRef": {"runtimeKey": "k"},
                                                                        "delay": 0.25, "isLoop": true}]}]}],
                       "musics": [{"groupName": "Tune", "clips": [{"playType": "All", "elements": []}]}]})");
        AudioDatabase* db = AudioDatabase::Instance();
        ASSERT_NE(db, nullptr) << "a failed load is tried again";
        ASSERT_EQ(db->groups.size(), 1u);
        EXPECT_FLOAT_EQ(db->groups[0].volume, 0.5f);
        EXPECT_EQ(db->groups[0].clips[0].weight, 2);
        EXPECT_EQ(db->groups[0].clips[0].elements[0].clipRef.runtimeKey, "k");
        EXPECT_FLOAT_EQ(db->groups[0].clips[0].elements[0].delay, 0.25f);
        EXPECT_FLOAT_EQ(db->groups[0].clips[0].elements[0].volume, 1) << "a field left out keeps its default";
        EXPECT_TRUE(db->groups[0].clips[0].elements[0].isLoop);
        EXPECT_EQ(db->musics[0].clips[0].playType, MusicPlayType::All);
        EXPECT_EQ(db->musics[0].clips[0].weight, 1);
        // Has to happen before the next load, or the cache could serve the test's database in
        // place of the default one. Nothing sets dataBase to null after this, yet it is expected
        // to read null below: the pointer does not keep the database alive.
        LoadAssets::cacheAssets().clear();
    }
    EXPECT_EQ(AudioDatabase::dataBase, nullptr) << "the test content is gone with its root";
    EXPECT_NE(AudioDatabase::Instance(), nullptr) << "and the default pack's database loads again";
}
