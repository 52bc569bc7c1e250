/*
 * Resolves tagged texts through a table that is read from XML under the content folder and kept in
 * a static pointer. A lookup goes from VexaStringXml to getInstance(), which loads the file
 * through Load() and parse() when no table is held yet, and then scans the entries. Saving goes
 * the other way, through toXml() and a temporary file. The element order that toXml() writes
 * matters, because parse() applies the elements one after another and the effect of one setter
 * depends on an earlier one.
 */
#include "core/string_table.h"

#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <system_error>

#include "engine/util/errors.h"
#include "engine/util/log.h"

namespace {

// A function-local static is built on first use, so the folder is ready even for code that runs
// during static initialisation.
std::filesystem::path& root() {
    static std::filesystem::path r = KESTROVA_CONTENT_DIR;
    return r;
}

/// A resource path stays inside the content folder: no absolute paths, no "..".
bool isResourcePath(const std::filesystem::path& p) {
    // A root name is tested separately because on Windows a path such as "C:x" has a drive yet is
    // not absolute.
    if (p.empty() || p.is_absolute() || p.has_root_name()) return false;
    for (auto& part : p)
        if (part == "..") return false;
    return true;
}

// Accepts exactly "true", "1", "false" and "0" after trimming, so " true " passes, while "True" or
// an empty element throws with the source and entry named.
bool readBool(const pugi::xml_node& node, const std::string& source, const std::string& where) {
    std::string t = node.text().get();
    auto first = t.find_first_not_of(" \t\r\n");
    auto last = t.find_last_not_of(" \t\r\n");
    // Blank-only text has no first character to cut from, and substr() would throw for npos, so it
    // becomes empty here and ends in the FormatError below.
    t = first == std::string::npos ? std::string() : t.substr(first, last - first + 1);
    if (t == "true" || t == "1") return true;
    if (t == "false" || t == "0") return false;
    throw engine::FormatError(source, where, "not a boolean: \"" + t + "\"");
}

/// An element holding the text; an empty text gives an empty element ("<name />").
void addText(pugi::xml_node parent, const char* name, const std::string& text) {
    auto e = parent.append_child(name);
    if (!text.empty()) e.text() = text.c_str();
}

}  // namespace

// With Xml set, each call looks the tag up again and overwrites _stringXml, with an empty text if
// nothing is found. This is why the getter is not const.
std::string VexaStringXml::vx_str() {
    if (!_xml) return _stringDefault;
    VexaStringContainer* table = VexaStringContainer::getInstance();
    _stringXml = table ? table->getStringByTag(_tag) : std::string();
    return _stringXml;
}

void VexaStringXml::vx_str(std::string value) {
    if (_xml)
        _tag = std::move(value);
    else
        _stringDefault = std::move(value);
}

const std::filesystem::path& VexaStringContainer::contentRoot() {
    return root();
}
void VexaStringContainer::setContentRoot(std::filesystem::path r) {
    root() = std::move(r);
}

VexaStringContainer* VexaStringContainer::getInstance() {
    // A missing file leaves the pointer null without a log entry, while damaged XML is logged.
    // Neither exception nor failure is remembered, so the next call reads the disk again.
    if (!xmlString) {
        try {
            xmlString = Load("vexastring");
        } catch (const std::exception& e) {
            engine::Log::error(std::string("string table: ") + e.what());
        }
    }
    return xmlString.get();
}

std::unique_ptr<VexaStringContainer> VexaStringContainer::Load(std::string_view path) {
    std::filesystem::path rel{std::string(path)};
    // A refused path gives the same null as a file that cannot be opened.
    if (!isResourcePath(rel)) return nullptr;
    std::filesystem::path file = root() / rel;
    // The extension is appended, not substituted, so "a.b" becomes "a.b.xml".
    file += ".xml";
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), file.string());
}

std::string VexaStringContainer::getStringByTag(std::string_view pTag) const {
    // Comparison is exact and case-sensitive. An entry whose text is empty looks the same to the
    // caller as a missing tag.
    for (auto& s : vexaStrings)
        if (s._tag == pTag) return s._stringXml;
    return {};
}

