/*
 * Turns a parsed record document back into live objects of registered types. Two entry points
 * borrow scratch tables and run a reader, which resolves the root record, makes its object and
 * then works through a queue of made objects, filling the members of one after another. Converting
 * a member may make further shared objects that join the end of the queue, so shared and circular
 * references settle by record index instead of by recursion. A type with a surrogate skips the
 * queue: its values are gathered into the formatter's info object and handed over together.
 * Mismatches between stream and type end the read with a FormatError.
 */
#include <algorithm>
#include <bit>

#include "engine/serial/formatter_internal.h"

namespace engine {

using namespace serial_detail;

// One reader serves one document, because the tables it borrows are indexed by that document's
// record and class positions. It holds references and a view only, so the formatter, scratch,
// document and source name must outlive it.
class GraphReader {
public:
    GraphReader(BinaryFormatter& f, BinaryFormatter::Scratch& scratch, const NrbfDocument& doc,
                std::string_view source)
        : f_(f),
          s_(scratch),
          doc_(doc),
          source_(source),
          handles_(scratch.handles),
          made_(scratch.made),
          types_(scratch.types),
          plans_(scratch.plans),
          layouts_(scratch.layouts),
          fill_(scratch.fill) {
        handles_.clear();
        handles_.resize(doc.objects.size());
        // Kept apart from the handles because an empty handle is a valid outcome: a surrogate may
        // answer with no object, and the record must still count as done.
        made_.assign(doc.objects.size(), 0);
        types_.assign(doc.classes.size(), nullptr);
        // This table only grows, so the vectors inside each plan keep their memory between reads.
        // Clearing the type is what marks a plan as not yet worked out for this document.
        if (plans_.size() < doc.classes.size()) plans_.resize(doc.classes.size());
        for (std::size_t i = 0; i < doc.classes.size(); ++i) plans_[i].type = nullptr;
        layouts_.assign(doc.classes.size(), Layout{});
        fill_.clear();
    }

    SerialObject run(const Type* expected) {
        auto root = doc_.indexOf(doc_.rootId);
        if (root < 0) fail("root object " + std::to_string(doc_.rootId) + " is missing");
        const NrbfObject& r = doc_.objects[static_cast<std::size_t>(root)];
        if (r.kind != NrbfObjectKind::Class) failAt(&r, "root is not an object");
        const Type* rootType = typeOf(r);
        // With a surrogate the record's type does not settle what object comes back, so this early
        // check is left out and the result itself is checked at the end.
        if (expected && !rootType->isA(*expected) && !f_surrogate(*rootType))
            failAt(&r, "root is " + BinaryFormatter::streamName(*rootType) + ", not " +
                           BinaryFormatter::streamName(*expected));
        SerialObject result = objectAt(static_cast<std::size_t>(root));
        // The size is read again on each pass because filling one object may append others. An
        // index is used since such an append can move the queue's storage. Depth starts at 0 for
        // each queued object, so the depth limit bounds nested values and containers, not the
        // length of a chain of shared objects.
        for (std::size_t i = 0; i < fill_.size(); ++i) {
            std::size_t k = fill_[i];
            fillClass(*handles_[k].type, handles_[k].address, doc_.objects[k], 0);
        }
        // This catches a surrogate that answered with an object of an unrelated type. An empty
        // result passes and reaches the caller as none.
        if (expected && result && !result.type->isA(*expected))
            fail("root is " + BinaryFormatter::streamName(*result.type) + ", not " +
                 BinaryFormatter::streamName(*expected));
        return result;
    }

private:
    // Errors name the record being read and where it began in the stream, when the document was read from
    // one.
    [[noreturn]] void fail(const std::string& message) const { failAt(current_, message); }
    // Without a record, or when the document knows no offset for it, the message carries the
    // source name alone.
    [[noreturn]] void failAt(const NrbfObject* record, const std::string& message) const {
        std::size_t at = record ? doc_.offsetOf(*record) : FormatError::NoOffset;
        if (at == FormatError::NoOffset) throw FormatError(std::string(source_) + ": " + message);
        throw FormatError(std::string(source_), at, message);
    }
    SerializationSurrogate* f_surrogate(const Type& t) { return s_.surrogateFor(f_.surrogateSelector, t); }

