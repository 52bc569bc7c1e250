/*
 * Turns a live value into text and back along one of two paths, chosen by the recorded type: a
 * table of plain types with their own text form, or registered records written as JSON by walking
 * their reflected fields. Setting a value records its type first and writes the text second,
 * because the writer compares the value with the recorded type. Reading goes from the type's name
 * to a parser or codec, and replaces the live value only after the whole text has been read.
 */
#include "core/vx_serialize_object.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/resources/resources.h"
#include "engine/serial/codec.h"
#include "engine/util/errors.h"

namespace VexaReflectionSupport {

namespace {

using engine::serial::AnyValue;
using Json = nlohmann::json;
namespace reflect = engine::reflect;

// The library name recorded for the table's types; reading them back here goes by the type name
// alone.
constexpr const char* SystemAssembly = "mscorlib";

// `last.base()` points just past the last non-blank character. For blank text `first` is the end
// and `last.base()` the beginning, so the comparison fails and the result is empty. The characters
// pass as unsigned because `std::isspace` is undefined for negative values other than EOF.
std::string trimmed(const std::string& text) {
    auto first = std::find_if_not(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
    auto last = std::find_if_not(text.rbegin(), text.rend(), [](unsigned char c) { return std::isspace(c); });
    return first < last.base() ? std::string(first, last.base()) : std::string();
}

[[noreturn]] void unreadable(const std::string& text, const char* typeName) {
    throw engine::FormatError("the value \"" + text + "\" does not read as a " + typeName);
}

// `std::from_chars` skips no leading blanks and ignores the locale, so the text is trimmed first
// and a decimal point is always a dot.
template <class N>
AnyValue parseNumber(const std::string& text, const char* typeName) {
    const std::string t = trimmed(text);
    N value{};
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // The whole text must be consumed: "12abc" stops after 12 and is refused. A number out of
    // range, such as 99999999999 for a 32-bit int, is refused through `ec`. The message quotes the
    // untrimmed text.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) unreadable(text, typeName);
    return AnyValue(value);
}

/// A type of the platform's "System" namespace: its plain text and the plain conversion back.
struct SystemType {
    const char* name;
    std::type_index type;
    std::string (*text)(const AnyValue&);
    AnyValue (*parse)(const std::string&);
};

// Each row pairs a recorded name with one C++ type, and its `text` function dereferences `as<>()`
// unchecked, so it may be called only with a value of exactly that type.
const SystemType SystemTypes[] = {
    {"System::Int32", typeid(int), [](const AnyValue& v) { return std::to_string(*v.as<int>()); },
     [](const std::string& s) { return parseNumber<int>(s, "System::Int32"); }},
    {"System::Int64", typeid(std::int64_t),
     [](const AnyValue& v) { return std::to_string(*v.as<std::int64_t>()); },
     [](const std::string& s) { return parseNumber<std::int64_t>(s, "System::Int64"); }},
    {"System::Single", typeid(float), [](const AnyValue& v) { return v.toString(); },
     [](const std::string& s) { return parseNumber<float>(s, "System::Single"); }},
    {"System::Double", typeid(double), [](const AnyValue& v) { return v.toString(); },
     [](const std::string& s) { return parseNumber<double>(s, "System::Double"); }},
    {"System::Boolean", typeid(bool),
     [](const AnyValue& v) { return std::string(*v.as<bool>() ? "True" : "False"); },
     [](const std::string& s) {
         // Case is folded so that the "True" and "False" written by this row read back.
         std::string t = trimmed(s);
         std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
         if (t != "true" && t != "false") unreadable(s, "System::Boolean");
         return AnyValue(t == "true");
     }},
    {"System::String", typeid(std::string), [](const AnyValue& v) { return *v.as<std::string>(); },
     [](const std::string& s) { return AnyValue(s); }},
};

// Null tells the caller that the type is not a plain one and has to go through reflection.
const SystemType* systemType(std::type_index type) {
    for (const SystemType& t : SystemTypes)
        if (t.type == type) return &t;
    return nullptr;
}

const SystemType* systemType(const std::string& name) {
    for (const SystemType& t : SystemTypes)
        if (name == t.name) return &t;
    return nullptr;
}

// ---- the JSON content of a record, as the content reader reads it back --------------------------------

Json recordJson(const reflect::Type& type, const void* record);

// `p` must point at exactly an `N`; the shape's kind is the only thing that vouches for it.
template <class N>
Json number(const void* p) {
    return Json(*static_cast<const N*>(p));
}

/// The JSON of one value of `shape`; null for what content cannot hold (dates, objects outside the store).
Json valueJson(const reflect::Shape& shape, const void* p) {
    using K = reflect::ShapeKind;
    switch (shape.kind) {
        case K::Bool:
            return Json(*static_cast<const bool*>(p));
        case K::Int8:
            return number<std::int8_t>(p);
        case K::UInt8:
            return number<std::uint8_t>(p);
        case K::Int16:
            return number<std::int16_t>(p);
        case K::UInt16:
            return number<std::uint16_t>(p);
        case K::Int32:
            return number<std::int32_t>(p);
        case K::UInt32:
            return number<std::uint32_t>(p);
        case K::Int64:
            return number<std::int64_t>(p);
        case K::UInt64:
            return number<std::uint64_t>(p);
        case K::Float:
            return number<float>(p);
        case K::Double:
            return number<double>(p);
        case K::String:
            return Json(*static_cast<const std::string*>(p));
        case K::OptionalString: {
            const auto& s = *static_cast<const std::optional<std::string>*>(p);
            return s ? Json(*s) : Json();
        }
        case K::Enum:
            return Json(shape.enumGet(p));
        case K::Value: {
            const reflect::Type* t = reflect::Registry::find(shape.type);
            return t ? recordJson(*t, p) : Json();
        }
        case K::Shared: {
            // The object is written by its run-time type, which `sharedGet` reports, and not by
            // the declared one. The type's name goes in as "$type" beside the fields, so the
            // concrete type is kept in the text.
            std::type_index exact = typeid(void);
            const void* object = shape.sharedGet(p, &exact);
            const reflect::Type* t = object ? reflect::Registry::find(exact) : nullptr;
            if (!t) return Json();
            Json j = recordJson(*t, object);
            j["$type"] = t->name();
            return j;
        }
        case K::Handle: {
            // An asset is stored as its resource path, not its content. A handle to something
            // else, or to an asset without a path, becomes null.
            auto* asset = dynamic_cast<engine::DataAsset*>(shape.handleGet(p));
            return asset && !asset->resourcePath().empty() ? Json(asset->resourcePath()) : Json();
        }
        case K::List:
        case K::Array: {
            Json list = Json::array();
            // An element that gives null still takes its place in the list, so the positions of
            // the others do not shift.
            for (std::size_t i = 0, n = shape.size(p); i < n; ++i)
                list.push_back(valueJson(*shape.element, shape.at(p, i)));
            return list;
        }
        case K::Map: {
            // Keys of a JSON object are strings, so a map with another key type cannot be written.
            if (shape.key->kind != K::String) return Json();
            struct Ctx {
                const reflect::Shape* element;
                Json out = Json::object();
            } ctx{shape.element};
            // The callback captures nothing and reaches the element shape and the output object
            // through the `ctx` pointer.
            shape.forEach(p, &ctx, [](void* c, const void* key, const void* value) {
                auto* x = static_cast<Ctx*>(c);
                x->out[*static_cast<const std::string*>(key)] = valueJson(*x->element, value);
            });
            return ctx.out;
        }
        default:
            return Json();
    }
}

Json recordJson(const reflect::Type& type, const void* record) {
    Json j = Json::object();
    for (const reflect::Field* f : type.allFields()) {
        if ((f->flags & reflect::NotSerialized) || !f->shape) continue;
        // The cast only satisfies `address`, which takes a non-const pointer; the record is just
        // read.
        Json v = valueJson(*f->shape, f->address(const_cast<void*>(record)));
        // Null fields are left out: an unset optional string gives no key at all, while an empty
        // string gives the key with "".
        if (!v.is_null()) j[f->name] = std::move(v);
    }
    return j;
}

}  // namespace

void VxSerializeObject::Value(AnyValue value) {
    mainObject = std::move(value);
    // An empty value skips this block, so the previously recorded type stays and, if it is known,
    // the text is cleared below.
    if (mainObject.hasValue()) {
        // An existing `type` object is changed in place, so every holder of the shared pointer
        // sees the new names.
        if (!type) type = std::make_shared<VexaType>();
        if (const SystemType* s = systemType(mainObject.type())) {
            type->MainType(s->name);
            type->Assembly(SystemAssembly);
        } else if (const reflect::Type* t = reflect::Registry::find(mainObject.type())) {
            type->Type(t);
        } else {
            // A type the registry does not know cannot be named, so it is kept as no type at all.
            *type = VexaType();
        }
    }
    OnBeforeSerialize();
}

void VxSerializeObject::OnBeforeSerialize() {
    if (!type) return;
    // The plain types are tried first; only another name is resolved through reflection.
    const SystemType* system = systemType(type->MainType());
    const reflect::Type* record = system ? nullptr : type->Type();
    if (!system && !record) return;
    // A live value of another type than the recorded one (set around `Value`) has no text of that type.
    const std::type_index recorded = system ? system->type : record->cppType();
    // On a mismatch the earlier text stays untouched. The check also guards the unchecked reads in
    // `text` and `recordJson`, which trust the recorded type.
    if (mainObject.hasValue() && mainObject.type() != recorded) return;
    if (!mainObject.hasValue())
        jsonObject.clear();
    else if (system)
        jsonObject = system->text(mainObject);
    else
        jsonObject = recordJson(*record, mainObject.data()).dump();
}

void VxSerializeObject::OnAfterDeserialize() {
    if (!type) return;
    if (const SystemType* system = systemType(type->MainType())) {
        // `parse` throws before the assignment happens, so unreadable text leaves the previous
        // live value in place.
        mainObject = system->parse(jsonObject);
        return;
    }
    const reflect::Type* record = type->Type();
    if (!record) return;
    // The codec is found by C++ type and must be able to create an empty value for `read` to fill.
    const engine::serial::Codec* codec = engine::serial::findCodec(record->cppType());
    if (!codec || !codec->makeAny)
        throw engine::FormatError("no way to read a " + record->name() + " from text");
    Json json;
    try {
        json = Json::parse(jsonObject);
    } catch (const Json::parse_error& e) {
        // The library's own exception becomes a `FormatError`, the same type the plain parsers
        // throw.
        throw engine::FormatError("the value of a " + record->name() + " is not JSON: " + e.what());
    }
    // The record is built in a separate value and moved into `mainObject` last, so a throw on the
    // way leaves the old one. `resolveLocals` runs once the whole record has been read.
    AnyValue value = codec->makeAny();
    engine::serial::ReadContext context(record->name());
    codec->read(context, json, value.data());
    context.resolveLocals();
    mainObject = std::move(value);
}

void VxSerializeObject::setVxType(VxAllTypeShow kind) {
    switch (kind) {
        case VxAllTypeShow::VxInt:
            Value(AnyValue(0));
            break;
        case VxAllTypeShow::VxString:
            // The explicit `std::string` makes the held type match the "System::String" row.
            Value(AnyValue(std::string("A")));
            break;
        case VxAllTypeShow::VxBool:
            Value(AnyValue(false));
            break;
    }
    vxType = kind;
}

}  // namespace VexaReflectionSupport
