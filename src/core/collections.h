// Operations on lists and arrays: shuffling, searching, converting, and fixed-size cache arrays in
// which an empty (null or destroyed) entry marks a free slot.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/observable_list.h"
#include "core/pos.h"
#include "engine/object/object.h"
#include "engine/util/log.h"
#include "engine/util/random.h"
#include "engine/util/vector.h"

namespace collections_detail {

/// Raw pointers and engine handles: the element types compared by identity.
template <class T>
concept Reference = std::is_pointer_v<T> || std::is_base_of_v<engine::RefBase, T>;

template <class T>
const void* identity(const T& v) {
    if constexpr (std::is_pointer_v<T>)
        return v;
    else
        return static_cast<const engine::RefBase&>(v).object();
}

template <class T>
bool occupied(const T& v) {
    return identity(v) != nullptr;
}

template <class R>
using Elem = std::ranges::range_value_t<R>;

/// A contiguous array (vector, std::array, span) of pointers or handles.
template <class R>
concept CacheArray = std::ranges::contiguous_range<R> && Reference<Elem<R>>;

}  // namespace collections_detail

class ArrayExtension {
public:
    template <class T>
    using AddListCallBack = std::function<void(T)>;

    /// Shuffles in place and returns the same list: from the last entry down, each swaps with an
    /// entry at a random index from 0 to its own.
    template <class T>
    static std::vector<T>& Shuffle(std::vector<T>& list) {
        auto n = static_cast<int>(list.size());
        while (n > 1) {
            int k = engine::Random::range(0, n);
            --n;
            std::swap(list[static_cast<std::size_t>(n)], list[static_cast<std::size_t>(k)]);
        }
        return list;
    }

    template <class TInput, class Converter,
              class TOutput = std::decay_t<std::invoke_result_t<Converter&, const TInput&>>>
    static std::vector<TOutput> Convert(const std::vector<TInput>& list, Converter&& converter) {
        std::vector<TOutput> out;
        out.reserve(list.size());
        for (auto& e : list) out.push_back(converter(e));
        return out;
    }

    template <class Sequence, class Action>
    static void ForEach(const Sequence& sequence, Action&& action) {
        for (auto& e : sequence) action(e);
    }

    /// Appends every element in order, calling `callback` (when given) with each right after it is added.
    template <class T, std::ranges::input_range R>
    static void addFromList(std::vector<T>& list, const R& array,
                            const std::type_identity_t<AddListCallBack<T>>& callback = nullptr) {
        for (auto& e : array) {
            list.push_back(e);
            if (callback) callback(e);
        }
    }

    /// True when an entry is the same object as `element` or equals it.
    template <std::ranges::input_range R, class T = collections_detail::Elem<R>>
    static bool checkExist(const R& array, const std::type_identity_t<T>& element) {
        for (auto& e : array) {
            if constexpr (collections_detail::Reference<T>) {
                if (collections_detail::identity(e) == collections_detail::identity(element)) return true;
                if constexpr (std::is_pointer_v<T> &&
                              std::equality_comparable<std::remove_cv_t<std::remove_pointer_t<T>>>) {
                    if (e && element && *e == *element) return true;
                }
            } else if (e == element) {
                return true;
            }
        }
        return false;
    }

    /// Index of the first entry that is the same object; -1 when none.
    template <std::ranges::random_access_range R, class T = collections_detail::Elem<R>>
    requires collections_detail::Reference<T>
    static int findIndex(const R& array, const std::type_identity_t<T>& element) {
        for (std::size_t i = 0; i < array.size(); ++i)
            if (collections_detail::identity(array[i]) == collections_detail::identity(element))
                return static_cast<int>(i);
        return -1;
    }
    /// Index of the first equal text; -1 when none.
    static int findIndex(std::span<const std::string> array, std::string_view element);

    template <class T>
    static std::size_t CountElements(const std::vector<std::vector<T>>& arrays) {
        std::size_t n = 0;
        for (auto& a : arrays) n += a.size();
        return n;
    }

    /// The element nearest the target (the first on a tie); 2147483647 for an empty sequence.
    static std::int32_t ClosestTo(std::span<const std::int32_t> sequence, std::int32_t target);

    /// A new observable list holding the sequence, observing its items when asked.
    template <std::ranges::input_range R, class T = collections_detail::Elem<R>>
    static std::unique_ptr<VexaEngine::Tools::ObservableList<T>> ToObservableList(const R& sequence,
                                                                                  bool observeItems) {
        return std::make_unique<VexaEngine::Tools::ObservableList<T>>(sequence, observeItems);
    }
};

