/*
 * Checks the helpers for lists, for fixed-size caches of pointers and for observable lists. The
 * cache helpers treat a null pointer, or a Ref to a destroyed object, as an empty slot and keep
 * the length of the cache as it is. Calls that are out of range return a failure value and write
 * one log line, which the tests capture. Shuffles draw on the engine's random generator, which is
 * seeded first.
 */
#include "core/collections.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <set>
#include <string>

#include "engine/util/log.h"
#include "support/world.h"

namespace {
// Items with the same id are equal even when they are different objects, which lets tests tell
// comparison by value from comparison by address. Default items all have id 0.
struct Item {
    int id = 0;
    bool operator==(const Item& o) const { return id == o.id; }
};

/// Collects every log line written while it lives, with logging switched on.
struct LogCapture {
    std::vector<std::string> lines;
    // Read before the constructor body switches logging on, so the destructor can put the old
    // setting back.
    bool wasEnabled = engine::Log::enabled();
    LogCapture() {
        engine::Log::setEnabled(true);
        // The sink points at this object, so it must not be moved, and only one capture may be
        // alive at a time.
        engine::Log::setSink([this](engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
    }
    ~LogCapture() {
        engine::Log::setSink(nullptr);
        engine::Log::setEnabled(wasEnabled);
    }
};
}  // namespace

TEST(ArrayExtension, ShuffleKeepsTheElementsAndReturnsTheSameList) {
    // A fixed seed makes the shuffles the same on every run.
    engine::Random::setSeed(7);
    std::vector<int> one{42};
    EXPECT_EQ(&ArrayExtension::Shuffle(one), &one);
    EXPECT_EQ(one, std::vector<int>{42});

    std::vector<int> empty;
    EXPECT_TRUE(ArrayExtension::Shuffle(empty).empty());

    std::set<std::vector<int>> orders;
    for (int round = 0; round < 50; ++round) {
        std::vector<int> v(6);
        std::iota(v.begin(), v.end(), 0);
        ArrayExtension::Shuffle(v);
        std::vector<int> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5}));
        orders.insert(v);
    }
    // Six elements have 720 orders. A shuffle that did nothing would leave a single one in the
    // set, so more than 10 from 50 rounds shows real mixing.
    EXPECT_GT(orders.size(), 10u);
}

TEST(ListTools, ShuffleKeepsTheElements) {
    engine::Random::setSeed(11);
    std::set<std::vector<int>> orders;
    for (int round = 0; round < 50; ++round) {
        std::vector<int> v{1, 2, 3, 4, 5};
        ListTools::Shuffle(v);
        std::multiset<int> items(v.begin(), v.end());
        EXPECT_EQ(items, (std::multiset<int>{1, 2, 3, 4, 5}));
        orders.insert(v);
    }
    EXPECT_GT(orders.size(), 10u);
    std::vector<int> one{9};
    ListTools::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{9});
}

TEST(ArrayExtension, ConvertForEachAndAddFromList) {
    std::vector<int> numbers{1, 2, 3};
    auto texts = ArrayExtension::Convert(numbers, [](const int& n) { return std::to_string(n * 10); });
    EXPECT_EQ(texts, (std::vector<std::string>{"10", "20", "30"}));

    int sum = 0;
    ArrayExtension::ForEach(numbers, [&](int n) { sum += n; });
    EXPECT_EQ(sum, 6);

    std::vector<int> list{0};
    std::vector<std::size_t> sizesSeen;
    // The callback runs after each element is added, not once at the end: the list of one has
    // grown to 2 and then to 3 when it is called.
    ArrayExtension::addFromList(list, std::vector<int>{4, 5}, [&](int) { sizesSeen.push_back(list.size()); });
    EXPECT_EQ(list, (std::vector<int>{0, 4, 5}));
    EXPECT_EQ(sizesSeen, (std::vector<std::size_t>{2, 3}));
    // The source can be another kind of container, and the callback can be left out.
    ArrayExtension::addFromList(list, std::array<int, 1>{6});
    EXPECT_EQ(list.back(), 6);
}

