// The bundle format: an archive of content files (length-prefixed, little-endian) and a JSON manifest that
// names the archive's SHA-256. Written by tools/make_bundle, read by the bundle cache. A bundle is data
// only: its entries are content files, never code, and no entry name may reach outside its folder.
//
//   archive   "KESTBNDL", u32 version (1), u32 entry count, then per entry:
//             u32 name length, name (UTF-8, '/'-separated), u64 size, the file's bytes; nothing after.
//   manifest  {"ManifestFileVersion": 1, "Format": "kestrova-bundle", "Name": ..., "Size": ...,
//              "Hash": "<sha-256 of the archive>", "Files": [{"Name": ..., "Size": ...}, ...]}
//             written one key a line, so that the hash sits on the sixth line.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// One file of an archive: its path inside the bundle and where its bytes lie in the archive.
struct BundleEntry {
    std::string name;
    std::size_t offset = 0;
    std::size_t size = 0;
};

/// What a bundle's manifest says.
struct BundleManifest {
    struct File {
        std::string name;
        std::uint64_t size = 0;
    };
    std::string name;
    /// SHA-256 of the archive's bytes, 64 lower-case hexadecimal digits.
    std::string hash;
    /// The archive's size in bytes.
    std::uint64_t size = 0;
    std::vector<File> files;

    std::string toText() const;
    /// Reads a manifest; none when the text is not one (no "ManifestFileVersion", not JSON, no valid hash).
    static std::optional<BundleManifest> parse(std::string_view text);
};

class BundleArchive {
public:
    static constexpr std::string_view Magic = "KESTBNDL";
    static constexpr std::uint32_t Version = 1;
    /// Longest entry name, in bytes.
    static constexpr std::size_t MaxNameLength = 1024;

    /// True for a relative '/'-separated path of plain names: no empty, "." or ".." part, no leading '/',
    /// no '\\', ':' or control character.
    static bool isSafeEntryName(std::string_view name);
    /// The entries of an archive, each name checked, each size checked against the bytes, no name given twice
    /// and none both a file and a folder. Throws `FormatError` naming `file` and the offset.
    static std::vector<BundleEntry> read(std::string_view bytes, const std::string& file);
    /// An archive of the files in this order. Throws `ContentError` for an unsafe or repeated name.
    static std::string write(const std::vector<std::pair<std::string, std::string>>& files);
    /// Packs every regular file under `folder` (in path order) into `outDir`/`name` and its manifest
    /// `outDir`/`name`.manifest; `name` may hold folders ("resources/prefab/ui"). Returns the manifest.
    /// Throws `ContentError` when the folder cannot be read or the files cannot be written.
    static BundleManifest pack(const std::filesystem::path& folder, const std::filesystem::path& outDir,
                               const std::string& name);
};

}  // namespace engine
