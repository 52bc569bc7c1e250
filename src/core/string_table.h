// A small table of tagged texts, apart from localisation: a text is either literal or a tag looked up
// in the table "vexastring", loaded once from the content folder.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// A literal text, or (with `Xml` set) a tag whose text comes from the string table.
class VexaStringXml {
public:
    /// The tag looked up when `Xml` is set; in the table's own entries, the entry's key.
    std::string _tag;
    /// The literal text used when `Xml` is clear.
    std::string _stringDefault;
    /// In the table's entries, the entry's text; elsewhere, the text last looked up.
    std::string _stringXml;

    /// The literal text, or the tag's text in the table (empty when the table or the tag is missing).
    std::string vx_str();
    /// Sets the tag when `Xml` is set, else the literal text.
    void vx_str(std::string value);
    bool Xml() const { return _xml; }
    void Xml(bool value) { _xml = value; }

private:
    bool _xml = false;
};

class VexaStringContainer {
public:
    /// The loaded table, kept for the whole run once loaded.
    static inline std::unique_ptr<VexaStringContainer> xmlString;
    /// The entries; the first with a given tag wins.
    std::vector<VexaStringXml> vexaStrings;

    /// The table, loading "vexastring" on first use; null while it cannot be loaded (the next call tries
    /// again).
    static VexaStringContainer* getInstance();
    /// Reads the table stored at `path` (resource path, no extension) under the content folder; null
    /// when there is none. Throws `engine::FormatError` for a damaged file.
    static std::unique_ptr<VexaStringContainer> Load(std::string_view path);
    /// The text of the first entry with exactly this tag; empty when none.
    std::string getStringByTag(std::string_view pTag) const;
    /// `getStringByTag` on the loaded table; empty when there is no table.
    static std::string getString(std::string_view pTag);

    /// Writes the table's XML form to `path`, replacing the file whole. Throws on a write failure.
    void Save(const std::filesystem::path& path);
    /// Reads the XML form; null when the root is not a table. Throws `engine::FormatError` for bad XML.
    static std::unique_ptr<VexaStringContainer> LoadFromText(std::string_view text);
    /// Folder that resource paths are resolved under (the content pack by default).
    static const std::filesystem::path& contentRoot();
    static void setContentRoot(std::filesystem::path root);

private:
    std::string toXml();
    /// Reads the XML form; `source` names the text in errors.
    static std::unique_ptr<VexaStringContainer> parse(std::string_view text, const std::string& source);
};
