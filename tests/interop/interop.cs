// The other side of the formatter's interop test, run by mono: the sample record of
// tests/support/serial_sample.h and the game's save classes as C# classes, written and read by the
// platform's BinaryFormatter.
//   Kestrova.exe write FILE [empty]   writes the sample record (or a new, empty one) to FILE
//   Kestrova.exe read FILE            reads a record from FILE and prints what it holds, one member a line
//   Kestrova.exe save-read KIND FILE  reads a save (KIND record, level or cloud) and prints what it holds
//   Kestrova.exe save-copy KIND IN OUT  reads a save from IN and writes it again to OUT
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[assembly: AssemblyVersion("1.0.0.0")]

namespace Sample {

[Serializable] public struct Pos { public int x; public int y; }

public enum Status { Start = 0, WaitClaim = 1, Claimed = 2, Timeout = 3 }

[Serializable] public struct Package { public Status status; public double timeStart; public double timeEnd; public int version; }

[Serializable] public class Asset { public int id; public string name; }

[Serializable] public class SpecialAsset : Asset { public float power; }

[Serializable] public class Item { public Asset item; public int quantity; public bool isFree; public int beforeQuantity; }

[Serializable] public class Counters { public int kills; public int coins; public int wins; }

[Serializable] public class DailyCounters : Counters { public DateTime time; }

[Serializable] public class Timer {
    public string key;
    public DateTime start;
    public double length;
    [NonSerialized] public int shownBy;
}

[Serializable] public class Record {
    public List<Item> items = new List<Item>();
    public List<string> names = new List<string>();
    public List<int> scores = new List<int>();
    public string selected;
    public string nothing;
    public Pos last;
    public DateTime created;
    public Counters counters;
    public Counters daily;
    public Item favourite;
    public Item missing;
    public List<Timer> timers = new List<Timer>();
    public Dictionary<string, Package> packages = new Dictionary<string, Package>();
    public Dictionary<string, int> upgrades = new Dictionary<string, int>();
    public Dictionary<string, int[]> extras = new Dictionary<string, int[]>();
    public int[] levels;
    public Item[] rewards;
    public Asset special;
}

public static class Registry {
    public static readonly Asset Laser = new Asset { id = 17, name = "Laser" };
    public static readonly Asset Shield = new Asset { id = 4, name = "Shield" };
    static readonly Asset[] all = { Laser, Shield };

    public static Asset Get(string path) {
        foreach (var a in all)
            if (a.id.ToString(CultureInfo.InvariantCulture) == path) return a;
        return null;
    }
}

// Writes an asset as its id under "path"; reading gives back the registered asset.
public class PathSurrogate : ISerializationSurrogate {
    public void GetObjectData(object obj, SerializationInfo info, StreamingContext context) {
        info.AddValue("path", ((Asset)obj).id.ToString(CultureInfo.InvariantCulture));
    }
    public object SetObjectData(object obj, SerializationInfo info, StreamingContext context, ISurrogateSelector selector) {
        return Registry.Get(info.GetString("path"));
    }
}

public static class Program {
    static DateTime Local(long ticks) { return new DateTime(ticks, DateTimeKind.Local); }

    static Item MakeItem(Asset a, int quantity, bool isFree, int before) {
        return new Item { item = a, quantity = quantity, isFree = isFree, beforeQuantity = before };
    }

