#include <bit>

#include "engine/serial/formatter_internal.h"
#include "engine/serial/nrbf_output.h"

namespace engine {

using namespace serial_detail;

// Writes the graph straight into the stream: each record goes out as it is reached, the ones written
// inside a member (strings, value types, enumerations, dictionary entries) where that member's value goes.
class GraphWriter : private nrbf_detail::NrbfOutput {
public:
    // Room for what the last write took: a record written again mostly fits without growing.
    GraphWriter(BinaryFormatter& f, BinaryFormatter::Scratch& scratch, std::vector<std::uint8_t>& out)
        : NrbfOutput(out, std::max<std::size_t>(scratch.lastWriteSize + 1024, 4096)),
          f_(f),
          s_(scratch),
          doc_(scratch.doc),
          pending_(scratch.pending),
          identity_(scratch.identity),
          classes_(scratch.classes),
          itemTypes_(scratch.itemTypes),
          comparers_(scratch.comparers) {}

    void run(const SerialObject& root) {
        if (!root.type || !root.address) throw FormatError("cannot write a null root");
        built_ = &FormatterMemory::get().builtClasses[f_.libraryName];
        // The last call's classes lend their strings' storage to this one's (see pushClass).
        s_.spareClasses.swap(doc_.classes);
        doc_.clear();
        pending_.clear();
        identity_.reset();
        classes_.reset();
        itemTypes_.reset();
        comparers_.reset();
        s_.metadataOwners.clear();
        doc_.rootId = next();
        u8(NrbfRecordType::SerializedStreamHeader);
        i32(doc_.rootId);
        i32(-1);  // no header
        i32(1);   // format version 1.0
        i32(0);
        identity_.tryEmplace(root.address, doc_.rootId);
        pending_.push_back(
            {Pending::Object, doc_.rootId, nullptr, root.address, root.type, root.owner, root.object});
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            Pending p = std::move(pending_[i]);
            emit(p);
        }
        u8(NrbfRecordType::MessageEnd);
        s_.lastWriteSize = finish();
    }

private:
    [[noreturn]] static void fail(const std::string& message) {
        throw FormatError("cannot write: " + message);
    }

    std::int32_t next() {
        if (counter_ == INT32_MAX) fail("too many objects");
        return ++counter_;
    }
    std::int32_t library() {
        if (!library_) {
            library_ = next();
            doc_.libraries.push_back({library_, f_.libraryName});
        }
        return library_;
    }
    SerializationSurrogate* surrogateFor(const Type& t) { return s_.surrogateFor(f_.surrogateSelector, t); }

    std::string argument(const Shape& s) {
        auto& n = f_.nameOf(s);
        return "[" + n.qualified + ", " + (n.system ? std::string(NrbfCoreLibrary) : f_.libraryName) + "]";
    }
    std::string pairName(const Shape& map) {
        return "System.Collections.Generic.KeyValuePair`2[" + argument(*map.key) + "," +
               argument(*map.element) + "]";
    }
    std::string comparerName(const Shape& key) {
        if (key.kind == ShapeKind::Enum)
            return "System.Collections.Generic.EnumEqualityComparer`1[" + argument(key) + "]";
        if (isText(key.kind) || isInteger(key.kind))
            return "System.Collections.Generic.GenericEqualityComparer`1[" + argument(key) + "]";
        fail("dictionary keys of type " + typeLabel(key.type) + " are not supported");
    }

