// A sample object graph for the binary formatter's tests, fuzz target and benchmark: every member kind
// the save records use, with the same names and members as the C# classes in tests/interop/interop.cs.
#pragma once
#include <cinttypes>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/reflect/reflect.h"
#include "dump_text.h"
#include "engine/serial/formatter.h"
#include "engine/util/array.h"
#include "engine/util/date_time.h"

namespace Sample {

// Record and Package maps hold this kind of struct by value, so it has no null state and no
// identity to preserve.
struct Pos {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// The underlying type is fixed at 32 bits. dump prints the number rather than the name, so
// renumbering an entry changes the text compared with the C# side.
enum class Status : std::int32_t { Start = 0, WaitClaim = 1, Claimed = 2, Timeout = 3 };

struct Package {
    Status status = Status::Start;
    double timeStart = 0;
    double timeEnd = 0;
    std::int32_t version = 0;
};

/// An authored asset: saved data refers to it by id ("path"), never by its fields.
class Asset {
public:
    // Makes the type polymorphic: typeid in Registry::get and dynamic_cast in detail::asset both
    // depend on it to see the real type behind an Asset pointer.
    virtual ~Asset() = default;
    std::int32_t id = 0;
    std::string name;
};

/// Has no surrogate of its own, so it is written by its fields even where an Asset is expected.
class SpecialAsset : public Asset {
public:
    float power = 0;
};

class Item {
public:
    // May be null; makeRecord builds one item without an asset.
    std::shared_ptr<Asset> item;
    std::int32_t quantity = 0;
    bool isFree = false;
    std::int32_t beforeQuantity = 0;
};

class Counters {
public:
    // Needed by the dynamic_cast in detail::counters, which tells a DailyCounters apart behind a
    // Counters pointer.
    virtual ~Counters() = default;
    std::int32_t kills = 0;
    std::int32_t coins = 0;
    std::int32_t wins = 0;
};

class DailyCounters : public Counters {
public:
    engine::DateTime time;
};

class Timer {
public:
    std::string key;
    engine::DateTime start;
    double length = 0;
    /// Lives only at run time.
    int shownBy = 0;
};

class Record {
public:
    std::vector<std::shared_ptr<Item>> items;
    std::vector<std::string> names;
    std::vector<std::int32_t> scores;
    std::string selected;
    // Optional so that an absent string stays distinct from an empty one.
    std::optional<std::string> nothing;
    Pos last;
    engine::DateTime created;
    std::shared_ptr<Counters> counters;
    // Declared as the base type but filled with a DailyCounters, so the stored object's type
    // differs from the member's.
    std::shared_ptr<Counters> daily;
    // Shares its object with items[0]; the sharing has to survive a round trip, not just the
    // values.
    std::shared_ptr<Item> favourite;
    std::shared_ptr<Item> missing;
    std::vector<std::shared_ptr<Timer>> timers;
    std::map<std::string, Package> packages;
    std::map<std::string, std::int32_t> upgrades;
    std::map<std::string, engine::Array<std::int32_t>> extras;
    engine::Array<std::int32_t> levels;
    engine::Array<std::shared_ptr<Item>> rewards;
    std::shared_ptr<Asset> special;
};

// Safe to call repeatedly, since only the first call defines anything. makeRecord calls it, but
// selector() does not.
inline void registerTypes() {
    using engine::reflect::define;
    static bool done = false;
    if (done) return;
    done = true;
    define<Pos>("Sample::Pos").valueType().field("x", &Pos::x).field("y", &Pos::y);
    define<Status>("Sample::Status");
    define<Package>("Sample::Package")
        .valueType()
        .field("status", &Package::status)
        .field("timeStart", &Package::timeStart)
        .field("timeEnd", &Package::timeEnd)
        .field("version", &Package::version);
    define<Asset>("Sample::Asset").field("id", &Asset::id).field("name", &Asset::name);
    // Lists only its own field; id and name come through the base definition.
    define<SpecialAsset>("Sample::SpecialAsset").base<Asset>().field("power", &SpecialAsset::power);
    define<Item>("Sample::Item")
        .field("item", &Item::item)
        .field("quantity", &Item::quantity)
        .field("isFree", &Item::isFree)
        .field("beforeQuantity", &Item::beforeQuantity);
    define<Counters>("Sample::Counters")
        .field("kills", &Counters::kills)
        .field("coins", &Counters::coins)
        .field("wins", &Counters::wins);
    define<DailyCounters>("Sample::DailyCounters").base<Counters>().field("time", &DailyCounters::time);
    define<Timer>("Sample::Timer")
        .field("key", &Timer::key)
        .field("start", &Timer::start)
        .field("length", &Timer::length)
        .field("shownBy", &Timer::shownBy, engine::reflect::NotSerialized);
    // A new Record member needs a line here, a value in makeRecord and a line in dump, with the C#
    // side printing the same text.
    define<Record>("Sample::Record")
        .field("items", &Record::items)
        .field("names", &Record::names)
        .field("scores", &Record::scores)
        .field("selected", &Record::selected)
        .field("nothing", &Record::nothing)
        .field("last", &Record::last)
        .field("created", &Record::created)
        .field("counters", &Record::counters)
        .field("daily", &Record::daily)
        .field("favourite", &Record::favourite)
        .field("missing", &Record::missing)
        .field("timers", &Record::timers)
        .field("packages", &Record::packages)
        .field("upgrades", &Record::upgrades)
        .field("extras", &Record::extras)
        .field("levels", &Record::levels)
        .field("rewards", &Record::rewards)
        .field("special", &Record::special);
}

/// The assets saved data may refer to, by id.
class Registry {
public:
    // Built on the first call and shared from then on, so assets obtained from it can be compared
    // by pointer.
    static Registry& instance() {
        static Registry r;
        return r;
    }

private:
    std::vector<std::shared_ptr<Asset>> all_;  // before the assets, which add themselves to it

public:
    std::shared_ptr<Asset> laser = make(17, "Laser");
    std::shared_ptr<Asset> shield = make(4, "Shield");

