#include "engine/util/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/util/errors.h"

namespace engine {
namespace {

std::string systemError(const std::string& what, const std::filesystem::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

bool fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// The rename is only durable once the folder's entry reaches the disk too.
void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = path.parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) return fail(error, "cannot make the folder " + folder.string() + ": " + ec.message());
    }
    fs::path tmp = path;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(error, systemError("cannot create", tmp));
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            std::string why = systemError("cannot write", tmp);
            ::close(fd);
            fs::remove(tmp, ec);
            return fail(error, why);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        std::string why = systemError("cannot flush", tmp);
        ::close(fd);
        fs::remove(tmp, ec);
        return fail(error, why);
    }
    if (::close(fd) != 0) {
        std::string why = systemError("cannot close", tmp);
        fs::remove(tmp, ec);
        return fail(error, why);
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return fail(error, "cannot replace " + path.string() + ": " + ec.message());
    }
    syncFolder(folder);
    return true;
}

bool writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         std::string* error) {
    return writeFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        if (ec) throw ContentError(path.string(), "cannot be reached: " + ec.message());
        return std::nullopt;
    }
    if (std::filesystem::is_directory(path, ec)) throw ContentError(path.string(), "is a folder, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path.string(), std::string("cannot be opened: ") + std::strerror(errno));
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) throw ContentError(path.string(), "cannot be read");
    return std::move(buffer).str();
}

std::filesystem::path keepDamagedFile(const std::filesystem::path& path) {
    std::filesystem::path aside = path;
    aside += ".damaged";
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    return ec ? std::filesystem::path{} : aside;
}

}  // namespace engine
