/*
 * Turns JSON content files into data assets, template trees and scenes. parseFile yields a JSON
 * tree, and a ReadContext then walks it with the current field path, the declared "$id" objects
 * and the references still waiting for one. Values go through codecs found by C++ type in one
 * process-wide table, while records and components go field by field through reflection, which
 * calls back into the same codecs. References inside a file may point forward, so they are queued
 * during the walk and filled by resolveLocals once the whole tree exists. Bad content is reported
 * by throwing; addSceneProvider is where such errors become a log line and a false result.
 */
#include "engine/serial/json_reader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/object/event_hook.h"
#include "engine/runtime/runtime.h"
#include "engine/serial/codec.h"
#include "engine/util/color.h"
#include "engine/util/errors.h"
#include "engine/util/log.h"
#include "engine/util/quaternion.h"
#include "engine/util/vector.h"

namespace engine::serial {
namespace {

// Shared registry behind the codec, enum and check functions below. Keys are exact C++ types, so
// an alias shares its entry while a distinct type of the same size needs its own.
struct CodecTable {
    std::unordered_map<std::type_index, Codec> codecs;
    std::unordered_map<std::type_index, std::vector<std::pair<std::string, long long>>> enums;
    std::unordered_map<std::type_index, std::function<void(ReadContext&, const void*)>> checks;
};

// Registers a whole-number codec that refuses values T cannot hold instead of wrapping them. For
// std::uint8_t, 255 is stored, while 256 and -1 fail as out of range.
template <class T>
void addInteger(CodecTable& t, const char* name) {
    t.codecs[typeid(T)] =
        Codec{name,
              [](ReadContext& c, const Json& j, void* out) {
                  // Signed and unsigned input meet in one floating type, so the range test below
                  // compares real magnitudes. In mixed integer arithmetic, -1 could turn into a
                  // huge unsigned number and slip past the lower limit.
                  long double v = 0;
                  // The JSON library counts unsigned numbers as integers too, so the inner test
                  // picks the getter that matches how the number is stored.
                  if (j.is_number_integer() || j.is_number_unsigned()) {
                      v = j.is_number_unsigned() ? static_cast<long double>(j.get<std::uint64_t>())
                                                 : static_cast<long double>(j.get<std::int64_t>());
                  } else if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>()) {
                      // A number written with a decimal point is accepted if nothing follows it:
                      // 3.0 is read as 3, while 3.5 goes on to the failure below.
                      v = j.get<double>();
                  } else {
                      c.fail("expected a whole number, got " + detail::kindOf(j));
                  }
                  // The cast to T comes after this test because converting a floating value that
                  // does not fit the integer type is undefined behaviour.
                  if (v < static_cast<long double>(std::numeric_limits<T>::lowest()) ||
                      v > static_cast<long double>(std::numeric_limits<T>::max()))
                      c.fail("the number " + j.dump() + " is out of range");
                  *static_cast<T*>(out) = static_cast<T>(v);
              },
              [] { return AnyValue(T{}); }};
}

// Registers a codec that takes whole numbers as well as fractions, so 3 and 3.0 give the same
// value. The number is read as a double first and then narrowed to T.
template <class T>
void addReal(CodecTable& t, const char* name) {
    t.codecs[typeid(T)] = Codec{name,
                                [](ReadContext& c, const Json& j, void* out) {
                                    if (!j.is_number()) c.fail("expected a number, got " + detail::kindOf(j));
                                    *static_cast<T*>(out) = static_cast<T>(j.get<double>());
                                },
                                [] { return AnyValue(T{}); }};
}

/// Reads [a, b, ...] or {"x": a, ...} into `n` floats; missing trailing components keep their values.
void readFloats(ReadContext& c, const Json& j, float* out, std::size_t n, const char* const* names,
                const char* what) {
    if (j.is_array()) {
        // A short list is allowed, an empty or overlong one is not: for n = 3, [1, 2] sets the
        // first two components and leaves the third alone, and [1, 2, 3, 4] fails.
        if (j.size() > n || j.empty()) c.fail(std::string("expected ") + what);
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) c.fail(std::string("expected ") + what);
            out[i] = j[i].get<float>();
        }
        return;
    }
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            // The position of the key in `names` is also the index into `out`. The search stops at
            // n, so with n = 2 the key "z" is unknown even though the shared name table contains
            // it.
            std::size_t i = 0;
            while (i < n && it.key() != names[i]) ++i;
            if (i == n || !it.value().is_number()) c.fail(std::string("expected ") + what);
            out[i] = it.value().get<float>();
        }
        return;
    }
    c.fail(std::string("expected ") + what + ", got " + detail::kindOf(j));
}