    // Resolves a record's class to a registered type, once per class of the document. A class that
    // names no library is refused here, so system containers must be handled before reaching this
    // method. Libraries are compared by simple name only.
    const Type* typeOf(const NrbfObject& o) {
        if (const Type* t = types_[o.info]) return t;
        const NrbfClassInfo& c = doc_.classes[o.info];
        const NrbfLibrary* lib = c.libraryId ? doc_.library(c.libraryId) : nullptr;
        if (!lib || nrbfLibrarySimpleName(lib->name) != nrbfLibrarySimpleName(f_.libraryName))
            failAt(&o, "unknown class '" + c.name + "'" +
                           (lib ? " of library '" + lib->name + "'" : std::string()));
        auto& byName = FormatterMemory::get().typesByName;
        // The library check above comes first, so a name remembered from an earlier stream does
        // not get round it.
        if (auto known = byName.find(std::string_view(c.name)); known != byName.end())
            return types_[o.info] = known->second;
        // The registry knows types by their C++ spelling: "VexaEngine.Space.Pos" is looked up as
        // "VexaEngine::Space::Pos". Each dot adds one character, and the reserve has room for
        // eight of them.
        std::string name;
        name.reserve(c.name.size() + 8);
        for (char ch : c.name) {
            if (ch == '.')
                name += "::";
            else
                name += ch;
        }
        const Type* t = reflect::Registry::find(name);
        if (!t) failAt(&o, "unknown class '" + c.name + "'");
        // Only names that were found are remembered, so a type registered after a failed read can
        // still be resolved by a later one.
        byName.emplace(c.name, t);
        types_[o.info] = t;
        return t;
    }

    const NrbfObject& target(const NrbfValue& v, const char* what) const {
        auto i = doc_.indexOf(v.id);
        if (i < 0) fail(std::string(what) + ": reference to missing object " + std::to_string(v.id));
        return doc_.objects[static_cast<std::size_t>(i)];
    }
    const NrbfObject& classTarget(const NrbfValue& v, const char* what) const {
        const NrbfObject& o = target(v, what);
        if (o.kind != NrbfObjectKind::Class) fail(std::string(what) + ": expected an object record");
        return o;
    }

    // Flattens a class record into named values for a surrogate. The one info object is refilled
    // for each record, so a surrogate must take what it needs before it returns.
    void loadInfo(SerializationInfo& info, const NrbfObject& o) {
        const NrbfClassInfo& c = doc_.classOf(o);
        info.clear();
        info.className_ = c.name;
        auto values = doc_.valuesOf(o);
        for (std::size_t i = 0; i < values.size(); ++i) {
            auto& e = info.add(c.memberNames[i]);
            const NrbfValue& v = values[i];
            // A string is a record of its own that the member refers to, so its text is copied out
            // here. A reference to anything else is refused, since surrogates read plain values
            // and strings only.
            if (v.kind == NrbfValue::Kind::Reference) {
                const NrbfObject& t = target(v, c.name.c_str());
                if (t.kind != NrbfObjectKind::String)
                    fail(c.name + ": member '" + c.memberNames[i] +
                         "' holds an object, which its surrogate cannot take");
                e.isString = true;
                e.text.assign(doc_.textOf(t));
            } else {
                e.value = v;
            }
        }
    }

