/*
 * Builds, parses and checks bundle archives and their manifests. Packing collects a folder's
 * files, writes them into one archive string, hashes it and puts archive and manifest on disk.
 * Reading goes through a Reader cursor that checks each length against the bytes left before
 * moving on, and it returns offsets into the caller's bytes, not copies of the contents. Both
 * directions share isSafeEntryName, so the writer refuses any name the reader would reject as
 * unsafe.
 */
#include "engine/resources/bundle_format.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/util/errors.h"
#include "engine/util/sha256.h"

namespace engine {
namespace {

// Lowest byte first, whatever the host's own byte order: 258 (0x102) is written as 02 01 00 00.
void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

void putU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

/// Reads little-endian numbers off the archive, failing with the offset where the bytes run out.
struct Reader {
    std::string_view bytes;
    const std::string& file;
    std::size_t at = 0;

    // Reports the cursor as it stands, so a check has to come before the cursor moves if the
    // offset is to point at the offending item.
    [[noreturn]] void fail(const std::string& detail) const {
        throw FormatError(file, "offset " + std::to_string(at), detail);
    }
    // Relies on at never passing the end of bytes; the subtraction is unsigned and would wrap to a
    // huge value. Each advance is therefore preceded by a length check.
    std::size_t left() const { return bytes.size() - at; }
    std::uint64_t number(int width, const char* what) {
        if (left() < static_cast<std::size_t>(width)) fail(std::string("the archive ends inside ") + what);
        std::uint64_t v = 0;
        // The bytes 02 01 00 00 give 2 | 1 << 8 = 258. The cast to unsigned char keeps a byte of
        // 0x80 or more from being sign-extended over the higher bits.
        for (int i = 0; i < width; ++i)
            v |= std::uint64_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
        at += width;
        return v;
    }
};

std::string readWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file.string(), "cannot be read");
    std::stringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

void writeWhole(const std::filesystem::path& file, std::string_view bytes) {
    std::error_code ec;
    // The error is not looked at here: if the folder is still missing, opening the temporary file
    // fails and the check after the flush throws.
    std::filesystem::create_directories(file.parent_path(), ec);
    // The bytes go to a sibling first and are renamed over the target, so a write that fails
    // halfway leaves an existing file untouched. The inner block closes the stream before the
    // rename.
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) throw ContentError(tmp.string(), "cannot be written");
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        throw ContentError(file.string(), "cannot be written");
    }
}

}  // namespace

// ---- manifest --------------------------------------------------------------------------------------------

std::string BundleManifest::toText() const {
    // The ordered variant keeps the keys as inserted, where plain json would sort them. With the
    // opening brace on line one, Hash is the fifth key and lands on line six, so a key added above
    // it would break that layout.
    nlohmann::ordered_json j;
    j["ManifestFileVersion"] = 1;
    j["Format"] = "kestrova-bundle";
    j["Name"] = name;
    j["Size"] = size;
    j["Hash"] = hash;
    auto list = nlohmann::ordered_json::array();
    for (const File& f : files) list.push_back({{"Name", f.name}, {"Size", f.size}});
    j["Files"] = std::move(list);
    return j.dump(2) + "\n";
}

std::optional<BundleManifest> BundleManifest::parse(std::string_view text) {
    // A cheap search that turns away unrelated text before a full JSON parse.
    if (text.find("ManifestFileVersion") == std::string_view::npos) return std::nullopt;
    // With exceptions switched off, bad JSON yields a discarded value, which then fails is_object.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("ManifestFileVersion")) return std::nullopt;
    auto hash = j.find("Hash");
    if (hash == j.end() || !hash->is_string() || !Sha256::isHex(hash->get<std::string>()))
        return std::nullopt;
    BundleManifest m;
    m.hash = hash->get<std::string>();
    std::transform(m.hash.begin(), m.hash.end(), m.hash.begin(),
                   [](char c) { return static_cast<char>(std::tolower(c)); });
    // Only the hash is mandatory. A missing or wrongly typed name, size or file list leaves the
    // default, and a malformed item in the list is skipped.
    if (auto n = j.find("Name"); n != j.end() && n->is_string()) m.name = n->get<std::string>();
    if (auto s = j.find("Size"); s != j.end() && s->is_number_unsigned()) m.size = s->get<std::uint64_t>();
    if (auto files = j.find("Files"); files != j.end() && files->is_array())
        for (const auto& f : *files) {
            if (!f.is_object() || !f.contains("Name") || !f["Name"].is_string()) continue;
            File file;
            file.name = f["Name"].get<std::string>();
            if (f.contains("Size") && f["Size"].is_number_unsigned())
                file.size = f["Size"].get<std::uint64_t>();
            m.files.push_back(std::move(file));
        }
    return m;
}

// ---- archive ---------------------------------------------------------------------------------------------

bool BundleArchive::isSafeEntryName(std::string_view name) {
    if (name.empty() || name.size() > MaxNameLength || name.front() == '/') return false;
    // The cast matters for UTF-8: where char is signed, bytes from 0x80 up are negative and would
    // pass for control characters.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\' || c == ':') return false;
    std::size_t i = 0;
    // The bound includes name.size() so that a trailing slash is caught: for "a/", i becomes 2
    // after the first part, and the second round finds an empty part and refuses the name.
    while (i <= name.size()) {
        std::size_t j = name.find('/', i);
        if (j == std::string_view::npos) j = name.size();
        std::string_view part = name.substr(i, j - i);
        if (part.empty() || part == "." || part == "..") return false;
        i = j + 1;
    }
    return true;
}

