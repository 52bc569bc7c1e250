// A list that tells its subscribers when it changes: collection changes, changes inside an observed item,
// and a general change after either; it can keep itself sorted and batch notifications.
#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace VexaEngine::Tools {

/// A parameterless notification: callbacks run in subscription order; each subscription has a key.
class OnChange {
public:
    // The key is compared by address and not dereferenced. One key may be added several times;
    // each subscription then needs its own `remove`.
    void add(const void* key, std::function<void()> fn) { subs_.push_back({key, std::move(fn)}); }
    /// Takes away the most recent subscription with this key.
    void remove(const void* key) {
        for (auto it = subs_.rbegin(); it != subs_.rend(); ++it)
            if (it->key == key) {
                // A reverse iterator's `base()` lies one past the element it refers to, so the
                // next one's base is the element itself. With three subscriptions and a match at
                // 1, `it.base()` is position 2 and `std::next(it).base()` is position 1.
                subs_.erase(std::next(it).base());
                return;
            }
    }
    void operator()() const {
        // A callback may subscribe or unsubscribe; the ones present at the start run.
        auto copy = subs_;
        // An empty function may be subscribed: it is included in `count()` but skipped here.
        for (auto& s : copy)
            if (s.fn) s.fn();
    }
    std::size_t count() const { return subs_.size(); }

private:
    // One subscription; the same key may occur in several of them.
    struct Sub {
        const void* key;
        std::function<void()> fn;
    };
    std::vector<Sub> subs_;
};

// What an observing list looks for in its items. A list is itself observable, so a list of
// pointers to lists passes a change in an inner list up to the outer one as an item change.
class IObservable {
public:
    virtual ~IObservable() = default;
    virtual OnChange& OnChangeEvent() = 0;
};

/// Raises `OnCollectionChange` when items are added, removed, replaced or reordered.
class ICollectionChanged {
public:
    virtual ~ICollectionChanged() = default;
    virtual OnChange& OnCollectionChange() = 0;
};

/// Raises `OnCollectionItemChange` when an item reports a change of its own.
class ICollectionItemChanged {
public:
    virtual ~ICollectionItemChanged() = default;
    virtual OnChange& OnCollectionItemChange() = 0;
};

/// A list that reports its changes and can batch them; what list boxes and formations hold.
template <class T>
class IObservableList : public IObservable, public ICollectionChanged, public ICollectionItemChanged {
public:
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    // Read access is const, so a write has to go through `Set`, which can move the item
    // subscription and notify.
    virtual const T& operator[](int index) const = 0;
    /// Write by index.
    virtual void Set(int index, const T& item) = 0;
    virtual int IndexOf(const T& item) const = 0;
    virtual void Insert(int index, const T& item) = 0;
    virtual void RemoveAt(int index) = 0;
    virtual int Count() const = 0;
    virtual bool IsReadOnly() const = 0;
    virtual void Add(const T& item) = 0;
    virtual void Clear() = 0;
    virtual bool Contains(const T& item) const = 0;
    virtual void CopyTo(std::vector<T>& array, int arrayIndex) const = 0;
    virtual bool Remove(const T& item) = 0;
};

namespace detail {
// Finds the observable behind an item, or null. A pointer to a type derived from `IObservable`
// converts directly, one to another polymorphic type is tested at run time, and a smart pointer is
// unwrapped and tried again. A null pointer gives null. Items held by value give null too, even
// when their type is observable. Constness is cast away because subscribing modifies the item's
// `OnChange`.
template <class T>
IObservable* asObservable(const T& item) {
    if constexpr (std::is_pointer_v<T>) {
        if constexpr (std::is_base_of_v<IObservable, std::remove_cv_t<std::remove_pointer_t<T>>>)
            return const_cast<IObservable*>(static_cast<const IObservable*>(item));
        else if constexpr (std::is_polymorphic_v<std::remove_pointer_t<T>>)
            return dynamic_cast<IObservable*>(const_cast<std::remove_cv_t<std::remove_pointer_t<T>>*>(item));
        else
            return nullptr;
    } else if constexpr (requires {
                             item.get();
                             typename T::element_type;
                         }) {
        return asObservable(item.get());
    } else {
        return nullptr;
    }
}
// Compile-time filter for `asObservable`: true for raw or smart pointers to polymorphic types. A
// true result does not promise that an item is observable, because the dynamic cast may still give
// null.
template <class T>
constexpr bool canObserve() {
    if constexpr (std::is_pointer_v<T>)
        return std::is_polymorphic_v<std::remove_pointer_t<T>>;
    else if constexpr (requires { typename T::element_type; })
        return std::is_polymorphic_v<typename T::element_type>;
    else
        return false;
}
}  // namespace detail

