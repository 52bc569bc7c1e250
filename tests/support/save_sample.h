// Realistic save data built from the default content pack (every list of the player record filled, about
// 20 kB written), and a text dump of what a reader understood of it, in the format the C# side of the
// interop test (tests/interop/interop.cs) prints. Used by the save tests, the interop test and the save
// benchmark.
#pragma once
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "data/serialize_game_data_base.h"
#include "engine/reflect/reflect.h"
#include "dump_text.h"
#include "engine/resources/resources.h"

namespace SaveSample {

using namespace VexaEngine::Space;

// Loads an asset of the content pack by path. A missing one throws, so the sample can't quietly
// carry a null reference that a save test would then accept.
template <class T>
T* asset(const std::string& path) {
    // Repeated on each call, because any of the builders below may be the first to load something.
    SerializeGameDataBase::registerTypes();
    T* a = engine::Resources::load<T>(path);
    if (!a) throw std::runtime_error("sample asset missing: " + path);
    return a;
}

// Dates are fixed tick counts, never the clock, so that two runs build the same record. The kind
// matters too, since the dumps print it after the ticks.
inline engine::DateTime local(std::int64_t ticks) {
    return {ticks, engine::DateTimeKind::Local};
}

// Makes a new object on each call, so no two missions share a reward; only the item asset is
// shared.
inline std::shared_ptr<RewardInfo> reward(const std::string& item, int quantity) {
    auto r = std::make_shared<RewardInfo>();
    r->item = asset<BaseItemGame>("Variants/Database/Items/" + item);
    r->quantity = quantity;
    return r;
}

// The tier decides the rest: tier 2 is claimed and pays 200 Coin and 7 Crystal, tier 3 is
// unclaimed and pays 300 and 8.
inline std::shared_ptr<MissionItemInstanced> mission(const std::string& name, float process, int tier) {
    auto m = std::make_shared<MissionItemInstanced>();
    m->mission = asset<MissionItem>("Variants/Database/Missions/" + name);
    m->process = process;
    m->claimed = tier % 2 == 0;
    m->currentLevel = tier;
    m->rewards = {reward("Coin", 100 * tier), reward("Crystal", 5 + tier)};
    // Run-time members, which saves leave out.
    m->limitLevel = 5;
    m->moduleID = name + "daily";
    return m;
}

// Picked by index modulo 8 in module() and makeLevels(); a change in the number of names must be
// made in both.
inline const char* const MissionNames[] = {"MissionPassLevels",   "MissionUseCoin",  "MissionUseCrystal",
                                           "MissionDestroyEnemy", "MissionWatchAds", "MissionUpgrade",
                                           "MissionOpenBox",      "MissionSpin"};

// Fills a module with missions that vary by index. Index 8 takes the first name again with process
// 1.0 and tier 1; index 9 takes the second with process 0 and tier 2. Steps of an eighth are exact
// in binary, so they compare exactly by their bits.
inline std::shared_ptr<MissionModule> module(const std::string& id, int count) {
    auto m = std::make_shared<MissionModule>();
    m->IDMission = id;
    m->weight = 7;
    for (int i = 0; i < count; ++i)
        m->missions.push_back(mission(MissionNames[i % 8], 0.125f * static_cast<float>(i % 9), 1 + i % 4));
    return m;
}

// Builds a main or support plane whose upgrades follow from its level. Level 34 gives each skill
// 34 % 7 + 1 = 7 and each ability the list 5, 14, 23, 32.
template <class Config>
std::shared_ptr<Config> plane(const std::string& path, int level) {
    auto p = std::make_shared<Config>();
    p->info = asset<PlaneInfo>(path);
    p->currentLevel = level;
    // Not part of the dump, so a comparison of dumps says nothing about it.
    p->limitUpgrade = 80;
    for (const char* skill :
         {"SkillLaser", "SkillMissile", "SkillShield", "SkillHeal", "SkillWingFire", "SkillDrone"})
        p->upgradeSkill[skill] = level % 7 + 1;
    for (const char* ability : {"Damage", "Defense", "Hp", "SpeedFire"}) {
        engine::Array<int> levels;
        for (int l = 5; l <= level; l += 9) levels.push_back(l);
        // Stored even when the loop added nothing: a plane at level 0 keeps its four ability keys
        // with empty lists, a case a reader has to preserve.
        p->upgradeExtraAbility[ability] = levels;
    }
    return p;
}

/// A player's record some weeks into the game.
inline std::shared_ptr<GameDataBaseInstance> makeRecord() {
    auto r = std::make_shared<GameDataBaseInstance>();
    // The third plane of both lists is at level 0, which brings the empty ability lists into the
    // sample.
    r->planes = {plane<PlaneInfoConfig>("Variants/Database/Planes/MainPlane1", 34),
                 plane<PlaneInfoConfig>("Variants/Database/Planes/MainPlane2", 12),
                 plane<PlaneInfoConfig>("Variants/Database/Planes/MainPlane3", 0)};
    r->spPlanes = {plane<SupportPlaneInfoConfig>("Variants/Database/SupportPlanes/SpPlane1", 20),
                   plane<SupportPlaneInfoConfig>("Variants/Database/SupportPlanes/SpPlane2", 27),
                   plane<SupportPlaneInfoConfig>("Variants/Database/SupportPlanes/SpPlane3", 0)};
    r->selectedMainPlane = "MainPlane1";
    // The two slots name the support planes in the opposite order to the list above, so a reader
    // that fills slots by position gives a different dump.
    r->selectedSupportPlane1 = "SpPlane2";
    r->selectedSupportPlane2 = "SpPlane1";
    r->lastPlayStage = {14, 1};
    r->currentLevelWheel = 3;
    r->currentExpWheel = 17;
    r->lastimeWheelFree = local(638520000000000000);
    r->lastOnline = local(638521234500000000);
    // The low digits are not zero, so rounding the ticks anywhere on the way shows up.
    r->lastInGameTime = local(638522000012345678);
    r->idNotifySchedule = {"comeback_1", "comeback_2", "wheel_free"};
    r->lastGoldWheel = local(638521920000000000);
    r->firstOnline = local(638400000000000000);
    r->firstTimeGame = 41;
    r->currentWheelToday = 2;
    auto all = std::make_shared<CollectionInfo>();
    // Pointers to the counters let one loop give them all different values, from 1000 for
    // enemySmall and 2001 for enemyMedium to 18017 for passNormal. Two counters swapped by a
    // reader therefore show. The order is the one countersText() prints.
    int* counters[] = {&all->enemySmall,    &all->enemyMedium,      &all->enemyMiniBoss,  &all->enemyBoss,
                       &all->coinTaken,     &all->coinUsed,         &all->crystalUsed,    &all->winCount,
                       &all->spinTime,      &all->watchADS,         &all->openBoxElite,   &all->openBoxCommon,
                       &all->openBoxSuper,  &all->upgradeMainCount, &all->upgradeSpCount, &all->passHard,
                       &all->passSuperHard, &all->passNormal};
    // The bound is the length of the table above and must change with it.
    for (int i = 0; i < 18; ++i) *counters[i] = 1000 * (i + 1) + i;
    r->collectionInfo = all;
    // Only three counters and the time are set; the others keep their defaults, unlike in the full
    // collection above.
    auto daily = std::make_shared<CollectionDailyInfo>();
    daily->enemySmall = 120;
    daily->coinTaken = 5400;
    daily->winCount = 3;
    daily->time = local(638521920000000000);
    r->collectionDailyInfo = daily;
    auto missions = std::make_shared<MissionContainerInfo>();
    missions->dailyMission = std::make_shared<MissionDailyModule>();
    missions->dailyMission->dateOfYear = 158;
    missions->dailyMission->missionProcessing = module("daily_weekday", 6);
    // Sixteen missions go through the names twice, so the same asset is referenced by more than
    // one mission; the six daily ones stay within a single pass.
    missions->mainMission = module("achievements", 16);
    r->missionContainerInfo = missions;
    // The four offers have four different statuses. The fractions in offer_weekend, .5 and .25,
    // are exact as doubles and reveal a reader that cuts times to whole seconds.
    r->packageInfo["offer_starter"] = {StatusPackage::CLAIMED, 1717000000.0, 1717086400.0, 1};
    r->packageInfo["offer_weekend"] = {StatusPackage::WAIT_CLAIM, 1717500000.5, 1717672800.25, 3};
    r->packageInfo["offer_crystal"] = {StatusPackage::START, 1717600000.0, 1717603600.0, 2};
    r->packageInfo["offer_plane2"] = {StatusPackage::TIMEOUT, 1716000000.0, 1716086400.0, 1};
    // A braced list needs elements of one type, so the starts all carry LL and the lengths a
    // decimal point.
    for (auto [key, start, length] : {std::tuple{"MainInventory/Energy", 638522000000000000LL, 1200.0},
                                      std::tuple{"MainInventory/TicketSpin", 638521990000000000LL, 3600.0},
                                      std::tuple{"WheelFree", 638521500000000000LL, 28800.0},
                                      std::tuple{"offer_weekend", 638521000000000000LL, 172800.5}}) {
        auto t = std::make_shared<TimeCountDown>();
        t->key = key;
        // In a timer this member holds the start of the countdown, whatever the timer is for;
        // dump() prints it as "start".
        t->lastimeWheelFree = local(start);
        t->length = length;
        r->timers.push_back(t);
    }
    int q = 0;
    // Paths below Variants/Database. They reach beyond Items into skills, abilities and planes, so
    // the record holds references to assets of several folders through the one base type.
    const char* items[] = {"Items/Coin",
                           "Items/Crystal",
                           "Items/Energy",
                           "Items/Star",
                           "Items/TicketSpin",
                           "Items/TicketSkill",
                           "Items/TicketRevive",
                           "Items/CraftPlane2",
                           "Items/CraftPlane3",
                           "Items/CraftSpPlane2",
                           "Items/CraftSpPlane3",
                           "Items/BoxComon",
                           "Items/BoxElite",
                           "Items/BoxSupreme",
                           "Items/PackStarter",
                           "Items/PackCrystal",
                           "SupportItems/ItemShield",
                           "SupportItems/ItemBomb",
                           "SupportItems/ItemMagnet",
                           "SupportItems/ItemPowerStart",
                           "Skills/SkillLaser",
                           "Skills/SkillMissile",
                           "Skills/SkillShield",
                           "Abilities/Hp",
                           "Abilities/Damage",
                           "Planes/MainPlane1",
                           "Planes/MainPlane2"};
    for (const char* path : items) {
        // The increment happens here, so the lines below already see this item's number. Coin is
        // 1: quantity 37, not free, 11 before. Energy is 3: quantity 111, free, 33 before.
        auto e = std::make_shared<BaseItemGameInstanced>(
            asset<BaseItemGame>(std::string("Variants/Database/") + path), ++q * 37);
        e->isFree = q % 3 == 0;
        e->beforeQuantity = q * 11;
        // Absent from the dump, like limitUpgrade of the planes.
        e->changeQuantity = 5;
        r->items.push_back(e);
    }
    // The second entry has index -1 and the day before, so a negative number goes through the save
    // as well.
    for (auto [id, time, index, day] :
         {std::tuple{"online_main", 1234.5f, 3, 158}, std::tuple{"online_event", 60.25f, -1, 157}}) {
        auto g = std::make_shared<UI::GiftOnlineModule>();
        g->id = id;
        g->onlineTime = time;
        g->calimedIndex = index;
        g->DateInYear = day;
        r->giftOnlineModules.push_back(g);
    }
    // The second module pairs a negative day with zero dates, next to a first one with ordinary
    // values.
    for (auto [id, current, last, ads] :
         {std::tuple{"daily_main", 5, 158, 157}, std::tuple{"daily_event", -1, 0, 0}}) {
        auto g = std::make_shared<UI::DailyGiftModule>();
        g->id = id;
        g->currentDay = current;
        g->lastDate = last;
        g->lastDateAds = ads;
        r->dailyGiftModules.push_back(g);
    }
    // Both optional names are set here; an unset one would print as "null".
    r->cacheSelectedMainPlane = "MainPlane2";
    r->cacheSelectedSpPlane = "SpPlane1";
    return r;
}

/// Records for `levels` levels at every difficulty, the early ones passed with their missions.
inline std::shared_ptr<LevelContainer> makeLevels(int levels) {
    // Starts empty. The entries and their infos are used below without a check, so getLevelInfo()
    // has to supply them for a level it has not seen.
    auto c = std::make_shared<LevelContainer>();
    for (int level = 1; level <= levels; ++level)
        for (int hard = 0; hard < 3; ++hard) {
            auto l = c->getLevelInfo(level, hard);
            // With 8 levels, locking starts at level 5, 6 or 7 for difficulty 0, 1 or 2.
            l->isLocked = level > levels / 2 + hard;
            // With 8 levels, 1 to 3 are passed at all three difficulties, while level 4 is open
            // but not passed. The sample so holds locked, open and passed levels.
            l->isPassed = !l->isLocked && level < levels / 2;
            if (l->isPassed) {
                // Level and difficulty can both be read back from the score: level 3 at difficulty
                // 2 scores 3200.
                l->infos->score = 1000 * level + 100 * hard;
                // The dump leaves this out and prints only the missions and the score.
                l->infos->goldTaken = 900;
                for (int i = 0; i < 3; ++i)
                    l->infos->missions.push_back(mission(MissionNames[(level + i) % 8], 1.0f, 1));
            }
        }
    return c;
}

// Joins the record, eight levels and the preferences into one object, as dump() for
// SerizalizeDataGame takes it apart again. "Handle" is 0 on purpose of coverage: a stored zero
// must remain an entry and not vanish as a default.
inline std::shared_ptr<UI::SerizalizeDataGame> makeCloud() {
    auto c = std::make_shared<UI::SerizalizeDataGame>();
    c->gameinfo = makeRecord();
    c->levelInfo = makeLevels(8);
    c->playerPrefInt = {{"Vibrate", 1}, {"Handle", 0}, {"Control", 2}, {"firstGame", 1}};
    c->playerPrefstring = {{"ads_consent", "granted"}};
    return c;
}

namespace detail {
using engine::testing::dump::bits;
using engine::testing::dump::date;
inline std::string n(int v) {
    return std::to_string(v);
}
// Digits, because C# would by itself write a bool as "True" or "False".
inline std::string flag(bool b) {
    return b ? "1" : "0";
}
/// "SkillInfo(716041)": the asset's exact class and registry id.
inline std::string assetText(engine::Object* o) {
    // Must come first: typeid on a dereferenced null pointer throws.
    if (engine::isAbsent(o)) return "null";
    // Looks up the object's run-time class, not the type of the pointer, so a skill held as a
    // BaseItemGame still prints as a skill. A class the registry doesn't know prints as "?".
    const engine::reflect::Type* t = engine::reflect::Registry::find(typeid(*o));
    return std::string(t ? t->simpleName() : "?") + "(" + DatabaseReference::Instance()->getUnique(o) + ")";
}
inline std::string rewardText(const std::shared_ptr<RewardInfo>& r) {
    if (!r) return "null";
    return "{item=" + assetText(r->item.get()) + ",quantity=" + n(r->quantity) + "}";
}
// Prints what a save keeps; limitLevel and moduleID, which mission() also sets, are left out. The
// process goes out as its bits, so the comparison doesn't depend on how either language formats a
// float.
inline std::string missionText(const std::shared_ptr<MissionItemInstanced>& m) {
    if (!m) return "null";
    std::string s = "{mission=" + assetText(m->mission.get()) + ",process=" + bits(m->process) +
                    ",claimed=" + flag(m->claimed) + ",currentLevel=" + n(m->currentLevel) + ",rewards=[";
    for (std::size_t i = 0; i < m->rewards.size(); ++i) s += (i ? ";" : "") + rewardText(m->rewards[i]);
    return s + "]}";
}
// The weight that module() sets is not printed.
inline std::string moduleText(const std::shared_ptr<MissionModule>& m) {
    if (!m) return "null";
    std::string s = "{IDMission=" + m->IDMission + ",missions=[";
    for (std::size_t i = 0; i < m->missions.size(); ++i) s += (i ? ";" : "") + missionText(m->missions[i]);
    return s + "]}";
}
inline std::string countersText(const std::shared_ptr<CollectionInfo>& c) {
    if (!c) return "null";
    std::string s;
    const CollectionInfo& k = *c;
    // The order is part of the format: the values carry no names, so moving one changes its
    // meaning for whoever compares the text.
    for (int v :
         {k.enemySmall, k.enemyMedium, k.enemyMiniBoss, k.enemyBoss, k.coinTaken, k.coinUsed, k.crystalUsed,
          k.winCount, k.spinTime, k.watchADS, k.openBoxElite, k.openBoxCommon, k.openBoxSuper,
          k.upgradeMainCount, k.upgradeSpCount, k.passHard, k.passSuperHard, k.passNormal})
        s += (s.empty() ? "" : ",") + n(v);
    // Serves both collections of the record. The object's run-time class decides the label, and a
    // daily one puts its time before the counters.
    if (auto* d = dynamic_cast<const CollectionDailyInfo*>(c.get()))
        return "CollectionDailyInfo(" + date(d->time) + "," + s + ")";
    return "CollectionInfo(" + s + ")";
}
template <class Config>
std::string planeText(const std::shared_ptr<Config>& p) {
    if (!p) return "null";
    // The class is asked of the object, not taken from Config, so a support plane held through a
    // base pointer would still be named as one.
    std::string s =
        std::string(dynamic_cast<const SupportPlaneInfoConfig*>(p.get()) ? "SupportPlaneInfoConfig"
                                                                         : "PlaneInfoConfig") +
        "{info=" + assetText(p->info.get()) + ",upgradeSkill=[";
    bool first = true;
    // Entries come in the container's own order, and the text compares equal only if the other
    // side lists them the same way.
    for (auto& kv : p->upgradeSkill) {
        s += (first ? "" : ";") + kv.first + ":" + n(kv.second);
        first = false;
    }
    s += "],upgradeExtraAbility=[";
    first = true;
    for (auto& kv : p->upgradeExtraAbility) {
        s += (first ? "" : ";") + kv.first + ":";
        for (std::size_t i = 0; i < kv.second.size(); ++i) s += (i ? "," : "") + n(kv.second[i]);
        first = false;
    }
    return s + "],currentLevel=" + n(p->currentLevel) + "}";
}
// An unset name prints "null" and an empty one prints nothing, so the two stay distinct.
inline std::string optional(const std::optional<std::string>& s) {
    return s ? *s : std::string("null");
}
}  // namespace detail

/// One line per member, in the format the C# side prints.
inline std::string dump(const GameDataBaseInstance& r, const std::string& p = "") {
    using namespace detail;
    std::string out;
    // The prefix goes before each line, so a record inside a cloud save prints
    // "gameinfo.planes.count=3" where a bare one prints "planes.count=3".
    auto line = [&](const std::string& s) { out += p + s + "\n"; };
    // Lists of objects print their size first, which makes a lost or extra entry visible at once.
    line("planes.count=" + n(static_cast<int>(r.planes.size())));
    for (std::size_t i = 0; i < r.planes.size(); ++i)
        line("planes[" + n(int(i)) + "]=" + planeText(r.planes[i]));
    line("spPlanes.count=" + n(static_cast<int>(r.spPlanes.size())));
    for (std::size_t i = 0; i < r.spPlanes.size(); ++i)
        line("spPlanes[" + n(int(i)) + "]=" + planeText(r.spPlanes[i]));
    line("selectedMainPlane=" + r.selectedMainPlane);
    line("selectedSupportPlane1=" + r.selectedSupportPlane1);
    line("selectedSupportPlane2=" + r.selectedSupportPlane2);
    line("lastPlayStage=" + n(r.lastPlayStage.x) + "," + n(r.lastPlayStage.y));
    line("currentLevelWheel=" + n(r.currentLevelWheel));
    line("currentExpWheel=" + n(r.currentExpWheel));
    line("lastimeWheelFree=" + date(r.lastimeWheelFree));
    line("lastOnline=" + date(r.lastOnline));
    line("lastInGameTime=" + date(r.lastInGameTime));
    std::string ids;
    // Joined into one line without a count; an empty list leaves nothing after the equals sign.
    for (std::size_t i = 0; i < r.idNotifySchedule.size(); ++i) ids += (i ? "," : "") + r.idNotifySchedule[i];
    line("idNotifySchedule=" + ids);
    line("lastGoldWheel=" + date(r.lastGoldWheel));
    line("firstOnline=" + date(r.firstOnline));
    line("firstTimeGame=" + n(r.firstTimeGame));
    line("currentWheelToday=" + n(r.currentWheelToday));
    line("collectionInfo=" + countersText(r.collectionInfo));
    line("collectionDailyInfo=" + countersText(r.collectionDailyInfo));
    // Three absences print differently: no container gives a single line, while a container
    // lacking a daily or a main module gives "null" on that module's own line.
    if (!r.missionContainerInfo) {
        line("missionContainerInfo=null");
    } else {
        auto& d = r.missionContainerInfo->dailyMission;
        line("missionContainerInfo.dailyMission=" +
             (d ? "{dateOfYear=" + n(d->dateOfYear) +
                      ",missionProcessing=" + moduleText(d->missionProcessing) + "}"
                : std::string("null")));
        line("missionContainerInfo.mainMission=" + moduleText(r.missionContainerInfo->mainMission));
    }
    line("packageInfo.count=" + n(static_cast<int>(r.packageInfo.size())));
    // The status is written as its number, and the times as bits, so 1717500000.5 has to come back
    // exactly.
    for (auto& kv : r.packageInfo)
        line("packageInfo[" + kv.first + "]={status=" + n(static_cast<int>(kv.second.status)) +
             ",timeStart=" + bits(kv.second.timeStart) + ",timeEnd=" + bits(kv.second.timeEnd) +
             ",version=" + n(kv.second.version) + "}");
    line("timers.count=" + n(static_cast<int>(r.timers.size())));
    for (std::size_t i = 0; i < r.timers.size(); ++i) {
        // An empty slot prints "null" and keeps its index, so the entries after it still line up.
        // The lists below do the same.
        auto& t = r.timers[i];
        line(
            "timers[" + n(int(i)) + "]=" +
            (t ? "{key=" + t->key + ",start=" + date(t->lastimeWheelFree) + ",length=" + bits(t->length) + "}"
               : std::string("null")));
    }
    line("items.count=" + n(static_cast<int>(r.items.size())));
    for (std::size_t i = 0; i < r.items.size(); ++i) {
        auto& e = r.items[i];
        line("items[" + n(int(i)) + "]=" +
             (e ? "{item=" + assetText(e->item.get()) + ",quantity=" + n(e->quantity) +
                      ",isFree=" + flag(e->isFree) + ",beforeQuantity=" + n(e->beforeQuantity) + "}"
                : std::string("null")));
    }
    line("giftOnlineModules.count=" + n(static_cast<int>(r.giftOnlineModules.size())));
    for (std::size_t i = 0; i < r.giftOnlineModules.size(); ++i) {
        auto& g = r.giftOnlineModules[i];
        line("giftOnlineModules[" + n(int(i)) + "]=" +
             (g ? "{id=" + g->id + ",onlineTime=" + bits(g->onlineTime) +
                      ",calimedIndex=" + n(g->calimedIndex) + ",DateInYear=" + n(g->DateInYear) + "}"
                : std::string("null")));
    }
    line("dailyGiftModules.count=" + n(static_cast<int>(r.dailyGiftModules.size())));
    for (std::size_t i = 0; i < r.dailyGiftModules.size(); ++i) {
        auto& g = r.dailyGiftModules[i];
        line("dailyGiftModules[" + n(int(i)) + "]=" +
             (g ? "{id=" + g->id + ",currentDay=" + n(g->currentDay) + ",lastDate=" + n(g->lastDate) +
                      ",lastDateAds=" + n(g->lastDateAds) + "}"
                : std::string("null")));
    }
    // These two labels begin with a capital although the members don't; the spelling belongs to
    // the format.
    line("CacheSelectedMainPlane=" + optional(r.cacheSelectedMainPlane));
    line("CacheSelectedSpPlane=" + optional(r.cacheSelectedSpPlane));
    return out;
}

// One line per level, in the order the container holds them. A null entry, and an entry without
// infos, both have a text of their own.
inline std::string dump(const LevelContainer& c, const std::string& p = "") {
    using namespace detail;
    std::string out;
    out += p + "levels.count=" + n(static_cast<int>(c.levels.size())) + "\n";
    for (std::size_t i = 0; i < c.levels.size(); ++i) {
        auto& l = c.levels[i];
        std::string s = "null";
        if (l) {
            s = "{level=" + n(l->level) + ",hard=" + n(l->hard) + ",isLocked=" + flag(l->isLocked) +
                ",isPassed=" + flag(l->isPassed) + ",infos=";
            if (!l->infos) {
                s += "null";
            } else {
                s += "{missions=[";
                for (std::size_t k = 0; k < l->infos->missions.size(); ++k)
                    s += (k ? ";" : "") + missionText(l->infos->missions[k]);
                s += "],score=" + n(l->infos->score) + "}";
            }
            s += "}";
        }
        out += p + "levels[" + n(int(i)) + "]=" + s + "\n";
    }
    return out;
}

// Puts the parts one after another, telling them apart by prefix. A missing record or level
// container leaves one "=null" line.
inline std::string dump(const UI::SerizalizeDataGame& c) {
    std::string out;
    if (c.gameinfo)
        out += dump(*c.gameinfo, "gameinfo.");
    else
        out += "gameinfo=null\n";
    if (c.levelInfo)
        out += dump(*c.levelInfo, "levelInfo.");
    else
        out += "levelInfo=null\n";
    // Preferences have no count line; a lost entry shows only as a missing line.
    for (auto& kv : c.playerPrefInt)
        out += "playerPrefInt[" + kv.first + "]=" + std::to_string(kv.second) + "\n";
    for (auto& kv : c.playerPrefstring) out += "playerPrefstring[" + kv.first + "]=" + kv.second + "\n";
    return out;
}

}  // namespace SaveSample