    /// The asset with that id text whose exact type is T; none otherwise ("017" is not 17).
    template <class T>
    std::shared_ptr<T> get(const std::string& path) const {
        for (auto& a : all_) {
            // Binding to a reference first gives typeid a plain polymorphic operand, so it reports
            // the asset's dynamic type without evaluating a pointer expression.
            const Asset& asset = *a;
            // The id is turned into text rather than the text into a number, so malformed input
            // simply fails to match. The exact type test is also what makes the static cast below
            // valid.
            if (std::to_string(asset.id) == path && typeid(asset) == typeid(T))
                return std::static_pointer_cast<T>(a);
        }
        return nullptr;
    }

private:
    // Puts the same object into all_ and into the returned pointer, so get("17") yields the very
    // object held by laser.
    std::shared_ptr<Asset> make(int id, const char* name) {
        auto a = std::make_shared<Asset>();
        a->id = id;
        a->name = name;
        all_.push_back(a);
        return a;
    }
};

/// Writes an asset as its id under "path" and reads the id back as the registered asset.
template <class T>
class PathSurrogate : public engine::SerializationSurrogate {
public:
    // Only the id is stored: laser becomes "17" and its name is left out. The object must hold a
    // T, because the pointer is dereferenced unchecked.
    void GetObjectData(const engine::SerialObject& obj, engine::SerializationInfo& info) override {
        info.addValue("path", std::to_string(obj.as<T>()->id));
    }
    // Ignores the object passed in and answers with the registered one, so a loaded reference
    // points at the shared asset. An id with no match gives a null pointer of type T.
    engine::SerialObject SetObjectData(engine::SerialObject, const engine::SerializationInfo& info,
                                       engine::SurrogateSelector*) override {
        return engine::SerialObject::of(Registry::instance().get<T>(info.getString("path")));
    }
};

// One selector is shared by all callers through a mutable reference, so a surrogate added by one
// is seen by the others.
inline engine::SurrogateSelector& selector() {
    static engine::SurrogateSelector s = [] {
        engine::SurrogateSelector sel;
        sel.addSurrogate<Asset>(std::make_shared<PathSurrogate<Asset>>());
        return sel;
    }();
    return s;
}

// Tags the ticks as local time without shifting them.
inline engine::DateTime local(std::int64_t ticks) {
    return {ticks, engine::DateTimeKind::Local};
}

// Each call makes a new object, so two items with equal values still count as different in dump's
// identity lines. The asset may be null.
inline std::shared_ptr<Item> item(std::shared_ptr<Asset> a, int quantity, bool isFree, int before) {
    auto i = std::make_shared<Item>();
    i->item = std::move(a);
    i->quantity = quantity;
    i->isFree = isFree;
    i->beforeQuantity = before;
    return i;
}

/// The graph both sides of the interop test build and compare.
inline std::shared_ptr<Record> makeRecord() {
    registerTypes();
    auto& reg = Registry::instance();
    auto r = std::make_shared<Record>();
    r->items = {item(reg.laser, 5, false, 3), item(reg.shield, 1, true, 0), item(nullptr, 0, false, 0)};
    // Covers plain, empty and multi-byte UTF-8 text. The last literal is split because a hex
    // escape takes in every hex digit after it, and the "c" and "d" that follow would be
    // swallowed.
    r->names = {"alpha", "",
                "\xC3\x9Cn\xC3\xAF"
                "c\xC3\xB8"
                "d\xC3\xA9 \xE2\x9C\x93"};
    // Includes a negative value and the largest 32-bit signed integer.
    r->scores = {10, -20, 2147483647};
    r->selected = "plane-01";
    r->last = {3, 2};
    r->created = local(638397614450000000);
    auto counters = std::make_shared<Counters>();
    counters->kills = 12;
    counters->coins = 340;
    counters->wins = 7;
    r->counters = counters;
    auto daily = std::make_shared<DailyCounters>();
    daily->kills = 1;
    daily->coins = 2;
    daily->wins = 3;
    daily->time = local(638400000000000000);
    r->daily = daily;
    // Copies the pointer, not the item, which is what makes favourite.sameAsItems0 come out as 1.
    r->favourite = r->items[0];
    auto t1 = std::make_shared<Timer>();
    t1->key = "MainInventory/17";
    t1->start = local(638397600000000000);
    t1->length = 1800.5;
    auto t2 = std::make_shared<Timer>();
    // Only the key is set, so this timer carries the default start and a length of 0.
    t2->key = "WheelFree";
    r->timers = {t1, t2};
    r->packages["offer_a"] = {Status::WaitClaim, 1700000000.5, 1700086400.25, 2};
    r->packages["offer_b"] = {Status::Timeout, 0, 0, 0};
    r->upgrades = {{"Damage", 3}, {"Hp", 5}};
    // An entry whose array is empty; dump prints it as "extras[none]=" with nothing after the
    // sign.
    r->extras["none"] = {};
    r->extras["skills"] = {1, 2, 3};
    r->levels = {1, 1, 2, 3, 5};
    // Three cases in one array: an item shared with items[1], a null slot, and a new item whose
    // asset is the laser already used by items[0].
    r->rewards = {r->items[1], nullptr, item(reg.laser, 100, false, 0)};
    // Not in the Registry, so looking up "99" would find nothing; its fields are the only way to
    // carry it.
    auto special = std::make_shared<SpecialAsset>();
    special->id = 99;
    special->name = "Prototype";
    special->power = 1.5f;
    r->special = special;
    // nothing and missing were left unset on purpose of coverage: both must come back as null.
    return r;
}

namespace detail {
using engine::testing::dump::bits;
using engine::testing::dump::date;
inline std::string asset(const std::shared_ptr<Asset>& a) {
    if (!a) return "null";
    // Tested before the general case, since a SpecialAsset is also an Asset and would otherwise
    // print without its power.
    if (auto* s = dynamic_cast<const SpecialAsset*>(a.get()))
        return "SpecialAsset(" + std::to_string(s->id) + "," + s->name + "," + bits(s->power) + ")";
    return "Asset(" + std::to_string(a->id) + "," + a->name + ")";
}
// dump's using-directive makes this an overload beside the four-argument item above; the argument
// count picks between them. The first item prints as
// {item=Asset(17,Laser),quantity=5,isFree=0,beforeQuantity=3}.
inline std::string item(const std::shared_ptr<Item>& i) {
    if (!i) return "null";
    return "{item=" + asset(i->item) + ",quantity=" + std::to_string(i->quantity) +
           ",isFree=" + std::to_string(i->isFree ? 1 : 0) +
           ",beforeQuantity=" + std::to_string(i->beforeQuantity) + "}";
}
// Names the real type in the text, so a DailyCounters read back as plain Counters shows up as a
// difference even when the three numbers agree.
inline std::string counters(const std::shared_ptr<Counters>& c) {
    if (!c) return "null";
    std::string base =
        std::to_string(c->kills) + "," + std::to_string(c->coins) + "," + std::to_string(c->wins);
    if (auto* d = dynamic_cast<const DailyCounters*>(c.get()))
        return "DailyCounters(" + base + "," + date(d->time) + ")";
    return "Counters(" + base + ")";
}
// Works for std::vector and engine::Array alike, needing only size() and indexing. {1, 2, 3} gives
// "1,2,3" and an empty sequence gives empty text.
template <class V>
std::string ints(const V& v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + std::to_string(v[i]);
    return out;
}
}  // namespace detail

/// One line per member, in the format the C# side prints: what a reader understood of a record.
inline std::string dump(const Record& r) {
    using namespace detail;
    std::string out;
    auto line = [&](const std::string& s) { out += s + "\n"; };
    line("items.count=" + std::to_string(r.items.size()));
    for (std::size_t i = 0; i < r.items.size(); ++i)
        line("items[" + std::to_string(i) + "]=" + item(r.items[i]));
    line("names.count=" + std::to_string(r.names.size()));
    for (std::size_t i = 0; i < r.names.size(); ++i) line("names[" + std::to_string(i) + "]=" + r.names[i]);
    line("scores=" + ints(r.scores));
    line("selected=" + r.selected);
    // An absent string prints "null", while an empty one leaves nothing after the sign.
    line("nothing=" + (r.nothing ? *r.nothing : std::string("null")));
    line("last=" + std::to_string(r.last.x) + "," + std::to_string(r.last.y));
    line("created=" + date(r.created));
    line("counters=" + counters(r.counters));
    line("daily=" + counters(r.daily));
    line("favourite=" + item(r.favourite));
    // Compares pointers, not values: a reader that produced two equal copies would match on the
    // line above but print 0 here. A null favourite also gives 0.
    line(std::string("favourite.sameAsItems0=") +
         (r.favourite && !r.items.empty() && r.favourite == r.items[0] ? "1" : "0"));
    line("missing=" + item(r.missing));
    line("timers.count=" + std::to_string(r.timers.size()));
    for (std::size_t i = 0; i < r.timers.size(); ++i) {
        auto& t = r.timers[i];
        line("timers[" + std::to_string(i) + "]=" +
             (t ? "{key=" + t->key + ",start=" + date(t->start) + ",length=" + bits(t->length) + "}"
                : "null"));
    }
    line("packages.count=" + std::to_string(r.packages.size()));
    // std::map iterates in key order whatever the insertion order, so offer_a comes before
    // offer_b; the C# side has to print in that order too.
    for (auto& [k, p] : r.packages)
        line("packages[" + k + "]={status=" + std::to_string(static_cast<int>(p.status)) +
             ",timeStart=" + bits(p.timeStart) + ",timeEnd=" + bits(p.timeEnd) +
             ",version=" + std::to_string(p.version) + "}");
    line("upgrades.count=" + std::to_string(r.upgrades.size()));
    for (auto& [k, v] : r.upgrades) line("upgrades[" + k + "]=" + std::to_string(v));
    line("extras.count=" + std::to_string(r.extras.size()));
    for (auto& [k, v] : r.extras) line("extras[" + k + "]=" + ints(v));
    line("levels=" + ints(r.levels));
    line("rewards.count=" + std::to_string(r.rewards.size()));
    for (std::size_t i = 0; i < r.rewards.size(); ++i)
        line("rewards[" + std::to_string(i) + "]=" + item(r.rewards[i]));
    // The size checks keep both indexings in range, and the null check stops two null pointers
    // from counting as a shared item.
    line(std::string("rewards.sameAsItems1=") +
         (r.rewards.size() > 0 && r.items.size() > 1 && r.rewards[0] && r.rewards[0] == r.items[1] ? "1"
                                                                                                   : "0"));
    line("special=" + asset(r.special));
    return out;
}

}  // namespace Sample