    // The declared type of a member holding values of shape `s`.
    NrbfTypeInfo typeInfo(const Shape& s) {
        NrbfTypeInfo t;
        if (s.isPrimitive() || s.kind == ShapeKind::DateTime) {
            t.binaryType = NrbfBinaryType::Primitive;
            t.primitive = primitiveOf(s.kind);
        } else if (isText(s.kind)) {
            t.binaryType = NrbfBinaryType::String;
        } else if (s.kind == ShapeKind::Array) {
            const Shape& e = *s.element;
            if (e.isPrimitive() || e.kind == ShapeKind::DateTime) {
                t.binaryType = NrbfBinaryType::PrimitiveArray;
                t.primitive = primitiveOf(e.kind);
            } else if (isText(e.kind)) {
                t.binaryType = NrbfBinaryType::StringArray;
            } else {
                t = classType(s);
            }
        } else {
            t = classType(s);
        }
        return t;
    }
    NrbfTypeInfo classType(const Shape& s) {
        auto& n = f_.nameOf(s);
        NrbfTypeInfo t;
        t.className = n.qualified;
        if (n.system) {
            t.binaryType = NrbfBinaryType::SystemClass;
        } else {
            t.binaryType = NrbfBinaryType::Class;
            t.libraryId = library();
        }
        return t;
    }
    NrbfTypeInfo primitiveType(NrbfPrimitive p) {
        NrbfTypeInfo t;
        t.binaryType = NrbfBinaryType::Primitive;
        t.primitive = p;
        return t;
    }
    NrbfTypeInfo systemClass(std::string name) {
        NrbfTypeInfo t;
        t.binaryType = NrbfBinaryType::SystemClass;
        t.className = std::move(name);
        return t;
    }

    // Class metadata by (thing, role): once per stream, built once per formatter. `check` tells a cached
    // build from a stale one (a type's field count).
    template <class Build>
    std::uint32_t classFor(const void* key, int role, Build&& build, std::size_t check = 0) {
        auto [index, added] = classes_.tryEmplace({key, role}, 0);
        if (added) {
            *index = static_cast<std::uint32_t>(doc_.classes.size());
            auto [it, fresh] = built_->try_emplace({key, role});
            if (fresh || it->second.first != check) {
                it->second = {check, build()};
                pushClass(it->second.second);
            } else {
                pushClass(it->second.second);
                relink(doc_.classes.back());
            }
        }
        return *index;
    }
    // Appends a copy of `c`, into the storage of the class that stood at that place in the last call: a
    // graph written again copies its names without allocating.
    void pushClass(const NrbfClassInfo& c) {
        std::size_t i = doc_.classes.size();
        if (i < s_.spareClasses.size())
            doc_.classes.push_back(std::move(s_.spareClasses[i]));
        else
            doc_.classes.emplace_back();
        doc_.classes.back() = c;
    }
    // A class built in an earlier stream names that stream's library id; every own class lives in the one
    // library, which takes its id here as it would have while building.
    void relink(NrbfClassInfo& c) {
        if (c.libraryId) c.libraryId = library();
        for (auto& t : c.memberTypes)
            if (t.binaryType == NrbfBinaryType::Class) t.libraryId = library();
    }
    // Whether `c` is the class a surrogate's values are written with.
    bool sameLayout(const NrbfClassInfo& c, const SerializationInfo& info, bool sameStream = true) const {
        if (c.name != info.className_ || c.memberNames.size() != info.size_ ||
            (sameStream && c.libraryId != library_))
            return false;
        for (std::size_t i = 0; i < info.size_; ++i) {
            auto& e = info.entries_[i];
            const NrbfTypeInfo& t = c.memberTypes[i];
            if (c.memberNames[i] != e.name) return false;
            if (e.isString ? t.binaryType != NrbfBinaryType::String
                           : t.binaryType != NrbfBinaryType::Primitive || t.primitive != e.value.type)
                return false;
        }
        return true;
    }
    std::uint32_t addClass(const NrbfClassInfo& info) {
        for (std::size_t i = doc_.classes.size(); i-- > 0;)
            if (doc_.classes[i] == info) return static_cast<std::uint32_t>(i);
        pushClass(info);
        return static_cast<std::uint32_t>(doc_.classes.size() - 1);
    }

