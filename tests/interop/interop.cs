// The other side of the formatter's interop test, run by mono: the sample record of
// tests/support/serial_sample.h as C# classes, written and read by the platform's BinaryFormatter.
//   Kestrova.exe write FILE [empty]   writes the sample record (or a new, empty one) to FILE
//   Kestrova.exe read FILE            reads a record from FILE and prints what it holds, one member a line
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
