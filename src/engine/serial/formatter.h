// The binary formatter: object graphs of reflected types written as MS-NRBF and read back, the way
// the platform's binary formatter does it, with per-type surrogates chosen by exact run-time type.
//
// A type takes part by registering itself and its saved fields, in the order the stream lists them:
//     engine::reflect::define<Pos>("Pos").valueType().field("x", &Pos::x).field("y", &Pos::y);
//     engine::reflect::define<TimeCountDown>("VexaEngine::Space::TimeCountDown")
//         .field("key", &TimeCountDown::key)
//         .field("labeltimers", &TimeCountDown::labeltimers, engine::reflect::NotSerialized);
// Members map as follows: bool and fixed-size integers, float, double, std::string (std::optional for a
// string that may be none), engine::DateTime, registered enumerations, registered types held by value
// (inline when marked `valueType`), std::shared_ptr to registered types (shared objects are written once),
// Ref<T> / T* of engine objects (only through a surrogate), std::vector (a generic list), engine::Array
// (a single-dimension array) and std::map (a dictionary). A derived type's own fields come first, then
// its bases', as the platform lists them. Main thread only: lookups are cached in process-wide tables.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/reflect/reflect.h"
#include "engine/serial/nrbf.h"
#include "engine/util/date_time.h"
#include "engine/util/errors.h"

namespace engine {

class SurrogateSelector;

/// An object as the formatter hands it around: its registered type and address. `owner` keeps a shared
/// object alive; `object` is set for engine objects.
struct SerialObject {
    const reflect::Type* type = nullptr;
    void* address = nullptr;
    std::shared_ptr<void> owner;
    Object* object = nullptr;

    explicit operator bool() const { return address != nullptr; }

    /// The object viewed as T; null when there is none or it is not a T.
    template <class T>
    T* as() const {
        const reflect::Type* t = reflect::Registry::of<T>();
        return t && type && address ? static_cast<T*>(type->castTo(address, *t)) : nullptr;
    }
    /// `p` by its exact run-time type; empty for null or an unregistered type.
    template <class T>
    static SerialObject of(const std::shared_ptr<T>& p) {
        SerialObject o;
        if (!p) return o;
        if constexpr (std::is_polymorphic_v<T>) {
            const T& object = *p;
            o.type = reflect::Registry::find(typeid(object));
            o.address = const_cast<void*>(dynamic_cast<const void*>(p.get()));
        } else {
            o.type = reflect::Registry::of<T>();
            o.address = const_cast<std::remove_cv_t<T>*>(p.get());
        }
        if (!o.type) return {};
        o.owner = std::const_pointer_cast<std::remove_cv_t<T>>(p);
        if constexpr (std::is_base_of_v<Object, T>) o.object = const_cast<std::remove_cv_t<T>*>(p.get());
        return o;
    }
    /// An engine object by its exact run-time type; empty when absent or unregistered.
    static SerialObject ofObject(Object* o);
    /// A value of a registered type, not owned.
    template <class T>
    static SerialObject ofValue(T& v) {
        SerialObject o;
        o.type = reflect::Registry::of<T>();
        o.address = o.type ? &v : nullptr;
        return o;
    }
};

/// The named values one object is written as (by a surrogate) or was read from.
class SerializationInfo {
public:
    void addValue(std::string_view name, bool v);
    void addValue(std::string_view name, std::int32_t v);
    void addValue(std::string_view name, std::int64_t v);
    void addValue(std::string_view name, float v);
    void addValue(std::string_view name, double v);
    void addValue(std::string_view name, DateTime v);
    void addValue(std::string_view name, std::string_view v);
    void addValue(std::string_view name, const char* v) { addValue(name, std::string_view(v)); }
    void addValue(std::string_view name, const std::string& v) { addValue(name, std::string_view(v)); }

    bool has(std::string_view name) const;
    /// Typed reads; a missing member or one of another type is a FormatError.
    bool getBoolean(std::string_view name) const;
    std::int32_t getInt32(std::string_view name) const;
    std::int64_t getInt64(std::string_view name) const;
    float getSingle(std::string_view name) const;
    double getDouble(std::string_view name) const;
    DateTime getDateTime(std::string_view name) const;
    /// A string member; a member that holds none gives "".
    std::string getString(std::string_view name) const;

    std::size_t memberCount() const { return size_; }
    std::string_view memberName(std::size_t i) const { return entries_[i].name; }
    /// The class the values belong to ("VexaEngine.Space.SkillInfo").
    const std::string& className() const { return className_; }
    void clear();

private:
    friend class BinaryFormatter;
    friend class GraphWriter;
    friend class GraphReader;
    struct Entry {
        std::string name;
        NrbfValue value;
        std::string text;
        bool isString = false;
    };
    Entry& add(std::string_view name);
    const Entry& entry(std::string_view name, NrbfPrimitive type) const;

