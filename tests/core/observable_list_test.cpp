#include <gtest/gtest.h>

#include "core/observable_list.h"

using namespace VexaEngine::Tools;

namespace {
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
    void set(int v) {
        value = v;
        changed();
    }
};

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
    list.EndUpdate();
    EXPECT_EQ(c.log, (std::vector<std::string>{"collection", "change"}));
    EXPECT_EQ(list[0], 1);
    c.log.clear();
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
    list.EndUpdate();
    EXPECT_EQ(list.ToArray(), (std::vector<int>{2, 1}));
    list.BeginUpdate();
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
    list.Add(&e);
    c.watch(list);
    e.set(2);
    EXPECT_EQ(std::count(c.log.begin(), c.log.end(), "item"), 2);
    c.log.clear();
    list.Remove(&e);
    e.set(3);
    EXPECT_EQ(std::count(c.log.begin(), c.log.end(), "item"), 1);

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
    EXPECT_EQ(list.BinarySearch(7), 2);
    EXPECT_LT(list.BinarySearch(9), 0);
}