// Has the sign convention of `IComparer::Compare`. An empty one stored in a list means that the
// list keeps no order of its own.
template <class T>
using Comparison = std::function<int(const T&, const T&)>;

/// Orders two items: below 0 when `x` comes first, 0 when equal, above 0 when `y` comes first.
template <class T>
class IComparer {
public:
    virtual ~IComparer() = default;
    virtual int Compare(const T& x, const T& y) const = 0;
};

/// Adapts a comparison to a comparer.
template <class T>
class ComparisonComparer : public IComparer<T> {
public:
    // Rejecting an empty comparison here lets `Compare` call it without a check.
    explicit ComparisonComparer(Comparison<T> newComparison) : comparison(std::move(newComparison)) {
        if (!comparison) throw std::invalid_argument("newComparison");
    }
    int Compare(const T& x, const T& y) const override { return comparison(x, y); }

private:
    Comparison<T> comparison;
};

// The list behind the interfaces above. Mutators change `Items`, keep the item subscriptions in
// step and then end in `CollectionChanged()`, which sorts if asked and notifies. Observed items
// call `CollectionItemChanged()` through their own `OnChange`. During a batch both merely set
// flags, which `EndUpdate()` turns into one sort and one round of notifications.
template <class T>
class ObservableList : public IObservableList<T> {
public:
    // This flag and the next have an effect on sorting only while a comparison is stored. With
    // this one off, added or moved items stay where they were put.
    bool ResortOnCollectionChanged = true;
    bool ResortOnCollectionItemChanged = true;

    ObservableList() : ObservableList(true, 0) {}
    // Takes the subscriptions by value: callbacks added later to the caller's `OnChange` do not
    // reach this list.
    explicit ObservableList(OnChange pChangeEvent) : ObservableList(true, 0) {
        onChange_ = std::move(pChangeEvent);
    }
    ObservableList(bool observeItems, int capacity)
        : IsItemsObservable(observeItems && detail::canObserve<T>()) {
        // A negative capacity counts as 0; cast to an unsigned size it would become a huge
        // request.
        Items.reserve(static_cast<std::size_t>(std::max(0, capacity)));
    }
    // Raises nothing and keeps the order of the sequence: no subscriber and no comparison can be
    // set yet.
    template <class Seq>
    ObservableList(const Seq& enumerable, bool observeItems) : ObservableList(observeItems, 0) {
        for (const auto& item : enumerable) Items.push_back(item);
        for (auto& item : Items) observe(item);
    }
    // Observed items hold this list's address as key and inside their callbacks, so the list must
    // stay where it was made. With copying deleted there is no implicit move either.
    ObservableList(const ObservableList&) = delete;
    ObservableList& operator=(const ObservableList&) = delete;
    // The callbacks left in the items capture `this`, so they have to go before the list does.
    // When items are held by raw pointer and observed, they must therefore still be alive at this
    // point.
    ~ObservableList() override {
        for (auto& item : Items) unobserve(item);
    }

    // Notifications.
    OnChange& OnChangeEvent() override { return onChange_; }
    OnChange& OnCollectionChange() override { return onCollectionChange_; }
    OnChange& OnCollectionItemChange() override { return onCollectionItemChange_; }

    const Comparison<T>& GetComparison() const { return comparison; }
    /// Stores the order; a non-empty one re-sorts at once through a collection (or item) change.
    void SetComparison(Comparison<T> value) {
        comparison = std::move(value);
        // Clearing the comparison ends automatic sorting, leaves the items in their current order
        // and notifies nobody.
        if (!comparison) return;
        // One notification is enough even with both flags on. With both off, the comparison is
        // stored without sorting or notifying. Inside a batch, the sort waits for `EndUpdate()`.
        if (ResortOnCollectionChanged)
            CollectionChanged();
        else if (ResortOnCollectionItemChanged)
            CollectionItemChanged();
    }

