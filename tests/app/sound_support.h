// Helpers for the sound tests: a data folder for the switches' preferences, clips from the content pack, a
// sound database made in the test, and looks at the objects the sound manager makes.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/sound_manager.h"
#include "data/audio_database.h"
#include "data/data_support.h"
#include "engine/object/scene.h"

namespace sound_test {

using VexaEngine::Audio::AudioDatabase;
using VexaEngine::Audio::AudioElementInfo;
using VexaEngine::Audio::AudioElementInfos;
using VexaEngine::Audio::AudioGroupInfo;
using VexaEngine::Audio::MusicElementInfos;
using VexaEngine::Audio::MusicGroupInfo;
using VexaEngine::Audio::SoundManager;

/// A clip of content/Sounds, loaded whole.
inline std::unique_ptr<engine::AudioClip> clip(const std::string& name) {
    return engine::AudioClip::load("Sounds/" + name);
}

inline AudioElementInfo element(engine::AudioClip* clip, float volume = 1, float delay = 0,
                                bool loop = false) {
    AudioElementInfo e;
    e.Clip(clip);
    e.volume = volume;
    e.delay = delay;
    e.isLoop = loop;
    return e;
}

inline AudioElementInfos set(std::vector<AudioElementInfo> elements, int weight = 1) {
    AudioElementInfos s;
    s.elements = std::move(elements);
    s.weight = weight;
    return s;
}

inline MusicElementInfos musicSet(std::vector<AudioElementInfo> elements, int weight = 1) {
    MusicElementInfos s;
    s.elements = std::move(elements);
    s.weight = weight;
    return s;
}

/// A database of the test's own groups, in use while it lives; the content pack's comes back afterwards.
struct TestDatabase {
    AudioDatabase db;
    TestDatabase() {
        // Groups stay where they are while a test holds references to them.
        db.groups.reserve(16);
        db.musics.reserve(16);
        AudioDatabase::dataBase = &db;
    }
    ~TestDatabase() { AudioDatabase::dataBase = nullptr; }
    TestDatabase(const TestDatabase&) = delete;

    AudioGroupInfo& group(std::string name, std::vector<AudioElementInfos> sets, float volume = 1) {
        AudioGroupInfo g;
        g.groupName = std::move(name);
        g.volume = volume;
        g.clips = std::move(sets);
        db.groups.push_back(std::move(g));
        return db.groups.back();
    }
    MusicGroupInfo& music(std::string name, std::vector<MusicElementInfos> sets, float volume = 1) {
        MusicGroupInfo g;
        g.groupName = std::move(name);
        g.volume = volume;
        g.clips = std::move(sets);
        db.musics.push_back(std::move(g));
        return db.musics.back();
    }
};

/// Preferences in a temporary data folder, and the in-level pool emptied, for one test.
struct SoundTest {
    data_test::DataFolder data;
    SoundTest() { SoundManager::PoolInGameAudios.clear(); }
    ~SoundTest() { SoundManager::PoolInGameAudios.clear(); }
};

/// The objects under "Sound" in the active scene (every clip source).
inline std::vector<engine::SceneObject*> clipObjects() {
    std::vector<engine::SceneObject*> out;
    if (auto* sound = engine::SceneObject::find("Sound"))
        for (auto& child : sound->children()) out.push_back(child.get());
    return out;
}

/// The children of the sound manager's object named `name` (its music sources).
inline std::vector<engine::SceneObject*> musicObjects(const SoundManager& manager, const std::string& name) {
    std::vector<engine::SceneObject*> out;
    for (auto& child : manager.sceneObject().children())
        if (child->name() == name) out.push_back(child.get());
    return out;
}

}  // namespace sound_test
