// The save format: the player record, the level container and the cloud record as MS-NRBF object graphs.
// Authored assets are never written in full: each becomes a one-member record holding its registry id under
// "path", read back as the same asset. The same formatter makes deep copies of saved data.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "combat/character.h"
#include "data/database_reference.h"
#include "data/game_data_base.h"
#include "data/game_database.h"
#include "data/level_container.h"
#include "engine/render/sprite.h"
#include "engine/serial/formatter.h"
#include "engine/util/log.h"

namespace VexaEngine::Space {

/// Writes an asset whose exact type is T as its registry id under "path" and reads the id back as the
/// registered asset (none when the id does not resolve).
template <class T>
class VxSerializeGenericSurrogate : public engine::SerializationSurrogate {
public:
    void GetObjectData(const engine::SerialObject& obj, engine::SerializationInfo& info) override {
        DatabaseReference* registry = DatabaseReference::Instance();
        if (!registry)
            throw engine::FormatError("the asset registry \"Database/DatabaseReference\" is missing");
        info.addValue("path", registry->getUnique(obj.object));
    }
    engine::SerialObject SetObjectData(engine::SerialObject, const engine::SerializationInfo& info,
                                       engine::SurrogateSelector*) override {
        DatabaseReference* registry = DatabaseReference::Instance();
        if (!registry) return {};
        return engine::SerialObject::ofObject(registry->getAsset<T>(info.getString("path")));
    }
};

/// The same for components; a component that no longer exists reads as none.
template <class T>
class VxSerializeGenericComponentSurrogate : public VxSerializeGenericSurrogate<T> {
public:
    engine::SerialObject SetObjectData(engine::SerialObject obj, const engine::SerializationInfo& info,
                                       engine::SurrogateSelector* selector) override {
        engine::SerialObject found = VxSerializeGenericSurrogate<T>::SetObjectData(obj, info, selector);
        if (found && engine::isAbsent(found.object)) return {};
        return found;
    }
};

class AbilitySerialize : public VxSerializeGenericSurrogate<AbilityInfo> {};
class PlaneInfoSerialize : public VxSerializeGenericSurrogate<PlaneInfo> {};
class BaseItemSerialize : public VxSerializeGenericSurrogate<BaseItemGame> {};
class MissionSerialize : public VxSerializeGenericSurrogate<MissionItem> {};
class SkillInfoSerialize : public VxSerializeGenericSurrogate<SkillInfo> {};
class GameDatabaseSerialize : public VxSerializeGenericSurrogate<GameDatabase> {};
class CharacterSerialize : public VxSerializeGenericComponentSurrogate<Character> {};
class SpriteSerialize : public VxSerializeGenericComponentSurrogate<engine::Sprite> {};
class ItemGameSerialize : public VxSerializeGenericSurrogate<ItemGame> {};
class PackageInfoSerialize : public VxSerializeGenericSurrogate<ItemPackage> {};
/// Any data asset; no selector registers it.
class DataAssetSerialize : public VxSerializeGenericComponentSurrogate<engine::DataAsset> {};

namespace UI {

/// The cloud copy of the save: the record, the level container and the preferences that go with them.
class SerizalizeDataGame {
public:
    std::shared_ptr<GameDataBaseInstance> gameinfo;
    std::shared_ptr<LevelContainer> levelInfo;
    std::map<std::string, int> playerPrefInt;
    std::map<std::string, std::string> playerPrefstring;
};

}  // namespace UI

class SerializeGameDataBase {
public:
    /// A formatter slot: empty until a call fills it.
    using Formatter = std::unique_ptr<engine::BinaryFormatter>;

    /// Registers every saved type (and the registry component) with the formatter and the content reader.
    static void registerTypes();
    /// The ten registry surrogates, in the order they are registered.
    static engine::SurrogateSelector& surrogates();
    /// A formatter for saves: the ten surrogates, and members a stream does not hold read as zero (as
    /// the platform's formatter, which runs no constructor, leaves them).
    static Formatter makeFormatter();

    /// Appends `pInfo` as one message to `ms`; fills an empty `formatter` slot first. Throws
    /// engine::FormatError when the graph cannot be written.
    template <class T>
    static void VxSerializeData(const std::shared_ptr<T>& pInfo, std::vector<std::uint8_t>& ms,
                                Formatter& formatter) {
        if (!formatter) formatter = makeFormatter();
        formatter->serialize(ms, pInfo);
    }
    /// Reads the message at the start of `ms` (bytes after its end are ignored): none for a null root.
    /// Throws engine::FormatError for a damaged stream and for a root that is not a T.
    template <class T>
    static std::shared_ptr<T> VxDeSerializeData(std::span<const std::uint8_t> ms, Formatter& formatter,
                                                std::string_view source = "<memory>") {
        if (!formatter) formatter = makeFormatter();
        return formatter->deserialize<T>(ms, source);
    }
    /// A copy holding the saved members only (the others zero); assets stay the same registered assets.
    template <class T>
    static std::shared_ptr<T> CloneData(const std::shared_ptr<T>& pInfo) {
        if (!pInfo) return nullptr;
        Formatter formatter;
        std::vector<std::uint8_t> ms;
        VxSerializeData(pInfo, ms, formatter);
        return VxDeSerializeData<T>(ms, formatter, "copy");
    }

    /// Makes `pInfo` (a new T when none) the whole content of `path`, through a temporary file renamed
    /// into place. Throws engine::FormatError when it cannot be written as a stream (logged) and
    /// engine::ContentError when the file cannot be written; the previous file is then left untouched.
    template <class T>
    static void writeFile(const std::filesystem::path& path, std::shared_ptr<T> pInfo) {
        if (!pInfo) pInfo = std::make_shared<T>();
        std::vector<std::uint8_t> bytes;
        Formatter formatter;
        try {
            VxSerializeData(pInfo, bytes, formatter);
        } catch (const engine::FormatError& e) {
            engine::Log::error(e.what());
            throw;
        }
        writeBytes(path, bytes);
    }
    /// The T held by `path`; none when there is no such file or it holds a null root. Throws
    /// engine::FormatError naming the file (logged unless `logFailure` is false) for a damaged file or one of
    /// another root type, and engine::ContentError when the file cannot be read.
    template <class T>
    static std::shared_ptr<T> readFile(const std::filesystem::path& path, bool logFailure = true) {
        std::optional<std::vector<std::uint8_t>> bytes = readBytes(path);
        if (!bytes) return nullptr;
        Formatter formatter;
        try {
            return VxDeSerializeData<T>(*bytes, formatter, path.string());
        } catch (const engine::FormatError& e) {
            if (logFailure) engine::Log::error(e.what());
            throw;
        }
    }

    /// The persistent data folder + "/" + `fileName`.
    static std::filesystem::path dataFile(const std::string& fileName);

    /// How many damaged copies of one file are kept.
    static constexpr int KeptDamaged = 3;
    /// Moves a save that cannot be used aside, before anything is written in its place, to
    /// "<name>.damaged.1", ".2", ...: the first damages are never replaced, and once every place is taken
    /// the last one holds the latest damage. Returns the new path; empty (and logged) when it cannot move.
    static std::filesystem::path keepDamaged(const std::filesystem::path& path);
    static void writeBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
    static std::optional<std::vector<std::uint8_t>> readBytes(const std::filesystem::path& path);
};

}  // namespace VexaEngine::Space
