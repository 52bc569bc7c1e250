// A value of any type that content can hold where a field accepts "anything": a number, a text, a flag,
// or a record of a reflected type. Copies are deep. Interfaces are reached through the record's reflected
// bases, so `as<ILevelSetter>()` works for a record registered with `.base<ILevelSetter>()`.
#pragma once
#include <charconv>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

#include "engine/reflect/reflect.h"

namespace engine::serial {

namespace detail {
template <class T>
concept HasToString = requires(const T& t) {
    { t.toString() } -> std::convertible_to<std::string>;
};

/// The text a number shows as: the shortest form that reads back the same ("1.5", "2").
template <class T>
std::string numberText(T v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}
}  // namespace detail

class AnyValue {
public:
    AnyValue() = default;
    template <class T>
        requires(!std::is_same_v<std::decay_t<T>, AnyValue>)
    AnyValue(T value) : holder_(std::make_unique<Holder<std::decay_t<T>>>(std::move(value))) {}
    AnyValue(const AnyValue& o) : holder_(o.holder_ ? o.holder_->clone() : nullptr) {}
    AnyValue(AnyValue&&) noexcept = default;
    AnyValue& operator=(const AnyValue& o) {
        if (this != &o) holder_ = o.holder_ ? o.holder_->clone() : nullptr;
        return *this;
    }
    AnyValue& operator=(AnyValue&&) noexcept = default;

    bool hasValue() const { return holder_ != nullptr; }
    std::type_index type() const { return holder_ ? holder_->type() : std::type_index(typeid(void)); }

    /// The value as `T`: the exact type, or a reflected base of the stored record; null otherwise.
    template <class T>
    T* as() const {
        if (!holder_) return nullptr;
        if (holder_->type() == typeid(T)) return static_cast<T*>(holder_->data());
        const reflect::Type* stored = reflect::Registry::find(holder_->type());
        const reflect::Type* target = reflect::Registry::of<T>();
        if (stored && target)
            if (void* p = stored->castTo(holder_->data(), *target)) return static_cast<T*>(p);
        if constexpr (std::is_class_v<T>) {
            // Without reflection the language's own conversion of a thrown pointer finds public bases.
            try {
                holder_->throwPointer();
            } catch (T* base) {
                return base;
            } catch (...) {
            }
        }
        return nullptr;
    }
    /// Untyped storage, for the content reader.
    void* data() const { return holder_ ? holder_->data() : nullptr; }

    /// The value's text: numbers in their shortest form, texts as they are, records by `toString()`.
    std::string toString() const { return holder_ ? holder_->text() : std::string(); }

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
        virtual std::unique_ptr<HolderBase> clone() const = 0;
        virtual std::type_index type() const = 0;
        virtual void* data() = 0;
        virtual std::string text() const = 0;
        [[noreturn]] virtual void throwPointer() = 0;
    };
    template <class T>
    struct Holder final : HolderBase {
        explicit Holder(T v) : value(std::move(v)) {}
        std::unique_ptr<HolderBase> clone() const override { return std::make_unique<Holder>(value); }
        std::type_index type() const override { return typeid(T); }
        void* data() override { return &value; }
        [[noreturn]] void throwPointer() override { throw &value; }
        std::string text() const override {
            if constexpr (std::is_same_v<T, bool>)
                return value ? "True" : "False";
            else if constexpr (std::is_arithmetic_v<T>)
                return detail::numberText(value);
            else if constexpr (std::is_convertible_v<T, std::string>)
                return std::string(value);
            else if constexpr (detail::HasToString<T>)
                return value.toString();
            else
                return typeid(T).name();
        }
        T value;
    };

    std::unique_ptr<HolderBase> holder_;
};

}  // namespace engine::serial
