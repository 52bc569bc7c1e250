/*
 * Keeps the registry of described types and uses it to reach members of live objects by name.
 * Registry::add fills the tables, and typeOf maps an object to its own type or the nearest
 * registered one. The free functions at the end look a member up along that type's base chain,
 * convert the object to the class that declared it, and call the stored accessor with that
 * pointer.
 */
#include "engine/reflect/reflect.h"

#include <map>

namespace engine::reflect {
namespace {
// byName owns the types; the other two maps hold plain pointers to them. nearest also keeps null
// for a class that matched nothing.
struct Tables {
    std::map<std::string, std::unique_ptr<Type>, std::less<>> byName;
    std::unordered_map<std::type_index, Type*> byCpp;
    // The nearest registered type of each unregistered subclass met so far; a new type may change it.
    std::unordered_map<std::type_index, const Type*> nearest;
};
Tables& tables() {
    static Tables t;
    return t;
}
}  // namespace

// "engine::LayerMask" gives "LayerMask". The view points into name_, so it must not outlive the
// type.
std::string_view Type::simpleName() const {
    auto pos = name_.rfind("::");
    return pos == std::string::npos ? std::string_view(name_) : std::string_view(name_).substr(pos + 2);
}

// Cuts at the last separator: "a::b::C" gives "a::b", and a name without one gives an empty view.
std::string_view Type::namespaceName() const {
    auto pos = name_.rfind("::");
    return pos == std::string::npos ? std::string_view() : std::string_view(name_).substr(0, pos);
}

// Compares addresses, which works because add() makes one Type per C++ type. A type is also its
// own kind.
bool Type::isA(const Type& other) const {
    for (const Type* t = this; t; t = t->base_)
        if (t == &other) return true;
    return false;
}

std::shared_ptr<void> Type::makeShared() const {
    if (makeShared_) return makeShared_();
    void* p = construct();
    if (!p) return nullptr;
    // Copied so that the deleter does not depend on this Type. A shared_ptr<void> cannot delete
    // its object without one.
    auto d = destroy_;
    return std::shared_ptr<void>(p, [d](void* q) { d(q); });
}

std::unique_ptr<Object> Type::createObject() const {
    if (!isObject_ || !construct_) return nullptr;
    // The void pointer must go through toObject_, since the Object base may lie at another address
    // than the whole object. The caller owns the result.
    Object* o = toObject_(construct_());
    return std::unique_ptr<Object>(o);
}

// The instance must really be of this type, as a void pointer cannot be checked. Each step up may
// shift the address, so the conversions run one base at a time; null means the target is not on
// the chain or a link has no conversion.
void* Type::castTo(void* instance, const Type& target) const {
    void* p = instance;
    for (const Type* t = this; t; t = t->base_) {
        if (t == &target) return p;
        if (!t->toBase_) return nullptr;
        p = t->toBase_(p);
    }
    return nullptr;
}

// Base fields come first: with C derived from B and B from A, the chain is C, B, A and is read
// backwards. A name declared at two levels appears twice, while field() finds only the most
// derived one.
std::vector<const Field*> Type::allFields() const {
    std::vector<const Type*> chain;
    for (const Type* t = this; t; t = t->base_) chain.push_back(t);
    std::vector<const Field*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (auto& f : (*it)->fields_) out.push_back(&f);
    return out;
}

const Field* Type::field(std::string_view name) const {
    for (const Type* t = this; t; t = t->base_)
        for (auto& f : t->fields_)
            if (f.name == name) return &f;
    return nullptr;
}

const Property* Type::property(std::string_view name) const {
    for (const Type* t = this; t; t = t->base_)
        for (auto& p : t->properties_)
            if (p.name == name) return &p;
    return nullptr;
}

// Overloads are told apart by argument count alone. A derived method with another count does not
// hide a base one that fits.
const Method* Type::method(std::string_view name, std::size_t arity) const {
    for (const Type* t = this; t; t = t->base_)
        for (auto& m : t->methods_)
            if (m.name == name && m.arity == arity) return &m;
    return nullptr;
}

// Takes the first match from the most derived type up, whatever its argument count.
const Method* Type::method(std::string_view name) const {
    for (const Type* t = this; t; t = t->base_)
        for (auto& m : t->methods_)
            if (m.name == name) return &m;
    return nullptr;
}

const Type* Registry::find(std::string_view qualifiedName) {
    auto& t = tables();
    auto it = t.byName.find(qualifiedName);
    return it == t.byName.end() ? nullptr : it->second.get();
}

const Type* Registry::find(std::type_index type) {
    auto& t = tables();
    auto it = t.byCpp.find(type);
    return it == t.byCpp.end() ? nullptr : it->second;
}

const Type* Registry::typeOf(const Object& o) {
    if (const Type* t = find(typeid(o))) return t;
    // Unregistered subclass: the nearest registered object type it converts to.
    auto& known = tables().nearest;
    if (auto it = known.find(typeid(o)); it != known.end()) return it->second;
    const Type* best = nullptr;
    for (auto& [name, type] : tables().byName) {
        if (!type->isObject_ || !type->fromObject_) continue;
        // The cast only satisfies the signature; the result is just tested for null.
        if (!type->fromObject_(const_cast<Object*>(&o))) continue;
        // A candidate replaces the best only if it derives from it, so the order of the map does
        // not matter along one chain: B derived from A wins whether met before or after A. Between
        // unrelated matches the first by name stays.
        if (!best || type->isA(*best)) best = type.get();
    }
    // A null is stored too, which spares later calls the scan until add() clears the map.
    known.emplace(typeid(o), best);
    return best;
}

std::vector<const Type*> Registry::all() {
    std::vector<const Type*> out;
    for (auto& [name, type] : tables().byName) out.push_back(type.get());
    return out;
}

Type& Registry::add(std::string qualifiedName, std::type_index cppType) {
    auto& t = tables();
    // Registering a C++ type again returns the existing entry and ignores the new name.
    if (auto it = t.byCpp.find(cppType); it != t.byCpp.end()) return *it->second;
    // Thrown before either table is touched, so a clash leaves the registry unchanged.
    if (t.byName.count(qualifiedName)) throw ReflectError("type name registered twice: " + qualifiedName);
    auto type = std::make_unique<Type>();
    type->name_ = qualifiedName;
    type->cppType_ = cppType;
    Type& ref = *type;
    // The pointer stays good after the move below, because only the unique_ptr moves, not the Type
    // it owns.
    t.byCpp[cppType] = &ref;
    t.nearest.clear();
    t.byName.emplace(std::move(qualifiedName), std::move(type));
    return ref;
}

namespace {
/// The declaring-type view of `target` for a member found on `type`'s chain.
void* selfFor(Object& target, const Type& type, const Type& declaring) {
    // Two steps: from Object to the registered type, then up its bases to the declaring class,
    // whose accessors expect exactly that address.
    void* self = type.fromObject(&target);
    return self ? type.castTo(self, declaring) : nullptr;
}
}  // namespace

// False means nothing was called: no known type, no method of that name and count, or no
// conversion. A null result discards the return value.
bool invokeMethod(Object& target, std::string_view name, std::span<std::any> args, std::any* result) {
    const Type* type = Registry::typeOf(target);
    if (!type) return false;
    const Method* m = type->method(name, args.size());
    if (!m) return false;
    void* self = selfFor(target, *type, *m->declaringType);
    if (!self) return false;
    std::any r = m->invoke(self, args);
    if (result) *result = std::move(r);
    return true;
}

std::any getMember(Object& target, std::string_view name) {
    const Type* type = Registry::typeOf(target);
    if (!type) return {};
    // Fields come before properties, so a field hides a property of the same name, even one
    // declared on a more derived type.
    if (const Field* f = type->field(name)) {
        void* self = selfFor(target, *type, *f->declaringType);
        return self ? f->get(self) : std::any{};
    }
    if (const Property* p = type->property(name)) {
        void* self = selfFor(target, *type, *p->declaringType);
        return self ? p->get(self) : std::any{};
    }
    return {};
}

bool setMember(Object& target, std::string_view name, const std::any& value) {
    const Type* type = Registry::typeOf(target);
    if (!type) return false;
    if (const Field* f = type->field(name)) {
        void* self = selfFor(target, *type, *f->declaringType);
        if (!self) return false;
        f->set(self, value);
        return true;
    }
    // A property without a setter is read-only and ends in false, like an unknown name.
    if (const Property* p = type->property(name); p && p->set) {
        void* self = selfFor(target, *type, *p->declaringType);
        if (!self) return false;
        p->set(self, value);
        return true;
    }
    return false;
}

}  // namespace engine::reflect