    void raw(NrbfPrimitive p, std::uint64_t bits) { fixed(bits, nrbfPrimitiveSize(p)); }
    void reference(std::int32_t id) {
        u8(NrbfRecordType::MemberReference);
        i32(id);
    }
    static std::int32_t count(std::size_t n) {
        if (n > INT32_MAX) fail("a container of more than 2^31 items");
        return static_cast<std::int32_t>(n);
    }

    // The one library goes out before the first record that names it.
    void libraryRecord(std::int32_t id) {
        if (id == 0 || libraryWritten_) return;
        if (id != library_) fail("library " + std::to_string(id) + " is not defined");
        libraryWritten_ = true;
        u8(NrbfRecordType::BinaryLibrary);
        i32(id);
        lengthPrefixed(f_.libraryName);
    }
    // The start of a record of class `index`: the class metadata the first time, after that the id of
    // the record that carried it. The member values follow.
    void beginClass(std::int32_t id, std::uint32_t index) {
        auto& owners = s_.metadataOwners;
        if (index >= owners.size()) owners.resize(index + 1, 0);
        if (std::int32_t owner = owners[index]) {
            u8(NrbfRecordType::ClassWithId);
            i32(id);
            i32(owner);
            return;
        }
        owners[index] = id;
        const NrbfClassInfo& c = doc_.classes[index];
        libraryRecord(c.libraryId);
        for (auto& t : c.memberTypes)
            if (t.binaryType == NrbfBinaryType::Class) libraryRecord(t.libraryId);
        classWithMembers(id, c);
    }
    void beginArray(NrbfRecordType type, std::int32_t id, std::size_t n) {
        u8(type);
        i32(id);
        i32(count(n));
    }

    void text(std::string_view s) {
        u8(NrbfRecordType::BinaryObjectString);
        i32(next());
        lengthPrefixed(s);
    }

    // Whether an item of shape `s` goes out as none: such items are written as runs of nulls.
    bool givesNone(const Shape& s, const void* p) {
        switch (s.kind) {
            case ShapeKind::OptionalString:
                return !*static_cast<const std::optional<std::string>*>(p);
            case ShapeKind::Shared: {
                std::type_index exact = typeid(void);
                return !s.sharedGet(p, &exact);
            }
            case ShapeKind::Handle: {
                engine::Object* o = s.handleGet(p);
                if (!o) return true;
                if (!f_.objectsWithoutSurrogateAsNone || identity_.find(dynamic_cast<const void*>(o)))
                    return false;
                const Type* t = exactType(s, typeid(*o));
                return t && !surrogateFor(*t);
            }
            default:
                return false;
        }
    }