    // The object a class record stands for, made (and queued for filling) on first use.
    SerialObject& objectAt(std::size_t k) {
        // Repeated references to one record give one handle, which keeps shared objects shared.
        // The handle may be empty when a surrogate answered with none.
        if (made_[k]) return handles_[k];
        const NrbfObject& o = doc_.objects[k];
        if (o.kind != NrbfObjectKind::Class) failAt(&o, "a string or array where an object was expected");
        const Type* t = typeOf(o);
        made_[k] = 1;
        if (SerializationSurrogate* s = f_surrogate(*t)) {
            SerializationInfo& info = f_.info_;
            loadInfo(info, o);
            SerialObject in;
            in.type = t;
            // No address is passed, only the type, so the surrogate finds or makes the object
            // itself. The record is not queued: its members have been delivered through the info
            // and must not be written over the result.
            handles_[k] = s->SetObjectData(std::move(in), info, f_.surrogateSelector);
            if (handles_[k] && !handles_[k].type)
                fail(doc_.classOf(o).name + ": surrogate gave an object of no type");
            return handles_[k];
        }
        // Engine objects can only come from a surrogate; this reader does not construct them.
        if (t->isObject()) failAt(&o, t->name() + " is an engine object and has no surrogate");
        if (t->isAbstract()) failAt(&o, t->name() + " cannot be made");
        SerialObject& h = handles_[k];
        h.type = t;
        h.owner = t->makeShared();
        h.address = h.owner.get();
        // Queueing instead of filling lets records refer back to each other. If A holds B and B
        // holds A, filling A makes and queues B, and filling B finds A already made. It also keeps
        // a long linked chain from deepening the call stack.
        fill_.push_back(k);  // its unsaved members are zeroed as it is filled
        return h;
    }

    // Every field of an instance to its zero value, the way an object the platform makes without its
    // constructor starts out.
    static void zeroFields(const Type& type, void* address) {
        // Unlike the saved-field plan, this walk includes fields marked as not serialised, because
        // they too must lose their constructor values.
        for (const Type* t = &type; t; t = t->base())
            for (const Field& fd : t->ownFields()) {
                // A field's accessor expects the address of the type that declares it, and a base
                // part need not begin where the whole object does.
                void* view = t == &type ? address : type.castTo(address, *t);
                if (view && fd.shape) zeroValue(*fd.shape, fd.address(view));
            }
    }
    static void zeroValue(const Shape& s, void* p) {
        switch (s.kind) {
            case ShapeKind::Bool:
                *static_cast<bool*>(p) = false;
                return;
            case ShapeKind::Int8:
                *static_cast<std::int8_t*>(p) = 0;
                return;
            case ShapeKind::UInt8:
                *static_cast<std::uint8_t*>(p) = 0;
                return;
            case ShapeKind::Int16:
                *static_cast<std::int16_t*>(p) = 0;
                return;
            case ShapeKind::UInt16:
                *static_cast<std::uint16_t*>(p) = 0;
                return;
            case ShapeKind::Int32:
                *static_cast<std::int32_t*>(p) = 0;
                return;
            case ShapeKind::UInt32:
                *static_cast<std::uint32_t*>(p) = 0;
                return;
            case ShapeKind::Int64:
                *static_cast<std::int64_t*>(p) = 0;
                return;
            case ShapeKind::UInt64:
                *static_cast<std::uint64_t*>(p) = 0;
                return;
            case ShapeKind::Float:
                *static_cast<float*>(p) = 0;
                return;
            case ShapeKind::Double:
                *static_cast<double*>(p) = 0;
                return;
            case ShapeKind::String:
                static_cast<std::string*>(p)->clear();
                return;
            // Becomes none, whereas a plain string, which cannot express none, becomes "".
            case ShapeKind::OptionalString:
                static_cast<std::optional<std::string>*>(p)->reset();
                return;
            case ShapeKind::DateTime:
                *static_cast<DateTime*>(p) = DateTime();
                return;
            // Zero is stored whether or not the enumeration names a value for it.
            case ShapeKind::Enum:
                s.enumSet(p, 0);
                return;
            // An inline value has no none state, so its own fields are zeroed one by one, down
            // through nested values.
            case ShapeKind::Value:
                if (const Type* t = declaredType(s)) zeroFields(*t, p);
                return;
            case ShapeKind::Shared:
                s.sharedSet(p, nullptr, nullptr);
                return;
            case ShapeKind::Handle:
                s.handleSet(p, nullptr);
                return;
            // A sequence member cannot be none either, so its zero value is an empty sequence.
            case ShapeKind::List:
            case ShapeKind::Array:
                s.resize(p, 0);
                return;
            case ShapeKind::Map:
                s.clear(p);
                return;
            // Kinds not listed are left untouched here, while converting a value into one of them
            // is an error.
            default:
                return;
        }
    }