// Picks the held type from the JSON itself, since an AnyValue field does not say what it expects.
// Whole numbers become int, fractions float; anything else needs the explicit "$type" form.
void readAny(ReadContext& c, const Json& j, void* out) {
    auto& v = *static_cast<AnyValue*>(out);
    if (j.is_null()) {
        v = AnyValue();
    } else if (j.is_boolean()) {
        v = AnyValue(j.get<bool>());
    } else if (j.is_number_integer() || j.is_number_unsigned()) {
        std::int64_t n = j.get<std::int64_t>();
        // Plain whole numbers are stored as int, so a larger one such as 3000000000 is refused
        // here rather than cut down.
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            c.fail("the number " + j.dump() + " is out of range");
        // 2 arrives here as an int, but 2.0 takes the next branch and becomes a float, so the way
        // a number is written decides the held type.
        v = AnyValue(static_cast<int>(n));
    } else if (j.is_number_float()) {
        v = AnyValue(j.get<float>());
    } else if (j.is_string()) {
        v = AnyValue(j.get<std::string>());
    } else if (j.is_object() && j.contains("$type") && j["$type"].is_string()) {
        std::string name = j["$type"].get<std::string>();
        const Codec* codec = findCodec(name);
        // A codec without makeAny can fill an existing field but cannot create a value to put into
        // an AnyValue, so it is treated like an unknown name.
        if (!codec || !codec->makeAny) c.fail("unknown value type '" + name + "'");
        // The value must exist with its final type first, because the codec writes straight into
        // the memory behind data().
        AnyValue made = codec->makeAny();
        // Built-in types take {"$type": "float", "value": 1.5}; records carry their fields beside "$type".
        auto value = j.find("value");
        // For a registered record, "value" may be the name of one of its own fields, so it is
        // unwrapped just for types the registry does not know.
        if (!reflect::Registry::find(name) && value != j.end())
            codec->read(c, *value, made.data());
        else
            codec->read(c, j, made.data());
        // The result replaces the old value after the read has finished, so a failure inside the
        // codec leaves `out` as it was.
        v = std::move(made);
    } else {
        c.fail("expected a number, text, flag, null or {\"$type\": ...}, got " + detail::kindOf(j));
    }
}