    // Writes a member's value or an array's item.
    void value(const Shape& s, const void* p) {
        switch (s.kind) {
            case ShapeKind::Bool:
                return u8(*static_cast<const bool*>(p) ? 1 : 0);
            case ShapeKind::Int8:
                return fixed(static_cast<std::uint8_t>(*static_cast<const std::int8_t*>(p)), 1);
            case ShapeKind::UInt8:
                return fixed(*static_cast<const std::uint8_t*>(p), 1);
            case ShapeKind::Int16:
                return fixed(static_cast<std::uint16_t>(*static_cast<const std::int16_t*>(p)), 2);
            case ShapeKind::UInt16:
                return fixed(*static_cast<const std::uint16_t*>(p), 2);
            case ShapeKind::Int32:
                return fixed(static_cast<std::uint32_t>(*static_cast<const std::int32_t*>(p)), 4);
            case ShapeKind::UInt32:
                return fixed(*static_cast<const std::uint32_t*>(p), 4);
            case ShapeKind::Int64:
                return fixed(static_cast<std::uint64_t>(*static_cast<const std::int64_t*>(p)), 8);
            case ShapeKind::UInt64:
                return fixed(*static_cast<const std::uint64_t*>(p), 8);
            case ShapeKind::Float:
                return fixed(std::bit_cast<std::uint32_t>(*static_cast<const float*>(p)), 4);
            case ShapeKind::Double:
                return fixed(std::bit_cast<std::uint64_t>(*static_cast<const double*>(p)), 8);
            case ShapeKind::String:
                return text(*static_cast<const std::string*>(p));
            case ShapeKind::OptionalString: {
                auto& o = *static_cast<const std::optional<std::string>*>(p);
                return o ? text(*o) : u8(NrbfRecordType::ObjectNull);
            }
            case ShapeKind::DateTime: {
                auto& d = *static_cast<const DateTime*>(p);
                if (d.ticks() < 0 || d.ticks() > DateTime::MaxTicks)
                    fail("a date outside the years 1 to 9999");
                return fixed(static_cast<std::uint64_t>(d.ticks()) |
                                 (std::uint64_t{static_cast<std::uint8_t>(d.kind()) & 3u} << 62),
                             8);
            }
            case ShapeKind::Enum: {
                std::uint32_t info = classFor(&s, 0, [&] {
                    NrbfClassInfo c;
                    c.name = f_.nameOf(s).qualified;
                    c.libraryId = library();
                    c.memberNames = {"value__"};
                    c.memberTypes = {primitiveType(primitiveOf(s.underlying))};
                    return c;
                });
                beginClass(-next(), info);
                return raw(primitiveOf(s.underlying), static_cast<std::uint64_t>(s.enumGet(p)));
            }
            case ShapeKind::Value: {
                const Type* t = declaredType(s);
                if (!t) fail("type " + typeLabel(s.type) + " is not registered");
                if (t->isValueType()) return emitClass(-next(), *t, p, nullptr, nullptr);
                std::int32_t id = next();
                pending_.push_back({Pending::Object, id, &s, p, t, nullptr, nullptr});
                return reference(id);
            }
            case ShapeKind::Shared: {
                std::type_index exact = typeid(void);
                const void* object = s.sharedGet(p, &exact);
                if (!object) return u8(NrbfRecordType::ObjectNull);
                if (std::int32_t* seen = identity_.find(object)) return reference(*seen);
                const Type* t = exactType(s, exact);
                if (!t) fail("type " + typeLabel(exact) + " is not registered");
                std::int32_t id = next();
                identity_.tryEmplace(object, id);
                std::shared_ptr<void> owner = surrogateFor(*t) ? s.sharedOwner(p) : nullptr;
                pending_.push_back({Pending::Object, id, &s, object, t, std::move(owner), nullptr});
                return reference(id);
            }
            case ShapeKind::Handle: {
                engine::Object* o = s.handleGet(p);
                if (!o) return u8(NrbfRecordType::ObjectNull);
                const void* complete = dynamic_cast<const void*>(o);
                if (std::int32_t* seen = identity_.find(complete)) return reference(*seen);
                const Type* t = exactType(s, typeid(*o));
                if (!t) fail("engine object type " + std::string(typeid(*o).name()) + " is not registered");
                if (!surrogateFor(*t)) {
                    if (f_.objectsWithoutSurrogateAsNone) return u8(NrbfRecordType::ObjectNull);
                    fail(t->name() + " is an engine object and has no surrogate");
                }
                std::int32_t id = next();
                identity_.tryEmplace(complete, id);
                pending_.push_back({Pending::Object, id, &s, t->fromObject(o), t, nullptr, o});
                return reference(id);
            }
            case ShapeKind::List:
            case ShapeKind::Array:
            case ShapeKind::Map: {
                std::int32_t id = next();
                auto kind = s.kind == ShapeKind::List    ? Pending::List
                            : s.kind == ShapeKind::Array ? Pending::Items
                                                         : Pending::Map;
                pending_.push_back({kind, id, &s, p, nullptr, nullptr, nullptr});
                return reference(id);
            }
            default:
                fail("values of type " + typeLabel(s.type) + " cannot be serialised");
        }
    }

