// BinaryFormatter on the data bench/save_bench.cpp measures (run by bench/save_vs_binaryformatter.sh):
// a 10,000-entry static container and a 200-model data model save, encoded and decoded. Prints one
// line per case: name, microseconds per operation, bytes.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using brindle.MVVM.Runtime;
using brindle.Saving.Runtime;

static class SaveBench
{
    static AdaptableSave.Entry[] StaticContainer(int count)
    {
        var o = new AdaptableSave.Entry[count];
        for (int i = 0; i < count; ++i)
        {
            object v;
            switch (i % 4)
            {
                case 0: v = i; break;
                case 1: v = i * 0.5f; break;
                case 2: v = (i % 8) == 2; break;
                default: v = "value" + i; break;
            }
            o[i] = new AdaptableSave.Entry("key" + i, v);
        }
        return o;
    }

    static AdaptableSave.Entry[] DataModelSave(int models)
    {
        var o = new AdaptableSave.Entry[models];
        for (int m = 0; m < models; ++m)
        {
            string g = "model-" + m;
            o[m] = new AdaptableSave.Entry(g, new DataModel.MemberSave[] {
                new DataModel.MemberSave(g + "-0", (m % 2) == 0),
                new DataModel.MemberSave(g + "-1", m),
                new DataModel.MemberSave(g + "-2", (long)m * 1000000007L),
                new DataModel.MemberSave(g + "-3", m * 0.25f),
                new DataModel.MemberSave(g + "-4", m * 0.125),
                new DataModel.MemberSave(g + "-5", "name" + m),
                new DataModel.MemberSave(g + "-6", new List<int> { 1, 2, 3, 4, 5 }),
                new DataModel.MemberSave(g + "-7", new List<string> { "a", "b" }),
            });
        }
        return o;
    }

    static void Measure(string name, object data)
    {
        var f = new BinaryFormatter();
        byte[] bytes;
        using (var s = new MemoryStream()) { f.Serialize(s, data); bytes = s.ToArray(); }
        // Warm up, then run for about a second each way.
        for (int i = 0; i < 3; ++i) { using (var s = new MemoryStream()) f.Serialize(s, data); }
        int n = 0;
        var w = Stopwatch.StartNew();
        while (w.ElapsedMilliseconds < 1000 || n < 5) { using (var s = new MemoryStream()) f.Serialize(s, data); ++n; }
        Console.WriteLine("BF_Encode{0} {1:F1} us {2} bytes", name, w.Elapsed.TotalMilliseconds * 1000 / n, bytes.Length);
        for (int i = 0; i < 3; ++i) { using (var s = new MemoryStream(bytes)) f.Deserialize(s); }
        n = 0;
        w = Stopwatch.StartNew();
        while (w.ElapsedMilliseconds < 1000 || n < 5) { using (var s = new MemoryStream(bytes)) f.Deserialize(s); ++n; }
        Console.WriteLine("BF_Decode{0} {1:F1} us {2} bytes", name, w.Elapsed.TotalMilliseconds * 1000 / n, bytes.Length);
    }

    static void Main()
    {
        Measure("StaticContainer10k", StaticContainer(10000));
        Measure("DataModelSave200", DataModelSave(200));
    }
}
