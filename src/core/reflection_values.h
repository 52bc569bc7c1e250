// Values that editor-made data names by a component and a member instead of holding them: read a member
// of a component, or write a number into a field of one. Everything resolves through engine::reflect by
// name at run time.
#pragma once
#include <any>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "core/serializable_types.h"
#include "engine/object/scene_object.h"
#include "engine/reflect/reflect.h"
#include "engine/util/vector.h"

class VexaType;

enum class TypeReflection { None = 0, Method = 1, Field = 2, Properties = 3 };

namespace reflection_detail {

/// The first component of `object` whose registered type, or one of its bases, has this full or simple
/// name; null when none.
engine::Component* findComponent(const engine::SceneObject& object, std::string_view typeName);
/// Reads a property or field, or calls a method without arguments, of `target` by name. Empty when the
/// member does not exist or gives nothing; `found` tells the two apart.
std::any readMember(engine::Object& target, TypeReflection kind, std::string_view name,
                    bool* found = nullptr);

template <class T>
struct ObjectPointer : std::false_type {};
template <class U>
requires std::is_base_of_v<engine::Object, U>
struct ObjectPointer<U*> : std::true_type {
    using Pointee = U;
};
template <class U>
requires std::is_base_of_v<engine::Object, U>
struct ObjectPointer<engine::Ref<U>> : std::true_type {
    using Pointee = U;
};

/// The engine object a reflected value holds, or none when it holds something else. A null or
/// destroyed object gives a null pointer.
template <class U>
std::optional<engine::Object*> objectIn(const std::any& a) {
    if (auto* p = std::any_cast<U*>(&a)) return *p;
    if (auto* p = std::any_cast<engine::Ref<U>>(&a)) return p->get();
    if (auto* p = std::any_cast<engine::Object*>(&a)) return *p;
    if (auto* p = std::any_cast<engine::Ref<engine::Object>>(&a)) return p->get();
    if (auto* p = std::any_cast<engine::SceneObject*>(&a)) return *p;
    if (auto* p = std::any_cast<engine::Ref<engine::SceneObject>>(&a)) return p->get();
    if (auto* p = std::any_cast<engine::Component*>(&a)) return *p;
    if (auto* p = std::any_cast<engine::Ref<engine::Component>>(&a)) return p->get();
    return std::nullopt;
}

template <class T>
T fromObject(engine::Object* o) {
    using U = typename ObjectPointer<T>::Pointee;
    if constexpr (std::is_pointer_v<T>)
        return static_cast<U*>(o);
    else
        return T(static_cast<U*>(o));
}

}  // namespace reflection_detail

/// A reference to a method, field or property of a component (or a method of any engine object).
struct VexaMethodInfo {
    TypeReflection typeReflection = TypeReflection::None;
    /// The member's name.
    std::string methodString;
    /// The type name of the component on `target`.
    std::string componentString;
    engine::Ref<engine::SceneObject> target;
    /// Used when `target` is absent: an object whose method is invoked.
    engine::Ref<engine::Object> targetNormal;

    VexaMethodInfo() = default;
    /// A method of a plain engine object, called whatever `typeReflection` says later.
    VexaMethodInfo(engine::Object& pTarget, std::string pMethod)
        : typeReflection(TypeReflection::Method), methodString(std::move(pMethod)), targetNormal(&pTarget) {}

    /// Reads the member into `value`. False (and `value` untouched) when nothing comes back or the
    /// result is not exactly a `T` (no subclass, no number conversion).
    template <class T>
    bool getValue(T& value) const;

private:
    std::any read(bool& resolved) const;
};

template <class T>
bool VexaMethodInfo::getValue(T& value) const {
    bool resolved = false;
    std::any result = read(resolved);
    if (!resolved || !result.has_value()) return false;
    if constexpr (reflection_detail::ObjectPointer<T>::value) {
        using U = typename reflection_detail::ObjectPointer<T>::Pointee;
        auto o = reflection_detail::objectIn<U>(result);
        if (!o || !*o || typeid(**o) != typeid(U)) return false;
        value = reflection_detail::fromObject<T>(*o);
        return true;
    } else {
        auto* p = std::any_cast<T>(&result);
        if (!p) return false;
        value = *p;
        return true;
    }
}

/// A value that is either stored or read from a member of a component of `target`.
template <class T>
class VexaGetValue {
public:
    TypeReflection typeReflection = TypeReflection::None;
    /// The stored value.
    T value{};
    engine::Ref<engine::SceneObject> target;
    /// The editor's choice as text.
    std::string selected;
    std::string componentString;
    std::string methodString;

    virtual ~VexaGetValue() = default;

    /// The bound member's value for the kinds Properties, Field and Method, else the stored value.
    /// A binding that does not resolve (no target, component or member) gives the stored value.
    /// Throws `engine::reflect::ReflectError` when the member holds another type.
    T Value() const;
    void Value(T v) { value = std::move(v); }

protected:
    VexaGetValue() = default;
};