    static Record MakeRecord() {
        var r = new Record();
        r.items.Add(MakeItem(Registry.Laser, 5, false, 3));
        r.items.Add(MakeItem(Registry.Shield, 1, true, 0));
        r.items.Add(MakeItem(null, 0, false, 0));
        r.names.Add("alpha");
        r.names.Add("");
        r.names.Add("\u00DCn\u00EFc\u00F8d\u00E9 \u2713");
        r.scores.AddRange(new[] { 10, -20, 2147483647 });
        r.selected = "plane-01";
        r.last = new Pos { x = 3, y = 2 };
        r.created = Local(638397614450000000);
        r.counters = new Counters { kills = 12, coins = 340, wins = 7 };
        r.daily = new DailyCounters { kills = 1, coins = 2, wins = 3, time = Local(638400000000000000) };
        r.favourite = r.items[0];
        r.timers.Add(new Timer { key = "MainInventory/17", start = Local(638397600000000000), length = 1800.5, shownBy = 9 });
        r.timers.Add(new Timer { key = "WheelFree" });
        r.packages["offer_a"] = new Package { status = Status.WaitClaim, timeStart = 1700000000.5, timeEnd = 1700086400.25, version = 2 };
        r.packages["offer_b"] = new Package { status = Status.Timeout };
        r.upgrades["Damage"] = 3;
        r.upgrades["Hp"] = 5;
        r.extras["none"] = new int[0];
        r.extras["skills"] = new[] { 1, 2, 3 };
        r.levels = new[] { 1, 1, 2, 3, 5 };
        r.rewards = new[] { r.items[1], null, MakeItem(Registry.Laser, 100, false, 0) };
        r.special = new SpecialAsset { id = 99, name = "Prototype", power = 1.5f };
        return r;
    }

    static BinaryFormatter Formatter() {
        var selector = new SurrogateSelector();
        selector.AddSurrogate(typeof(Asset), new StreamingContext(StreamingContextStates.All), new PathSurrogate());
        return new BinaryFormatter { SurrogateSelector = selector };
    }

    static string Bits(double d) { return BitConverter.DoubleToInt64Bits(d).ToString("x16"); }
    static string Bits(float f) { return BitConverter.ToInt32(BitConverter.GetBytes(f), 0).ToString("x8"); }
    static string Date(DateTime d) { return d.Ticks + "/" + (int)d.Kind; }
    static string Flag(bool b) { return b ? "1" : "0"; }
    static string Ints(IEnumerable<int> v) { return v == null ? "" : string.Join(",", v.Select(i => i.ToString(CultureInfo.InvariantCulture))); }

    static string AssetText(Asset a) {
        if (a == null) return "null";
        var s = a as SpecialAsset;
        if (s != null) return "SpecialAsset(" + s.id + "," + s.name + "," + Bits(s.power) + ")";
        return "Asset(" + a.id + "," + a.name + ")";
    }
    static string ItemText(Item i) {
        if (i == null) return "null";
        return "{item=" + AssetText(i.item) + ",quantity=" + i.quantity + ",isFree=" + Flag(i.isFree) + ",beforeQuantity=" + i.beforeQuantity + "}";
    }
    static string CountersText(Counters c) {
        if (c == null) return "null";
        string b = c.kills + "," + c.coins + "," + c.wins;
        var d = c as DailyCounters;
        if (d != null) return "DailyCounters(" + b + "," + Date(d.time) + ")";
        return "Counters(" + b + ")";
    }
    static IEnumerable<string> Keys<V>(Dictionary<string, V> d) { return d.Keys.OrderBy(k => k, StringComparer.Ordinal); }