std::vector<BundleEntry> BundleArchive::read(std::string_view bytes, const std::string& file) {
    Reader r{bytes, file};
    if (bytes.size() < Magic.size() || bytes.substr(0, Magic.size()) != Magic) r.fail("not a bundle archive");
    r.at = Magic.size();
    const std::uint64_t version = r.number(4, "the version");
    if (version != Version) r.fail("unknown archive version " + std::to_string(version));
    const std::uint64_t count = r.number(4, "the entry count");
    // Every entry takes at least 12 bytes of header: a count beyond that is a lie, whatever follows.
    if (count > r.left() / 12)
        r.fail("entry count " + std::to_string(count) + " does not fit in the archive");

    std::vector<BundleEntry> entries;
    // The count was bounded first, so a forged one cannot ask for an enormous allocation. A
    // 40-byte archive has 24 bytes after its 16-byte header, which allows two entries at most.
    entries.reserve(count);
    std::set<std::string> names;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t nameLength = r.number(4, "an entry's name length");
        if (nameLength == 0 || nameLength > MaxNameLength)
            r.fail("entry name length " + std::to_string(nameLength));
        if (nameLength > r.left()) r.fail("the archive ends inside an entry's name");
        std::string name(bytes.substr(r.at, nameLength));
        if (!isSafeEntryName(name)) r.fail("unsafe entry name \"" + name + "\"");
        r.at += nameLength;
        const std::uint64_t size = r.number(8, "an entry's size");
        // Compared with what is left and not as at + size, since a 64-bit size near the maximum
        // would overflow the sum and slip through.
        if (size > r.left())
            r.fail("entry \"" + name + "\" claims " + std::to_string(size) + " bytes, " +
                   std::to_string(r.left()) + " are left");
        if (!names.insert(name).second) r.fail("entry \"" + name + "\" is given twice");
        // The cursor now stands on the first content byte, which is the offset the entry keeps;
        // only afterwards does it skip the contents.
        entries.push_back({std::move(name), r.at, static_cast<std::size_t>(size)});
        r.at += size;
    }
    if (r.left() != 0) r.fail(std::to_string(r.left()) + " bytes after the last entry");
    // A name that is also another entry's folder would make one of them unwritable.
    for (const BundleEntry& e : entries)
        for (std::size_t slash = e.name.find('/'); slash != std::string::npos;
             slash = e.name.find('/', slash + 1))
            if (names.count(e.name.substr(0, slash)))
                throw FormatError(file, "entry \"" + e.name + "\"",
                                  "\"" + e.name.substr(0, slash) + "\" is both a file and a folder");
    // The folder check had to wait for the complete set of names, because a clash can come from a
    // later entry. For "a/b/c" it looked up "a" and then "a/b".
    return entries;
}

std::string BundleArchive::write(const std::vector<std::pair<std::string, std::string>>& files) {
    std::string out(Magic);
    putU32(out, Version);
    putU32(out, static_cast<std::uint32_t>(files.size()));
    std::set<std::string> names;
    for (const auto& [name, bytes] : files) {
        if (!isSafeEntryName(name)) throw ContentError(name, "not a safe bundle entry name");
        if (!names.insert(name).second) throw ContentError(name, "given twice");
        putU32(out, static_cast<std::uint32_t>(name.size()));
        out += name;
        putU64(out, bytes.size());
        out += bytes;
    }
    return out;
}

BundleManifest BundleArchive::pack(const std::filesystem::path& folder, const std::filesystem::path& outDir,
                                   const std::string& name) {
    if (!isSafeEntryName(name)) throw ContentError(name, "not a safe bundle name");
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) throw ContentError(folder.string(), "is not a folder");
    std::vector<std::string> paths;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Links are tested first because is_regular_file follows them and would accept a link to a
        // file.
        if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
        paths.push_back(std::filesystem::relative(it->path(), folder, ec).generic_string());
    }
    if (ec) throw ContentError(folder.string(), "cannot be read: " + ec.message());
    // Directory order is unspecified. Sorting makes the same files give the same archive bytes,
    // and so the same hash.
    std::sort(paths.begin(), paths.end());

    std::vector<std::pair<std::string, std::string>> files;
    BundleManifest manifest;
    manifest.name = name;
    for (const std::string& p : paths) {
        files.emplace_back(p, readWhole(folder / p));
        manifest.files.push_back({p, files.back().second.size()});
    }
    const std::string archive = write(files);
    manifest.hash = Sha256::hex(archive);
    manifest.size = archive.size();
    // The archive goes out before the manifest that carries its hash, so a failure here leaves no
    // new manifest without its archive.
    writeWhole(outDir / name, archive);
    std::filesystem::path manifestFile = outDir / name;
    // Appended and not set as an extension, so a bundle named "ui.v2" gets "ui.v2.manifest".
    manifestFile += ".manifest";
    writeWhole(manifestFile, manifest.toText());
    return manifest;
}

}  // namespace engine