// Built on first use, so codecs can be added from static initialisers in other source files
// without depending on their order. The built-in codecs are in place before a caller can add or
// replace one.
CodecTable& table() {
    static CodecTable t = [] {
        CodecTable t;
        t.codecs[typeid(bool)] = Codec{"bool",
                                       [](ReadContext& c, const Json& j, void* out) {
                                           if (!j.is_boolean())
                                               c.fail("expected true or false, got " + detail::kindOf(j));
                                           *static_cast<bool*>(out) = j.get<bool>();
                                       },
                                       [] { return AnyValue(false); }};
        addInteger<int>(t, "int");
        addInteger<unsigned>(t, "uint");
        // long and long long are different types to typeid even where they have the same size, so
        // both are registered, and likewise their unsigned forms.
        addInteger<long>(t, "long");
        addInteger<long long>(t, "long");
        addInteger<unsigned long>(t, "ulong");
        addInteger<unsigned long long>(t, "ulong");
        addInteger<short>(t, "short");
        addInteger<std::uint8_t>(t, "byte");
        addReal<float>(t, "float");
        addReal<double>(t, "double");
        // A hook without arguments holds calls written in content: each names its target ({"$ref": id} in
        // the same file), the method and the fixed arguments (flags, whole numbers as int, other numbers as
        // float, texts, [x, y] or [x, y, z] as 3D vectors).
        t.codecs[typeid(EventHook<>)] = Codec{
            "engine::EventHook",
            [](ReadContext& c, const Json& j, void* out) {
                auto* hook = static_cast<EventHook<>*>(out);
                // Reading replaces the calls already in the hook instead of adding to them, and
                // null therefore means an empty hook.
                hook->persistentCalls.clear();
                if (j.is_null()) return;
                if (!j.is_array()) c.fail("expected a list of calls, got " + detail::kindOf(j));
                for (std::size_t i = 0; i < j.size(); ++i) {
                    ReadContext::Scope s(c, "[" + std::to_string(i) + "]");
                    const Json& call = j[i];
                    if (!call.is_object()) c.fail("expected a call {\"target\", \"method\", \"arguments\"}");
                    auto target = call.find("target");
                    // The target has to be an object with a text "$ref"; these tests run in this
                    // order so that no lookup is made on a value of the wrong kind.
                    if (target == call.end() || !target->is_object() || !target->contains("$ref") ||
                        !(*target)["$ref"].is_string())
                        c.fail("\"target\" must be {\"$ref\": id}");
                    auto method = call.find("method");
                    if (method == call.end() || !method->is_string())
                        c.fail("\"method\" must be a method name");
                    PersistentCall made;
                    made.method = method->get<std::string>();
                    if (auto args = call.find("arguments"); args != call.end()) {
                        if (!args->is_array()) c.fail("\"arguments\" must be a list");
                        // Order matters in the tests below: is_number also holds for integers, so
                        // the integer test comes first. 2 is passed as an int, 2.0 as a float, and
                        // [1, 2] as a vector with z = 0.
                        for (const Json& a : *args) {
                            if (a.is_boolean())
                                made.arguments.emplace_back(a.get<bool>());
                            else if (a.is_number_integer())
                                made.arguments.emplace_back(a.get<int>());
                            else if (a.is_number())
                                made.arguments.emplace_back(a.get<float>());
                            else if (a.is_string())
                                made.arguments.emplace_back(a.get<std::string>());
                            else if (a.is_array() && (a.size() == 2 || a.size() == 3) &&
                                     std::all_of(a.begin(), a.end(),
                                                 [](const Json& v) { return v.is_number(); }))
                                made.arguments.emplace_back(Vector3{a[0].get<float>(), a[1].get<float>(),
                                                                    a.size() == 3 ? a[2].get<float>() : 0});
                            else
                                c.fail("an argument is a flag, a number, a text or a vector, not " +
                                       detail::kindOf(a));
                        }
                    }
                    hook->persistentCalls.push_back(std::move(made));
                    // The callback keeps an index because later push_back calls can move the
                    // elements and would leave a pointer to this one dangling. The hook itself
                    // must stay at its address until resolveLocals has run.
                    std::size_t index = hook->persistentCalls.size() - 1;
                    // The named object may appear later in the file, so the target is filled in
                    // after the walk. Until then the call is in the list without the target from
                    // this entry.
                    c.deferLocal((*target)["$ref"].get<std::string>(),
                                 [hook, index](Object* o) { hook->persistentCalls[index].target.reset(o); });
                }
            },
            nullptr};
        t.codecs[typeid(std::string)] = Codec{"string",
                                              [](ReadContext& c, const Json& j, void* out) {
                                                  if (!j.is_string())
                                                      c.fail("expected a text, got " + detail::kindOf(j));
                                                  *static_cast<std::string*>(out) = j.get<std::string>();
                                              },
                                              [] { return AnyValue(std::string()); }};
        // Static storage lets the codec lambdas below use these names without capturing them. One
        // list serves two, three and four components, because the count given to readFloats limits
        // how much of it is used.
        static const char* const xyzw[] = {"x", "y", "z", "w"};
        static const char* const rgba[] = {"r", "g", "b", "a"};
        t.codecs[typeid(Vector2)] =
            Codec{"Vector2",
                  [](ReadContext& c, const Json& j, void* out) {
                      // readFloats writes n floats starting at this address, so the components
                      // must be plain floats laid out next to each other in this order. The same
                      // holds for Vector3 and Color below.
                      readFloats(c, j, &static_cast<Vector2*>(out)->x, 2, xyzw, "[x, y]");
                  },
                  {}};
        t.codecs[typeid(Vector3)] =
            Codec{"Vector3",
                  [](ReadContext& c, const Json& j, void* out) {
                      readFloats(c, j, &static_cast<Vector3*>(out)->x, 3, xyzw, "[x, y, z]");
                  },
                  {}};
        t.codecs[typeid(Vector2Int)] = Codec{"Vector2Int",
                                             [](ReadContext& c, const Json& j, void* out) {
                                                 // Goes through a zeroed buffer because the target
                                                 // holds ints. A missing component therefore becomes
                                                 // 0 here, whereas Vector2 keeps its old value.
                                                 float f[2] = {0, 0};
                                                 readFloats(c, j, f, 2, xyzw, "[x, y]");
                                                 auto* v = static_cast<Vector2Int*>(out);
                                                 // The cast drops the fraction towards zero, so 1.9
                                                 // gives 1 and -1.9 gives -1.
                                                 v->x = static_cast<int>(f[0]);
                                                 v->y = static_cast<int>(f[1]);
                                             },
                                             {}};
        t.codecs[typeid(Color)] =
            Codec{"Color",
                  [](ReadContext& c, const Json& j, void* out) {
                      auto* col = static_cast<Color*>(out);
                      if (j.is_string()) {
                          std::string s = j.get<std::string>();
                          if (!s.empty() && s[0] == '#') s.erase(0, 1);
                          if (s.size() != 6 && s.size() != 8) c.fail("expected a colour \"#RRGGBB\"");
                          unsigned long n = std::strtoul(s.c_str(), nullptr, 16);
                          // Six digits carry no alpha, so they are moved up one byte and opaque
                          // alpha is added. "#FF8000" becomes 0xFF8000FF, which gives red 1, green
                          // 128/255 (about 0.5), blue 0 and alpha 1.
                          if (s.size() == 6) n = (n << 8) | 0xff;
                          *col = Color(((n >> 24) & 255) / 255.0f, ((n >> 16) & 255) / 255.0f,
                                       ((n >> 8) & 255) / 255.0f, (n & 255) / 255.0f);
                          return;
                      }
                      // In list form the alpha may be left out, and the colour then keeps the
                      // alpha it had before the read.
                      readFloats(c, j, &col->r, 4, rgba, "[r, g, b, a] or \"#RRGGBB\"");
                  },
                  {}};
        t.codecs[typeid(Quaternion)] = Codec{"Quaternion",
                                             [](ReadContext& c, const Json& j, void* out) {
                                                 // Content writes rotations as three angles, so a
                                                 // list of four quaternion components is refused by
                                                 // the count of 3, and so is a "w" key.
                                                 Vector3 e;
                                                 readFloats(c, j, &e.x, 3, xyzw, "Euler angles [x, y, z]");
                                                 *static_cast<Quaternion*>(out) = Quaternion::euler(e);
                                             },
                                             {}};
        t.codecs[typeid(AnyValue)] = Codec{"any", readAny, {}};
        return t;
    }();
    return t;
}

// Turns a parser error into a FormatError that names the file and byte. Being noreturn, it lets
// parseFile end in its catch block without a return value.
[[noreturn]] void formatFail(const std::string& file, std::size_t offset, std::string message) {
    // Drops the library's own prefix, so "[json.exception.parse_error.101] parse error at ..."
    // starts at "parse error". A message without that prefix passes unchanged.
    if (auto p = message.find("] "); message.rfind("[json.exception", 0) == 0 && p != std::string::npos)
        message.erase(0, p + 2);
    throw FormatError(file, "byte " + std::to_string(offset), message);
}

