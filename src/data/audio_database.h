// The sound database: named sound groups and music groups, each a list of weighted clip sets, and the
// names by which code asks for them. Clips load on first use and then stay in their elements for the run.
#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/load_assets.h"
#include "data/vx_data_asset.h"
#include "engine/audio/audio.h"
#include "engine/object/scene_object.h"

/// The sound-group keys code passes to the sound manager; the database's groups carry these names.
class AudioGroupConstrant {
public:
    static constexpr const char* GetHit = "GetHit";
    static constexpr const char* ButtonClick = "ButtonClick";
    static constexpr const char* SmallExplore = "SmallExplore";
    static constexpr const char* MediumExplore = "MediumExplore";
    static constexpr const char* LaserMain1 = "LaserMain1";
    static constexpr const char* LoseGame = "LoseGame";
    static constexpr const char* WinGame = "WinGame";
    static constexpr const char* Warning = "Warning";
    static constexpr const char* MainExplore = "MainExplore";
    static constexpr const char* TuSkill5 = "TuSkill5";
    static constexpr const char* TuSkill6 = "TuSkill6";
    static constexpr const char* FireBulletMain1 = "FireBulletMain1";
    static constexpr const char* FireBulletMain2 = "FireBulletMain2";
    static constexpr const char* FireBulletMain3 = "FireBulletMain3";
    static constexpr const char* FireBulletMain4 = "FireBulletMain4";
    static constexpr const char* FireBulletMain5 = "FireBulletMain5";
    static constexpr const char* FireBulletMain6 = "FireBulletMain6";
    static constexpr const char* Fight = "Fight";
    static constexpr const char* Wheel = "Wheel";
    static constexpr const char* SuperBooster = "SuperBooster";
    static constexpr const char* BossExplore = "BossExplore";
    static constexpr const char* CoinInGame = "CoinInGame";
    static constexpr const char* NormalItemGame = "NormalItemGame";
    static constexpr const char* BoosterItemGame = "BoosterItemGame";
    static constexpr const char* OpenBox = "OpenBox";
    static constexpr const char* DailyGiftRecieve = "DailyGiftRecieve";
    static constexpr const char* Ready = "Ready";
    static constexpr const char* StartBoss = "StartBoss";
    static constexpr const char* UpgradePlane = "UpgradePlane";
    static constexpr const char* UpgradeSkill = "UpgradeSkill";
    static constexpr const char* LaserStart = "LaserStart";
    static constexpr const char* MagicNovaPrefab = "MagicNovaPrefab";
    static constexpr const char* TuSkill2 = "TuSkill2";
    static constexpr const char* Appear = "Appear";
    static constexpr const char* Disappear = "Disappear";

    /// The music-group keys.
    class MusicRegion {
    public:
        static constexpr const char* MusicHome = "MusicHome";
        /// Level music at difficulty 0.
        static constexpr const char* MusicGameEasy = "MusicGameEasy";
        /// Level music at difficulty 1.
        static constexpr const char* MusicGameHard = "MusicGameHard";
        /// Level music at any other difficulty.
        static constexpr const char* MusicGameSuperHard = "MusicGameSuperHard";
        static constexpr const char* MusicBoss = "MusicBoss";
        static constexpr const char* EndGame = "EndGame";
    };
};

namespace VexaEngine::Audio {

/// One clip of a clip set.
class AudioElementInfo {
public:
    Tools::AssetSelectorRef clipRef;
    /// Multiplied with the group's volume.
    float volume = 1;
    /// Seconds between the group's start and this clip's start.
    float delay = 0;
    /// The clip's source loops (sound groups; music always loops).
    bool isLoop = false;

    /// The loaded clip; none until first loaded, then kept for the run.
    engine::AudioClip* Clip() const { return clip_.get(); }
    void Clip(engine::AudioClip* value) { clip_.reset(value); }

private:
    engine::Ref<engine::AudioClip> clip_;
};

/// A clip set: the clips that sound together when the set is chosen.
class AudioElementInfos {
public:
    std::vector<AudioElementInfo> elements;
    /// The set's share in the weighted choice.
    int weight = 1;
};

enum class MusicPlayType { Sequence = 0, All = 1 };

/// A music clip set. `playType` is data only: a music start plays every element of the set.
class MusicElementInfos : public AudioElementInfos {
public:
    MusicPlayType playType = MusicPlayType::Sequence;
};

class AudioGroupInfo {
public:
    std::string groupName;
    /// Factor applied to every clip of the group.
    float volume = 1;
    std::vector<AudioElementInfos> clips;
};

class MusicGroupInfo {
public:
    std::string groupName;
    float volume = 1;
    std::vector<MusicElementInfos> clips;
};

class AudioDatabase : public Space::VxDataAsset {
public:
    /// The loaded database, kept for the run.
    static inline engine::Ref<AudioDatabase> dataBase;

    std::vector<AudioGroupInfo> groups;
    std::vector<MusicGroupInfo> musics;

    /// The database, loaded on first use from "Variants/Database/AudioDatabase"; none when that fails
    /// (the next call tries again).
    static AudioDatabase* Instance();

    std::vector<std::string> ArrayGroupNameSound() const;
    std::vector<std::string> ArrayGroupNameMusics() const;
};

/// Names one sound or music group; components keep it as a field. Only `groupName` is consulted.
struct AudioGroupSelector {
    bool isMusic = false;
    std::string groupName;

    AudioGroupSelector() = default;
    AudioGroupSelector(std::string name) : groupName(std::move(name)) {}
    AudioGroupSelector(const char* name) : groupName(name ? name : "") {}

    operator const std::string&() const { return groupName; }
    const std::string& ToString() const { return groupName; }

    friend bool operator==(const AudioGroupSelector& a, const std::string& b) { return a.groupName == b; }
    friend bool operator==(const AudioGroupSelector& a, const char* b) { return b && a.groupName == b; }
    friend bool operator==(const AudioGroupSelector& a, const AudioGroupSelector& b) {
        return a.groupName == b.groupName;
    }
    friend std::ostream& operator<<(std::ostream& out, const AudioGroupSelector& s) {
        return out << s.groupName;
    }
};

/// Asks the audio controllers that answer `eventID` to run; a `target` of none addresses every one.
struct AudioEvent {
    std::string eventID;
    engine::Ref<engine::SceneObject> target;

    AudioEvent() = default;
    AudioEvent(std::string pEvent, engine::SceneObject* pTarget)
        : eventID(std::move(pEvent)), target(pTarget) {}
};

}  // namespace VexaEngine::Audio

template <>
struct std::hash<VexaEngine::Audio::AudioGroupSelector> {
    std::size_t operator()(const VexaEngine::Audio::AudioGroupSelector& s) const noexcept {
        return std::hash<std::string>{}(s.groupName);
    }
};
