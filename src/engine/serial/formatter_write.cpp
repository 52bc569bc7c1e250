/*
 * Turns a live object graph into an NRBF document and, for byte output, hands that document to
 * writeNrbf. The two entry points at the end borrow a scratch block and start a writer, which
 * works through a queue: the root goes in first, and writing one record may queue more. Strings,
 * enums and value types are recorded at once, while other objects, lists, arrays and maps get an
 * id and wait their turn. Ids, the library entry and class metadata are shared by the whole
 * stream, so the order in which things are first met decides their numbers.
 */
#include <bit>

#include "engine/serial/formatter_internal.h"

namespace engine {

using namespace serial_detail;

// Holds references into the scratch block and owns none of the containers. The id counter and
// library id start at zero with the writer and run() does not reset them, so a writer serves for a
// single run.
class GraphWriter {
public:
    GraphWriter(BinaryFormatter& f, BinaryFormatter::Scratch& scratch)
        : f_(f),
          s_(scratch),
          doc_(scratch.doc),
          pending_(scratch.pending),
          identity_(scratch.identity),
          classes_(scratch.classes),
          itemTypes_(scratch.itemTypes),
          comparers_(scratch.comparers) {}

    // Queue entries keep raw addresses into the caller's graph, so the graph must stay alive and
    // unmoved until this returns.
    void run(const SerialObject& root) {
        if (!root.type || !root.address) throw FormatError("cannot write a null root");
        built_ = &FormatterMemory::get().builtClasses[f_.libraryName];
        // The last call's classes lend their strings' storage to this one's (see pushClass).
        s_.spareClasses.swap(doc_.classes);
        // The clear has to follow the swap above: clearing first would throw away the class
        // strings that pushClass wants to reuse.
        doc_.clear();
        pending_.clear();
        identity_.reset();
        classes_.reset();
        itemTypes_.reset();
        comparers_.reset();
        doc_.rootId = next();
        // The root is registered before anything is written, so a shared pointer or handle leading
        // back to it becomes a reference to id 1 instead of a second copy.
        identity_.tryEmplace(root.address, doc_.rootId);
        pending_.push_back(
            {Pending::Object, doc_.rootId, nullptr, root.address, root.type, root.owner, root.object});
        // Walks by index and reads the size afresh on each pass because emit() appends to this
        // same vector. The loop ends when a record queues nothing new and no entries are left.
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            // Moved into a local because a push_back during emit() may reallocate the vector and
            // leave a reference to the entry dangling.
            Pending p = std::move(pending_[i]);
            emit(p);
        }
    }

private:
    [[noreturn]] static void fail(const std::string& message) {
        throw FormatError("cannot write: " + message);
    }

    // Objects, strings and the library draw ids from this one counter. It increments first, so ids
    // start at 1 and 0 stays free to mean "none"; the test comes before the increment, so the
    // signed counter cannot overflow.
    std::int32_t next() {
        if (counter_ == INT32_MAX) fail("too many objects");
        return ++counter_;
    }
    // The library entry is created on first need, so its id depends on when the first non-system
    // class turns up, and a graph without one gets no library entry.
    std::int32_t library() {
        if (!library_) {
            library_ = next();
            doc_.libraries.push_back({library_, f_.libraryName});
        }
        return library_;
    }
    SerializationSurrogate* surrogateFor(const Type& t) { return s_.surrogateFor(f_.surrogateSelector, t); }