// Reads the whole file before parsing. A file that cannot be opened gives a ContentError, and
// malformed JSON gives a FormatError.
Json parseFile(const std::filesystem::path& file) {
    // Binary mode avoids newline translation, so the byte offset in a parse error matches the file
    // on disk.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file.string(), "cannot be opened");
    std::stringstream buf;
    buf << in.rdbuf();
    std::string text = buf.str();
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        formatFail(file.string(), e.byte, e.what());
    }
}

// ---- templates and scenes
// ----------------------------------------------------------------------------------

void readTransform(ReadContext& c, const Json& j, SceneObject& o) {
    Transform& t = o.transform();
    // A missing key leaves that part of the transform untouched, which is how values set by an
    // included template survive.
    if (auto p = j.find("position"); p != j.end()) {
        ReadContext::Scope s(c, "position");
        // A fresh vector is read and then set as a whole, so a partial position such as [1, 2]
        // does not keep the z that a template gave.
        Vector3 v;
        c.readValue(typeid(Vector3), *p, &v);
        t.setLocalPosition(v);
    }
    if (auto r = j.find("rotation"); r != j.end()) {
        ReadContext::Scope s(c, "rotation");
        // A single number is the angle around z, the usual case in 2D: 90 means the same as [0, 0,
        // 90].
        if (r->is_number()) {
            t.setLocalRotation(Quaternion::euler(0, 0, r->get<float>()));
        } else {
            Quaternion q;
            c.readValue(typeid(Quaternion), *r, &q);
            t.setLocalRotation(q);
        }
    }
    if (auto sc = j.find("scale"); sc != j.end()) {
        ReadContext::Scope s(c, "scale");
        if (sc->is_number()) {
            float f = sc->get<float>();
            t.setLocalScale({f, f, f});
        } else {
            // Starts from one rather than zero, so [2, 3] gives a z scale of 1 and does not
            // flatten the object.
            Vector3 v = Vector3::one();
            c.readValue(typeid(Vector3), *sc, &v);
            t.setLocalScale(v);
        }
    }
}

// Builds one component and fills it completely before giving it to its owner. Until the last line
// the unique_ptr holds it, so a failure on the way destroys the half-read component.
void readComponent(ReadContext& c, const Json& j, SceneObject& owner) {
    if (!j.is_object()) c.fail("expected a component {\"$type\": ...}, got " + detail::kindOf(j));
    auto tn = j.find("$type");
    if (tn == j.end() || !tn->is_string()) c.fail("a component needs \"$type\"");
    std::string name = tn->get<std::string>();
    const reflect::Type* type = reflect::Registry::find(name);
    if (!type) c.fail("unknown component type '" + name + "'");
    if (!type->isComponent()) c.fail("'" + name + "' is not a component type");
    std::unique_ptr<Object> made = type->createObject();
    if (!made) c.fail("component type '" + name + "' cannot be made (it is abstract)");
    // The static_cast relies on the isComponent test above. Nothing can throw between release and
    // the new owner taking the pointer.
    std::unique_ptr<Component> component(static_cast<Component*>(made.release()));
    c.readFields(*type, type->fromObject(component.get()), j);
    // readFields skips keys that start with "$", so "$enabled" and "$id" have to be handled here.
    if (auto en = j.find("$enabled"); en != j.end()) {
        if (!en->is_boolean()) c.fail("\"$enabled\" must be true or false");
        component->setEnabled(en->get<bool>());
    }
    if (auto id = j.find("$id"); id != j.end()) {
        if (!id->is_string()) c.fail("\"$id\" must be a text");
        // The id table keeps a bare pointer. It stays good after the move below, because passing
        // on the unique_ptr does not move the component itself.
        c.declareLocal(id->get<std::string>(), component.get());
    }
    owner.addComponent(std::move(component));
}

// Declared ahead because objects and included templates read each other recursively.
void readObjectInto(ReadContext& c, const Json& j, SceneObject& o);

// A template written into a scene or another template: its tree is read in place, as if its text stood
// there, so its ids join the including file's and references may cross in both directions.
void readIncludedTemplate(ReadContext& c, const Json& path, SceneObject& o) {
    // The same context is used for the included tree, so field errors inside it name the including
    // file with "$template" in the path. Sharing ids also means that including a template with a
    // "$id" twice in one file fails as a duplicate.
    ReadContext::Scope s(c, "$template");
    if (!path.is_string()) c.fail("expected the resource path of a template");
    // Deep enough for any real nesting; a template that includes itself ends here.
    static int depth = 0;
    // The count covers the current chain of includes, not the total: many templates side by side
    // are fine, but a chain that would need a seventeenth level fails here.
    if (depth >= 16) c.fail("templates include each other without end");
    const std::filesystem::path file = Resources::fileFor(path.get<std::string>());
    if (file.empty() || file.extension() != ".json")
        c.fail("no template at '" + path.get<std::string>() + "'");
    const Json t = parseFile(file);
    // find may be called on an object only in a meaningful way, so for other JSON kinds the end
    // iterator stands in and the next line reports the problem. The iterator points into t, which
    // must live until the tree has been read.
    auto tree = t.is_object() ? t.find("$template") : t.end();
    if (!t.is_object() || tree == t.end()) c.fail("'" + path.get<std::string>() + "' is not a template");
    ++depth;
    // Lowers the count on every way out, including an exception. Otherwise failed loads would use
    // up the limit for later ones. The increment comes after the checks, so an earlier failure has
    // nothing to undo.
    struct Leave {
        ~Leave() { --depth; }
    } leave;
    readObjectInto(c, *tree, o);
}