    void emit(Pending& p) {
        switch (p.kind) {
            case Pending::Object:
                return emitClass(p.id, *p.type, p.address, std::move(p.owner), p.object);
            case Pending::List:
                return emitList(p.id, *p.shape, p.address);
            case Pending::Items:
                return emitItems(p.id, *p.shape, p.address);
            case Pending::Map:
                return emitMap(p.id, *p.shape, p.address);
            case Pending::Comparer: {
                std::uint32_t info = classFor(p.shape, 4, [&] {
                    NrbfClassInfo c;
                    c.name = comparerName(*p.shape);
                    return c;
                });
                return beginClass(p.id, info);
            }
            case Pending::Pairs:
                return emitPairs(p.id, *p.shape, p.address);
        }
    }

    void emitClass(std::int32_t id, const Type& type, const void* address, std::shared_ptr<void> owner,
                   engine::Object* object) {
        if (SerializationSurrogate* surrogate = surrogateFor(type)) {
            SerializationInfo& info = f_.info_;
            info.clear();
            // Objects of one type usually give the same members: the class their last one was written
            // with is tried first.
            auto [cached, fresh] = classes_.tryEmplace({&type, 6}, 0);
            std::uint32_t index = fresh ? 0 : *cached;
            // The class an earlier stream wrote objects of this type with, tried when this stream has none.
            auto built = fresh ? built_->find({&type, 6}) : built_->end();
            const bool known = built != built_->end();
            if (!fresh)
                info.className_.assign(doc_.classes[index].name);
            else if (known)
                info.className_.assign(built->second.second.name);
            else
                info.className_ = BinaryFormatter::streamName(type);
            SerialObject obj{&type, const_cast<void*>(address), std::move(owner), object};
            surrogate->GetObjectData(obj, info);
            if (fresh && known && sameLayout(built->second.second, info, false)) {
                NrbfClassInfo& c = built->second.second;
                relink(c);
                index = addClass(c);
                *classes_.tryEmplace({&type, 6}, 0).first = index;
                fresh = false;
            }
            if (!fresh && sameLayout(doc_.classes[index], info)) return surrogateRecord(id, index, info);
            NrbfClassInfo c;
            c.name = info.className_;
            c.libraryId = library();
            for (std::size_t i = 0; i < info.size_; ++i) {
                auto& e = info.entries_[i];
                c.memberNames.push_back(e.name);
                NrbfTypeInfo t;
                if (e.isString) {
                    t.binaryType = NrbfBinaryType::String;
                } else {
                    t.binaryType = NrbfBinaryType::Primitive;
                    t.primitive = e.value.type;
                }
                c.memberTypes.push_back(std::move(t));
            }
            index = addClass(c);
            (*built_)[{&type, 6}] = {0, std::move(c)};
            // Looked up again: adding the class may have moved the table's slots.
            *classes_.tryEmplace({&type, 6}, 0).first = index;
            return surrogateRecord(id, index, info);
        }
        if (type.isObject()) fail(type.name() + " is an engine object and has no surrogate");
        const auto& fields = fieldPlan(type);
        std::uint32_t info = classFor(
            &type, 0,
            [&] {
                NrbfClassInfo c;
                c.name = BinaryFormatter::streamName(type);
                c.libraryId = library();
                for (const Field* fd : fields) {
                    c.memberNames.push_back(fd->name);
                    c.memberTypes.push_back(typeInfo(*fd->shape));
                }
                return c;
            },
            fields.size());
        beginClass(id, info);
        void* self = const_cast<void*>(address);
        for (const Field* fd : fields) {
            void* view = fd->declaringType == &type ? self : type.castTo(self, *fd->declaringType);
            value(*fd->shape, fd->address(view));
        }
    }
    // A record of the values a surrogate gave, with `index` their class.
    void surrogateRecord(std::int32_t id, std::uint32_t index, const SerializationInfo& info) {
        beginClass(id, index);
        for (std::size_t i = 0; i < info.size_; ++i) {
            auto& e = info.entries_[i];
            if (e.isString)
                text(e.text);
            else
                raw(e.value.type, e.value.bits);
        }
    }

