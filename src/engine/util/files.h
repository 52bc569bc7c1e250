// Whole-file reads and writes for the files the game keeps in its data folder. A write goes to a temporary
// file beside the target, is flushed to the disk and renamed into place, so a crash leaves either the old
// file or the new one, never half of one.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

/// Makes `bytes` the whole content of `path`, creating missing folders. On failure returns false, leaves any
/// old file as it was and, when `error` is given, says why there.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error = nullptr);
bool writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         std::string* error = nullptr);

/// The whole content of `path`, or none when there is no such file. Throws `ContentError` when the file
/// exists but cannot be read.
std::optional<std::string> readWholeFile(const std::filesystem::path& path);

/// Moves a damaged file aside to "<name>.damaged" (replacing an older one there), so that it stays for
/// inspection once a fresh file takes its place. Returns the new path, or an empty path when it could not
/// move.
std::filesystem::path keepDamagedFile(const std::filesystem::path& path);

}  // namespace engine
