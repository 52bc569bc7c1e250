/*
 * Finds the installation's id in three steps: the copy in memory, then the file in the data
 * folder, then a fresh random draw that is written back to that file. Text read from disk counts
 * only when it has the exact form that a drawn id has by construction. A failed write is logged
 * and not returned, so the caller gets an id either way.
 */
#include "engine/services/device.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/runtime/runtime.h"
#include "engine/util/log.h"

namespace engine {

namespace {

constexpr const char* IdFileName = "device_id";
constexpr std::size_t IdLength = 32;

bool isId(const std::string& text) {
    if (text.size() != IdLength) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string makeId() {
    // Not the game's seedable generator: two installations must never draw the same id.
    std::random_device device;
    static constexpr char Digits[] = "0123456789abcdef";
    std::string id;
    // Each draw gives eight digits, lowest four bits first, so four draws fill the id: the bits
    // 0x1234abcd add "dcba4321".
    while (id.size() < IdLength) {
        std::uint32_t bits = device();
        for (int i = 0; i < 8 && id.size() < IdLength; ++i, bits >>= 4) id += Digits[bits & 0xF];
    }
    return id;
}

// Written whole to a temporary file and renamed into place, so a crash leaves the old file or the new one.
bool writeWhole(const std::filesystem::path& path, const std::string& text, std::string& error) {
    std::error_code ec;
    // The result is not checked here: a folder that is still missing makes the open below fail
    // with the reason.
    std::filesystem::create_directories(path.parent_path(), ec);
    const std::filesystem::path temporary = path.string() + ".tmp" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        // A signal interrupted the call before anything was written, so the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    // Flushed to disk before the rename; otherwise a power loss could leave the final name on an
    // incomplete file.
    const bool ok = written == text.size() && ::fsync(fd) == 0;
    // Taken before close(), which may change errno.
    if (!ok) error = std::strerror(errno);
    ::close(fd);
    if (ok && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    if (ok) error = std::strerror(errno);
    std::filesystem::remove(temporary, ec);
    return false;
}

}  // namespace

std::string SystemInfo::deviceUniqueIdentifier() {
    // Kept per data folder: a run keeps one id, and a test that switches folders sees each folder's own.
    static std::string cachedFolder, cachedId;
    const std::string& folder = Application::persistentDataPath();
    if (!cachedId.empty() && cachedFolder == folder) return cachedId;

    const std::filesystem::path path = std::filesystem::path(folder) / IdFileName;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string id = text.str();
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) id.pop_back();
        if (in && isId(id)) {
            cachedFolder = folder;
            cachedId = id;
            return cachedId;
        }
        Log::warning("device id: " + path.string() + " holds no valid id; a new one replaces it");
    }

    std::string id = makeId();
    std::string error;
    if (!writeWhole(path, id + "\n", error))
        Log::warning("device id: cannot write " + path.string() + " (" + error +
                     "); the id holds for this run only");
    // Cached even when the write failed, so later calls in this run return the same id instead of
    // drawing another.
    cachedFolder = folder;
    cachedId = id;
    return cachedId;
}

}  // namespace engine