    static string Dump(Record r) {
        var o = new StringBuilder();
        Action<string> line = s => o.Append(s).Append('\n');
        line("items.count=" + r.items.Count);
        for (int i = 0; i < r.items.Count; ++i) line("items[" + i + "]=" + ItemText(r.items[i]));
        line("names.count=" + r.names.Count);
        for (int i = 0; i < r.names.Count; ++i) line("names[" + i + "]=" + r.names[i]);
        line("scores=" + Ints(r.scores));
        line("selected=" + r.selected);
        line("nothing=" + (r.nothing ?? "null"));
        line("last=" + r.last.x + "," + r.last.y);
        line("created=" + Date(r.created));
        line("counters=" + CountersText(r.counters));
        line("daily=" + CountersText(r.daily));
        line("favourite=" + ItemText(r.favourite));
        line("favourite.sameAsItems0=" + Flag(r.favourite != null && r.items.Count > 0 && ReferenceEquals(r.favourite, r.items[0])));
        line("missing=" + ItemText(r.missing));
        line("timers.count=" + r.timers.Count);
        for (int i = 0; i < r.timers.Count; ++i) {
            var t = r.timers[i];
            line("timers[" + i + "]=" + (t == null ? "null" : "{key=" + t.key + ",start=" + Date(t.start) + ",length=" + Bits(t.length) + "}"));
        }
        line("packages.count=" + r.packages.Count);
        foreach (var k in Keys(r.packages)) {
            var p = r.packages[k];
            line("packages[" + k + "]={status=" + (int)p.status + ",timeStart=" + Bits(p.timeStart) + ",timeEnd=" + Bits(p.timeEnd) + ",version=" + p.version + "}");
        }
        line("upgrades.count=" + r.upgrades.Count);
        foreach (var k in Keys(r.upgrades)) line("upgrades[" + k + "]=" + r.upgrades[k]);
        line("extras.count=" + r.extras.Count);
        foreach (var k in Keys(r.extras)) line("extras[" + k + "]=" + Ints(r.extras[k]));
        line("levels=" + Ints(r.levels));
        int rewards = r.rewards == null ? 0 : r.rewards.Length;
        line("rewards.count=" + rewards);
        for (int i = 0; i < rewards; ++i) line("rewards[" + i + "]=" + ItemText(r.rewards[i]));
        line("rewards.sameAsItems1=" + Flag(rewards > 0 && r.items.Count > 1 && r.rewards[0] != null && ReferenceEquals(r.rewards[0], r.items[1])));
        line("special=" + AssetText(r.special));
        return o.ToString();
    }

    public static int Main(string[] args) {
        if (args.Length > 0 && args[0].StartsWith("save-")) return VexaEngine.Space.SaveInterop.Run(args);
        bool empty = args.Length == 3 && args[2] == "empty";
        if ((args.Length != 2 && !empty) || (args[0] != "read" && args[0] != "write")) {
            Console.Error.WriteLine("usage: Kestrova.exe read FILE | write FILE [empty]");
            return 2;
        }
        try {
            if (args[0] == "write") {
                using (var f = File.Create(args[1])) Formatter().Serialize(f, empty ? new Record() : MakeRecord());
            } else {
                Record r;
                using (var f = File.OpenRead(args[1])) r = (Record)Formatter().Deserialize(f);
                var stdout = new StreamWriter(Console.OpenStandardOutput(), new UTF8Encoding(false));
                stdout.Write(Dump(r));
                stdout.Flush();
            }
            return 0;
        } catch (Exception e) {
            Console.Error.WriteLine(e.ToString());
            return 1;
        }
    }
}

}

// The save classes, with the members the save files hold, in their order.
[Serializable] public struct Pos { public int x; public int y; }

namespace engine {
public class Sprite : VexaEngine.Space.VxAsset { }
}