    void emitList(std::int32_t id, const Shape& s, const void* p) {
        std::uint32_t info = classFor(&s, 1, [&] {
            NrbfClassInfo c;
            c.name = f_.nameOf(s).qualified;
            c.memberNames = {"_items", "_size", "_version"};
            c.memberTypes = {itemsType(*s.element), primitiveType(NrbfPrimitive::Int32),
                             primitiveType(NrbfPrimitive::Int32)};
            return c;
        });
        std::size_t n = s.size(p);
        if (n > INT32_MAX) fail("a list of more than 2^31 items");
        beginClass(id, info);
        std::int32_t items = next();
        pending_.push_back({Pending::Items, items, &s, p, nullptr, nullptr, nullptr});
        reference(items);
        i32(static_cast<std::int32_t>(n));  // _size
        i32(static_cast<std::int32_t>(n));  // _version
    }

    // The declared type of a member that holds an array of `element`.
    NrbfTypeInfo itemsType(const Shape& element) {
        if (element.isPrimitive() || element.kind == ShapeKind::DateTime) {
            NrbfTypeInfo t;
            t.binaryType = NrbfBinaryType::PrimitiveArray;
            t.primitive = primitiveOf(element.kind);
            return t;
        }
        if (isText(element.kind)) {
            NrbfTypeInfo t;
            t.binaryType = NrbfBinaryType::StringArray;
            return t;
        }
        if (element.kind == ShapeKind::Array) fail("arrays of arrays are not supported");
        auto& n = f_.nameOf(element);
        NrbfTypeInfo t;
        t.className = n.qualified + "[]";
        if (n.system) {
            t.binaryType = NrbfBinaryType::SystemClass;
        } else {
            t.binaryType = NrbfBinaryType::Class;
            t.libraryId = library();
        }
        return t;
    }