std::string VexaStringContainer::getString(std::string_view pTag) {
    VexaStringContainer* table = getInstance();
    return table ? table->getStringByTag(pTag) : std::string();
}

std::string VexaStringContainer::toXml() {
    pugi::xml_document doc;
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    auto rootNode = doc.append_child("VexaStringContainer");
    rootNode.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
    rootNode.append_attribute("xmlns:xsd") = "http://www.w3.org/2001/XMLSchema";
    auto list = rootNode.append_child("vexaStrings");
    for (auto& s : vexaStrings) {
        auto e = list.append_child("VexaStringXml");
        addText(e, "_tag", s._tag);
        addText(e, "_stringDefault", s._stringDefault);
        // Must be written before the vx_str() call below, which overwrites _stringXml when Xml is
        // set.
        addText(e, "_stringXml", s._stringXml);
        // Written through its getter, as the serializer reads every public member.
        addText(e, "vx_str", s.vx_str());
        // Xml goes last so that, on reading back, vx_str is applied while Xml is still clear and
        // lands in _stringDefault. Were it placed before vx_str, an entry with Xml set would have
        // its _tag replaced by the text and lose its key.
        addText(e, "Xml", s.Xml() ? "true" : "false");
    }
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

void VexaStringContainer::Save(const std::filesystem::path& path) {
    // The text is complete before any file is opened, so an exception while building it leaves the
    // disk untouched.
    std::string text = toXml();
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        // The enclosing block closes the stream before the rename, as Windows may refuse to rename
        // an open file.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            throw std::filesystem::filesystem_error("cannot write", temp,
                                                    std::make_error_code(std::errc::io_error));
        out << text;
        // Flushing brings buffered write errors out here, where they can be reported; the
        // destructor would swallow them.
        out.flush();
        if (!out) {
            out.close();
            // A failed clean-up is ignored so that the caller gets the write error.
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            throw std::filesystem::filesystem_error("cannot write", temp,
                                                    std::make_error_code(std::errc::io_error));
        }
    }
    // Until this succeeds, the file at the target path keeps its former content.
    std::filesystem::rename(temp, path);
}

std::unique_ptr<VexaStringContainer> VexaStringContainer::LoadFromText(std::string_view text) {
    return parse(text, "string table");
}

std::unique_ptr<VexaStringContainer> VexaStringContainer::parse(std::string_view text,
                                                                const std::string& source) {
    pugi::xml_document doc;
    // load_buffer() copies the bytes, so the view needs no terminating null.
    pugi::xml_parse_result ok = doc.load_buffer(text.data(), text.size());
    if (!ok) throw engine::FormatError(source, "offset " + std::to_string(ok.offset), ok.description());
    pugi::xml_node rootNode = doc.document_element();
    // Well-formed XML with another root gives null, whereas malformed XML has already thrown
    // above.
    if (std::string_view(rootNode.name()) != "VexaStringContainer") return nullptr;

    auto table = std::make_unique<VexaStringContainer>();
    for (pugi::xml_node list : rootNode.children("vexaStrings")) {
        for (pugi::xml_node e : list.children("VexaStringXml")) {
            VexaStringXml s;
            // Members are set in document order, so "vx_str" goes through its setter with whatever
            // `Xml` holds at that moment.
            for (pugi::xml_node m : e.children()) {
                // Unknown elements are skipped, absent ones leave the member's default, and for a
                // repeated element the last one wins.
                std::string_view name = m.name();
                if (name == "_tag")
                    s._tag = m.text().get();
                else if (name == "_stringDefault")
                    s._stringDefault = m.text().get();
                else if (name == "_stringXml")
                    s._stringXml = m.text().get();
                else if (name == "vx_str")
                    s.vx_str(m.text().get());
                else if (name == "Xml")
                    s.Xml(
                        readBool(m, source, "entry " + std::to_string(table->vexaStrings.size()) + ", Xml"));
            }
            // Pushed only once all members are read, so during the loop the table's size is this
            // entry's zero-based index, as used in the boolean error.
            table->vexaStrings.push_back(std::move(s));
        }
    }
    return table;
}