    std::vector<Entry> entries_;  // keeps its capacity (and strings) from object to object
    std::size_t size_ = 0;
    std::string className_;
};

/// Writes and reads the objects of one type in place of their own fields.
class SerializationSurrogate {
public:
    virtual ~SerializationSurrogate() = default;
    /// Adds the values `obj` is written as to `info`.
    virtual void GetObjectData(const SerialObject& obj, SerializationInfo& info) = 0;
    /// The object to use for a record read from `info`. For a value type `obj` is the storage to fill
    /// (return it filled); for other types it carries only the type, and the result may be any object
    /// of that type (or none).
    virtual SerialObject SetObjectData(SerialObject obj, const SerializationInfo& info,
                                       SurrogateSelector* selector) = 0;
};

/// Surrogates by exact C++ type: a type derived from a registered one is not matched.
class SurrogateSelector {
public:
    void addSurrogate(std::type_index type, std::shared_ptr<SerializationSurrogate> surrogate);
    template <class T>
    void addSurrogate(std::shared_ptr<SerializationSurrogate> surrogate) {
        addSurrogate(typeid(T), std::move(surrogate));
    }
    void removeSurrogate(std::type_index type);
    SerializationSurrogate* getSurrogate(std::type_index type) const;

private:
    std::vector<std::pair<std::type_index, std::shared_ptr<SerializationSurrogate>>> entries_;
};

class BinaryFormatter {
public:
    /// The library every registered class is written under.
    static constexpr std::string_view DefaultLibrary =
        "Kestrova, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

    BinaryFormatter();
    /// A copy has the same settings and scratch space of its own.
    BinaryFormatter(const BinaryFormatter& other);
    BinaryFormatter& operator=(const BinaryFormatter& other);
    BinaryFormatter(BinaryFormatter&&) noexcept;
    BinaryFormatter& operator=(BinaryFormatter&&) noexcept;
    ~BinaryFormatter();

    SurrogateSelector* surrogateSelector = nullptr;
    std::string libraryName{DefaultLibrary};
    NrbfLimits limits;
    /// Reading leaves every member the stream does not fill at its zero value (none, 0, false, empty) rather
    /// than at what the type's constructor gives it, as the platform's formatter does: it makes objects
    /// without running any constructor.
    bool zeroUnsavedMembers = false;
    /// Writing gives a reference to an engine object that no surrogate takes as none instead of failing.
    bool objectsWithoutSurrogateAsNone = false;

    /// Appends one message holding `root` and everything it reaches.
    template <class T>
    void serialize(std::vector<std::uint8_t>& out, const std::shared_ptr<T>& root) {
        if (!root) throw FormatError("cannot write a null root");
        SerialObject o = SerialObject::of(root);
        if (!o) {
            const T& r = *root;
            throw FormatError(std::string("cannot write ") + typeid(r).name() + ": type is not registered");
        }
        serializeObject(out, o);
    }
    template <class T>
    void serialize(std::vector<std::uint8_t>& out, const T& root) {
        SerialObject o = SerialObject::ofValue(const_cast<T&>(root));
        if (!o)
            throw FormatError(std::string("cannot write ") + typeid(T).name() + ": type is not registered");
        serializeObject(out, o);
    }
    template <class T>
    std::vector<std::uint8_t> serialize(const T& root) {
        std::vector<std::uint8_t> out;
        serialize(out, root);
        return out;
    }

    /// Reads one message whose root must be a T (or derived from it); none when the root reads as none.
    template <class T>
    std::shared_ptr<T> deserialize(std::span<const std::uint8_t> bytes,
                                   std::string_view source = "<memory>") {
        const reflect::Type* t = reflect::Registry::of<T>();
        if (!t)
            throw FormatError(std::string("cannot read ") + typeid(T).name() + ": type is not registered");
        SerialObject o = deserializeObject(bytes, source, t);
        if (!o) return nullptr;
        return std::shared_ptr<T>(o.owner, static_cast<T*>(o.type->castTo(o.address, *t)));
    }

    void serializeObject(std::vector<std::uint8_t>& out, const SerialObject& root);
    /// The records `root` is written as.
    NrbfDocument toDocument(const SerialObject& root);
    /// The root object of a stream; a root that is not an `expected` (when given) is a FormatError.
    SerialObject deserializeObject(std::span<const std::uint8_t> bytes, std::string_view source,
                                   const reflect::Type* expected);
    SerialObject fromDocument(const NrbfDocument& doc, std::string_view source,
                              const reflect::Type* expected);

    /// The stream name of a registered type ("VexaEngine::Space::Pos" is written "VexaEngine.Space.Pos").
    static std::string streamName(const reflect::Type& t);

    struct Scratch;

private:
    friend class GraphWriter;
    friend class GraphReader;
    // Stream names of shapes, built once per process and library.
    struct ShapeName {
        std::string plain;      // without library names
        std::string qualified;  // as written
        bool system = false;    // lives in the core library
    };
    const ShapeName& nameOf(const reflect::Shape& s);
    using ShapeNames = std::unordered_map<const reflect::Shape*, ShapeName>;
    // The names for one library, shared by every formatter of the process.
    static ShapeNames& sharedNames(const std::string& library);
    ShapeNames* names_ = nullptr;
    std::string namesLibrary_;
    SerializationInfo info_;
    // Tables one call fills and the next reuses; a call made while another runs gets fresh ones.
    std::unique_ptr<Scratch> takeScratch();
    void giveBack(std::unique_ptr<Scratch> scratch);
    std::unique_ptr<Scratch> scratch_;
};

}  // namespace engine
