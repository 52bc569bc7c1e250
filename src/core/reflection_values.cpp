/*
 * Reads and writes component members by name through the reflection registry.
 * `VexaMethodInfo::read` finds a component by type name and fetches a property, a field or the
 * result of a parameterless method. `VexaVariableConfig::setValue` resolves its target, splits a
 * dotted "component.field" string and writes a number or vector into that field. The
 * `MethodExtension` helpers go the other way: they list the members of a given type on an object,
 * as entries `read` can resolve or as text labels. Names that cannot be resolved give empty or
 * null results rather than exceptions.
 */
#include "core/reflection_values.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/vexa_type.h"
#include "engine/util/log.h"

namespace reflect = engine::reflect;

namespace reflection_detail {
namespace {

/// The view of `target` as the type that declares a member found on `type`'s chain.
void* selfFor(engine::Object& target, const reflect::Type& type, const reflect::Type* declaring) {
    // Accessors work on a pointer to the declaring class, whose address may differ from the
    // object's when there are several bases, hence the second cast. Null here makes the member
    // count as not found.
    void* self = type.fromObject(&target);
    return self && declaring ? type.castTo(self, *declaring) : nullptr;
}

bool namesType(const reflect::Type& type, std::string_view name) {
    return !name.empty() && (type.name() == name || type.simpleName() == name);
}

}  // namespace

// Component order counts before closeness of type: the first live component that is, or derives
// from, the named type wins. Asking for "ObjectPooler" can therefore return a
// `SimpleObjectPooler`.
engine::Component* findComponent(const engine::SceneObject& object, std::string_view typeName) {
    for (auto& c : object.components()) {
        if (!c->alive()) continue;
        for (const reflect::Type* t = reflect::Registry::typeOf(*c); t; t = t->base())
            if (namesType(*t, typeName)) return c.get();
    }
    return nullptr;
}

std::any readMember(engine::Object& target, TypeReflection kind, std::string_view name, bool* found) {
    // `found` tells a missing member from one whose value is an empty `std::any`; both return the
    // same thing.
    if (found) *found = false;
    const reflect::Type* type = reflect::Registry::typeOf(target);
    if (!type) return {};
    switch (kind) {
        case TypeReflection::Properties:
            if (const reflect::Property* p = type->property(name)) {
                if (void* self = selfFor(target, *type, p->declaringType)) {
                    if (found) *found = true;
                    return p->get(self);
                }
            }
            return {};
        case TypeReflection::Field:
            if (const reflect::Field* f = type->field(name)) {
                if (void* self = selfFor(target, *type, f->declaringType)) {
                    if (found) *found = true;
                    return f->get(self);
                }
            }
            return {};
        case TypeReflection::Method:
            // Only a method taking no arguments matches, and reading it runs it, side effects
            // included.
            if (const reflect::Method* m = type->method(name, 0)) {
                if (void* self = selfFor(target, *type, m->declaringType)) {
                    if (found) *found = true;
                    return m->invoke(self, {});
                }
            }
            return {};
        case TypeReflection::None:
            break;
    }
    return {};
}

}  // namespace reflection_detail

std::any VexaMethodInfo::read(bool& resolved) const {
    resolved = false;
    // A scene object target takes precedence and needs `componentString` to pick the component.
    // `targetNormal` is itself the object read, always through a method, whatever `typeReflection`
    // says.
    if (target) {
        if (typeReflection == TypeReflection::None) return {};
        engine::Component* c = reflection_detail::findComponent(*target, componentString);
        if (!c) return {};
        return reflection_detail::readMember(*c, typeReflection, methodString, &resolved);
    }
    if (!targetNormal) return {};
    return reflection_detail::readMember(*targetNormal, TypeReflection::Method, methodString, &resolved);
}

engine::SceneObject* VexaVariableConfig::Target() {
    if (!target || newTarget.path.empty()) return target.get();
    if (cacheTargetForPath) return cacheTargetForPath.get();
    engine::Transform* at = &target->transform();
    std::string_view rest = newTarget.path;
    // Goes down one direct child per path part. For "a/b" the first pass looks for child "a" and
    // leaves "b"; the second finds no slash, looks for "b" and stops. A part with no live match
    // makes `at` null, which ends the walk.
    while (at) {
        auto slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        engine::Transform* next = nullptr;
        for (std::size_t i = 0; i < at->childCount(); ++i) {
            engine::Transform* ch = at->child(i);
            if (ch && ch->sceneObject().alive() && ch->sceneObject().name() == part) {
                next = ch;
                break;
            }
        }
        at = next;
        if (slash == std::string_view::npos) break;
        rest = rest.substr(slash + 1);
    }
    // A failed walk caches nothing, so the next call searches again.
    if (at) cacheTargetForPath = &at->sceneObject();
    return cacheTargetForPath.get();
}

