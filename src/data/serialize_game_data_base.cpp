/*
 * Builds the formatter behind the header's save and copy templates and does their disk access.
 * Asking for a formatter first registers the saved types, then hooks up one selector shared by all
 * formatters, so type names and surrogates are in place before any graph is read or written. The
 * byte helpers report trouble differently: a failed write throws, an absent file comes back as an
 * empty optional, and a failed move to a side name is logged and returns an empty path.
 */
#include "data/serialize_game_data_base.h"

#include "core/load_assets.h"
#include "engine/runtime/runtime.h"
#include "engine/serial/codec.h"
#include "engine/util/errors.h"
#include "engine/util/files.h"

namespace VexaEngine::Space {

void SerializeGameDataBase::registerTypes() {
    Tools::registerContentTypes();
    // The static initialiser runs its body once per process, so repeated calls, one for each new
    // formatter, do not define the types again.
    static bool done = [] {
        registerGameDataBaseTypes();
        using namespace engine::serial;
        // These strings and the field names are the names the types are registered under, so they
        // have to stay in step with data already stored.
        const std::string S = "VexaEngine::Space::";
        engine::reflect::define<engine::Sprite>("engine::Sprite");
        define<RefObjectInfo>(S + "RefObjectInfo")
            .field("guid", &RefObjectInfo::guid)
            .field("asset", &RefObjectInfo::asset);
        define<DatabaseReference>(S + "DatabaseReference")
            .field("references", &DatabaseReference::references);
        define<UI::SerizalizeDataGame>(S + "UI::SerizalizeDataGame")
            .field("gameinfo", &UI::SerizalizeDataGame::gameinfo)
            .field("levelInfo", &UI::SerizalizeDataGame::levelInfo)
            .field("playerPrefInt", &UI::SerizalizeDataGame::playerPrefInt)
            .field("playerPrefstring", &UI::SerizalizeDataGame::playerPrefstring);
        return true;
    }();
    (void)done;
}

engine::SurrogateSelector& SerializeGameDataBase::surrogates() {
    // Formatters keep a plain pointer to this selector; being a function static, it outlives the
    // formatters made during the run.
    static engine::SurrogateSelector selector = [] {
        engine::SurrogateSelector s;
        s.addSurrogate<AbilityInfo>(std::make_shared<AbilitySerialize>());
        s.addSurrogate<PlaneInfo>(std::make_shared<PlaneInfoSerialize>());
        s.addSurrogate<BaseItemGame>(std::make_shared<BaseItemSerialize>());
        s.addSurrogate<MissionItem>(std::make_shared<MissionSerialize>());
        s.addSurrogate<SkillInfo>(std::make_shared<SkillInfoSerialize>());
        s.addSurrogate<GameDatabase>(std::make_shared<GameDatabaseSerialize>());
        s.addSurrogate<Character>(std::make_shared<CharacterSerialize>());
        s.addSurrogate<engine::Sprite>(std::make_shared<SpriteSerialize>());
        s.addSurrogate<ItemGame>(std::make_shared<ItemGameSerialize>());
        s.addSurrogate<ItemPackage>(std::make_shared<PackageInfoSerialize>());
        return s;
    }();
    return selector;
}

SerializeGameDataBase::Formatter SerializeGameDataBase::makeFormatter() {
    registerTypes();
    auto f = std::make_unique<engine::BinaryFormatter>();
    f->surrogateSelector = &surrogates();
    f->zeroUnsavedMembers = true;
    // An item of a kind that has no registry surrogate (an unlock item, a come-back reward) cannot be
    // named in a save; its entry is written without its item, which the next lookup drops, rather than
    // failing the whole save.
    f->objectsWithoutSurrogateAsNone = true;
    return f;
}

std::filesystem::path SerializeGameDataBase::dataFile(const std::string& fileName) {
    return std::filesystem::path(engine::Application::persistentDataPath() + "/" + fileName);
}

// With ".damaged.1" present and ".damaged.2" free, the loop stops at n = 2 and the file moves
// there. With all three present it runs out with `aside` still naming ".damaged.3", which the
// rename then replaces.
std::filesystem::path SerializeGameDataBase::keepDamaged(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    fs::path aside;
    std::error_code ec;
    for (int n = 1; n <= KeptDamaged; ++n) {
        aside = path;
        aside += ".damaged." + std::to_string(n);
        // A failed existence check sets `ec`, so that name is not taken as free and the next
        // number is tried.
        if (!fs::exists(aside, ec) && !ec) break;
    }
    fs::rename(path, aside, ec);
    if (ec) {
        engine::Log::error(path.string() + ": cannot be set aside as " + aside.string() + ": " +
                           ec.message());
        return {};
    }
    return aside;
}

void SerializeGameDataBase::writeBytes(const std::filesystem::path& path,
                                       std::span<const std::uint8_t> bytes) {
    std::string why;
    if (!engine::writeFileAtomically(path, bytes, &why))
        throw engine::ContentError(path.string(), "cannot be written: " + why);
}

std::optional<std::vector<std::uint8_t>> SerializeGameDataBase::readBytes(const std::filesystem::path& path) {
    // An empty file still gives a value, an empty vector, so `readFile` hands it to the formatter
    // instead of treating it as no save.
    std::optional<std::string> text = engine::readWholeFile(path);
    if (!text) return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

}  // namespace VexaEngine::Space