// Applies one JSON entry to an existing object. It may run twice on the same object, first for the
// template and then for the entry that includes it, so absent keys must leave things alone.
void readObjectInto(ReadContext& c, const Json& j, SceneObject& o) {
    if (!j.is_object()) c.fail("expected a scene object (a JSON object), got " + detail::kindOf(j));
    static const char* const known[] = {"name",  "active",     "tag",      "layer", "position", "rotation",
                                        "scale", "components", "children", "$id",   "$template"};
    // All keys are checked before anything is applied, so a misspelt key is reported instead of
    // being silently ignored. The path is extended by that key to make the message point at it.
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok |= it.key() == k;
        if (!ok) {
            ReadContext::Scope s(c, it.key());
            c.fail(
                "unknown scene-object key (expected name, active, tag, layer, position, rotation, scale, "
                "components, children, $id or $template)");
        }
    }
    // The template first; the entry's own keys then override its values and add to its parts.
    if (auto t = j.find("$template"); t != j.end()) readIncludedTemplate(c, *t, o);
    if (auto n = j.find("name"); n != j.end()) {
        ReadContext::Scope s(c, "name");
        if (!n->is_string()) c.fail("expected a text, got " + detail::kindOf(*n));
        o.setName(n->get<std::string>());
    }
    if (auto t = j.find("tag"); t != j.end()) {
        ReadContext::Scope s(c, "tag");
        if (!t->is_string()) c.fail("expected a text, got " + detail::kindOf(*t));
        o.setTag(t->get<std::string>());
    }
    if (auto l = j.find("layer"); l != j.end()) {
        ReadContext::Scope s(c, "layer");
        // The value is read into a local and checked before the object sees it; valid layers run
        // from 0 to 31 inclusive.
        int layer = 0;
        c.readValue(typeid(int), *l, &layer);
        if (layer < 0 || layer > 31) c.fail("a layer is 0 to 31");
        o.setLayer(layer);
    }
    if (auto a = j.find("active"); a != j.end()) {
        ReadContext::Scope s(c, "active");
        bool active = true;
        c.readValue(typeid(bool), *a, &active);
        o.setActive(active);
    }
    // Both a template's root and the entry that includes it may carry an id. Both then name this
    // same object, provided the two ids differ.
    if (auto id = j.find("$id"); id != j.end()) {
        if (!id->is_string()) c.fail("\"$id\" must be a text");
        c.declareLocal(id->get<std::string>(), &o);
    }
    readTransform(c, j, o);
    // Components are appended, so those from a template come first and the entry's own follow; an
    // entry does not replace a template component of the same type. Children below work the same
    // way.
    if (auto comps = j.find("components"); comps != j.end()) {
        ReadContext::Scope s(c, "components");
        if (!comps->is_array()) c.fail("expected a list of components");
        for (std::size_t i = 0; i < comps->size(); ++i) {
            ReadContext::Scope e(c, "[" + std::to_string(i) + "]");
            readComponent(c, (*comps)[i], o);
        }
    }
    if (auto kids = j.find("children"); kids != j.end()) {
        ReadContext::Scope s(c, "children");
        if (!kids->is_array()) c.fail("expected a list of scene objects");
        for (std::size_t i = 0; i < kids->size(); ++i) {
            ReadContext::Scope e(c, "[" + std::to_string(i) + "]");
            // The child is attached to its parent before it is read, so the tree owns it even if
            // reading it fails. The name given here remains only if neither the entry nor its
            // template sets one.
            SceneObject& child = SceneObject::create("New Object", o.transform());
            readObjectInto(c, (*kids)[i], child);
        }
    }
}

/// A detached tree: no scene, so no component is created or enabled until it is instantiated.
std::unique_ptr<SceneObject> readTree(ReadContext& c, const Json& j, const std::string& defaultName) {
    // The default name holds only if neither the entry nor an included template gives one.
    auto root = std::make_unique<SceneObject>(defaultName);
    readObjectInto(c, j, *root);
    return root;
}

// Creates the object named by "$type", fills its fields and settles references within the file.
// The caller must have checked that "$type" exists, because operator[] on a const JSON object
// requires the key to be present.
LoadedAsset readDataAsset(ReadContext& c, const Json& j, const std::filesystem::path& file,
                          const std::string& resourcePath) {
    if (!j["$type"].is_string()) c.fail("\"$type\" must be a type name");
    std::string name = j["$type"].get<std::string>();
    const reflect::Type* type = reflect::Registry::find(name);
    if (!type) c.fail("unknown data-asset type '" + name + "'");
    // Types that are not objects skip creation, so plain records and abstract types end in the
    // same failure below.
    std::unique_ptr<Object> made = type->isObject() ? type->createObject() : nullptr;
    if (!made || !dynamic_cast<DataAsset*>(made.get()))
        c.fail("'" + name + "' is not a data-asset type that can be made");
    // The file name without its extension is the default, so sword.json gives "sword"; a text
    // "$name" then overrides it.
    made->setName(file.stem().string());
    if (auto n = j.find("$name"); n != j.end() && n->is_string()) made->setName(n->get<std::string>());
    // The unfinished object is handed over before its fields are read, since a field may refer to
    // another asset whose own references lead back to this one. Ownership stays here until the
    // end.
    Resources::noteInProgress(resourcePath, made.get());
    c.readFields(*type, type->fromObject(made.get()), j);
    c.resolveLocals();
    LoadedAsset out;
    out.main = std::move(made);
    return out;
}

}  // namespace