    // Works out which field takes each member of a class. Plans are kept per class of the
    // document, and a process-wide copy spares later streams the name matching.
    const MemberPlan& planFor(const NrbfObject& o, const Type& type) {
        MemberPlan& plan = plans_[o.info];
        if (plan.type == &type) return plan;
        if (plan.type) fail(doc_.classOf(o).name + ": one class read as two types");
        const NrbfClassInfo& c = doc_.classOf(o);
        const auto& fields = fieldPlan(type);
        // The members of the type's class as an earlier stream listed them: mostly the same again.
        FormatterMemory::KnownPlan& known = FormatterMemory::get().knownPlans[&type];
        // The remembered plan holds only for the same member names in the same order and an
        // unchanged number of saved fields. Position matters because values are paired with fields
        // by index.
        if (known.fieldsOf == &fields && known.fieldCount == fields.size() &&
            known.memberNames == c.memberNames) {
            plan.fields = known.fields;
            plan.rest = known.rest;
            plan.type = &type;
            return plan;
        }
        // Fields are stored in the order the stream lists its members: a record listing y before x
        // gives {y, x}, so streams need not follow the registration order. A name is searched
        // among the type's own fields before those of its bases.
        plan.fields.clear();
        for (auto& name : c.memberNames) {
            const Field* found = nullptr;
            for (const Field* fd : fields)
                if (fd->name == name) {
                    found = fd;
                    break;
                }
            // A member with no field is an error, but a field with no member is not: it goes into
            // the rest and keeps its constructor value unless zeroing is on.
            if (!found) fail(c.name + ": unknown member '" + name + "'");
            for (const Field* seen : plan.fields)
                if (seen == found) fail(c.name + ": member '" + name + "' appears twice");
            plan.fields.push_back(found);
        }
        plan.rest.clear();
        // This gathers from the full registration, so fields marked as not serialised are included
        // along with saved ones absent from the stream.
        for (const Type* t = &type; t; t = t->base())
            for (const Field& fd : t->ownFields())
                if (fd.shape && std::find(plan.fields.begin(), plan.fields.end(), &fd) == plan.fields.end())
                    plan.rest.push_back(&fd);
        plan.type = &type;
        // One listing is remembered per type, so a stream with a different member list replaces
        // it.
        known = {c.memberNames, &fields, fields.size(), plan.fields, plan.rest};
        return plan;
    }

    // Fills an existing instance from its record. The address must be that of an object of exactly
    // this type, as casts to base parts start from it.
    void fillClass(const Type& type, void* address, const NrbfObject& o, std::size_t depth) {
        // Inline values nest, so the outer record is put back at the end; a later error in the
        // enclosing object then names that object and not the value read before it. A throw skips
        // this, but it also ends the read.
        const NrbfObject* outer = current_;
        current_ = &o;
        if (depth > f_.limits.maxDepth)
            fail("objects nested deeper than " + std::to_string(f_.limits.maxDepth));
        const MemberPlan& plan = planFor(o, type);
        // The rest and the filled fields do not overlap, so zeroing cannot wipe a member that came
        // from the stream.
        if (f_.zeroUnsavedMembers)
            for (const Field* fd : plan.rest) {
                void* view = fd->declaringType == &type ? address : type.castTo(address, *fd->declaringType);
                if (view) zeroValue(*fd->shape, fd->address(view));
            }
        auto values = doc_.valuesOf(o);
        // Relies on the plan having one field per member name and the record having one value per
        // member, both in the same order.
        for (std::size_t i = 0; i < values.size(); ++i) {
            const Field* fd = plan.fields[i];
            void* view = fd->declaringType == &type ? address : type.castTo(address, *fd->declaringType);
            convert(values[i], *fd->shape, fd->address(view), depth, fd->name.c_str());
        }
        current_ = outer;
    }

    // The stored type must match exactly, with no widening: an Int32 in the stream does not fit a
    // 64-bit field. The raw bits are returned and the caller narrows or reinterprets them.
    std::uint64_t primitive(const NrbfValue& v, NrbfPrimitive expected, const char* what) const {
        if (v.kind != NrbfValue::Kind::Primitive || v.type != expected)
            fail(std::string(what) + ": expected a value of primitive type " +
                 std::to_string(static_cast<unsigned>(expected)));
        return v.bits;
    }

