/*
 * Teaches the content reader to fill the audio types from content, all in one function whose body
 * runs a single time. It first gives the resource store a clip loader, then adds readers for the
 * value types and enumerations, then the records of the sound database, and last the components
 * that use them. Types are described by name and member pointer, except for two codecs written by
 * hand: one reads a pair of numbers, the other accepts a plain string in place of a record.
 */
#include "app/audio_types.h"

#include "app/audio_components.h"
#include "app/button_sound.h"
#include "app/sound_manager.h"
#include "engine/resources/resources.h"
#include "engine/serial/codec.h"

namespace VexaEngine::Audio {
namespace {

// The unnamed second argument plays no part: the result depends on the file alone, and the clip
// becomes the main object of the loaded asset.
engine::LoadedAsset loadClip(const std::filesystem::path& file, const std::string&) {
    engine::LoadedAsset out;
    out.main = engine::AudioClip::load(file.string());
    return out;
}

}  // namespace

// The work sits in the initializer of a function-local static, so a second call finds it done and
// returns, and a call from another thread waits until the first has finished.
void registerAudioTypes() {
    static bool done = [] {
        using namespace engine::serial;
        // Goes in front of the record names below. Content that names a type must match the whole
        // string, so changing the prefix would cut existing content off from its types.
        const std::string A = "VexaEngine::Audio::";

        // Clips are decoded as they load, so their lengths are known when a sound first plays.
        engine::Resources::addLoader(".wav", loadClip);
        // The same function serves both extensions and passes on only the path, so telling the
        // formats apart is left to AudioClip::load.
        engine::Resources::addLoader(".ogg", loadClip);

        // Pos is not an audio type and may already have a codec from another registration; the
        // check leaves that one in place.
        if (!hasCodec(typeid(Pos))) {
            addCodec(typeid(Pos), Codec{"Pos",
                                        [](ReadContext& c, const Json& j, void* out) {
                                            // Pos borrows the reading of Vector2Int. A vector with
                                            // x 2 and y 5 becomes Pos(2, 5), which as the
                                            // randomAudio of an AudioPlay allows the clips 2, 3
                                            // and 4.
                                            engine::Vector2Int v;
                                            c.readValue(typeid(engine::Vector2Int), j, &v);
                                            *static_cast<Pos*>(out) = Pos(v.x, v.y);
                                        },
                                        [] { return engine::serial::AnyValue(Pos()); }});
        }

        // In each of these lists the string is the spelling used in content and must keep its
        // exact case; a new enumerator needs its own entry here to be readable by name.
        enumeration<MusicPlayType>({{"Sequence", MusicPlayType::Sequence}, {"All", MusicPlayType::All}});
        enumeration<EventAudiBehaviorType>({{"onEnable", EventAudiBehaviorType::onEnable},
                                            {"onDisable", EventAudiBehaviorType::onDisable},
                                            {"onStart", EventAudiBehaviorType::onStart},
                                            {"onAwake", EventAudiBehaviorType::onAwake},
                                            {"onCustomEvent", EventAudiBehaviorType::onCustomEvent}});
        enumeration<AudioActionType>({{"PlaySoundGroup", AudioActionType::PlaySoundGroup},
                                      {"Playlist", AudioActionType::Playlist},
                                      {"StopSoundGroup", AudioActionType::StopSoundGroup},
                                      {"StopPlaylist", AudioActionType::StopPlaylist},
                                      {"ChangeVolumeSoundGroup", AudioActionType::ChangeVolumeSoundGroup},
                                      {"ChangeVolumePLaylist", AudioActionType::ChangeVolumePLaylist},
                                      {"StopAllPlaylist", AudioActionType::StopAllPlaylist},
                                      {"PreloadMusicGroup", AudioActionType::PreloadMusicGroup}});

        // The database.
        define<AudioElementInfo>(A + "AudioElementInfo")
            .field("clipRef", &AudioElementInfo::clipRef)
            .field("volume", &AudioElementInfo::volume)
            .field("delay", &AudioElementInfo::delay)
            .field("isLoop", &AudioElementInfo::isLoop);
        define<AudioElementInfos>(A + "AudioElementInfos")
            .field("elements", &AudioElementInfos::elements)
            .field("weight", &AudioElementInfos::weight);
        // The elements and weight members come in through the base registered just above, so only
        // the member added by the derived type is listed.
        define<MusicElementInfos>(A + "MusicElementInfos")
            .base<AudioElementInfos>()
            .field("playType", &MusicElementInfos::playType);
        define<AudioGroupInfo>(A + "AudioGroupInfo")
            .field("groupName", &AudioGroupInfo::groupName)
            .field("volume", &AudioGroupInfo::volume)
            .field("clips", &AudioGroupInfo::clips);
        define<MusicGroupInfo>(A + "MusicGroupInfo")
            .field("groupName", &MusicGroupInfo::groupName)
            .field("volume", &MusicGroupInfo::volume)
            .field("clips", &MusicGroupInfo::clips);
        define<AudioDatabase>(A + "AudioDatabase")
            .base<Space::VxDataAsset>()
            .field("groups", &AudioDatabase::groups)
            .field("musics", &AudioDatabase::musics);

        // A selector is written as its group's name, or as the record {"isMusic": ..., "groupName": ...}.
        define<AudioGroupSelector>(A + "AudioGroupSelector")
            .field("isMusic", &AudioGroupSelector::isMusic)
            .field("groupName", &AudioGroupSelector::groupName);
        // The codec comes after the field list because its second branch reads those fields. A
        // string such as "Boom" goes through the constructor taking a name, which also decides
        // isMusic; only the record form can state isMusic itself.
        addCodec(typeid(AudioGroupSelector), Codec{A + "AudioGroupSelector",
                                                   [](ReadContext& c, const Json& j, void* out) {
                                                       auto* s = static_cast<AudioGroupSelector*>(out);
                                                       if (j.is_string()) {
                                                           *s = AudioGroupSelector(j.get<std::string>());
                                                           return;
                                                       }
                                                       // Whatever is not a string lands here and is read
                                                       // into the same object.
                                                       detail::readRecordOrObject(
                                                           c, typeid(AudioGroupSelector), j, out);
                                                   },
                                                   [] { return AnyValue(AudioGroupSelector()); }});

        // The components.
        define<SoundManager>(A + "SoundManager")
            .field("MusicVolume", &SoundManager::MusicVolume)
            .field("SfxVolume", &SoundManager::SfxVolume)
            .field("preloadSource", &SoundManager::preloadSource);
        // cacheAudios is left out on purpose of the data: it holds sources started during play,
        // which content cannot supply.
        define<AudioPlay>(A + "AudioPlay")
            .field("audios", &AudioPlay::audios)
            .field("randomAudio", &AudioPlay::randomAudio)
            .field("backGroundMusic", &AudioPlay::backGroundMusic)
            .field("playOnAwake", &AudioPlay::playOnAwake)
            .field("isLoop", &AudioPlay::isLoop)
            .field("delay", &AudioPlay::delay)
            .field("runAllGame", &AudioPlay::runAllGame)
            .field("factorVolume", &AudioPlay::factorVolume)
            .field("enable", &AudioPlay::enable);
        define<AudioAction>(A + "AudioAction")
            .field("conditionState", &AudioAction::conditionState)
            .field("actionType", &AudioAction::actionType)
            .field("volumeChange", &AudioAction::volumeChange)
            .field("groupName", &AudioAction::groupName)
            .field("singleton", &AudioAction::singleton)
            .field("owner", &AudioAction::owner)
            .field("smoothTime", &AudioAction::smoothTime);
        // These types nest: a controller holds the actions defined above, and the behavior below
        // holds the controllers.
        define<AudioController>(A + "AudioController")
            .field("eventType", &AudioController::eventType)
            .field("eventID", &AudioController::eventID)
            .field("action", &AudioController::action);
        define<AudioBehavior>(A + "AudioBehavior")
            .field("controller", &AudioBehavior::controller)
            .field("registerListenEvent", &AudioBehavior::registerListenEvent);
        // Only the group name is data; the button reference and listener number exist from
        // enabling to disabling.
        define<ButtonSound>(A + "ButtonSound").field("groupName", &ButtonSound::groupName);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Audio