// ---- codecs
// ------------------------------------------------------------------------------------------------

void addCodec(std::type_index type, Codec codec) {
    // A second codec for the same type replaces the first, built-in ones included. The entry stays
    // at its address, so pointers given out earlier see the new codec.
    table().codecs[type] = std::move(codec);
}

// Looks at the table as it stands, without the one-time describe calls that findCodec makes first.
bool hasCodec(std::type_index type) {
    return table().codecs.count(type) != 0;
}

// Keeps one check per type, and a later one replaces it. Checks run at the end of readFields, when
// references to ids in the same file may still be unfilled, so a check cannot count on those.
void addCheck(std::type_index type, std::function<void(ReadContext&, const void*)> check) {
    table().checks[type] = std::move(check);
}

const Codec* findCodec(std::type_index type) {
    // Types that components registered with plain reflection commonly hold.
    static bool common = [] {
        describe<Ref<Object>>();
        describe<Ref<SceneObject>>();
        describe<Ref<Component>>();
        describe<Ref<DataAsset>>();
        describe<std::vector<int>>();
        describe<std::vector<float>>();
        describe<std::vector<double>>();
        describe<std::vector<bool>>();
        describe<std::vector<std::string>>();
        describe<std::vector<Vector2>>();
        describe<std::vector<Vector3>>();
        describe<std::vector<Color>>();
        describe<std::vector<Ref<SceneObject>>>();
        describe<std::vector<Ref<Object>>>();
        describe<std::map<std::string, int>>();
        describe<std::map<std::string, float>>();
        describe<std::map<std::string, std::string>>();
        describe<std::map<std::string, AnyValue>>();
        describe<std::vector<AnyValue>>();
        return true;
    }();
    (void)common;
    // An unordered_map does not move its elements when it grows, so the returned pointer stays
    // valid while more codecs are added.
    auto& c = table().codecs;
    auto it = c.find(type);
    return it == c.end() ? nullptr : &it->second;
}

// Finds a codec by the name written in content. Besides these five short names, only types in the
// reflection registry are found; the name stored inside a Codec is not searched.
const Codec* findCodec(std::string_view qualifiedName) {
    static const std::pair<const char*, std::type_index> builtins[] = {{"int", typeid(int)},
                                                                       {"float", typeid(float)},
                                                                       {"double", typeid(double)},
                                                                       {"bool", typeid(bool)},
                                                                       {"string", typeid(std::string)}};
    for (auto& [n, t] : builtins)
        if (qualifiedName == n) return findCodec(t);
    const reflect::Type* type = reflect::Registry::find(qualifiedName);
    return type ? findCodec(type->cppType()) : nullptr;
}

namespace detail {

// Describes a value for error messages. Scalars include their content, such as "a number (3.5)",
// while lists and records give only their kind, so a large one does not flood the message.
std::string kindOf(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a flag (" + j.dump() + ")";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number (" + j.dump() + ")";
        case Json::value_t::string:
            return "a text (" + j.dump() + ")";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "a record";
        default:
            return "an unreadable value";
    }
}

// Fills a record that is stored directly in a field. `out` must already point to a live instance
// of exactly this type.
void readRecordOrObject(ReadContext& c, std::type_index type, const Json& j, void* out) {
    const reflect::Type* t = reflect::Registry::find(type);
    if (!t) c.fail(std::string("the type ") + type.name() + " is not registered for content");
    if (!j.is_object()) c.fail("expected a " + t->name() + " record, got " + kindOf(j));
    // "$type" may be left out, but if present it must match. The storage has the size of the
    // declared type, so a derived type could not fit there.
    if (auto tn = j.find("$type"); tn != j.end() && (!tn->is_string() || tn->get<std::string>() != t->name()))
        c.fail("this field holds exactly a " + t->name() + ", not " + tn->dump());
    c.readFields(*t, out, j);
}

void registerEnumNames(std::type_index type, std::vector<std::pair<std::string, long long>> names) {
    table().enums[type] = std::move(names);
}

// Null means that no names were registered, which differs from an empty list: readEnumNumber then
// accepts any whole number.
const std::vector<std::pair<std::string, long long>>* enumNames(std::type_index type) {
    auto& e = table().enums;
    auto it = e.find(type);
    return it == e.end() ? nullptr : &it->second;
}

// Accepts a registered name, with exact case, or a number that one of the names stands for.
// Without registered names, a text always fails and a whole number is passed through unchecked.
long long readEnumNumber(ReadContext& c, std::type_index type, const Json& j) {
    const auto* names = enumNames(type);
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (names)
            for (auto& [n, v] : *names)
                if (n == s) return v;
        // The allowed names are joined into the message so that whoever edits the content sees the
        // choices.
        std::string list;
        if (names)
            for (auto& [n, v] : *names) list += (list.empty() ? "" : ", ") + n;
        c.fail("'" + s + "' is not one of " + (list.empty() ? std::string("the known values") : list));
    }
    if (j.is_number_integer() || j.is_number_unsigned()) {
        long long v = j.get<long long>();
        if (!names) return v;
        for (auto& [n, value] : *names)
            if (value == v) return v;
        c.fail("the number " + j.dump() + " is not a value of this enumeration");
    }
    c.fail("expected an enumeration name or number, got " + kindOf(j));
}

}  // namespace detail