    // Null is refused here, so callers deal with it first. They also copy the text at once,
    // leaving nothing in the result that points into the document.
    std::string_view textOf(const NrbfValue& v, const char* what) const {
        if (v.kind != NrbfValue::Kind::Reference) fail(std::string(what) + ": expected a string");
        const NrbfObject& o = target(v, what);
        if (o.kind != NrbfObjectKind::String) fail(std::string(what) + ": expected a string");
        return doc_.textOf(o);
    }

    // Finds member positions by name, since their order is up to the stream. A list recorded as
    // _items, _size, _version gives {0, 1}; a dictionary recorded as Version, Comparer, HashSize,
    // KeyValuePairs gives 3 for its pairs. A name that is absent stays at -1, and a null second
    // name is not searched for.
    const Layout& layout(const NrbfObject& o, const char* first, const char* second) {
        Layout& l = layouts_[o.info];
        if (l.parts[0] < 0 && l.parts[1] < 0) {
            const NrbfClassInfo& c = doc_.classOf(o);
            for (std::size_t i = 0; i < c.memberNames.size(); ++i) {
                if (c.memberNames[i] == first) l.parts[0] = static_cast<int>(i);
                if (second && c.memberNames[i] == second) l.parts[1] = static_cast<int>(i);
            }
        }
        return l;
    }
    // A record's values lie side by side in the document's value table, starting at its first
    // index. A null result means the class has no such member, which differs from a member holding
    // none.
    const NrbfValue* part(const NrbfObject& o, int index) const {
        return index < 0 ? nullptr : &doc_.values[o.first + static_cast<std::size_t>(index)];
    }

    // A list's or dictionary's own record, checked against the name the shape is written under.
    const NrbfObject& containerRecord(const NrbfValue& v, const Shape& s, const char* what) {
        const NrbfObject& o = classTarget(v, what);
        Layout& l = layouts_[o.info];
        // Comparing shape addresses spares the name check for further containers of the same class
        // and shape.
        if (l.checked == &s) return o;
        const NrbfClassInfo& c = doc_.classOf(o);
        // Our own streams spell the name as written; others may name other library versions.
        const auto& name = f_.nameOf(s);
        // Containers belong to the core library, which shows as library id 0. The exact name is
        // tried first, and only when it differs is the stream's name stripped of library details
        // and compared again.
        if (c.libraryId != 0 || (c.name != name.qualified && nrbfPlainTypeName(c.name) != name.plain))
            fail(std::string(what) + ": a '" + c.name + "' where '" + f_.nameOf(s).plain + "' was expected");
        l.checked = &s;
        return o;
    }
    // Arrays come in several record kinds, so this tests for what is not an array.
    const NrbfObject& arrayTarget(const NrbfValue& v, const char* what) const {
        const NrbfObject& o = target(v, what);
        if (o.kind == NrbfObjectKind::Class || o.kind == NrbfObjectKind::String)
            fail(std::string(what) + ": expected an array");
        return o;
    }
    void readItems(const NrbfObject& array, std::size_t n, const Shape& seq, void* dest, std::size_t depth,
                   const char* what) {
        // The caller guarantees that n is no larger than the array's count. Sizing first means no
        // element moves while the loop writes into it.
        seq.resize(dest, n);
        auto items = doc_.valuesOf(array);
        for (std::size_t i = 0; i < n; ++i)
            convert(items[i], *seq.element, seq.atMut(dest, i), depth + 1, what);
    }

