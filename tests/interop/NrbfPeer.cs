// The reference side of the MS-NRBF interop check, run under Mono.
//   NrbfPeer write FILE   writes the sample graph with BinaryFormatter and prints its dump
//   NrbfPeer read FILE    reads FILE with BinaryFormatter and prints its dump
// The dump format is shared, line for line, with the C++ tool (nrbf_interop_tool.cpp): identity
// objects (arrays, lists, reference-type classes) are numbered in depth-first order and printed once,
// floats as their bit patterns so that no decimal formatting can hide a difference.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;
using brindle.MVVM.Runtime;
using brindle.Saving.Runtime;

namespace NrbfPeer
{
    [Serializable]
    public class Node
    {
        public string name;
        public Node next;
    }

    sealed class IdentityComparer : IEqualityComparer<object>
    {
        public new bool Equals(object a, object b) { return ReferenceEquals(a, b); }
        public int GetHashCode(object o) { return RuntimeHelpers.GetHashCode(o); }
    }

    sealed class Dumper
    {
        readonly Dictionary<object, int> _ids = new Dictionary<object, int>(new IdentityComparer());
        readonly StringBuilder _out = new StringBuilder();

        public string Result { get { return _out.ToString(); } }

        static string Escape(string s)
        {
            var b = new StringBuilder("\"");
            foreach (char c in s)
            {
                if (c == '\\') b.Append("\\\\");
                else if (c == '"') b.Append("\\\"");
                else if (c < 0x20 || c == 0x7f) b.Append("\\x").Append(((int)c).ToString("x2"));
                else b.Append(c);
            }
            return b.Append('"').ToString();
        }

        static string Primitive(object o)
        {
            var inv = CultureInfo.InvariantCulture;
            switch (Type.GetTypeCode(o.GetType()))
            {
                case TypeCode.Boolean: return "bool:" + ((bool)o ? "true" : "false");
                case TypeCode.Byte: return "uint8:" + ((byte)o).ToString(inv);
                case TypeCode.SByte: return "int8:" + ((sbyte)o).ToString(inv);
                case TypeCode.Int16: return "int16:" + ((short)o).ToString(inv);
                case TypeCode.UInt16: return "uint16:" + ((ushort)o).ToString(inv);
                case TypeCode.Int32: return "int32:" + ((int)o).ToString(inv);
                case TypeCode.UInt32: return "uint32:" + ((uint)o).ToString(inv);
                case TypeCode.Int64: return "int64:" + ((long)o).ToString(inv);
                case TypeCode.UInt64: return "uint64:" + ((ulong)o).ToString(inv);
                case TypeCode.Char: return "char:U+" + ((int)(char)o).ToString("X4");
                case TypeCode.Single:
                    return "float:0x" + BitConverter.ToUInt32(BitConverter.GetBytes((float)o), 0).ToString("x8");
                case TypeCode.Double:
                    return "double:0x" + ((ulong)BitConverter.DoubleToInt64Bits((double)o)).ToString("x16");
                case TypeCode.Decimal: return "decimal:" + ((decimal)o).ToString(inv);
                case TypeCode.DateTime:
                {
                    var d = (DateTime)o;
                    ulong raw = (ulong)d.Ticks | ((ulong)d.Kind << 62);
                    return "datetime:0x" + raw.ToString("x16");
                }
                case TypeCode.String: return "string:" + Escape((string)o);
            }
            if (o is TimeSpan) return "timespan:" + ((TimeSpan)o).Ticks.ToString(inv);
            return null;
        }

        bool Numbered(object o, string indent, string label, out string head)
        {
            int id;
            if (_ids.TryGetValue(o, out id))
            {
                _out.Append(indent).Append(label).Append("ref @").Append(id).Append('\n');
                head = null;
                return false;
            }
            id = _ids.Count + 1;
            _ids.Add(o, id);
            head = "@" + id + " ";
            return true;
        }

        public void Dump(object o, string indent, string label)
        {
            if (o == null)
            {
                _out.Append(indent).Append(label).Append("null\n");
                return;
            }
            string p = Primitive(o);
            if (p != null)
            {
                _out.Append(indent).Append(label).Append(p).Append('\n');
                return;
            }
            Type t = o.GetType();
            string head = "";
            string inner = indent + "  ";
            if (o is Array)
            {
                var a = (Array)o;
                if (!Numbered(o, indent, label, out head)) return;
                var dims = new StringBuilder();
                for (int r = 0; r < a.Rank; ++r)
                    dims.Append(r == 0 ? "" : ",").Append(a.GetLength(r));
                _out.Append(indent).Append(label).Append(head).Append("array ")
                    .Append(t.GetElementType().FullName).Append('[').Append(dims).Append("]\n");
                int i = 0;
                foreach (object e in a) Dump(e, inner, "[" + (i++) + "] ");
                return;
            }
            if (t.IsGenericType && t.GetGenericTypeDefinition() == typeof(List<>))
            {
                var l = (IList)o;
                if (!Numbered(o, indent, label, out head)) return;
                _out.Append(indent).Append(label).Append(head).Append("list ")
                    .Append(t.GetGenericArguments()[0].FullName).Append('[').Append(l.Count).Append("]\n");
                for (int i = 0; i < l.Count; ++i) Dump(l[i], inner, "[" + i + "] ");
                return;
            }
            if (!t.IsValueType && !Numbered(o, indent, label, out head)) return;
            _out.Append(indent).Append(label).Append(head).Append("class ").Append(t.FullName);
            if (t.Assembly != typeof(object).Assembly) _out.Append(" in ").Append(t.Assembly.FullName);
            _out.Append('\n');
            foreach (MemberInfo m in FormatterServices.GetSerializableMembers(t))
                Dump(((FieldInfo)m).GetValue(o), inner, m.Name + " = ");
        }
    }

