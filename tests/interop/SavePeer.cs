// The reference side of the save file interop check, run under Mono (scripts/save-interop.sh):
//   SavePeer write DIR   writes with BinaryFormatter the static container, save package and data
//                        model save that save_interop_tool.cpp writes, and prints their dumps
// Files are read back with NrbfPeer's reader; the dump format is NrbfPeer's.
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;
using brindle.MVVM.Runtime;
using brindle.Saving.Runtime;

namespace SavePeer
{
    static class Program
    {
        static DataModel.MemberSave[] EveryKind(string guid)
        {
            return new DataModel.MemberSave[] {
                new DataModel.MemberSave(guid + "-bool", true),
                new DataModel.MemberSave(guid + "-int", 42),
                new DataModel.MemberSave(guid + "-long", 1234567890123L),
                new DataModel.MemberSave(guid + "-float", 0.25f),
                new DataModel.MemberSave(guid + "-double", 2.5),
                new DataModel.MemberSave(guid + "-string", "ace"),
                new DataModel.MemberSave(guid + "-ints", new List<int> { 3, 1, 2 }),
                new DataModel.MemberSave(guid + "-bools", new List<bool> { true, false }),
                new DataModel.MemberSave(guid + "-strings", new List<string> { "x", "y" }),
                new DataModel.MemberSave(guid + "-empty", new List<int>()),
            };
        }

        static int Main(string[] args)
        {
            if (args.Length != 2 || args[0] != "write")
            {
                Console.Error.WriteLine("usage: SavePeer write DIR");
                return 2;
            }
            var container = new AdaptableSave.Entry[] {
                new AdaptableSave.Entry("sound", true),
                new AdaptableSave.Entry("level", 3),
                new AdaptableSave.Entry("volume", 0.75f),
                new AdaptableSave.Entry("name", "ace"),
                new AdaptableSave.Entry("coins", 9000000000L),
            };
            var package = new AdaptableSave.Entry[] {
                new AdaptableSave.Entry("models_a", new AdaptableSave.Entry[] {
                    new AdaptableSave.Entry("a", EveryKind("a")),
                }),
                new AdaptableSave.Entry("models_b", new AdaptableSave.Entry[0]),
            };
            var models = new AdaptableSave.Entry[] {
                new AdaptableSave.Entry("m1", EveryKind("m1")),
                new AdaptableSave.Entry("m2", EveryKind("m2")),
            };
            var files = new KeyValuePair<string, object>[] {
                new KeyValuePair<string, object>("static_container.save", container),
                new KeyValuePair<string, object>("save_package.save", package),
                new KeyValuePair<string, object>("data_model_save.save", models),
            };
            var formatter = new BinaryFormatter();
            var output = new StringBuilder();
            foreach (var file in files)
            {
                using (var f = File.Create(Path.Combine(args[1], file.Key))) formatter.Serialize(f, file.Value);
                var dumper = new NrbfPeer.Dumper();
                dumper.Dump(file.Value, "", "");
                output.Append(dumper.Result).Append("--\n");
            }
            using (var stdout = new StreamWriter(Console.OpenStandardOutput(), new UTF8Encoding(false)))
                stdout.Write(output.ToString());
            return 0;
        }
    }
}