    // Writes one stream value into storage of the shape's C++ type, calling itself for elements,
    // keys and mapped values. Going one level deeper per container or inline value keeps hostile
    // or broken nesting within the limit instead of exhausting the stack.
    void convert(const NrbfValue& v, const Shape& s, void* dest, std::size_t depth, const char* what) {
        if (depth > f_.limits.maxDepth)
            fail("values nested deeper than " + std::to_string(f_.limits.maxDepth));
        switch (s.kind) {
            case ShapeKind::Bool:
                *static_cast<bool*>(dest) = primitive(v, NrbfPrimitive::Boolean, what) != 0;
                return;
            case ShapeKind::Int8:
                *static_cast<std::int8_t*>(dest) =
                    static_cast<std::int8_t>(primitive(v, NrbfPrimitive::SByte, what));
                return;
            case ShapeKind::UInt8:
                *static_cast<std::uint8_t*>(dest) =
                    static_cast<std::uint8_t>(primitive(v, NrbfPrimitive::Byte, what));
                return;
            case ShapeKind::Int16:
                *static_cast<std::int16_t*>(dest) =
                    static_cast<std::int16_t>(primitive(v, NrbfPrimitive::Int16, what));
                return;
            case ShapeKind::UInt16:
                *static_cast<std::uint16_t*>(dest) =
                    static_cast<std::uint16_t>(primitive(v, NrbfPrimitive::UInt16, what));
                return;
            case ShapeKind::Int32:
                *static_cast<std::int32_t*>(dest) =
                    static_cast<std::int32_t>(primitive(v, NrbfPrimitive::Int32, what));
                return;
            case ShapeKind::UInt32:
                *static_cast<std::uint32_t*>(dest) =
                    static_cast<std::uint32_t>(primitive(v, NrbfPrimitive::UInt32, what));
                return;
            case ShapeKind::Int64:
                *static_cast<std::int64_t*>(dest) =
                    static_cast<std::int64_t>(primitive(v, NrbfPrimitive::Int64, what));
                return;
            case ShapeKind::UInt64:
                *static_cast<std::uint64_t*>(dest) = primitive(v, NrbfPrimitive::UInt64, what);
                return;
            case ShapeKind::Float:
                *static_cast<float*>(dest) = std::bit_cast<float>(
                    static_cast<std::uint32_t>(primitive(v, NrbfPrimitive::Single, what)));
                return;
            case ShapeKind::Double:
                *static_cast<double*>(dest) =
                    std::bit_cast<double>(primitive(v, NrbfPrimitive::Double, what));
                return;
            case ShapeKind::String:
                // None and "" become the same thing in a plain string; a member that must tell
                // them apart has to be optional.
                if (v.isNull())
                    static_cast<std::string*>(dest)->clear();
                else
                    static_cast<std::string*>(dest)->assign(textOf(v, what));
                return;
            case ShapeKind::OptionalString:
                if (v.isNull())
                    static_cast<std::optional<std::string>*>(dest)->reset();
                else
                    static_cast<std::optional<std::string>*>(dest)->emplace(textOf(v, what));
                return;
            case ShapeKind::DateTime: {
                std::uint64_t bits = primitive(v, NrbfPrimitive::DateTime, what);
                // The low 62 bits are ticks and the top two the kind. For 0xC000000000000005 the
                // ticks are 5 and the top bits are 3, which is stored as kind 2. The mask rules
                // out negative ticks, so only the upper bound needs a check.
                auto ticks = static_cast<std::int64_t>(bits & ((std::uint64_t{1} << 62) - 1));
                if (ticks > DateTime::MaxTicks) fail(std::string(what) + ": a date past the year 9999");
                // Kind 3 is a local time inside the hour that daylight saving repeats.
                *static_cast<DateTime*>(dest) = {
                    ticks, static_cast<DateTimeKind>(std::min<std::uint64_t>(bits >> 62, 2))};
                return;
            }
            // An enumeration arrives either as a bare primitive or as a record of its own whose
            // single member is value__. Both forms must have the width of the underlying type.
            case ShapeKind::Enum: {
                if (v.kind == NrbfValue::Kind::Primitive) {
                    if (v.type != primitiveOf(s.underlying))
                        fail(std::string(what) + ": enumeration of another width");
                    s.enumSet(dest, v.asInt64());
                    return;
                }
                if (v.isNull()) fail(std::string(what) + ": an enumeration cannot be none");
                const NrbfObject& o = classTarget(v, what);
                const Type* t = typeOf(o);
                if (t->cppType() != s.type) fail(std::string(what) + ": an enumeration of another type");
                const NrbfValue* raw = part(o, layout(o, "value__", nullptr).parts[0]);
                if (!raw || o.count != 1)
                    fail(std::string(what) + ": an enumeration record without its value");
                if (raw->kind != NrbfValue::Kind::Primitive || raw->type != primitiveOf(s.underlying))
                    fail(std::string(what) + ": enumeration of another width");
                s.enumSet(dest, raw->asInt64());
                return;
            }
            case ShapeKind::Value: {
                // A null leaves the value as its constructor made it unless zeroing is on.
                if (v.isNull()) {
                    if (f_.zeroUnsavedMembers) zeroValue(s, dest);
                    return;
                }
                const NrbfObject& o = classTarget(v, what);
                const Type* t = typeOf(o);
                // The type must match exactly, since inline storage has no room for a derived
                // type's extra fields.
                if (t->cppType() != s.type)
                    fail(std::string(what) + ": a " + t->name() + " where a " + typeLabel(s.type) +
                         " was expected");
                if (SerializationSurrogate* sur = f_surrogate(*t)) {
                    SerializationInfo& info = f_.info_;
                    loadInfo(info, o);
                    SerialObject in;
                    in.type = t;
                    // The surrogate fills the member's own storage through this address, and its
                    // return value is not used.
                    in.address = dest;
                    sur->SetObjectData(std::move(in), info, f_.surrogateSelector);
                    return;
                }
                // An inline value is filled at once and gets no handle, so two members referring
                // to one record each receive their own copy.
                fillClass(*t, dest, o, depth + 1);
                return;
            }
            case ShapeKind::Shared: {
                if (v.isNull()) return s.sharedSet(dest, nullptr, nullptr);
                const NrbfObject& o = classTarget(v, what);
                // The reference points into the document's object vector, so the subtraction gives
                // the record's index, the key of the handle table.
                SerialObject& h = objectAt(static_cast<std::size_t>(&o - doc_.objects.data()));
                if (!h) return s.sharedSet(dest, nullptr, nullptr);
                const Type* declared = declaredType(s);
                // The member needs a pointer to its declared type, which may be a base part at
                // another address, while the owner keeps the whole object alive. The object's own
                // members may still be unfilled at this point, so nothing here may read them.
                void* view = declared ? h.type->castTo(h.address, *declared) : nullptr;
                if (!view)
                    fail(std::string(what) + ": a " + h.type->name() + " where a " + typeLabel(s.type) +
                         " was expected");
                s.sharedSet(dest, h.owner, view);
                return;
            }
            case ShapeKind::Handle: {
                if (v.isNull()) {
                    s.handleSet(dest, nullptr);
                    return;
                }
                const NrbfObject& o = classTarget(v, what);
                SerialObject& h = objectAt(static_cast<std::size_t>(&o - doc_.objects.data()));
                // An empty handle passes and stores null. An object that is present but not an
                // engine object is refused, as there is no engine pointer to store.
                if (h && !h.object) fail(std::string(what) + ": expected an engine object");
                if (!s.handleSet(dest, h.object))
                    fail(std::string(what) + ": an engine object of another type than " + typeLabel(s.type));
                return;
            }
            case ShapeKind::List: {
                if (v.isNull()) return s.resize(dest, 0);
                const NrbfObject& o = containerRecord(v, s, what);
                const Layout& l = layout(o, "_items", "_size");
                const NrbfValue* items = part(o, l.parts[0]);
                const NrbfValue* size = part(o, l.parts[1]);
                if (!items || !size) fail(std::string(what) + ": a list record without its items");
                auto n = static_cast<std::int32_t>(primitive(*size, NrbfPrimitive::Int32, what));
                if (n < 0) fail(std::string(what) + ": a list of negative size");
                // No backing array is accepted only for a list that says it is empty.
                if (items->isNull()) {
                    if (n != 0)
                        fail(std::string(what) + ": a list without items of size " + std::to_string(n));
                    return s.resize(dest, 0);
                }
                const NrbfObject& array = arrayTarget(*items, what);
                // The array may have spare slots beyond the list's size: 4 items with _size 3
                // reads three and ignores the last. The cast to unsigned relies on the negative
                // check above.
                if (static_cast<std::uint32_t>(n) > array.count)
                    fail(std::string(what) + ": a list larger than its items");
                readItems(array, static_cast<std::size_t>(n), s, dest, depth, what);
                return;
            }
            case ShapeKind::Array: {
                if (v.isNull()) return s.resize(dest, 0);
                const NrbfObject& array = arrayTarget(v, what);
                readItems(array, array.count, s, dest, depth, what);
                return;
            }
            case ShapeKind::Map: {
                // Cleared before anything is read, so entries from the constructor do not mix with
                // the stream's, and each early return leaves an empty map.
                s.clear(dest);
                if (v.isNull()) return;
                const NrbfObject& o = containerRecord(v, s, what);
                const NrbfValue* pairs = part(o, layout(o, "KeyValuePairs", nullptr).parts[0]);
                // A dictionary without entries may lack the member or hold none in it; both read
                // as empty.
                if (!pairs || pairs->isNull()) return;
                const NrbfObject& array = arrayTarget(*pairs, what);
                // Carries what the key conversion needs through a plain context pointer, since the
                // callback below captures nothing.
                struct Key {
                    GraphReader* self;
                    const NrbfValue* value;
                    const Shape* shape;
                    std::size_t depth;
                    const char* what;
                };
                for (const NrbfValue& item : doc_.valuesOf(array)) {
                    if (item.isNull()) fail(std::string(what) + ": a dictionary entry that is none");
                    const NrbfObject& pair = classTarget(item, what);
                    const Layout& pl = layout(pair, "key", "value");
                    const NrbfValue* key = part(pair, pl.parts[0]);
                    const NrbfValue* value = part(pair, pl.parts[1]);
                    if (!key || !value)
                        fail(std::string(what) + ": a dictionary entry without its key or value");
                    Key k{this, key, s.key, depth + 1, what};
                    // The map supplies storage for the key and calls back to have it converted,
                    // then returns the slot for the mapped value. The context lives on this stack
                    // frame, so it is valid only during the insert call. A null slot means the key
                    // was already there, which is an error; the later entry does not win.
                    void* slot = s.insert(dest, &k, [](void* ctx, void* keyOut) {
                        auto& c = *static_cast<Key*>(ctx);
                        c.self->convert(*c.value, *c.shape, keyOut, c.depth, c.what);
                    });
                    if (!slot) fail(std::string(what) + ": a dictionary key that appears twice");
                    convert(*value, *s.element, slot, depth + 1, what);
                }
                return;
            }
            default:
                fail(std::string(what) + ": values of type " + typeLabel(s.type) + " cannot be read");
        }
    }