    // Gives a type as a bracketed generic argument, "[name, library]", with the core library for
    // system types and the formatter's own library for the rest.
    std::string argument(const Shape& s) {
        auto& n = f_.nameOf(s);
        return "[" + n.qualified + ", " + (n.system ? std::string(NrbfCoreLibrary) : f_.libraryName) + "]";
    }
    // For a key named A and an element named B, both in library L, the result is
    // "System.Collections.Generic.KeyValuePair`2[[A, L],[B, L]]".
    std::string pairName(const Shape& map) {
        return "System.Collections.Generic.KeyValuePair`2[" + argument(*map.key) + "," +
               argument(*map.element) + "]";
    }
    // Enum keys take a comparer class of their own, text and integer keys share the generic one,
    // and other key kinds throw because there is no comparer name to give them.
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
                // An array of anything else is declared by the name of the array shape itself, not
                // of its element; itemsType() covers the case where only the element shape is at
                // hand.
                t = classType(s);
            }
        } else {
            t = classType(s);
        }
        return t;
    }
    // Naming a non-system type calls library(), so merely declaring a member can create the
    // library entry and use up an id.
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
        // `index` points into the table, so nothing may be added to classes_ until it is read at
        // the end. The builders passed in only make names and member types and ask for the library
        // id, which keeps to that; a new builder must do the same.
        auto [index, added] = classes_.tryEmplace({key, role}, 0);
        if (added) {
            *index = static_cast<std::uint32_t>(doc_.classes.size());
            auto [it, fresh] = built_->try_emplace({key, role});
            // With a type of 5 fields cached and 6 fields now planned, the counts differ and the
            // class is built again. Shapes pass no count, so their check is 0 both times and the
            // cached build is used.
            if (fresh || it->second.first != check) {
                it->second = {check, build()};
                pushClass(it->second.second);
            } else {
                pushClass(it->second.second);
                // Relinks the copy in the document, not the cached class. A fresh build needs no
                // relinking, since its builder has just asked for this stream's library id.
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
    // Searches from the newest class back and reuses an equal one. If a surrogate's objects
    // alternate between layouts A, B, A, the third finds the first A again and the stream holds
    // two classes, not three.
    std::uint32_t addClass(const NrbfClassInfo& info) {
        for (std::size_t i = doc_.classes.size(); i-- > 0;)
            if (doc_.classes[i] == info) return static_cast<std::uint32_t>(i);
        pushClass(info);
        return static_cast<std::uint32_t>(doc_.classes.size() - 1);
    }

    // Appends an object and reserves `count` consecutive value slots for it, returning the index
    // of the first. The caller fills the slots afterwards by index; with 10 values present and a
    // count of 3, the object owns slots 10 to 12. Reserving up front keeps an object's values
    // together even when filling them records nested objects, whose slots then follow.
    std::uint32_t record(std::int32_t id, bool nested, NrbfObjectKind kind, std::uint32_t info,
                         std::size_t count) {
        if (count > INT32_MAX) fail("a container of more than 2^31 items");
        NrbfObject o;
        o.kind = kind;
        o.nested = nested;
        o.id = id;
        o.info = info;
        // Must be read before the resize below, while the size is still the index of the first new
        // slot.
        o.first = static_cast<std::uint32_t>(doc_.values.size());
        o.count = static_cast<std::uint32_t>(count);
        doc_.values.resize(doc_.values.size() + count);
        doc_.addObject(o);
        return o.first;
    }

    // Every call takes a new id, so two equal strings in the graph become two string entries.
    NrbfValue text(std::string_view s) {
        std::int32_t id = next();
        doc_.addString(id, s, true);
        return NrbfValue::reference(id);
    }

    // Converts one value at `p` into what goes in a slot: a primitive, a null or a reference.
    // Enums and value types are recorded during the call, and classes, lists, arrays and maps are
    // only queued. Since nested records grow doc_.values, callers must finish this call before
    // they index the slot they store to.
    NrbfValue value(const Shape& s, const void* p) {
        switch (s.kind) {
            case ShapeKind::Bool:
                return NrbfValue::boolean(*static_cast<const bool*>(p));
            case ShapeKind::Int8:
                // Signed values are widened through int64 so the sign fills the upper bits: -1 is
                // passed on as 0xFFFFFFFFFFFFFFFF, while an unsigned 255 stays 0xFF.
                return NrbfValue::primitive(
                    NrbfPrimitive::SByte,
                    static_cast<std::uint64_t>(std::int64_t{*static_cast<const std::int8_t*>(p)}));
            case ShapeKind::UInt8:
                return NrbfValue::primitive(NrbfPrimitive::Byte, *static_cast<const std::uint8_t*>(p));
            case ShapeKind::Int16:
                return NrbfValue::primitive(
                    NrbfPrimitive::Int16,
                    static_cast<std::uint64_t>(std::int64_t{*static_cast<const std::int16_t*>(p)}));
            case ShapeKind::UInt16:
                return NrbfValue::primitive(NrbfPrimitive::UInt16, *static_cast<const std::uint16_t*>(p));
            case ShapeKind::Int32:
                return NrbfValue::int32(*static_cast<const std::int32_t*>(p));
            case ShapeKind::UInt32:
                return NrbfValue::primitive(NrbfPrimitive::UInt32, *static_cast<const std::uint32_t*>(p));
            case ShapeKind::Int64:
                return NrbfValue::int64(*static_cast<const std::int64_t*>(p));
            case ShapeKind::UInt64:
                return NrbfValue::primitive(NrbfPrimitive::UInt64, *static_cast<const std::uint64_t*>(p));
            case ShapeKind::Float:
                return NrbfValue::single(*static_cast<const float*>(p));
            case ShapeKind::Double:
                return NrbfValue::real(*static_cast<const double*>(p));
            case ShapeKind::String:
                return text(*static_cast<const std::string*>(p));
            case ShapeKind::OptionalString: {
                auto& o = *static_cast<const std::optional<std::string>*>(p);
                return o ? text(*o) : NrbfValue::null();
            }
            case ShapeKind::DateTime: {
                auto& d = *static_cast<const DateTime*>(p);
                if (d.ticks() < 0 || d.ticks() > DateTime::MaxTicks)
                    fail("a date outside the years 1 to 9999");
                // Ticks fill the low 62 bits and the kind the top two, so a kind of 1 sets bit 62.
                // The range check above rejects negative ticks, whose sign bits would otherwise
                // run into the kind.
                return NrbfValue::primitive(
                    NrbfPrimitive::DateTime,
                    static_cast<std::uint64_t>(d.ticks()) |
                        (std::uint64_t{static_cast<std::uint8_t>(d.kind()) & 3u} << 62));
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
                // Nested records take a negative id from the shared counter: after id 7 the next
                // one is -8, and the number 8 is not used again.
                std::int32_t id = -next();
                std::uint32_t first = record(id, true, NrbfObjectKind::Class, info, 1);
                doc_.values[first] =
                    NrbfValue::primitive(primitiveOf(s.underlying), static_cast<std::uint64_t>(s.enumGet(p)));
                return NrbfValue::reference(id);
            }
            case ShapeKind::Value: {
                const Type* t = declaredType(s);
                if (!t) fail("type " + typeLabel(s.type) + " is not registered");
                // A value type is recorded inline here, and its fields recurse through emitClass.
                // A class held by value is queued instead. Neither is entered in identity_, so a
                // later pointer to the same address would not find it.
                if (t->isValueType()) {
                    std::int32_t id = -next();
                    emitClass(id, true, *t, p, nullptr, nullptr);
                    return NrbfValue::reference(id);
                }
                std::int32_t id = next();
                pending_.push_back({Pending::Object, id, &s, p, t, nullptr, nullptr});
                return NrbfValue::reference(id);
            }
            case ShapeKind::Shared: {
                std::type_index exact = typeid(void);
                const void* object = s.sharedGet(p, &exact);
                if (!object) return NrbfValue::null();
                // The lookup comes before the type check and before an id is taken, so a repeated
                // pointer costs nothing and gives the id already assigned.
                if (std::int32_t* seen = identity_.find(object)) return NrbfValue::reference(*seen);
                const Type* t = exactType(s, exact);
                if (!t) fail("type " + typeLabel(exact) + " is not registered");
                std::int32_t id = next();
                // Registered when queued, not when written. Two objects that point at each other
                // therefore end after one visit each: the second finds the first's id here.
                identity_.tryEmplace(object, id);
                // The owner is fetched only for a surrogate, which receives it in its
                // SerialObject. Writing by fields needs just the address.
                std::shared_ptr<void> owner = surrogateFor(*t) ? s.sharedOwner(p) : nullptr;
                pending_.push_back({Pending::Object, id, &s, object, t, std::move(owner), nullptr});
                return NrbfValue::reference(id);
            }
            case ShapeKind::Handle: {
                engine::Object* o = s.handleGet(p);
                if (!o) return NrbfValue::null();
                // The cast to void gives the address of the most derived object, so handles that
                // reach one object through different bases share one identity.
                const void* complete = dynamic_cast<const void*>(o);
                if (std::int32_t* seen = identity_.find(complete)) return NrbfValue::reference(*seen);
                const Type* t = exactType(s, typeid(*o));
                if (!t) fail("engine object type " + std::string(typeid(*o).name()) + " is not registered");
                // With the option set, an object lacking a surrogate becomes null before an id is
                // spent or its identity recorded. An unregistered type has already failed above,
                // whatever the option says.
                if (!surrogateFor(*t)) {
                    if (f_.objectsWithoutSurrogateAsNone) return NrbfValue::null();
                    fail(t->name() + " is an engine object and has no surrogate");
                }
                std::int32_t id = next();
                identity_.tryEmplace(complete, id);
                pending_.push_back({Pending::Object, id, &s, t->fromObject(o), t, nullptr, o});
                return NrbfValue::reference(id);
            }
            case ShapeKind::List:
            case ShapeKind::Array:
            case ShapeKind::Map: {
                // Containers are not looked up by identity; each one met gets its own id and
                // record.
                std::int32_t id = next();
                auto kind = s.kind == ShapeKind::List    ? Pending::List
                            : s.kind == ShapeKind::Array ? Pending::Items
                                                         : Pending::Map;
                pending_.push_back({kind, id, &s, p, nullptr, nullptr, nullptr});
                return NrbfValue::reference(id);
            }
            default:
                fail("values of type " + typeLabel(s.type) + " cannot be serialised");
        }
    }

    // Writes the record for an id that was handed out earlier, when the entry was queued.
    // References to that id may already be in the document.
    void emit(Pending& p) {
        switch (p.kind) {
            case Pending::Object:
                return emitClass(p.id, false, *p.type, p.address, std::move(p.owner), p.object);
            case Pending::List:
                return emitList(p.id, *p.shape, p.address);
            case Pending::Items:
                return emitItems(p.id, *p.shape, p.address);
            case Pending::Map:
                return emitMap(p.id, *p.shape, p.address);
            case Pending::Comparer: {
                // Role 4 keeps the comparer's class apart from role 0, under which the same enum
                // shape has its own class. The comparer record has no members, so it reserves no
                // slots.
                std::uint32_t info = classFor(p.shape, 4, [&] {
                    NrbfClassInfo c;
                    c.name = comparerName(*p.shape);
                    return c;
                });
                record(p.id, false, NrbfObjectKind::Class, info, 0);
                return;
            }
            case Pending::Pairs:
                return emitPairs(p.id, *p.shape, p.address);
        }
    }

    // Writes an object either through its surrogate, which decides the members, or field by field.
    // `nested` goes with a negative id and marks a value type stored inside its holder; queued
    // objects pass false.
    void emitClass(std::int32_t id, bool nested, const Type& type, const void* address,
                   std::shared_ptr<void> owner, engine::Object* object) {
        if (SerializationSurrogate* surrogate = surrogateFor(type)) {
            // One info is reused for all surrogate objects, hence the clear. Its entries are text
            // or primitives, so writing them does not come back into this method and overwrite it
            // midway.
            SerializationInfo& info = f_.info_;
            info.clear();
            // Objects of one type usually give the same members: the class their last one was written
            // with is tried first.
            auto [cached, fresh] = classes_.tryEmplace({&type, 6}, 0);
            // Copied out of the table at once, since the pointer may not survive later insertions.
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
            // This is for the first object of the type in this stream when an earlier stream left
            // a class. It runs after GetObjectData because the class can only be adopted if the
            // members just supplied match it.
            if (fresh && known && sameLayout(built->second.second, info, false)) {
                NrbfClassInfo& c = built->second.second;
                relink(c);
                index = addClass(c);
                *classes_.tryEmplace({&type, 6}, 0).first = index;
                // Clearing the flag sends the object into the branch below, where the adopted
                // class now also matches on library id, relink() having assigned it.
                fresh = false;
            }
            // The common path: the members match the class last used for this type, so only values
            // are written and no metadata is built.
            if (!fresh && sameLayout(doc_.classes[index], info)) {
                std::uint32_t first = record(id, nested, NrbfObjectKind::Class, index, info.size_);
                for (std::size_t i = 0; i < info.size_; ++i) {
                    auto& e = info.entries_[i];
                    doc_.values[first + i] = e.isString ? text(e.text) : e.value;
                }
                return;
            }
            // Reached the first time a type is written and whenever the surrogate's members differ
            // from the remembered class. The class is then derived from the entries themselves, in
            // their order.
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
            // Has to come before `c` is moved into the cache on the next line.
            index = addClass(c);
            (*built_)[{&type, 6}] = {0, std::move(c)};
            // Looked up again: adding the class may have moved the table's slots.
            *classes_.tryEmplace({&type, 6}, 0).first = index;
            std::uint32_t first = record(id, nested, NrbfObjectKind::Class, index, info.size_);
            for (std::size_t i = 0; i < info.size_; ++i) {
                auto& e = info.entries_[i];
                doc_.values[first + i] = e.isString ? text(e.text) : e.value;
            }
            return;
        }
        // Engine objects are never written by their fields. Handles were tested before queueing,
        // so this catches those that arrive as the root or by value.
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
        std::uint32_t first = record(id, nested, NrbfObjectKind::Class, info, fields.size());
        void* self = const_cast<void*>(address);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const Field* fd = fields[i];
            // The address is that of the whole object, and a field inherited from a base has to be
            // read through that base's part, which may sit at another offset.
            void* view = fd->declaringType == &type ? self : type.castTo(self, *fd->declaringType);
            NrbfValue v = value(*fd->shape, fd->address(view));
            doc_.values[first + i] = v;
        }
    }

    // A list is a class record with three members, the items being a separate array record queued
    // here. A list of 3 gives a reference for _items, 3 for _size and 3 again for _version.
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
        std::uint32_t first = record(id, false, NrbfObjectKind::Class, info, 3);
        std::int32_t items = next();
        // Carries the list's own shape and address; emitItems reads size and element through the
        // shape, so it handles lists and arrays alike.
        pending_.push_back({Pending::Items, items, &s, p, nullptr, nullptr, nullptr});
        doc_.values[first] = NrbfValue::reference(items);
        doc_.values[first + 1] = NrbfValue::int32(static_cast<std::int32_t>(n));
        doc_.values[first + 2] = NrbfValue::int32(static_cast<std::int32_t>(n));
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
        std::uint32_t first;
        if (e.isPrimitive() || e.kind == ShapeKind::DateTime) {
            first = record(id, false, NrbfObjectKind::PrimitiveArray, 0, n);
            // Relies on record() having just appended this array as the last object, so it must
            // stay directly after that call.
            doc_.objects.back().primitive = primitiveOf(e.kind);
        } else if (isText(e.kind)) {
            first = record(id, false, NrbfObjectKind::StringArray, 0, n);
        } else {
            auto [index, added] = itemTypes_.tryEmplace(&e, 0);
            if (added) {
                *index = static_cast<std::uint32_t>(doc_.itemTypes.size());
                doc_.itemTypes.push_back(classType(e));
            }
            first = record(id, false, NrbfObjectKind::TypedArray, *index, n);
        }
        for (std::size_t i = 0; i < n; ++i) {
            // Kept in a local so that the slot is indexed only after value() has finished growing
            // the vector.
            NrbfValue v = value(e, s.at(p, i));
            doc_.values[first + i] = v;
        }
    }

    void emitMap(std::int32_t id, const Shape& s, const void* p) {
        std::size_t n = s.size(p);
        if (n > INT32_MAX) fail("a dictionary of more than 2^31 entries");
        bool empty = n == 0;
        // An empty map lacks the KeyValuePairs member and so has a different class: role 3 with
        // three members against role 2 with four. The slot count passed to record() below must
        // follow the same split.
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
        std::uint32_t first = record(id, false, NrbfObjectKind::Class, info, empty ? 3 : 4);
        // Maps with the same key shape refer to one comparer object, which is queued by the first
        // of them.
        auto [comparer, added] = comparers_.tryEmplace(s.key, 0);
        if (added) {
            *comparer = next();
            pending_.push_back({Pending::Comparer, *comparer, s.key, nullptr, nullptr, nullptr, nullptr});
        }
        doc_.values[first] = NrbfValue::int32(static_cast<std::int32_t>(n));
        doc_.values[first + 1] = NrbfValue::reference(*comparer);
        doc_.values[first + 2] = NrbfValue::int32(hashSizeFor(n));
        if (!empty) {
            std::int32_t pairs = next();
            pending_.push_back({Pending::Pairs, pairs, &s, p, nullptr, nullptr, nullptr});
            doc_.values[first + 3] = NrbfValue::reference(pairs);
        }
    }

    // Writes the map's entries as an array whose slots refer to nested key/value records. The
    // array is recorded first, so its slots exist before the first pair is added.
    void emitPairs(std::int32_t id, const Shape& s, const void* p) {
        auto [index, added] = itemTypes_.tryEmplace(&s, 0);
        if (added) {
            *index = static_cast<std::uint32_t>(doc_.itemTypes.size());
            doc_.itemTypes.push_back(systemClass(pairName(s)));
        }
        std::size_t n = s.size(p);
        struct Walk {
            GraphWriter* self;
            const Shape* shape;
            std::uint32_t first;
            std::size_t i;
            std::uint32_t info;
        } walk{this, &s, record(id, false, NrbfObjectKind::TypedArray, *index, n), 0, 0};
        walk.info = classFor(&s, 5, [&] {
            NrbfClassInfo c;
            c.name = pairName(s);
            c.memberNames = {"key", "value"};
            c.memberTypes = {typeInfo(*s.key), typeInfo(*s.element)};
            return c;
        });
        // The callback captures nothing and gets its state through `ctx`, which points at `walk`.
        // For pair number i it records two slots, fills them with key and value, then stores the
        // pair's negative id in slot first + i.
        s.forEach(p, &walk, [](void* ctx, const void* key, const void* value) {
            auto& w = *static_cast<Walk*>(ctx);
            std::int32_t pair = -w.self->next();
            std::uint32_t f = w.self->record(pair, true, NrbfObjectKind::Class, w.info, 2);
            // Key and value are each computed before their slot is indexed, as either may record
            // an enum or value type and move doc_.values.
            NrbfValue k = w.self->value(*w.shape->key, key);
            w.self->doc_.values[f] = k;
            NrbfValue v = w.self->value(*w.shape->element, value);
            w.self->doc_.values[f + 1] = v;
            w.self->doc_.values[w.first + w.i++] = NrbfValue::reference(pair);
        });
    }

    BinaryFormatter& f_;
    BinaryFormatter::Scratch& s_;
    // Classes built by earlier writers for the same library name; set by run() and kept after this
    // writer is gone.
    FormatterMemory::BuiltClasses* built_ = nullptr;
    NrbfDocument& doc_;
    std::int32_t counter_ = 0;
    std::int32_t library_ = 0;
    std::vector<Pending>& pending_;
    // Address to id, for the root and for objects reached by shared pointer or handle.
    StampedMap<const void*, std::int32_t, PointerHash>& identity_;
    // Index into doc_.classes by (type or shape, role). Roles: 0 a type or enum, 1 a list, 2 a
    // filled map, 3 an empty map, 4 a comparer, 5 a key/value pair, 6 a surrogate's last class.
    StampedMap<RoleKey, std::uint32_t, RoleHash>& classes_;
    StampedMap<const void*, std::uint32_t, PointerHash>& itemTypes_;
    StampedMap<const void*, std::int32_t, PointerHash>& comparers_;
};

NrbfDocument BinaryFormatter::toDocument(const SerialObject& root) {
    auto scratch = takeScratch();
    NrbfDocument doc;
    try {
        GraphWriter(*this, *scratch).run(root);
        // Copied, not moved, so the scratch block keeps its storage and its classes for the next
        // call.
        doc = scratch->doc;
    } catch (...) {
        // The scratch block is handed back on failure too, then the exception goes on to the
        // caller. A half-filled document does no harm, as run() clears it at the start.
        giveBack(std::move(scratch));
        throw;
    }
    giveBack(std::move(scratch));
    return doc;
}

// The whole document is built before `out` is touched, so a graph that cannot be written leaves
// the buffer as it was.
void BinaryFormatter::serializeObject(std::vector<std::uint8_t>& out, const SerialObject& root) {
    auto scratch = takeScratch();
    try {
        GraphWriter(*this, *scratch).run(root);
        writeNrbf(scratch->doc, out);
    } catch (...) {
        giveBack(std::move(scratch));
        throw;
    }
    giveBack(std::move(scratch));
}

}  // namespace engine