template <class T>
T VexaGetValue<T>::Value() const {
    if (typeReflection != TypeReflection::Properties && typeReflection != TypeReflection::Field &&
        typeReflection != TypeReflection::Method)
        return value;
    engine::Component* c = target ? reflection_detail::findComponent(*target, componentString) : nullptr;
    bool found = false;
    std::any result =
        c ? reflection_detail::readMember(*c, typeReflection, methodString, &found) : std::any{};
    if (!found) return value;
    if constexpr (reflection_detail::ObjectPointer<T>::value) {
        using U = typename reflection_detail::ObjectPointer<T>::Pointee;
        if (!result.has_value()) return T{};
        auto o = reflection_detail::objectIn<U>(result);
        if (!o)
            throw engine::reflect::ReflectError(componentString + "." + methodString + " is not an object");
        if (!*o) return T{};
        if (!dynamic_cast<U*>(*o))
            throw engine::reflect::ReflectError(componentString + "." + methodString +
                                                " holds another object type");
        return reflection_detail::fromObject<T>(*o);
    } else {
        auto* p = std::any_cast<T>(&result);
        if (!p)
            throw engine::reflect::ReflectError(componentString + "." + methodString + " holds another type");
        return *p;
    }
}

class VexaGetFloatValue : public VexaGetValue<float> {};
/// A flag kept as a float, as the editor data stores it.
class VexaGetBoolValue : public VexaGetValue<float> {};
class VexaGetVector3Value : public VexaGetValue<engine::Vector3> {};
class VexaGetSceneObjectValue : public VexaGetValue<engine::Ref<engine::SceneObject>> {};

enum class TypeConFig { Float = 0, Vector2 = 1 };

/// Writes a number or a 2D vector into a field named "Component.field" of a target object (or of the
/// child its `newTarget` path names).
class VexaVariableConfig {
public:
    /// The parts of `component` after the last `setValue`.
    std::vector<std::string> cachePath;
    std::string nameProp;
    float value = 0;
    engine::Vector2 valueVector;
    /// Path from the target to the child to modify; empty: the target itself.
    SceneObjectPath newTarget;
    engine::Ref<engine::SceneObject> target;
    /// "Component.field", optionally followed by ":" and text that is dropped.
    std::string component;
    /// When set, `setValue` does nothing.
    bool ApplyTargetNow = false;
    TypeConFig typeConfig = TypeConFig::Float;
    bool isEdit = false;
    std::vector<VexaMethodInfo> props;
    std::vector<std::string> cacheMethods;
    std::vector<std::string> cache;
    /// The child found through `newTarget`, kept from the first success on.
    engine::Ref<engine::SceneObject> cacheTargetForPath;

    virtual ~VexaVariableConfig() = default;

    /// The object to modify: `target`, or the child its path leads to (empty when the walk fails).
    virtual engine::SceneObject* Target();
    virtual void Target(engine::SceneObject* pTarget) { target = pTarget; }

    /// Writes the value into the named field. Does nothing when the component or field is missing or
    /// the field cannot take the value (logged as a warning).
    void setValue(engine::SceneObject* pTarget);
    void edit() { isEdit = true; }
    void Apply() { isEdit = false; }
};

class VexaVariableConfigGroup {
public:
    std::string nameProp;
    std::vector<VexaVariableConfig> propEdits;
    engine::Ref<engine::SceneObject> _target;

    /// Points the last entry at `_target`.
    void addWeapon();
};

/// Types by name.
class TypeExtension {
public:
    /// The registered type of that full name; null for the empty string or an unknown name.
    static const engine::reflect::Type* getType(std::string_view strType);
    /// The type a `VexaType` names; null when it is missing, a name is empty, or nothing matches.
    static const engine::reflect::Type* convertToType(const VexaType* pType);
    /// The full name of the library a type lives in. Engine and game are linked into one program.
    static std::string assemblyName(const engine::reflect::Type& type);
};

/// Lists of candidate members for pickers: every component of an object, and within each the members of
/// its type and then of its bases.
class MethodExtension {
public:
    static std::vector<VexaMethodInfo> getAllVxMethodReturnType(const engine::SceneObject& object,
                                                                std::type_index type);
    template <class T>
    static std::vector<const engine::reflect::Method*> getAllMethodReturnType(
        const engine::SceneObject& object) {
        return methodsReturning(object, typeid(T));
    }
    static std::vector<VexaMethodInfo> getAllVxFieldreturnType(const engine::SceneObject& object,
                                                               std::type_index type);
    static std::vector<VexaMethodInfo> getAllVxPropertyreturnType(const engine::SceneObject& object,
                                                                  std::type_index type);

    /// "Type.name()".
    static std::string convertToStringMethod(const engine::reflect::Method& method);
    static std::vector<std::string> convertToStringMethods(
        const std::vector<const engine::reflect::Method*>& methods);
    /// "Component.member" followed by "()" for a method, ":" for a field and "?" otherwise.
    static std::string convertToStringMethod(const VexaMethodInfo& info);
    /// Null for a null list.
    static std::optional<std::vector<std::string>> convertToStringMethods(
        const std::vector<VexaMethodInfo>* infos);

private:
    static std::vector<const engine::reflect::Method*> methodsReturning(const engine::SceneObject& object,
                                                                        std::type_index type);
};

/// Free value slots on an object, for editor-made data.
class VariableFields : public engine::Component {
public:
    float variableFloat1 = 0;
    engine::Ref<engine::Object> variable1, variable2, variable3, variable4, variable5;
};