    BinaryFormatter& f_;
    BinaryFormatter::Scratch& s_;
    const NrbfDocument& doc_;
    std::string_view source_;
    // Handles and made flags are indexed by record, and types, plans and layouts by class. The
    // fill queue holds record indices in the order the objects were made.
    std::vector<SerialObject>& handles_;
    std::vector<std::uint8_t>& made_;
    std::vector<const Type*>& types_;
    std::vector<MemberPlan>& plans_;
    std::vector<Layout>& layouts_;
    std::vector<std::size_t>& fill_;
    // Set while a record's members are being filled. Before that it is null, so errors from making
    // the root name only the source.
    const NrbfObject* current_ = nullptr;
};

// Reads a document the caller already holds, which must stay unchanged for the duration of the
// call.
SerialObject BinaryFormatter::fromDocument(const NrbfDocument& doc, std::string_view source,
                                           const Type* expected) {
    auto scratch = takeScratch();
    SerialObject result;
    try {
        result = GraphReader(*this, *scratch, doc, source).run(expected);
    } catch (...) {
        // The tables go back on failure as well, so their memory is there for the next call, and
        // the original exception is passed on.
        giveBack(std::move(scratch));
        throw;
    }
    giveBack(std::move(scratch));
    return result;
}

SerialObject BinaryFormatter::deserializeObject(std::span<const std::uint8_t> bytes, std::string_view source,
                                                const Type* expected) {
    auto scratch = takeScratch();
    SerialObject result;
    try {
        // The bytes are parsed into the scratch's own document, which stays in place until the
        // scratch is given back after the run.
        readNrbf(bytes, scratch->doc, source, limits);
        result = GraphReader(*this, *scratch, scratch->doc, source).run(expected);
    } catch (...) {
        giveBack(std::move(scratch));
        throw;
    }
    giveBack(std::move(scratch));
    return result;
}

}  // namespace engine