class ListTools {
public:
    /// Forward shuffle: each position from the first swaps with a random position from itself to the last.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        auto count = static_cast<int>(list.size());
        for (int i = 0; i < count - 1; ++i) {
            int j = engine::Random::range(i, count);
            std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
        }
    }
};

class ActionCustomExtends {
public:
    /// True when an entry is the same object as `element`.
    template <std::ranges::input_range R, class T = collections_detail::Elem<R>>
    requires collections_detail::Reference<T>
    static bool checkExist(const R& array, const std::type_identity_t<T>& element) {
        for (auto& e : array)
            if (collections_detail::identity(e) == collections_detail::identity(element)) return true;
        return false;
    }
};

/// Cache arrays: fixed-length arrays of pointers or handles with empty slots. Nothing here allocates.
class CacheBehaviorExtension {
public:
    template <collections_detail::CacheArray R>
    static void clear(R&& array) {
        for (auto& e : array) e = collections_detail::Elem<R>{};
    }

    /// Stores `object` after the last occupied slot that is not the last slot, else in slot 0 (so a
    /// full array has its last entry replaced). False, logged, for an array of length 0.
    template <collections_detail::CacheArray R>
    static bool pushBack(R&& cache, collections_detail::Elem<R> object) {
        std::span array{cache};
        if (array.empty()) {
            engine::Log::info("Out Of Range  pushback");
            return false;
        }
        for (std::size_t i = array.size() - 1; i-- > 0;) {
            if (collections_detail::occupied(array[i])) {
                array[i + 1] = std::move(object);
                return true;
            }
        }
        array[0] = std::move(object);
        return true;
    }

    /// Empties the slot; with `resort`, the later entries move one slot towards the front. False,
    /// logged, for an index outside the array.
    template <collections_detail::CacheArray R>
    static bool removeAtIndex(R&& cache, int index, bool resort) {
        using T = collections_detail::Elem<R>;
        std::span array{cache};
        if (index < 0 || static_cast<std::size_t>(index) >= array.size()) {
            engine::Log::info("Out Of Range  removeAtIndex");
            return false;
        }
        auto i = static_cast<std::size_t>(index);
        array[i] = T{};
        if (resort) {
            for (; i + 1 < array.size(); ++i) array[i] = std::move(array[i + 1]);
            array[array.size() - 1] = T{};
        }
        return true;
    }

    /// Moves the occupied slots to the front, keeping their order; whether anything moved.
    template <collections_detail::CacheArray R>
    static bool resort(R&& cache) {
        using T = collections_detail::Elem<R>;
        std::span array{cache};
        bool moved = false;
        for (std::size_t i = 0; i < array.size(); ++i) {
            if (collections_detail::occupied(array[i])) continue;
            for (std::size_t j = i + 1; j < array.size(); ++j) {
                if (collections_detail::occupied(array[j])) {
                    array[i] = std::move(array[j]);
                    array[j] = T{};
                    moved = true;
                    break;
                }
            }
        }
        return moved;
    }

    /// Index of the last occupied slot; -1 when all are empty.
    template <collections_detail::CacheArray R>
    static int LastObjectIndex(const R& array) {
        for (std::size_t i = array.size(); i-- > 0;)
            if (collections_detail::occupied(array[i])) return static_cast<int>(i);
        return -1;
    }

    template <collections_detail::CacheArray R>
    static int LengthObject(const R& array) {
        return static_cast<int>(
            std::ranges::count_if(array, [](const auto& e) { return collections_detail::occupied(e); }));
    }

    /// Total length of the inner arrays, empty slots included.
    template <class T>
    static int Length(const std::vector<std::vector<T>>& arrays) {
        std::size_t n = 0;
        for (auto& a : arrays) n += a.size();
        return static_cast<int>(n);
    }

    /// The entry at a flat index through the inner arrays; empty, with a logged error, out of range.
    template <collections_detail::Reference T>
    static T at(const std::vector<std::vector<T>>& arrays, int index) {
        if (index >= 0) {
            auto left = static_cast<std::size_t>(index);
            for (auto& a : arrays) {
                if (left < a.size()) return a[left];
                left -= a.size();
            }
        }
        engine::Log::error("out of index array");
        return T{};
    }

    static Pos ConvetPos(engine::Vector2 v);
};