    static class Program
    {
        static object Sample()
        {
            var shared = new int[] { 1, 2 };
            var a = new Node { name = "a" };
            var b = new Node { name = "b", next = a };
            a.next = b;
            var matrix = new int[2, 3] { { 1, 2, 3 }, { 4, 5, 6 } };
            var list = new List<int> { 10, 20, 30 };  // capacity 4: the backing array is longer
            var model = new DataModel.MemberSave[] {
                new DataModel.MemberSave("9b0d3c4e-1111-4a2b-9c3d-000000000001", 42),
                new DataModel.MemberSave("9b0d3c4e-1111-4a2b-9c3d-000000000002", 7L),
                new DataModel.MemberSave("9b0d3c4e-1111-4a2b-9c3d-000000000003", 0.25f),
                new DataModel.MemberSave("9b0d3c4e-1111-4a2b-9c3d-000000000004", 2.5),
                new DataModel.MemberSave("9b0d3c4e-1111-4a2b-9c3d-000000000005", true),
                new DataModel.MemberSave("9b0d3c4e-1111-4a2b-9c3d-000000000006", "text"),
                new DataModel.MemberSave("9b0d3c4e-1111-4a2b-9c3d-000000000007", new List<int> { 3, 1, 2 }),
                new DataModel.MemberSave("9b0d3c4e-1111-4a2b-9c3d-000000000008", new List<string> { "x", null, "x" }),
                new DataModel.MemberSave("9b0d3c4e-1111-4a2b-9c3d-000000000009", new List<bool>()),
            };
            return new AdaptableSave.Entry[] {
                new AdaptableSave.Entry("flag", true),
                new AdaptableSave.Entry("count", 5),
                new AdaptableSave.Entry("big", 1234567890123L),
                new AdaptableSave.Entry("ratio", 3.14159f),
                new AdaptableSave.Entry("precise", Math.PI),
                new AdaptableSave.Entry("name", "Gr\u00fc\u00dfe \"quoted\" \u20ac\n"),
                new AdaptableSave.Entry("empty", ""),
                new AdaptableSave.Entry("none", null),
                new AdaptableSave.Entry("nested", new AdaptableSave.Entry[] {
                    new AdaptableSave.Entry("inner", 7),
                    new AdaptableSave.Entry("deeper", new AdaptableSave.Entry[0]),
                }),
                new AdaptableSave.Entry("9b0d3c4e-2222-4a2b-9c3d-00000000000a", model),
                new AdaptableSave.Entry("list", list),
                new AdaptableSave.Entry("shared1", shared),
                new AdaptableSave.Entry("shared2", shared),
                new AdaptableSave.Entry("matrix", matrix),
                new AdaptableSave.Entry("strings", new string[] { "s", null, "s", "t" }),
                new AdaptableSave.Entry("objects", new object[] { 1, "o", null, null, 2.0, new Node { name = "lone" } }),
                new AdaptableSave.Entry("cycle", a),
                new AdaptableSave.Entry("nulls", new object[300]),
                new AdaptableSave.Entry("byte", (byte)200),
                new AdaptableSave.Entry("sbyte", (sbyte)-100),
                new AdaptableSave.Entry("short", (short)-30000),
                new AdaptableSave.Entry("ushort", (ushort)60000),
                new AdaptableSave.Entry("uint", 4000000000u),
                new AdaptableSave.Entry("ulong", 18000000000000000000ul),
                new AdaptableSave.Entry("char", '\u00e9'),
                new AdaptableSave.Entry("decimal", 12.345m),
                new AdaptableSave.Entry("timespan", TimeSpan.FromMinutes(90)),
                new AdaptableSave.Entry("datetime", new DateTime(2024, 5, 17, 12, 30, 0, DateTimeKind.Utc)),
                new AdaptableSave.Entry("doubles", new double[] { BitConverter.Int64BitsToDouble(long.MinValue), double.NaN, 1e300 }),
                new AdaptableSave.Entry("jagged", new int[][] { new int[] { 1 }, null, new int[] { 2, 3 } }),
            };
        }

        static int Main(string[] args)
        {
            if (args.Length != 2 || (args[0] != "write" && args[0] != "read"))
            {
                Console.Error.WriteLine("usage: NrbfPeer write|read FILE");
                return 2;
            }
            var formatter = new BinaryFormatter();
            object root;
            if (args[0] == "write")
            {
                root = Sample();
                using (var f = File.Create(args[1])) formatter.Serialize(f, root);
            }
            else
            {
                using (var f = File.OpenRead(args[1])) root = formatter.Deserialize(f);
            }
            var dumper = new Dumper();
            dumper.Dump(root, "", "");
            using (var stdout = new StreamWriter(Console.OpenStandardOutput(), new UTF8Encoding(false)))
                stdout.Write(dumper.Result);
            return 0;
        }
    }
}