// ---- ReadContext
// -------------------------------------------------------------------------------------------

std::string ReadContext::fieldPath() const {
    // Joins the open scopes with dots, except before an index, which attaches directly: "$scene",
    // "[0]", "components", "[1]", "speed" gives "$scene[0].components[1].speed".
    std::string out;
    for (auto& p : path_) {
        if (!out.empty() && p[0] != '[') out += '.';
        out += p;
    }
    return out;
}

// Throws in all cases, so code after a failed test may rely on the tested condition without a
// return of its own.
void ReadContext::fail(const std::string& message) const {
    throw FieldError(file_, fieldPath(), message);
}

namespace {
// Kept in a function so that the list exists when a resolver is added during static
// initialisation.
std::vector<std::function<Object*(const std::string&)>>& partResolvers() {
    static std::vector<std::function<Object*(const std::string&)>> resolvers;
    return resolvers;
}
}  // namespace

void addPartResolver(std::function<Object*(const std::string& path)> resolver) {
    partResolvers().push_back(std::move(resolver));
}

// Returns an object or throws, so callers need no null test. Resolvers are asked only if the full
// path loads nothing and contains "#"; they run in the order they were added and the first result
// wins.
Object* ReadContext::resolveAsset(const std::string& path) {
    Object* o = Resources::load(path);
    if (!o && path.find('#') != std::string::npos)
        for (auto& resolve : partResolvers())
            if ((o = resolve(path))) break;
    if (!o) fail("dangling reference: no asset at '" + path + "'");
    return o;
}

// The field path is saved as text now, because the scopes that make it up will be closed by the
// time the reference is resolved.
void ReadContext::deferLocal(std::string id, std::function<void(Object*)> apply) {
    pending_.push_back({std::move(id), fieldPath(), std::move(apply)});
}

// Ids are unique within one context, which includes the templates read in place. The pointer is
// not owned, so the object must live until resolveLocals has run.
void ReadContext::declareLocal(const std::string& id, Object* object) {
    if (!locals_.emplace(id, object).second) fail("the id \"" + id + "\" is given twice");
}

// Must run after the whole tree has been read, since a missing id counts as an error here and not
// as a later declaration.
void ReadContext::resolveLocals() {
    // The list is moved out first, so a callback that defers another reference adds to a fresh
    // list instead of changing the one being walked. That new entry waits for another call.
    auto pending = std::move(pending_);
    pending_.clear();
    auto saved = path_;
    for (auto& p : pending) {
        // Puts the recorded path in place so that a failure names the field holding the reference.
        // The caller's path comes back after the loop, because a caller such as readContentFile
        // may still have a scope open.
        path_ = {p.field};
        auto it = locals_.find(p.id);
        if (it == locals_.end())
            fail("dangling reference: no object with \"$id\": \"" + p.id + "\" in this file");
        p.apply(it->second);
    }
    path_ = std::move(saved);
}

// Entry point for reading one value of a known C++ type. `out` must point to a constructed object
// of that type, since codecs may keep parts of its old value.
void ReadContext::readValue(std::type_index type, const Json& json, void* out) {
    const Codec* codec = findCodec(type);
    if (!codec) fail(std::string("values of C++ type ") + type.name() + " cannot be read from content");
    codec->read(*this, json, out);
}

namespace {
// Returns false if the property has another type, which lets readProperty try one type after
// another. True means the value was read and set; bad content throws instead.
template <class T>
bool setPropertyAs(ReadContext& c, const reflect::Property& p, void* self, const Json& j) {
    if (p.type != typeid(T)) return false;
    // Starts from a default value and not from the property's current one, so components missing
    // from a vector or colour do not keep what the object had.
    T value{};
    c.readValue(typeid(T), j, &value);
    // A setter may reject a value by throwing. The error is raised again through fail so that it
    // carries the file and field path.
    try {
        p.set(self, std::any(value));
    } catch (const std::exception& e) {
        c.fail(e.what());
    }
    return true;
}

void readProperty(ReadContext& c, const reflect::Type& type, void* instance, const reflect::Property& p,
                  const Json& j) {
    // An inherited property expects a pointer to the class that declared it, and that base part
    // may lie at a different address than the instance.
    void* self = type.castTo(instance, *p.declaringType);
    if (!self) c.fail("property of an unrelated type");
    // Widgets keep their size, depth, alpha and fill behind setters; content sets them like fields.
    if (setPropertyAs<int>(c, p, self, j) || setPropertyAs<float>(c, p, self, j) ||
        setPropertyAs<double>(c, p, self, j) || setPropertyAs<bool>(c, p, self, j) ||
        setPropertyAs<std::string>(c, p, self, j) || setPropertyAs<Color>(c, p, self, j) ||
        setPropertyAs<Vector2>(c, p, self, j) || setPropertyAs<Vector3>(c, p, self, j))
        return;
    // Types outside the list above end here even if they have a codec, because the setter takes a
    // std::any that must hold the exact type.
    c.fail(std::string("the property's C++ type ") + p.type.name() + " cannot be read from content");
}
}  // namespace