namespace VexaEngine.Space {

// Authored assets: saves name them by registry id only, so they need no saved members.
public class VxAsset { public int id; }
public class BaseItemGame : VxAsset { }
public class AbilityInfo : BaseItemGame { }
public class ItemGame : BaseItemGame { }
public class SkillInfo : ItemGame { }
public class PlaneInfo : BaseItemGame { }
public class ItemPackage : BaseItemGame { }
public class MissionItem : BaseItemGame { }
public class GameDatabase : VxAsset { }
public class Character : VxAsset { }

[Serializable] public class PlaneInfoConfig {
    public PlaneInfo info;
    public Dictionary<string, int> upgradeSkill;
    public Dictionary<string, int[]> upgradeExtraAbility;
    public int currentLevel;
}
[Serializable] public class SupportPlaneInfoConfig : PlaneInfoConfig { }
[Serializable] public class BaseItemGameInstanced { public BaseItemGame item; public int quantity; public bool isFree; public int beforeQuantity; }
[Serializable] public class CollectionInfo {
    public int enemySmall, enemyMedium, enemyMiniBoss, enemyBoss, coinTaken, coinUsed, crystalUsed, winCount, spinTime,
        watchADS, openBoxElite, openBoxCommon, openBoxSuper, upgradeMainCount, upgradeSpCount, passHard, passSuperHard, passNormal;
}
[Serializable] public class CollectionDailyInfo : CollectionInfo { public DateTime time; }
[Serializable] public class TimeCountDown { public string key; public DateTime lastimeWheelFree; public double length; }
public enum StatusPackage { START = 0, WAIT_CLAIM = 1, CLAIMED = 2, TIMEOUT = 3 }
[Serializable] public struct PackageInfo { public StatusPackage status; public double timeStart; public double timeEnd; public int version; }
[Serializable] public class RewardInfo { public BaseItemGame item; public int quantity; }
[Serializable] public class MissionItemInstanced { public MissionItem mission; public float process; public bool claimed; public int currentLevel; public RewardInfo[] rewards; }
[Serializable] public class MissionModule { public string IDMission; public MissionItemInstanced[] missions; }
[Serializable] public class MissionDailyModule { public int dateOfYear; public MissionModule missionProcessing; }
[Serializable] public class MissionContainerInfo { public MissionDailyModule dailyMission; public MissionModule mainMission; }
[Serializable] public class LevelInfo { public List<MissionItemInstanced> missions; public int score; }
[Serializable] public class LevelInfoInstance { public int level; public int hard; public bool isLocked; public bool isPassed; public LevelInfo infos; }
[Serializable] public class LevelContainer { public List<LevelInfoInstance> levels; }

[Serializable] public class GameDataBaseInstance {
    public List<PlaneInfoConfig> planes;
    public List<SupportPlaneInfoConfig> spPlanes;
    public string selectedMainPlane;
    public string selectedSupportPlane1;
    public string selectedSupportPlane2;
    public Pos lastPlayStage;
    public int currentLevelWheel;
    public int currentExpWheel;
    public DateTime lastimeWheelFree;
    public DateTime lastOnline;
    public DateTime lastInGameTime;
    public List<string> idNotifySchedule;
    public DateTime lastGoldWheel;
    public DateTime firstOnline;
    public int firstTimeGame;
    public int currentWheelToday;
    public CollectionInfo collectionInfo;
    public CollectionDailyInfo collectionDailyInfo;
    public MissionContainerInfo missionContainerInfo;
    public Dictionary<string, PackageInfo> packageInfo;
    public List<TimeCountDown> timers;
    public List<BaseItemGameInstanced> items;
    public List<UI.GiftOnlineModule> giftOnlineModules;
    public List<UI.DailyGiftModule> dailyGiftModules;
    public string CacheSelectedMainPlane;
    public string CacheSelectedSpPlane;
}

namespace UI {
[Serializable] public class GiftOnlineModule { public string id; public float onlineTime; public int calimedIndex; public int DateInYear; }
[Serializable] public class DailyGiftModule { public string id; public int currentDay; public int lastDate; public int lastDateAds; }
[Serializable] public class SerizalizeDataGame {
    public GameDataBaseInstance gameinfo;
    public LevelContainer levelInfo;
    public Dictionary<string, int> playerPrefInt;
    public Dictionary<string, string> playerPrefstring;
}
}

// One asset object per class and id, as the registry gives the same asset for the same id.
public static class AssetRegistry {
    static readonly Dictionary<string, VxAsset> assets = new Dictionary<string, VxAsset>();
    public static T Get<T>(string path) where T : VxAsset, new() {
        int id;
        if (!int.TryParse(path, NumberStyles.None, CultureInfo.InvariantCulture, out id) || id.ToString(CultureInfo.InvariantCulture) != path) return null;
        string key = typeof(T).FullName + "/" + path;
        VxAsset a;
        if (!assets.TryGetValue(key, out a)) { a = new T { id = id }; assets[key] = a; }
        return (T)a;
    }
}

public class RegistrySurrogate<T> : ISerializationSurrogate where T : VxAsset, new() {
    public void GetObjectData(object obj, SerializationInfo info, StreamingContext context) {
        info.AddValue("path", ((VxAsset)obj).id.ToString(CultureInfo.InvariantCulture));
    }
    public object SetObjectData(object obj, SerializationInfo info, StreamingContext context, ISurrogateSelector selector) {
        return AssetRegistry.Get<T>(info.GetString("path"));
    }
}

public static class SaveInterop {
    static BinaryFormatter Formatter() {
        var selector = new SurrogateSelector();
        var all = new StreamingContext(StreamingContextStates.All);
        selector.AddSurrogate(typeof(AbilityInfo), all, new RegistrySurrogate<AbilityInfo>());
        selector.AddSurrogate(typeof(PlaneInfo), all, new RegistrySurrogate<PlaneInfo>());
        selector.AddSurrogate(typeof(BaseItemGame), all, new RegistrySurrogate<BaseItemGame>());
        selector.AddSurrogate(typeof(MissionItem), all, new RegistrySurrogate<MissionItem>());
        selector.AddSurrogate(typeof(SkillInfo), all, new RegistrySurrogate<SkillInfo>());
        selector.AddSurrogate(typeof(GameDatabase), all, new RegistrySurrogate<GameDatabase>());
        selector.AddSurrogate(typeof(Character), all, new RegistrySurrogate<Character>());
        selector.AddSurrogate(typeof(engine.Sprite), all, new RegistrySurrogate<engine.Sprite>());
        selector.AddSurrogate(typeof(ItemGame), all, new RegistrySurrogate<ItemGame>());
        selector.AddSurrogate(typeof(ItemPackage), all, new RegistrySurrogate<ItemPackage>());
        return new BinaryFormatter { SurrogateSelector = selector };
    }

