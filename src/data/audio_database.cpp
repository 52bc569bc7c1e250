/*
 * Loads the database into a shared static reference when that is empty, and lists the names of its
 * sound and music groups.
 */
#include "data/audio_database.h"

namespace VexaEngine::Audio {

AudioDatabase* AudioDatabase::Instance() {
    if (AudioDatabase* db = dataBase.get()) return db;
    dataBase = Tools::LoadAssets::loadAsset<AudioDatabase>("AudioDatabase", "Variants/Database/");
    return dataBase.get();
}

std::vector<std::string> AudioDatabase::ArrayGroupNameSound() const {
    std::vector<std::string> names;
    names.reserve(groups.size());
    // Names keep the order of `groups`, duplicates included, so a position here is also the
    // group's index.
    for (const auto& g : groups) names.push_back(g.groupName);
    return names;
}

std::vector<std::string> AudioDatabase::ArrayGroupNameMusics() const {
    std::vector<std::string> names;
    names.reserve(musics.size());
    for (const auto& m : musics) names.push_back(m.groupName);
    return names;
}

}  // namespace VexaEngine::Audio
