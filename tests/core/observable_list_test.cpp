/*
 * Checks ObservableList by the order of its items, the results of its queries and the
 * notifications it raises. Where events matter, a test attaches handlers that write a word per
 * event into one log, so a single vector comparison proves both how many events came and in what
 * order. Entry supplies items that raise their own change event, which an observing list passes
 * on. Where setup would raise events of its own, the handlers are attached after it or the log is
 * cleared before the step under test.
 */
#include "core/observable_list.h"

#include <gtest/gtest.h>

using namespace VexaEngine::Tools;

namespace {
// The handlers capture this, so a Counter must stay at its address once it watches a list, and the
// list must raise nothing after the Counter is gone.
struct Counter {
    std::vector<std::string> log;
    template <class L>
    void watch(L& list) {
        list.OnCollectionChange().add(this, [this] { log.push_back("collection"); });
        list.OnCollectionItemChange().add(this, [this] { log.push_back("item"); });
        list.OnChangeEvent().add(this, [this] { log.push_back("change"); });
    }
};

struct Entry : IObservable {
    int value;
    OnChange changed;
    explicit Entry(int v) : value(v) {}
    OnChange& OnChangeEvent() override { return changed; }
    // Stores the value before raising the event, so a handler that reads it sees the new one.
    // Writing to value directly raises nothing.
    void set(int v) {
        value = v;
        changed();
    }
};

// A negative result puts a first: 1 against 3 gives -2. Subtracting works only while the
// difference fits an int, as with the small values used here.
Comparison<int> ascending = [](const int& a, const int& b) { return a - b; };
}  // namespace

TEST(ObservableList, AddKeepsTheOrderAndNotifiesCollectionThenChange) {
    ObservableList<int> list;
    list.SetComparison(ascending);
    Counter c;
    c.watch(list);
    list.Add(3);
    list.Add(1);
    EXPECT_EQ(list.ToArray(), (std::vector<int>{1, 3}));
    EXPECT_EQ(c.log, (std::vector<std::string>{"collection", "change", "collection", "change"}));
}

TEST(ObservableList, ABatchSortsOnceAndNotifiesEachKindOnce) {
    ObservableList<int> list;
    list.SetComparison(ascending);
    Counter c;
    c.watch(list);
    list.BeginUpdate();
    list.BeginUpdate();  // a flag, not a counter
    for (int i = 10; i > 0; --i) list.Add(i);
    EXPECT_TRUE(c.log.empty());
    // One EndUpdate closes both BeginUpdate calls, and the ten additions come out as one pair of
    // events.
    list.EndUpdate();
    EXPECT_EQ(c.log, (std::vector<std::string>{"collection", "change"}));
    EXPECT_EQ(list[0], 1);
    c.log.clear();
    // With the batch still open this would log nothing; two entries mean the usual collection and
    // change pair.
    list.Add(0);
    EXPECT_EQ(c.log.size(), 2u) << "the first EndUpdate closed the batch";
}

TEST(ObservableList, BatchWithAnItemChangeRaisesAllThreeInOrder) {
    Entry e(1), f(2);  // items outlive the list that observes them
    ObservableList<Entry*> list;
    list.Add(&e);
    Counter c;
    c.watch(list);
    list.BeginUpdate();
    list.Add(&f);
    // Held back until EndUpdate. The batch then holds both an addition and an item change, yet
    // ends in a single "change".
    e.set(5);
    list.EndUpdate();
    EXPECT_EQ(c.log, (std::vector<std::string>{"collection", "item", "change"}));
}

TEST(ObservableList, ResortFlagsDecideWhetherABatchSorts) {
    ObservableList<int> list;
    list.ResortOnCollectionChanged = false;
    list.SetComparison(ascending);
    list.BeginUpdate();
    list.Add(2);
    list.Add(1);
    // This batch saw only a collection change, and resorting on that is switched off, so insertion
    // order 2, 1 stays despite the comparison.
    list.EndUpdate();
    EXPECT_EQ(list.ToArray(), (std::vector<int>{2, 1}));
    list.BeginUpdate();
    // Ints cannot report changes themselves, so the item change is signalled by hand. Its own
    // resort setting was left alone, and the batch now sorts.
    list.CollectionItemChanged();
    list.EndUpdate();
    EXPECT_EQ(list.ToArray(), (std::vector<int>{1, 2}));
}

TEST(ObservableList, RemovalAndClearNotifications) {
    ObservableList<int> list;
    Counter c;
    c.watch(list);
    EXPECT_FALSE(list.Remove(4));
    EXPECT_TRUE(c.log.empty());
    // Clearing raises its pair even though the list was already empty, unlike the failed Remove
    // above.
    list.Clear();
    EXPECT_EQ(c.log, (std::vector<std::string>{"collection", "change"}));
    EXPECT_THROW(list.RemoveAt(0), std::out_of_range);
    EXPECT_EQ(c.log.size(), 2u) << "a range error changes nothing and raises nothing";
}