    static string Bits(double d) { return BitConverter.DoubleToInt64Bits(d).ToString("x16"); }
    static string Bits(float f) { return BitConverter.ToInt32(BitConverter.GetBytes(f), 0).ToString("x8"); }
    static string Date(DateTime d) { return d.Ticks + "/" + (int)d.Kind; }
    static string Flag(bool b) { return b ? "1" : "0"; }
    static string Text(string s) { return s ?? ""; }
    static IEnumerable<string> Keys<V>(Dictionary<string, V> d) {
        return d == null ? new string[0] : d.Keys.OrderBy(k => k, StringComparer.Ordinal).ToArray();
    }
    static int Count<V>(ICollection<V> c) { return c == null ? 0 : c.Count; }

    static string AssetText(VxAsset a) { return a == null ? "null" : a.GetType().Name + "(" + a.id + ")"; }
    static string RewardText(RewardInfo r) { return r == null ? "null" : "{item=" + AssetText(r.item) + ",quantity=" + r.quantity + "}"; }
    static string MissionText(MissionItemInstanced m) {
        if (m == null) return "null";
        var rewards = m.rewards == null ? new string[0] : m.rewards.Select(RewardText).ToArray();
        return "{mission=" + AssetText(m.mission) + ",process=" + Bits(m.process) + ",claimed=" + Flag(m.claimed) +
               ",currentLevel=" + m.currentLevel + ",rewards=[" + string.Join(";", rewards) + "]}";
    }
    static string ModuleText(MissionModule m) {
        if (m == null) return "null";
        var missions = m.missions == null ? new string[0] : m.missions.Select(MissionText).ToArray();
        return "{IDMission=" + Text(m.IDMission) + ",missions=[" + string.Join(";", missions) + "]}";
    }
    static string CountersText(CollectionInfo k) {
        if (k == null) return "null";
        var v = new[] { k.enemySmall, k.enemyMedium, k.enemyMiniBoss, k.enemyBoss, k.coinTaken, k.coinUsed, k.crystalUsed,
                        k.winCount, k.spinTime, k.watchADS, k.openBoxElite, k.openBoxCommon, k.openBoxSuper,
                        k.upgradeMainCount, k.upgradeSpCount, k.passHard, k.passSuperHard, k.passNormal };
        string s = string.Join(",", v.Select(i => i.ToString(CultureInfo.InvariantCulture)));
        var d = k as CollectionDailyInfo;
        if (d != null) return "CollectionDailyInfo(" + Date(d.time) + "," + s + ")";
        return "CollectionInfo(" + s + ")";
    }
    static string PlaneText(PlaneInfoConfig p) {
        if (p == null) return "null";
        var skills = Keys(p.upgradeSkill).Select(k => k + ":" + p.upgradeSkill[k]);
        var extras = Keys(p.upgradeExtraAbility).Select(k => k + ":" + string.Join(",", (p.upgradeExtraAbility[k] ?? new int[0]).Select(i => i.ToString(CultureInfo.InvariantCulture))));
        return (p is SupportPlaneInfoConfig ? "SupportPlaneInfoConfig" : "PlaneInfoConfig") + "{info=" + AssetText(p.info) +
               ",upgradeSkill=[" + string.Join(";", skills) + "],upgradeExtraAbility=[" + string.Join(";", extras) +
               "],currentLevel=" + p.currentLevel + "}";
    }