    // Sorts first, so that subscribers see the final order, then raises the specific notification
    // before the general one.
    void CollectionChanged() {
        if (inUpdate) {
            isCollectionChanged = isChanged = true;
            return;
        }
        // `sortBy` reorders without notifying; the public `Sort` would come back to this method
        // and recurse.
        if (ResortOnCollectionChanged && comparison) sortBy(comparison);
        onCollectionChange_();
        onChange_();
    }
    // Runs when an observed item raises its `OnChange`. The item's sort key may have changed, so
    // the list may be re-sorted, and indices taken earlier may then refer to other items.
    void CollectionItemChanged() {
        if (inUpdate) {
            isCollectionItemChanged = isChanged = true;
            return;
        }
        if (ResortOnCollectionItemChanged && comparison) sortBy(comparison);
        onCollectionItemChange_();
        onChange_();
    }
    // Raises the general notification alone, without sorting.
    void Changed() {
        if (inUpdate)
            isChanged = true;
        else
            onChange_();
    }

    /// Opens a batch (a flag, not a counter: the first EndUpdate closes it).
    void BeginUpdate() override { inUpdate = true; }
    // Delivers what the batch collected. Three `Add` calls and one item change give one sort at
    // most, one collection, one item and one general notification; outside a batch, the general
    // one would be raised four times.
    void EndUpdate() override {
        // Cleared before the callbacks run, so that changes they make are notified at once instead
        // of being held back.
        inUpdate = false;
        if (((isCollectionChanged && ResortOnCollectionChanged) ||
             (isCollectionItemChanged && ResortOnCollectionItemChanged)) &&
            comparison)
            sortBy(comparison);
        if (isCollectionChanged) {
            // Each flag is cleared before its callbacks, so a callback that runs a batch of its
            // own does not announce the same change again.
            isCollectionChanged = false;
            onCollectionChange_();
        }
        if (isCollectionItemChanged) {
            isCollectionItemChanged = false;
            onCollectionItemChange_();
        }
        if (isChanged) {
            isChanged = false;
            onChange_();
        }
    }

    // Mutations.
    void Add(const T& item) override {
        Items.push_back(item);
        // Observes the stored element, not `item`: `item` may refer to an element of this very
        // list, and `push_back` may have moved the elements. With a comparison stored, the new
        // item need not be last once this method returns.
        observe(Items.back());
        CollectionChanged();
    }
    template <class Seq>
    void AddRange(const Seq& items) {
        // The copy allows the sequence to be this list itself, whose iterators the insertion would
        // invalidate. The whole range causes one notification, and an empty range causes one too.
        std::vector<T> copy(std::begin(items), std::end(items));
        Items.insert(Items.end(), copy.begin(), copy.end());
        for (auto& item : copy) observe(item);
        CollectionChanged();
    }
    void Insert(int index, const T& item) override {
        // Checked before anything changes. `index` may equal `Count()`, which appends.
        checkInsert(index);
        Items.insert(Items.begin() + index, item);
        observe(item);
        CollectionChanged();
    }
    template <class Seq>
    void InsertRange(int index, const Seq& collection) {
        checkInsert(index);
        std::vector<T> copy(std::begin(collection), std::end(collection));
        Items.insert(Items.begin() + index, copy.begin(), copy.end());
        for (auto& item : copy) observe(item);
        CollectionChanged();
    }
    /// Write by index.
    void Set(int index, const T& item) override {
        checkIndex(index);
        // The old item must be released while it is still in the slot, or it would go on reporting
        // to this list. Setting the same pointer again removes one subscription and adds one.
        unobserve(Items[index]);
        Items[index] = item;
        observe(Items[index]);
        CollectionChanged();
    }
    // Removes the first item equal by `==`, which for raw pointers means the same address. Further
    // occurrences stay in the list with their own subscriptions. When nothing matches, nobody is
    // notified.
    bool Remove(const T& item) override {
        auto it = std::find(Items.begin(), Items.end(), item);
        if (it == Items.end()) return false;
        unobserve(*it);
        Items.erase(it);
        CollectionChanged();
        return true;
    }
    void RemoveAt(int index) override {
        checkIndex(index);
        unobserve(Items[index]);
        Items.erase(Items.begin() + index);
        CollectionChanged();
    }
    void RemoveRange(int index, int count) {
        checkRange(index, count);
        // Subscriptions go first; after the erase these items can no longer be reached through the
        // list.
        for (int i = index; i < index + count; ++i) unobserve(Items[i]);
        Items.erase(Items.begin() + index, Items.begin() + index + count);
        CollectionChanged();
    }
    // `match` is run twice over the items, first to unsubscribe and then to remove, so it must
    // give the same answer both times and have no side effects that matter. Subscribers are
    // notified even when the result is 0.
    int RemoveAll(const std::function<bool(const T&)>& match) {
        for (auto& item : Items)
            if (match(item)) unobserve(item);
        auto end = std::remove_if(Items.begin(), Items.end(), match);
        int removed = static_cast<int>(Items.end() - end);
        Items.erase(end, Items.end());
        CollectionChanged();
        return removed;
    }
    void Clear() override {
        for (auto& item : Items) unobserve(item);
        Items.clear();
        CollectionChanged();
    }
    // With a stored comparison and `ResortOnCollectionChanged` on, the notification sorts again:
    // 1, 2, 3 in ascending order becomes 3, 2, 1 and then 1, 2, 3. The same holds for the `Sort`
    // methods, whose order lasts only where the stored comparison finds items equal.
    void Reverse() {
        std::reverse(Items.begin(), Items.end());
        CollectionChanged();
    }
    void Reverse(int index, int count) {
        checkRange(index, count);
        std::reverse(Items.begin() + index, Items.begin() + index + count);
        CollectionChanged();
    }
    // Orders by the items' own `<`, not by the stored comparison; for raw pointers that is the
    // address.
    void Sort() {
        std::stable_sort(Items.begin(), Items.end());
        CollectionChanged();
    }
    // The comparison is used for this one sort and not stored. It must not be empty, since
    // `sortBy` calls it unchecked.
    void Sort(const Comparison<T>& sortComparison) {
        sortBy(sortComparison);
        CollectionChanged();
    }
    void Sort(const IComparer<T>& comparer) {
        sortBy([&](const T& a, const T& b) { return comparer.Compare(a, b); });
        CollectionChanged();
    }
    void Sort(int index, int count, const IComparer<T>& comparer) {
        checkRange(index, count);
        std::stable_sort(Items.begin() + index, Items.begin() + index + count,
                         [&](const T& a, const T& b) { return comparer.Compare(a, b) < 0; });
        CollectionChanged();
    }