namespace {

template <class I>
bool writeInteger(const reflect::Field& f, void* self, float number) {
    // False means "another type, try the next one"; a matching type with an unfit value throws
    // instead, so the two cases get different warnings.
    if (f.type != typeid(I)) return false;
    // Nearest whole number, halves to the even neighbour (the default rounding mode).
    double r = std::nearbyint(static_cast<double>(number));
    // Written as a negated test so that NaN, which fails both comparisons, is refused too. The
    // range is checked after rounding: for a signed char 127.4 becomes 127 and passes, while 127.5
    // becomes 128 and throws.
    if (!(r >= static_cast<double>(std::numeric_limits<I>::min()) &&
          r <= static_cast<double>(std::numeric_limits<I>::max())))
        throw reflect::ReflectError("value out of range for the field");
    f.set(self, std::any(static_cast<I>(r)));
    return true;
}

/// Converts the number to the field's type and writes it; false when the field takes no number.
bool writeNumber(const reflect::Field& f, void* self, float number) {
    if (f.type == typeid(float)) {
        f.set(self, std::any(number));
        return true;
    }
    if (f.type == typeid(double)) {
        f.set(self, std::any(static_cast<double>(number)));
        return true;
    }
    // Not rounded first, so 0.5 gives true.
    if (f.type == typeid(bool)) {
        f.set(self, std::any(number != 0));
        return true;
    }
    // Stops at the first type that matches exactly. Enums and plain char match none of these and
    // give false.
    return writeInteger<int>(f, self, number) || writeInteger<long>(f, self, number) ||
           writeInteger<long long>(f, self, number) || writeInteger<short>(f, self, number) ||
           writeInteger<signed char>(f, self, number) || writeInteger<unsigned>(f, self, number) ||
           writeInteger<unsigned long>(f, self, number) ||
           writeInteger<unsigned long long>(f, self, number) ||
           writeInteger<unsigned short>(f, self, number) || writeInteger<unsigned char>(f, self, number);
}

}  // namespace

void VexaVariableConfig::setValue(engine::SceneObject* pTarget) {
    if (ApplyTargetNow) return;
    cachePath.clear();
    std::string_view rest = component;
    // Splits at the dots; "Door.speed:" gives "Door" and "speed:", and the colon step below leaves
    // "speed". That is the label form `convertToStringMethod` makes for fields. Parts after the
    // second are ignored.
    while (true) {
        auto dot = rest.find('.');
        cachePath.emplace_back(rest.substr(0, dot));
        if (dot == std::string_view::npos) break;
        rest = rest.substr(dot + 1);
    }
    if (cachePath.size() > 1) {
        if (auto colon = cachePath[1].find(':'); colon != std::string::npos) cachePath[1].resize(colon);
    }
    if (pTarget) target = pTarget;

    engine::SceneObject* t = Target();
    if (!t || cachePath.size() < 2) return;
    engine::Component* c = reflection_detail::findComponent(*t, cachePath[0]);
    if (!c) return;
    const reflect::Type* type = reflect::Registry::typeOf(*c);
    const reflect::Field* f = type ? type->field(cachePath[1]) : nullptr;
    if (!f) return;
    // The same two casts as in `selfFor`, needed when the field is declared on a base type.
    void* self = type->fromObject(c);
    self = self && f->declaringType ? type->castTo(self, *f->declaringType) : nullptr;
    if (!self) return;

    // A `ReflectError`, such as the range error from `writeInteger`, ends as a warning and does
    // not reach the caller. A missing target, component or field has already returned without one.
    try {
        bool written = false;
        if (typeConfig == TypeConFig::Vector2) {
            if (f->type == typeid(engine::Vector2)) {
                f->set(self, std::any(valueVector));
                written = true;
            }
        } else {
            written = writeNumber(*f, self, value);
        }
        if (!written)
            engine::Log::warning("VexaVariableConfig: field " + component + " cannot take the value");
    } catch (const reflect::ReflectError& e) {
        engine::Log::warning("VexaVariableConfig: " + component + ": " + e.what());
    }
}

// Adds no entry: it passes the group's target to the last one and leaves the others alone. An
// empty list is left as it is.
void VexaVariableConfigGroup::addWeapon() {
    if (!propEdits.empty()) propEdits.back().Target(_target.get());
}

const reflect::Type* TypeExtension::getType(std::string_view strType) {
    if (strType.empty()) return nullptr;
    return reflect::Registry::find(strType);
}