    static void Dump(GameDataBaseInstance r, string p, StringBuilder o) {
        Action<string> line = s => o.Append(p).Append(s).Append('\n');
        line("planes.count=" + Count(r.planes));
        for (int i = 0; i < Count(r.planes); ++i) line("planes[" + i + "]=" + PlaneText(r.planes[i]));
        line("spPlanes.count=" + Count(r.spPlanes));
        for (int i = 0; i < Count(r.spPlanes); ++i) line("spPlanes[" + i + "]=" + PlaneText(r.spPlanes[i]));
        line("selectedMainPlane=" + Text(r.selectedMainPlane));
        line("selectedSupportPlane1=" + Text(r.selectedSupportPlane1));
        line("selectedSupportPlane2=" + Text(r.selectedSupportPlane2));
        line("lastPlayStage=" + r.lastPlayStage.x + "," + r.lastPlayStage.y);
        line("currentLevelWheel=" + r.currentLevelWheel);
        line("currentExpWheel=" + r.currentExpWheel);
        line("lastimeWheelFree=" + Date(r.lastimeWheelFree));
        line("lastOnline=" + Date(r.lastOnline));
        line("lastInGameTime=" + Date(r.lastInGameTime));
        line("idNotifySchedule=" + (r.idNotifySchedule == null ? "" : string.Join(",", r.idNotifySchedule.Select(Text))));
        line("lastGoldWheel=" + Date(r.lastGoldWheel));
        line("firstOnline=" + Date(r.firstOnline));
        line("firstTimeGame=" + r.firstTimeGame);
        line("currentWheelToday=" + r.currentWheelToday);
        line("collectionInfo=" + CountersText(r.collectionInfo));
        line("collectionDailyInfo=" + CountersText(r.collectionDailyInfo));
        if (r.missionContainerInfo == null) {
            line("missionContainerInfo=null");
        } else {
            var d = r.missionContainerInfo.dailyMission;
            line("missionContainerInfo.dailyMission=" + (d == null ? "null" : "{dateOfYear=" + d.dateOfYear + ",missionProcessing=" + ModuleText(d.missionProcessing) + "}"));
            line("missionContainerInfo.mainMission=" + ModuleText(r.missionContainerInfo.mainMission));
        }
        line("packageInfo.count=" + Count(r.packageInfo));
        foreach (var k in Keys(r.packageInfo)) {
            var v = r.packageInfo[k];
            line("packageInfo[" + k + "]={status=" + (int)v.status + ",timeStart=" + Bits(v.timeStart) + ",timeEnd=" + Bits(v.timeEnd) + ",version=" + v.version + "}");
        }
        line("timers.count=" + Count(r.timers));
        for (int i = 0; i < Count(r.timers); ++i) {
            var t = r.timers[i];
            line("timers[" + i + "]=" + (t == null ? "null" : "{key=" + Text(t.key) + ",start=" + Date(t.lastimeWheelFree) + ",length=" + Bits(t.length) + "}"));
        }
        line("items.count=" + Count(r.items));
        for (int i = 0; i < Count(r.items); ++i) {
            var e = r.items[i];
            line("items[" + i + "]=" + (e == null ? "null" : "{item=" + AssetText(e.item) + ",quantity=" + e.quantity + ",isFree=" + Flag(e.isFree) + ",beforeQuantity=" + e.beforeQuantity + "}"));
        }
        line("giftOnlineModules.count=" + Count(r.giftOnlineModules));
        for (int i = 0; i < Count(r.giftOnlineModules); ++i) {
            var g = r.giftOnlineModules[i];
            line("giftOnlineModules[" + i + "]=" + (g == null ? "null" : "{id=" + Text(g.id) + ",onlineTime=" + Bits(g.onlineTime) + ",calimedIndex=" + g.calimedIndex + ",DateInYear=" + g.DateInYear + "}"));
        }
        line("dailyGiftModules.count=" + Count(r.dailyGiftModules));
        for (int i = 0; i < Count(r.dailyGiftModules); ++i) {
            var g = r.dailyGiftModules[i];
            line("dailyGiftModules[" + i + "]=" + (g == null ? "null" : "{id=" + Text(g.id) + ",currentDay=" + g.currentDay + ",lastDate=" + g.lastDate + ",lastDateAds=" + g.lastDateAds + "}"));
        }
        line("CacheSelectedMainPlane=" + (r.CacheSelectedMainPlane ?? "null"));
        line("CacheSelectedSpPlane=" + (r.CacheSelectedSpPlane ?? "null"));
    }