    // Queries: no notification.
    int Count() const override { return static_cast<int>(Items.size()); }
    bool IsReadOnly() const override { return false; }
    // The reference is good until the list next changes; a re-sort can put another item in the
    // same slot.
    const T& operator[](int index) const override {
        checkIndex(index);
        return Items[index];
    }
    bool Contains(const T& item) const override {
        return std::find(Items.begin(), Items.end(), item) != Items.end();
    }
    int IndexOf(const T& item) const override { return IndexOf(item, 0, Count()); }
    int IndexOf(const T& item, int start) const {
        checkStart(start);
        return IndexOf(item, start, Count() - start);
    }
    // Gives an index in the whole list, not one relative to `start`. An empty range, even one at
    // `Count()`, gives -1.
    int IndexOf(const T& item, int start, int count) const {
        checkRange(start, count);
        for (int i = start; i < start + count; ++i)
            if (Items[i] == item) return i;
        return -1;
    }
    int LastIndexOf(const T& item) const {
        return Count() == 0 ? -1 : LastIndexOf(item, Count() - 1, Count());
    }
    /// Searches backwards from `start` to the first item.
    int LastIndexOf(const T& item, int start) const {
        // Checked before `start + 1` is computed, so that the sum cannot overflow.
        if (start >= Count()) throw std::out_of_range("index");
        return LastIndexOf(item, start, start + 1);
    }
    /// Searches backwards from `start` over `count` items (those from `start` - `count` + 1 to `start`).
    int LastIndexOf(const T& item, int start, int count) const {
        checkBackwardRange(start, count);
        if (Count() == 0) return -1;
        // From `start` 4 with `count` 3 this visits 4, 3 and 2.
        for (int i = start; i > start - count; --i)
            if (Items[i] == item) return i;
        return -1;
    }
    void CopyTo(std::vector<T>& array) const { CopyTo(0, array, 0, Count()); }
    /// Copies every item into `array` from `arrayIndex` on; `array` must have room for them all.
    void CopyTo(std::vector<T>& array, int arrayIndex) const override {
        CopyTo(0, array, arrayIndex, Count());
    }
    /// Copies `count` items from `index` on into `array` from `arrayIndex` on.
    void CopyTo(int index, std::vector<T>& array, int arrayIndex, int count) const {
        checkRange(index, count);
        // A negative offset must be refused before the cast below, which would turn it into a huge
        // number. Adding as `size_t` keeps the sum from overflowing `int`. `array` is not grown,
        // so the caller sizes it first.
        if (arrayIndex < 0) throw std::out_of_range("arrayIndex");
        if (static_cast<std::size_t>(arrayIndex) + static_cast<std::size_t>(count) > array.size())
            throw std::invalid_argument("array");
        std::copy(Items.begin() + index, Items.begin() + index + count, array.begin() + arrayIndex);
    }
    bool Exists(const std::function<bool(const T&)>& match) const { return FindIndex(match) >= 0; }
    // Returns a copy of the item. The optional tells "not found" from a stored null pointer that
    // matched.
    std::optional<T> Find(const std::function<bool(const T&)>& match) const {
        int i = FindIndex(match);
        return i >= 0 ? std::optional<T>(Items[i]) : std::nullopt;
    }
    std::optional<T> FindLast(const std::function<bool(const T&)>& match) const {
        int i = FindLastIndex(match);
        return i >= 0 ? std::optional<T>(Items[i]) : std::nullopt;
    }
    int FindIndex(const std::function<bool(const T&)>& match) const { return FindIndex(0, Count(), match); }
    int FindIndex(int start, const std::function<bool(const T&)>& match) const {
        // A `start` past the end gives a negative count, which `checkRange` rejects: 3 items and
        // `start` 5 give -2.
        return FindIndex(start, Count() - start, match);
    }
    int FindIndex(int start, int count, const std::function<bool(const T&)>& match) const {
        checkRange(start, count);
        for (int i = start; i < start + count; ++i)
            if (match(Items[i])) return i;
        return -1;
    }
    int FindLastIndex(const std::function<bool(const T&)>& match) const {
        for (int i = Count() - 1; i >= 0; --i)
            if (match(Items[i])) return i;
        return -1;
    }
    // `action` must not add, remove or reorder items, because the loop holds iterators into
    // `Items`.
    void ForEach(const std::function<void(const T&)>& action) const {
        for (auto& item : Items) action(item);
    }
    // True for an empty list.
    bool TrueForAll(const std::function<bool(const T&)>& match) const {
        return std::all_of(Items.begin(), Items.end(), match);
    }
    // A snapshot that later changes do not touch, whereas `AsReadOnly` refers to the live items
    // and is valid as long as this list.
    std::vector<T> ToArray() const { return Items; }
    const std::vector<T>& AsReadOnly() const { return Items; }
    void TrimExcess() { Items.shrink_to_fit(); }
    /// Index of `item` in a list sorted by `<`; the complement of its insertion point when absent.
    int BinarySearch(const T& item) const {
        return search(0, Count(), item, [](const T& a, const T& b) { return a < b; });
    }
    /// As `BinarySearch(item)`, in a list sorted by `binaryComparison`; an empty comparison searches by `<`.
    int BinarySearch(const T& item, const Comparison<T>& binaryComparison) const {
        // `ComparisonComparer` throws on an empty comparison, so that case is taken out first.
        if (!binaryComparison) return BinarySearch(item);
        return BinarySearch(item, ComparisonComparer<T>(binaryComparison));
    }
    int BinarySearch(const T& item, const IComparer<T>& comparer) const {
        return BinarySearch(0, Count(), item, comparer);
    }
    /// Searches the `count` items from `index` on, sorted by `comparer`; an absent item gives the complement
    /// of its insertion point in the whole list.
    int BinarySearch(int index, int count, const T& item, const IComparer<T>& comparer) const {
        checkRange(index, count);
        return search(index, count, item, [&](const T& a, const T& b) { return comparer.Compare(a, b) < 0; });
    }
    // The result is a separate list without this one's comparison, flags or subscribers. If
    // `observeItems` is set, it adds subscriptions of its own to the items, so an item may report
    // to both lists.
    std::unique_ptr<ObservableList<T>> FindAll(const std::function<bool(const T&)>& match,
                                               bool observeItems) const {
        std::vector<T> out;
        for (auto& item : Items)
            if (match(item)) out.push_back(item);
        return std::make_unique<ObservableList<T>>(out, observeItems);
    }
    std::unique_ptr<ObservableList<T>> GetRange(int index, int count, bool observeItems) const {
        checkRange(index, count);
        std::vector<T> out(Items.begin() + index, Items.begin() + index + count);
        return std::make_unique<ObservableList<T>>(out, observeItems);
    }
    // `TOutput` has to be named when a lambda is passed, since it cannot be deduced through
    // `std::function`.
    template <class TOutput>
    std::unique_ptr<ObservableList<TOutput>> Convert(const std::function<TOutput(const T&)>& converter,
                                                     bool observeItems) const {
        return ConvertAll<TOutput>(converter, observeItems);
    }
    template <class TOutput>
    std::unique_ptr<ObservableList<TOutput>> ConvertAll(const std::function<TOutput(const T&)>& converter,
                                                        bool observeItems) const {
        std::vector<TOutput> out;
        for (auto& item : Items) out.push_back(converter(item));
        return std::make_unique<ObservableList<TOutput>>(out, observeItems);
    }