TEST(ArrayExtension, MembershipAndIndexes) {
    Item a{1}, b{2}, twinOfB{2}, c{3};
    std::vector<Item*> items{&a, &b};
    EXPECT_TRUE(ArrayExtension::checkExist(items, &b));
    EXPECT_TRUE(ArrayExtension::checkExist(items, &twinOfB));  // equal by value
    EXPECT_FALSE(ArrayExtension::checkExist(items, &c));
    EXPECT_TRUE(ArrayExtension::checkExist(std::vector<int>{4, 5}, 5));

    EXPECT_TRUE(ActionCustomExtends::checkExist(items, &b));
    EXPECT_FALSE(ActionCustomExtends::checkExist(items, &twinOfB));  // same object only

    EXPECT_EQ(ArrayExtension::findIndex(items, &b), 1);
    // Unlike checkExist of the same class, findIndex compares pointers by address, so an equal
    // twin is not found.
    EXPECT_EQ(ArrayExtension::findIndex(items, &twinOfB), -1);

    std::vector<std::string> names{"alpha", "beta"};
    EXPECT_EQ(ArrayExtension::findIndex(names, "alpha"), 0);
    EXPECT_EQ(ArrayExtension::findIndex(names, "beta"), 1);
    EXPECT_EQ(ArrayExtension::findIndex(names, "gamma"), -1);  // told apart from a find at 0
}

TEST(ArrayExtension, CountsAndClosest) {
    std::vector<std::vector<int>> arrays{{1, 2}, {}, {3}};
    // Adds up the inner lengths, 2 + 0 + 1, and an empty inner list does no harm.
    EXPECT_EQ(ArrayExtension::CountElements(arrays), 3u);
    // On a tie the earlier element wins: 15 is 5 away from both 10 and 20, so the order decides.
    // An empty sequence gives the largest int. In the last two cases a distance reaches
    // 2147483648, which doesn't fit in an int, so the differences need a wider type.
    struct Case {
        std::vector<int> sequence;
        int target, closest;
    } cases[] = {{{10, 20}, 15, 10},
                 {{20, 10}, 15, 20},
                 {{3, 9, 12}, 10, 9},
                 {{}, 5, 2147483647},
                 {{-2147483647 - 1, 2147483647}, -1, -2147483647 - 1},
                 {{-2147483647 - 1, 2147483647}, 0, 2147483647}};
    for (auto& c : cases) EXPECT_EQ(ArrayExtension::ClosestTo(c.sequence, c.target), c.closest) << c.target;
}

TEST(CacheBehaviorExtension, PushBack) {
    Item a, b, x;
    // The new pointer goes into the first empty slot. A full cache has its last element
    // overwritten, and the call still counts as a success.
    struct Case {
        std::vector<Item*> before, after;
    } cases[] = {
        {{&a, nullptr, nullptr}, {&a, &x, nullptr}},
        {{nullptr, nullptr}, {&x, nullptr}},
        {{&a, &b}, {&a, &x}},
        {{nullptr, nullptr, &b}, {&x, nullptr, &b}},
        {{nullptr}, {&x}},
    };
    for (auto& c : cases) {
        // Works in place on the case's own vector, which is why the loop takes the cases by
        // non-const reference.
        EXPECT_TRUE(CacheBehaviorExtension::pushBack(c.before, &x));
        EXPECT_EQ(c.before, c.after);
    }
    LogCapture log;
    std::vector<Item*> none;
    // A cache without slots is the one input here that fails, as there is nothing to overwrite
    // either.
    EXPECT_FALSE(CacheBehaviorExtension::pushBack(none, &x));
    EXPECT_EQ(log.lines, std::vector<std::string>{"Out Of Range  pushback"});
}

TEST(CacheBehaviorExtension, RemoveAtIndexAndResort) {
    Item a, b, c;
    // With true the later elements move up and the null goes to the end, while with false the gap
    // stays where it is. The array has a fixed size, so the length can't change.
    std::array<Item*, 3> cache{&a, &b, &c};
    EXPECT_TRUE(CacheBehaviorExtension::removeAtIndex(cache, 0, true));
    EXPECT_EQ(cache, (std::array<Item*, 3>{&b, &c, nullptr}));
    cache = {&a, &b, &c};
    EXPECT_TRUE(CacheBehaviorExtension::removeAtIndex(cache, 0, false));
    EXPECT_EQ(cache, (std::array<Item*, 3>{nullptr, &b, &c}));
    cache = {&a, &b, &c};
    EXPECT_TRUE(CacheBehaviorExtension::removeAtIndex(cache, 2, true));
    EXPECT_EQ(cache, (std::array<Item*, 3>{&a, &b, nullptr}));
    {
        LogCapture log;
        EXPECT_FALSE(CacheBehaviorExtension::removeAtIndex(cache, 3, true));
        EXPECT_FALSE(CacheBehaviorExtension::removeAtIndex(cache, -1, false));
        // A refused index leaves the cache as it was.
        EXPECT_EQ(cache, (std::array<Item*, 3>{&a, &b, nullptr}));
        EXPECT_EQ(log.lines,
                  (std::vector<std::string>{"Out Of Range  removeAtIndex", "Out Of Range  removeAtIndex"}));
    }

    std::vector<Item*> gaps{nullptr, &a, nullptr, &b};
    // Moves the objects to the front without changing their order. The result is true when there
    // were gaps to close and false when there was nothing to do.
    EXPECT_TRUE(CacheBehaviorExtension::resort(gaps));
    EXPECT_EQ(gaps, (std::vector<Item*>{&a, &b, nullptr, nullptr}));
    std::vector<Item*> full{&a, &b};
    EXPECT_FALSE(CacheBehaviorExtension::resort(full));
    EXPECT_EQ(full, (std::vector<Item*>{&a, &b}));
}