TEST(ObservableList, SettingTheComparisonSortsAtOnceAndOtherSortsFallBackToIt) {
    ObservableList<int> list;
    list.BeginUpdate();
    for (int v : {3, 1, 2}) list.Add(v);
    list.EndUpdate();
    Counter c;
    c.watch(list);
    list.SetComparison(ascending);
    EXPECT_EQ(list.ToArray(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(c.log, (std::vector<std::string>{"collection", "change"}));
    // The set comparison wins over the argument: a descending sort would give 3, 2, 1, but the
    // order stays ascending.
    list.Sort([](const int& a, const int& b) { return b - a; });
    EXPECT_EQ(list.ToArray(), (std::vector<int>{1, 2, 3}));
    c.log.clear();
    list.SetComparison({});
    EXPECT_TRUE(c.log.empty());
}

TEST(ObservableList, ItemObservationFollowsMembership) {
    Entry e(1);
    ObservableList<Entry*> list;
    Counter c;
    list.Add(&e);
    // Each occurrence of an item is observed separately, so one set() logs "item" twice. Removing
    // one occurrence leaves the other observed.
    list.Add(&e);
    c.watch(list);
    e.set(2);
    EXPECT_EQ(std::count(c.log.begin(), c.log.end(), "item"), 2);
    c.log.clear();
    list.Remove(&e);
    e.set(3);
    EXPECT_EQ(std::count(c.log.begin(), c.log.end(), "item"), 1);

    // The first argument switches item observation off, so e changes without a word from this
    // list.
    ObservableList<Entry*> blind(false, 0);
    Counter d;
    blind.Add(&e);
    d.watch(blind);
    e.set(4);
    EXPECT_TRUE(d.log.empty());
}

TEST(ObservableList, ComparerNeedsAComparison) {
    try {
        ComparisonComparer<int> c{Comparison<int>{}};
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "newComparison");
    }
}

TEST(ObservableList, DerivedListsAndQueries) {
    ObservableList<int> list;
    list.AddRange(std::vector<int>{5, 6, 7, 8});
    auto evens = list.FindAll([](const int& v) { return v % 2 == 0; }, true);
    EXPECT_EQ(evens->ToArray(), (std::vector<int>{6, 8}));
    auto mid = list.GetRange(1, 2, false);
    EXPECT_EQ(mid->ToArray(), (std::vector<int>{6, 7}));
    auto strings = list.ConvertAll<std::string>([](const int& v) { return std::to_string(v); }, false);
    EXPECT_EQ((*strings)[3], "8");
    EXPECT_EQ(list.IndexOf(7), 2);
    EXPECT_EQ(list.FindIndex([](const int& v) { return v > 100; }), -1);
    // Needs items already in ascending order, as 5 to 8 are here.
    EXPECT_EQ(list.BinarySearch(7), 2);
    EXPECT_LT(list.BinarySearch(9), 0);
}

TEST(ObservableList, BackwardSearchesCountFromTheirStart) {
    ObservableList<int> list;
    list.AddRange(std::vector<int>{4, 7, 4, 9, 4});
    struct Case {
        int start, count, expected;
    };
    // The window ends at start and reaches back count items. Start 3 with count 4 covers indexes 3
    // down to 0 and meets the 4 at index 2; start 3 with count 1 sees only the 9.
    for (Case c : {Case{4, 5, 4}, Case{3, 4, 2}, Case{3, 1, -1}, Case{1, 2, 0}, Case{4, 0, -1}}) {
        SCOPED_TRACE(testing::Message() << c.start << "," << c.count);
        EXPECT_EQ(list.LastIndexOf(4, c.start, c.count), c.expected);
    }
    EXPECT_EQ(list.LastIndexOf(4), 4);
    EXPECT_EQ(list.LastIndexOf(4, 3), 2);
    EXPECT_EQ(list.LastIndexOf(9, 2), -1);
    EXPECT_THROW(list.LastIndexOf(4, 5), std::out_of_range);
    EXPECT_THROW(list.LastIndexOf(4, 1, 3), std::out_of_range) << "past the first item";
    ObservableList<int> empty;
    // An empty list has no valid start, yet -1 and 0 are accepted here and give -1 instead of an
    // exception.
    EXPECT_EQ(empty.LastIndexOf(4), -1);
    EXPECT_EQ(empty.LastIndexOf(4, -1), -1);
    EXPECT_EQ(empty.LastIndexOf(4, 0, 0), -1);
}

TEST(ObservableList, CopyToFillsTheGivenArrayAndNeedsRoomInIt) {
    ObservableList<int> list;
    list.AddRange(std::vector<int>{1, 2, 3});
    // CopyTo does not grow its target, so the vector is sized first.
    std::vector<int> all(3);
    list.CopyTo(all);
    EXPECT_EQ(all, (std::vector<int>{1, 2, 3}));
    std::vector<int> shifted(5, 0);
    list.CopyTo(shifted, 2);
    EXPECT_EQ(shifted, (std::vector<int>{0, 0, 1, 2, 3}));
    std::vector<int> part(4, 0);
    // Arguments are source index, target, target index and count: items 2 and 3 land in slots 1
    // and 2.
    list.CopyTo(1, part, 1, 2);
    EXPECT_EQ(part, (std::vector<int>{0, 2, 3, 0}));
    std::vector<int> small(2, 0);
    EXPECT_THROW(list.CopyTo(small), std::invalid_argument);
    EXPECT_THROW(list.CopyTo(2, part, 0, 2), std::out_of_range);
    EXPECT_EQ(small, (std::vector<int>{0, 0})) << "nothing copied on failure";
}

TEST(ObservableList, BinarySearchWithAComparerOverTheWholeListOrARange) {
    ObservableList<int> list;
    list.AddRange(std::vector<int>{9, 7, 5, 3, 1});  // descending
    ComparisonComparer<int> descending([](const int& a, const int& b) { return b - a; });
    EXPECT_EQ(list.BinarySearch(5, descending), 2);
    // 6 belongs between 7 at index 1 and 5 at index 2, so the result is ~2, which is -3.
    EXPECT_EQ(list.BinarySearch(6, descending), ~2) << "the complement of where it would go";
    EXPECT_EQ(list.BinarySearch(3, [](const int& a, const int& b) { return b - a; }), 3);
    EXPECT_EQ(list.BinarySearch(1, 3, 3, descending), 3);
    // The range holds 7 and 5 only. 3 would follow them at index 3, so ~3 comes back although the
    // list has a 3 there.
    EXPECT_EQ(list.BinarySearch(1, 2, 3, descending), ~3) << "outside the range is not searched";
    EXPECT_EQ(list.BinarySearch(1, 2, 10, descending), ~1);
    EXPECT_THROW(list.BinarySearch(3, 3, 1, descending), std::out_of_range);
}

TEST(ObservableList, ConvertMakesAnObservingListOfTheConvertedItems) {
    ObservableList<int> list;
    list.AddRange(std::vector<int>{1, 2});
    std::vector<std::shared_ptr<Entry>> made;
    auto entries = list.Convert<std::shared_ptr<Entry>>(
        [&](const int& v) { return made.emplace_back(std::make_shared<Entry>(v * 10)); }, true);
    ASSERT_EQ(entries->Count(), 2);
    EXPECT_EQ((*entries)[1]->value, 20);
    Counter counter;
    counter.watch(*entries);
    // The list and made share the same Entry objects, so a change made through made[0] reaches the
    // list's handlers.
    made[0]->set(11);
    EXPECT_EQ(counter.log, (std::vector<std::string>{"item", "change"}));
}

TEST(ObservableList, ServesThroughItsInterfaces) {
    ObservableList<int> list;
    IObservableList<int>& view = list;
    std::vector<std::string> log;
    static_cast<ICollectionChanged&>(list).OnCollectionChange().add(&log,
                                                                    [&] { log.push_back("collection"); });
    static_cast<ICollectionItemChanged&>(list).OnCollectionItemChange().add(&log,
                                                                            [&] { log.push_back("item"); });
    static_cast<IObservable&>(list).OnChangeEvent().add(&log, [&] { log.push_back("change"); });
    view.BeginUpdate();
    view.Add(3);
    // No comparison is set, so positions hold: 3 becomes 1, 3, and Set then turns it into 1, 2.
    view.Insert(0, 1);
    view.Set(1, 2);
    view.EndUpdate();
    EXPECT_EQ(log, (std::vector<std::string>{"collection", "change"}));
    EXPECT_EQ(view.Count(), 2);
    EXPECT_EQ(view[1], 2);
    EXPECT_EQ(view.IndexOf(2), 1);
    EXPECT_TRUE(view.Contains(1));
    EXPECT_FALSE(view.IsReadOnly());
    std::vector<int> out(2);
    view.CopyTo(out, 0);
    EXPECT_EQ(out, (std::vector<int>{1, 2}));
    EXPECT_TRUE(view.Remove(1));
    view.RemoveAt(0);
    view.Clear();
    EXPECT_EQ(view.Count(), 0);
}
