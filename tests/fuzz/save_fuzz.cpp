// libFuzzer target for the game's load of its save files. Each input is put in a data folder as
// "/GameInfo.dat" and as "level_container.dat" and read as the game reads them: the game's formatter, its
// registered types and the authored asset registry, first file by file, then by the game manager's own load
// with its fall-backs. Every input reads or fails with a FormatError naming the file; what reads writes back
// to a stream that reads again and writes the same bytes; the manager ends with a usable record and a level
// container, and a file it could not use is kept aside byte for byte.
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/game_manager.h"
#include "core/load_assets.h"
#include "engine/resources/resources.h"
#include "engine/util/files.h"
#include "support/world.h"

namespace {
using namespace VexaEngine::Space;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

fs::path gFolder;

[[noreturn]] void fault(const std::string& what) {
    std::string files;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(gFolder, ec))
        files += " " + e.path().filename().string() + " (" + std::to_string(e.file_size(ec)) + " bytes)";
    __sanitizer_report_error_summary(("save_fuzz: " + what + "; the data folder holds" + files).c_str());
    std::abort();
}

/// One run for every input: a data folder in memory and the manager as start-up makes it.
struct Run {
    fs::path folder;
    engine::testing::World world;
    GameManager* manager = nullptr;

    Run() {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        folder = base / ("kestrova-save-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        gFolder = folder;
        engine::Application::setPersistentDataPath(folder.string());
        VexaEngine::Tools::registerContentTypes();
        auto* authored = engine::Resources::load<engine::SceneObject>("Variants/Database/GameManager");
        if (!authored) fault("the game manager's template is missing");
        manager = engine::instantiate(*authored).getComponent<GameManager>();
        if (!manager) fault("the game manager's template holds no game manager");
    }
    ~Run() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    void clear() {
        for (auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
    }
};

/// Writes what was read, reads that back and writes it again: both writes give the same bytes.
template <class T>
void rewritesTheSame(const std::shared_ptr<T>& read, const char* file) {
    Bytes once = SerializeGameDataBase::makeFormatter()->serialize(read);
    auto again = SerializeGameDataBase::makeFormatter()->deserialize<T>(once, "rewritten");
    if (!again) fault(std::string(file) + ": what was read does not read back");
    if (SerializeGameDataBase::makeFormatter()->serialize(again) != once)
        fault(std::string(file) + ": what was read does not write back the same");
}

/// The T in `path`, none when it fails; a failure must be a FormatError that names the file.
template <class T, class Read>
std::shared_ptr<T> readOrClearError(const fs::path& path, Read read) {
    try {
        return read();
    } catch (const engine::FormatError& e) {
        if (std::string(e.what()).find(path.string()) == std::string::npos)
            fault(std::string("an error that does not name the file: ") + e.what());
        return nullptr;
    }
}

bool sameBytes(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::optional<std::string> kept = engine::readWholeFile(path);
    return kept && kept->size() == bytes.size() && std::memcmp(kept->data(), bytes.data(), bytes.size()) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Run run;
    std::span<const std::uint8_t> bytes(data, size);
    run.clear();
    const fs::path recordFile = run.folder / "GameInfo.dat";
    const fs::path levelFile = SerializeGameDataBase::dataFile("level_container.dat");
    engine::writeFileAtomically(recordFile, bytes);
    engine::writeFileAtomically(levelFile, bytes);

    auto record = readOrClearError<GameDataBaseInstance>(
        recordFile, [&] { return SerializeGameDataBase::readFile<GameDataBaseInstance>(recordFile, false); });
    if (record) rewritesTheSame(record, "GameInfo.dat");
    bool levelsFailed = false;
    auto levels = readOrClearError<LevelContainer>(levelFile, [&] {
        try {
            return GameManager::LoadFile<LevelContainer>("level_container.dat", false);
        } catch (const engine::FormatError&) {
            levelsFailed = true;
            throw;
        }
    });
    if (levels) rewritesTheSame(levels, "level_container.dat");

    GameManager& gm = *run.manager;
    gm._databaseInstanced.reset();
    gm.container.reset();
    gm.delaySave = 0;
    gm.saveGameAgain = false;
    gm.LoadGame();
    gm.LoadAllLevel();
    if (!gm._databaseInstanced || gm._databaseInstanced->spPlanes.empty())
        fault("no usable record after the load");
    if (!gm.container) fault("no level container after the load");
    if (!record || record->spPlanes.empty()) {
        if (!sameBytes(run.folder / "GameInfo.dat.damaged.1", bytes))
            fault("the unusable record was not kept");
    }
    if (levelsFailed && !sameBytes(run.folder / "level_container.dat.damaged.1", bytes))
        fault("the damaged level file was not kept");
    return 0;
}