TEST(CacheBehaviorExtension, QueriesAndClear) {
    Item a, b, c;
    std::vector<Item*> cache{nullptr, &a, nullptr, &b, nullptr};
    // Index 3 holds the last object, while the number of objects is 2, as empty slots are skipped
    // in the count.
    EXPECT_EQ(CacheBehaviorExtension::LastObjectIndex(cache), 3);
    EXPECT_EQ(CacheBehaviorExtension::LengthObject(cache), 2);
    CacheBehaviorExtension::clear(cache);
    // Empties the slots but keeps all five of them.
    EXPECT_EQ(cache, std::vector<Item*>(5, nullptr));
    EXPECT_EQ(CacheBehaviorExtension::LastObjectIndex(cache), -1);
    EXPECT_EQ(CacheBehaviorExtension::LengthObject(cache), 0);

    std::vector<std::vector<Item*>> arrays{{&a, &b}, {&c}, {nullptr}};
    // Counts slots, so the null in the last array is included: 2 + 1 + 1 = 4.
    EXPECT_EQ(CacheBehaviorExtension::Length(arrays), 4);
    // The index runs through the arrays as if they were joined. The first array takes 0 and 1, so
    // 2 is the first slot of the second.
    EXPECT_EQ(CacheBehaviorExtension::at(arrays, 2), &c);
    LogCapture log;
    EXPECT_EQ(CacheBehaviorExtension::at(arrays, 4), nullptr);
    EXPECT_EQ(CacheBehaviorExtension::at(arrays, -1), nullptr);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"out of index array", "out of index array"}));
    // Fractions are cut off towards zero. Rounding down would turn -1.2 into -2.
    EXPECT_EQ(CacheBehaviorExtension::ConvetPos({3.7f, -1.2f}), Pos(3, -1));
}

TEST(CacheBehaviorExtension, DestroyedObjectsLeaveEmptySlots) {
    engine::testing::World world;
    auto& a = engine::SceneObject::create("a");
    auto& b = engine::SceneObject::create("b");
    auto& x = engine::SceneObject::create("x");
    std::vector<engine::Ref<engine::SceneObject>> cache{&a, &b, nullptr};
    engine::Object::destroy(&b);
    // The destruction takes effect during the frame, and after it the Ref to b reads as null.
    world.step();
    EXPECT_EQ(CacheBehaviorExtension::LengthObject(cache), 1);
    EXPECT_TRUE(CacheBehaviorExtension::pushBack(cache, &x));
    // The slot of the destroyed object is reused ahead of the later slot that was null from the
    // start.
    EXPECT_EQ(cache[1].get(), &x);
    EXPECT_TRUE(CacheBehaviorExtension::removeAtIndex(cache, 0, true));
    EXPECT_EQ(cache[0].get(), &x);
    EXPECT_FALSE(cache[1]);
}

namespace {
// The smallest observable: calling its changed member is what tells the observers.
struct Watched : VexaEngine::Tools::IObservable {
    VexaEngine::Tools::OnChange changed;
    VexaEngine::Tools::OnChange& OnChangeEvent() override { return changed; }
};
}  // namespace

TEST(ArrayExtension, ToObservableListHoldsTheSequenceAndObservesWhenAsked) {
    std::vector<int> numbers{3, 1, 2};
    auto list = ArrayExtension::ToObservableList(numbers, false);
    EXPECT_EQ(list->ToArray(), numbers);

    Watched a, b;
    std::vector<Watched*> items{&a, &b};
    int observedChanges = 0, ignoredChanges = 0;
    {
        // The lists live in an inner block and hold plain pointers, so they are gone before the
        // items they point to.
        auto observed = ArrayExtension::ToObservableList(items, true);
        auto ignored = ArrayExtension::ToObservableList(items, false);
        observed->OnCollectionItemChange().add(&observedChanges, [&] { ++observedChanges; });
        ignored->OnCollectionItemChange().add(&ignoredChanges, [&] { ++ignoredChanges; });
        EXPECT_EQ(observed->Count(), 2);
        // Both lists contain b, but only the one made with true passes the change on.
        b.changed();
    }
    EXPECT_EQ(observedChanges, 1);
    EXPECT_EQ(ignoredChanges, 0);
    b.changed();  // the lists are gone and have stopped observing
    EXPECT_EQ(observedChanges, 1);
}