// Walks the keys in the JSON rather than the fields of the type, so fields that are not mentioned
// keep their current values and an unknown key is an error.
void ReadContext::readFields(const reflect::Type& type, void* instance, const Json& object) {
    if (!object.is_object()) fail("expected a " + type.name() + " record, got " + detail::kindOf(object));
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        // Keys with "$" belong to the format, not to the type; callers such as readComponent and
        // readDataAsset handle the ones they know.
        if (!key.empty() && key[0] == '$') continue;
        Scope s(*this, key);
        const reflect::Field* f = type.field(key);
        if (!f) {
            // A field wins over a property of the same name, and a property without a setter is
            // reported as unknown.
            if (const reflect::Property* p = type.property(key); p && p->set) {
                readProperty(*this, type, instance, *p, it.value());
                continue;
            }
            fail("unknown field of " + type.name());
        }
        void* self = type.castTo(instance, *f->declaringType);
        if (!self) fail("field of an unrelated type");
        const Codec* codec = findCodec(f->type);
        if (!codec)
            fail(std::string("the field's C++ type ") + f->type.name() + " cannot be read from content");
        // The codec writes directly into the field's memory, so a partial value such as [1, 2] for
        // a Vector3 keeps the existing z.
        codec->read(*this, it.value(), f->address(self));
    }
    auto& checks = table().checks;
    // Runs once all keys are in, so a check can compare fields with each other. Only the check for
    // this exact type is looked up, not those of its base types.
    if (auto check = checks.find(type.cppType()); check != checks.end()) check->second(*this, instance);
}

// ---- files
// -------------------------------------------------------------------------------------------------

LoadedAsset readContentFile(const std::filesystem::path& file, const std::string& resourcePath) {
    Json j = parseFile(file);
    ReadContext c(file.string());
    if (!j.is_object()) c.fail("a content file is a JSON object, not " + detail::kindOf(j));
    // A scene needs a Scene to be built into, so it gives an empty result here and is read through
    // readSceneFileAt instead.
    if (j.contains("$scene")) return {};
    if (auto t = j.find("$template"); t != j.end()) {
        ReadContext::Scope s(c, "$template");
        auto root = readTree(c, *t, file.stem().string());
        // Called after the full tree is read, so a reference may name an object further down the
        // file.
        c.resolveLocals();
        LoadedAsset out;
        out.main = std::move(root);
        return out;
    }
    if (j.contains("$type")) return readDataAsset(c, j, file, resourcePath);
    c.fail("not a data asset (\"$type\"), template (\"$template\") or scene (\"$scene\")");
}

// False means that the name does not lead to a JSON scene file; a file that is found but broken
// throws.
bool readSceneFile(const std::string& name, Scene& scene) {
    std::filesystem::path file = Resources::fileFor(name);
    if (file.empty() || file.extension() != ".json") return false;
    return readSceneFileAt(file, scene);
}

bool readSceneFileAt(const std::filesystem::path& file, Scene& scene) {
    Json j = parseFile(file);
    // Valid JSON without "$scene" is some other kind of content, so it gives false rather than an
    // error.
    if (!j.is_object() || !j.contains("$scene")) return false;
    ReadContext c(file.string());
    ReadContext::Scope s(c, "$scene");
    const Json& roots = j["$scene"];
    if (!roots.is_array()) c.fail("expected a list of scene objects");
    // Everything is built detached under one holder, so references between roots are re-pointed by the
    // copy, and the scene receives complete objects only.
    SceneObject holder("[scene]");
    for (std::size_t i = 0; i < roots.size(); ++i) {
        ReadContext::Scope e(c, "[" + std::to_string(i) + "]");
        SceneObject& o = SceneObject::create("New Object", holder.transform());
        readObjectInto(c, roots[i], o);
    }
    // References must be filled before the copy below is made, as they can only be re-pointed into
    // the copy if they are already set.
    c.resolveLocals();

    Runtime* rt = Runtime::instance();
    if (!rt) c.fail("scenes need a running runtime");
    // The target scene is made active around the instantiate call, which is given no scene itself,
    // and the earlier active one is put back at the end.
    Scene* previous = rt->scenes().active();
    rt->scenes().setActive(scene);
    // The copy stays inactive, so that nothing wakes while the roots still share it: an object kept across
    // scene loads at its first wake would otherwise take the whole tree, every root of the scene, with it.
    holder.setActive(false);
    SceneObject& copy = instantiate(holder, nullptr);
    // The pointers are collected first because setParent changes the child list, which must not
    // happen while it is being walked.
    std::vector<SceneObject*> made;
    for (auto& ch : copy.children()) made.push_back(ch.get());
    for (SceneObject* o : made) o->transform().setParent(nullptr, false);
    // The roots must have left the copied holder by now, or they would be destroyed along with it.
    // The original holder and its tree go away when this function returns.
    Object::destroyImmediate(&copy);
    if (previous && previous != &scene) rt->scenes().setActive(*previous);
    return true;
}

void addSceneProvider(Scenes& scenes) {
    // Exceptions stop here: a broken scene file is logged with its cause, and the caller gets the
    // same false as for a name that was not found.
    scenes.addProvider([](const std::string& name, Scene& scene) {
        try {
            return readSceneFile(name, scene);
        } catch (const std::exception& e) {
            Log::error(std::string("Scene '") + name + "' cannot be loaded: " + e.what());
            return false;
        }
    });
}

}  // namespace engine::serial