    static void Dump(LevelContainer c, string p, StringBuilder o) {
        o.Append(p).Append("levels.count=" + Count(c.levels)).Append('\n');
        for (int i = 0; i < Count(c.levels); ++i) {
            var l = c.levels[i];
            string s = "null";
            if (l != null) {
                s = "{level=" + l.level + ",hard=" + l.hard + ",isLocked=" + Flag(l.isLocked) + ",isPassed=" + Flag(l.isPassed) + ",infos=";
                if (l.infos == null) s += "null";
                else s += "{missions=[" + string.Join(";", (l.infos.missions ?? new List<MissionItemInstanced>()).Select(MissionText)) + "],score=" + l.infos.score + "}";
                s += "}";
            }
            o.Append(p).Append("levels[" + i + "]=" + s).Append('\n');
        }
    }

    static void Dump(UI.SerizalizeDataGame c, StringBuilder o) {
        if (c.gameinfo != null) Dump(c.gameinfo, "gameinfo.", o); else o.Append("gameinfo=null\n");
        if (c.levelInfo != null) Dump(c.levelInfo, "levelInfo.", o); else o.Append("levelInfo=null\n");
        foreach (var k in Keys(c.playerPrefInt)) o.Append("playerPrefInt[" + k + "]=" + c.playerPrefInt[k] + "\n");
        foreach (var k in Keys(c.playerPrefstring)) o.Append("playerPrefstring[" + k + "]=" + c.playerPrefstring[k] + "\n");
    }

    static string Dump(string kind, object root) {
        var o = new StringBuilder();
        if (kind == "record") Dump((GameDataBaseInstance)root, "", o);
        else if (kind == "level") Dump((LevelContainer)root, "", o);
        else Dump((UI.SerizalizeDataGame)root, o);
        return o.ToString();
    }

    static object Read(string kind, string file) {
        object root;
        using (var f = File.OpenRead(file)) root = Formatter().Deserialize(f);
        Type want = kind == "record" ? typeof(GameDataBaseInstance) : kind == "level" ? typeof(LevelContainer) : typeof(UI.SerizalizeDataGame);
        if (root == null || root.GetType() != want) throw new InvalidCastException("root is " + (root == null ? "null" : root.GetType().FullName));
        return root;
    }

    public static int Run(string[] args) {
        try {
            if (args[0] == "save-read" && args.Length == 3) {
                var stdout = new StreamWriter(Console.OpenStandardOutput(), new UTF8Encoding(false));
                stdout.Write(Dump(args[1], Read(args[1], args[2])));
                stdout.Flush();
                return 0;
            }
            if (args[0] == "save-copy" && args.Length == 4) {
                object root = Read(args[1], args[2]);
                using (var f = File.Create(args[3])) Formatter().Serialize(f, root);
                return 0;
            }
            Console.Error.WriteLine("usage: Kestrova.exe save-read KIND FILE | save-copy KIND IN OUT");
            return 2;
        } catch (Exception e) {
            Console.Error.WriteLine(e.ToString());
            return 1;
        }
    }
}

}