// The argument is ignored, so `convertToType` accepts a single assembly name for all types.
std::string TypeExtension::assemblyName(const reflect::Type&) {
    return "Kestrova";
}

const reflect::Type* TypeExtension::convertToType(const VexaType* pType) {
    if (!pType || pType->assembly.empty() || pType->mainType.empty()) return nullptr;
    const reflect::Type* type = reflect::Registry::find(pType->mainType);
    if (!type || assemblyName(*type) != pType->assembly) return nullptr;
    return type;
}

namespace {

/// Each live component's registered type chain, most derived first.
template <class Visit>
void eachComponentType(const engine::SceneObject& object, Visit visit) {
    for (auto& c : object.components()) {
        if (!c->alive()) continue;
        // The callers read only each type's own members, so an inherited member turns up once per
        // component, at the level that declares it. Two components sharing a base list its members
        // twice.
        for (const reflect::Type* t = reflect::Registry::typeOf(*c); t; t = t->base()) visit(*t);
    }
}

VexaMethodInfo entry(TypeReflection kind, const reflect::Type& declaring, const std::string& member,
                     const engine::SceneObject& object) {
    VexaMethodInfo info;
    info.typeReflection = kind;
    // The declaring type may be a base of the actual component; `findComponent` walks the base
    // chain, so `read` still resolves it.
    info.componentString = std::string(declaring.simpleName());
    info.methodString = member;
    info.target = &object;
    return info;
}

}  // namespace

std::vector<const reflect::Method*> MethodExtension::methodsReturning(const engine::SceneObject& object,
                                                                      std::type_index type) {
    std::vector<const reflect::Method*> out;
    eachComponentType(object, [&](const reflect::Type& t) {
        // Types must be identical; a result that merely converts to `type` is not listed. The
        // pointers refer to the elements of `ownMethods`, not to copies.
        for (auto& m : t.ownMethods())
            if (m.result == type) out.push_back(&m);
    });
    return out;
}

std::vector<VexaMethodInfo> MethodExtension::getAllVxMethodReturnType(const engine::SceneObject& object,
                                                                      std::type_index type) {
    std::vector<VexaMethodInfo> out;
    for (const reflect::Method* m : methodsReturning(object, type))
        out.push_back(entry(TypeReflection::Method, *m->declaringType, m->name, object));
    return out;
}

std::vector<VexaMethodInfo> MethodExtension::getAllVxFieldreturnType(const engine::SceneObject& object,
                                                                     std::type_index type) {
    std::vector<VexaMethodInfo> out;
    eachComponentType(object, [&](const reflect::Type& t) {
        for (auto& f : t.ownFields())
            if (f.type == type) out.push_back(entry(TypeReflection::Field, t, f.name, object));
    });
    return out;
}

std::vector<VexaMethodInfo> MethodExtension::getAllVxPropertyreturnType(const engine::SceneObject& object,
                                                                        std::type_index type) {
    std::vector<VexaMethodInfo> out;
    eachComponentType(object, [&](const reflect::Type& t) {
        for (auto& p : t.ownProperties())
            if (p.type == type) out.push_back(entry(TypeReflection::Properties, t, p.name, object));
    });
    return out;
}

std::string MethodExtension::convertToStringMethod(const reflect::Method& method) {
    std::string owner =
        method.declaringType ? std::string(method.declaringType->simpleName()) : std::string();
    return owner + "." + method.name + "()";
}

std::vector<std::string> MethodExtension::convertToStringMethods(
    const std::vector<const reflect::Method*>& methods) {
    std::vector<std::string> out;
    out.reserve(methods.size());
    for (const reflect::Method* m : methods) out.push_back(convertToStringMethod(*m));
    return out;
}

std::string MethodExtension::convertToStringMethod(const VexaMethodInfo& info) {
    // The suffix shows the kind: "Door.open()" for a method, "Door.speed:" for a field, and "?"
    // for a property or for None. `setValue` cuts the field's colon off again.
    const char* suffix = info.typeReflection == TypeReflection::Method  ? "()"
                         : info.typeReflection == TypeReflection::Field ? ":"
                                                                        : "?";
    return info.componentString + "." + info.methodString + suffix;
}

std::optional<std::vector<std::string>> MethodExtension::convertToStringMethods(
    const std::vector<VexaMethodInfo>* infos) {
    // A null list gives no value, whereas an empty list gives an empty vector.
    if (!infos) return std::nullopt;
    std::vector<std::string> out;
    out.reserve(infos->size());
    for (auto& i : *infos) out.push_back(convertToStringMethod(i));
    return out;
}