    // Const iterators, so a loop over the list cannot replace items behind the notifications. A
    // change to the list may invalidate them.
    auto begin() const { return Items.begin(); }
    auto end() const { return Items.end(); }

protected:
    // While items are observed, each occurrence in here matches one subscription in its item.
    // `observe` and `unobserve` are private, so a derived class should add and remove through the
    // public methods to keep that true.
    std::vector<T> Items;

private:
    // Subscribes once per occurrence. An item added twice calls back twice for each change, and
    // removing one occurrence leaves the other subscribed.
    void observe(const T& item) {
        if (!IsItemsObservable) return;
        if (IObservable* o = detail::asObservable(item))
            o->OnChangeEvent().add(this, [this] { CollectionItemChanged(); });
    }
    // `OnChange::remove` takes away one subscription with this list's key, so other lists
    // observing the same item are unaffected. The item must still be alive.
    void unobserve(const T& item) {
        if (!IsItemsObservable) return;
        if (IObservable* o = detail::asObservable(item)) o->OnChangeEvent().remove(this);
    }
    // Stable, so items that compare equal keep their relative order however often the list is
    // re-sorted.
    void sortBy(const Comparison<T>& c) {
        std::stable_sort(Items.begin(), Items.end(), [&](const T& a, const T& b) { return c(a, b) < 0; });
    }
    void checkIndex(int index) const {
        if (index < 0 || index >= Count()) throw std::out_of_range("index");
    }
    // One position more than `checkIndex` accepts: with 3 items, 0 to 3 instead of 0 to 2.
    void checkInsert(int index) const {
        if (index < 0 || index > Count()) throw std::out_of_range("index");
    }
    void checkRange(int index, int count) const {
        if (index < 0 || count < 0 || index + count > Count()) throw std::out_of_range("index");
    }
    void checkStart(int start) const {
        if (start < 0 || start > Count()) throw std::out_of_range("index");
    }
    /// An empty list has nothing to search backwards, whatever the range.
    void checkBackwardRange(int start, int count) const {
        if (Count() == 0) return;
        // A count above `start + 1` would run below index 0: `start` 2 with `count` 4 would reach
        // -1.
        if (start < 0 || start >= Count() || count < 0 || count > start + 1) throw std::out_of_range("index");
    }
    // Among equal items the first is found: 20 in 10, 20, 20, 30 gives 1. For 25 in 10, 20, 30 the
    // insertion point is 2 and the result `~2`, which is -3; applying `~` again gives 2 back.
    template <class Less>
    int search(int index, int count, const T& item, Less less) const {
        auto first = Items.begin() + index, last = first + count;
        auto it = std::lower_bound(first, last, item, less);
        // Measured from the start of the list, not of the range, so that callers searching a part
        // can use the result directly.
        int idx = static_cast<int>(it - Items.begin());
        // `lower_bound` gives the first element not less than `item`; it is a match only if `item`
        // is not less than it either.
        if (it != last && !less(item, *it)) return idx;
        // The complement is negative even for insertion point 0 (`~0` is -1), where a plain minus
        // sign would look like a match at 0.
        return ~idx;
    }

    OnChange onChange_;
    OnChange onCollectionChange_;
    OnChange onCollectionItemChange_;
    Comparison<T> comparison;
    // Fixed at construction, so that subscribing and unsubscribing follow the same choice for the
    // list's whole life.
    bool IsItemsObservable = false;
    bool isCollectionChanged = false;
    bool isCollectionItemChanged = false;
    // Set along with either flag above, or alone by `Changed()` during a batch.
    bool isChanged = false;
    bool inUpdate = false;
};

}  // namespace VexaEngine::Tools