    // The array record of a list's items or of an array; `s` is the list or array shape.
    void emitItems(std::int32_t id, const Shape& s, const void* p) {
        const Shape& e = *s.element;
        std::size_t n = s.size(p);
        if (e.isPrimitive() || e.kind == ShapeKind::DateTime) {
            beginArray(NrbfRecordType::ArraySinglePrimitive, id, n);
            u8(static_cast<std::uint8_t>(primitiveOf(e.kind)));
            for (std::size_t i = 0; i < n; ++i) value(e, s.at(p, i));
            return;
        }
        if (isText(e.kind)) {
            beginArray(NrbfRecordType::ArraySingleString, id, n);
        } else {
            auto [index, added] = itemTypes_.tryEmplace(&e, 0);
            if (added) {
                *index = static_cast<std::uint32_t>(doc_.itemTypes.size());
                doc_.itemTypes.push_back(classType(e));
            }
            const NrbfTypeInfo& t = doc_.itemTypes[*index];
            if (t.binaryType == NrbfBinaryType::Class) libraryRecord(t.libraryId);
            beginTypedArray(id, n, t);
        }
        std::size_t run = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const void* item = s.at(p, i);
            if (givesNone(e, item)) {
                ++run;
                continue;
            }
            nulls(run);
            run = 0;
            value(e, item);
        }
        nulls(run);
    }
    void beginTypedArray(std::int32_t id, std::size_t n, const NrbfTypeInfo& t) {
        u8(NrbfRecordType::BinaryArray);
        i32(id);
        u8(0);   // a plain array
        i32(1);  // of one dimension
        i32(count(n));
        u8(static_cast<std::uint8_t>(t.binaryType));
        additionalInfo(t);
    }

    void emitMap(std::int32_t id, const Shape& s, const void* p) {
        std::size_t n = s.size(p);
        if (n > INT32_MAX) fail("a dictionary of more than 2^31 entries");
        bool empty = n == 0;
        std::uint32_t info = classFor(&s, empty ? 3 : 2, [&] {
            NrbfClassInfo c;
            c.name = f_.nameOf(s).qualified;
            c.memberNames = {"Version", "Comparer", "HashSize"};
            c.memberTypes = {primitiveType(NrbfPrimitive::Int32), systemClass(comparerName(*s.key)),
                             primitiveType(NrbfPrimitive::Int32)};
            if (!empty) {
                c.memberNames.push_back("KeyValuePairs");
                c.memberTypes.push_back(systemClass(pairName(s) + "[]"));
            }
            return c;
        });
        beginClass(id, info);
        auto [comparer, added] = comparers_.tryEmplace(s.key, 0);
        if (added) {
            *comparer = next();
            pending_.push_back({Pending::Comparer, *comparer, s.key, nullptr, nullptr, nullptr, nullptr});
        }
        i32(static_cast<std::int32_t>(n));  // Version
        reference(*comparer);
        i32(hashSizeFor(n));
        if (!empty) {
            std::int32_t pairs = next();
            pending_.push_back({Pending::Pairs, pairs, &s, p, nullptr, nullptr, nullptr});
            reference(pairs);
        }
    }

    void emitPairs(std::int32_t id, const Shape& s, const void* p) {
        auto [index, added] = itemTypes_.tryEmplace(&s, 0);
        if (added) {
            *index = static_cast<std::uint32_t>(doc_.itemTypes.size());
            doc_.itemTypes.push_back(systemClass(pairName(s)));
        }
        std::size_t n = s.size(p);
        beginTypedArray(id, n, doc_.itemTypes[*index]);
        struct Walk {
            GraphWriter* self;
            const Shape* shape;
            std::uint32_t info;
        } walk{this, &s, 0};
        walk.info = classFor(&s, 5, [&] {
            NrbfClassInfo c;
            c.name = pairName(s);
            c.memberNames = {"key", "value"};
            c.memberTypes = {typeInfo(*s.key), typeInfo(*s.element)};
            return c;
        });
        s.forEach(p, &walk, [](void* ctx, const void* key, const void* value) {
            auto& w = *static_cast<Walk*>(ctx);
            w.self->beginClass(-w.self->next(), w.info);
            w.self->value(*w.shape->key, key);
            w.self->value(*w.shape->element, value);
        });
    }

    BinaryFormatter& f_;
    BinaryFormatter::Scratch& s_;
    FormatterMemory::BuiltClasses* built_ = nullptr;
    NrbfDocument& doc_;
    std::int32_t counter_ = 0;
    std::int32_t library_ = 0;
    bool libraryWritten_ = false;
    std::vector<Pending>& pending_;
    StampedMap<const void*, std::int32_t, PointerHash>& identity_;
    StampedMap<RoleKey, std::uint32_t, RoleHash>& classes_;
    StampedMap<const void*, std::uint32_t, PointerHash>& itemTypes_;
    StampedMap<const void*, std::int32_t, PointerHash>& comparers_;
};

NrbfDocument BinaryFormatter::toDocument(const SerialObject& root) {
    // The writer builds no records of its own: they are read back from the bytes.
    std::vector<std::uint8_t> bytes;
    serializeObject(bytes, root);
    return readNrbf(bytes, "<memory>", limits);
}

void BinaryFormatter::serializeObject(std::vector<std::uint8_t>& out, const SerialObject& root) {
    auto scratch = takeScratch();
    const std::size_t start = out.size();
    try {
        GraphWriter(*this, *scratch, out).run(root);
    } catch (...) {
        out.resize(start);  // nothing of a failed write stays
        giveBack(std::move(scratch));
        throw;
    }
    giveBack(std::move(scratch));
}

}  // namespace engine
