// The C++ side of the MS-NRBF interop check (scripts/mono-interop.sh drives both sides):
//   nrbf_interop_tool write FILE        writes the sample graph and prints its dump
//   nrbf_interop_tool read FILE         reads FILE and prints its dump
//   nrbf_interop_tool rewrite IN OUT    reads IN and writes the same graph to OUT
// The sample graph is the one NrbfPeer.cs builds, so both writers' dumps must also be equal.

#include <bit>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <numbers>
#include <vector>

#include "saving/nrbf/dump.h"
#include "saving/nrbf/known_types.h"
#include "saving/nrbf/reader.h"
#include "saving/nrbf/writer.h"

namespace nrbf = brindle::saving::nrbf;
using nrbf::MemberType;
using nrbf::PrimitiveType;
using nrbf::Value;

namespace {

// Builds a graph of values that covers the primitive kinds, strings, nulls, lists, several array
// shapes, shared objects and a cycle, and passes graphs between memory, files and a printed dump.
// Sample makes the graph, Load and Save move bytes, and main picks the route by mode. Errors are
// thrown as exceptions and turned into an exit code in main. Layouts name their library with this
// string, so it has to match the peer's own assembly name.
constexpr const char* kPeerLibrary =
    "NrbfPeer, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// Built on the first call and then shared by all nodes, so they point to one and the same layout.
// The member order fixes the slots: values[0] is the name and values[1] the next node. The class
// refers to itself by name, so the layout needs no pointer to itself.
std::shared_ptr<const nrbf::ClassLayout> NodeLayout() {
    static const auto layout = [] {
        auto l = std::make_shared<nrbf::ClassLayout>();
        l->name = "NrbfPeer.Node";
        l->library = kPeerLibrary;
        l->member_names = {"name", "next"};
        l->member_types = {MemberType::String(), MemberType::Class("NrbfPeer.Node", kPeerLibrary)};
        return l;
    }();
    return layout;
}

// The next slot starts out null; Sample links nodes afterwards, which a cycle needs since neither
// node can exist before the other.
nrbf::ClassPtr Node(std::string name) {
    return nrbf::MakeClass(NodeLayout(), {std::move(name), {}});
}

std::vector<Value> Ints(std::initializer_list<std::int32_t> xs) {
    return {xs.begin(), xs.end()};
}

Value Sample() {
    // One array placed under two entries, so a reader that loses object identity would produce two
    // separate arrays.
    auto shared = nrbf::MakeArray(MemberType::Of(PrimitiveType::Int32), Ints({1, 2}));
    auto a = Node("a");
    auto b = Node("b");
    // The two nodes now hold each other. Reading this back needs allow_cycles, and main takes the
    // links apart at the end.
    b->values[1] = a;
    a->values[1] = b;
    auto matrix = nrbf::MakeArray(MemberType::Of(PrimitiveType::Int32), Ints({1, 2, 3, 4, 5, 6}));
    // The values are stored flat, so the product of the lengths must equal their count: 2 * 3 = 6.
    matrix->lengths = {2, 3};
    // n must be a single digit: the literal ends in eleven zeros and the last group of a GUID has
    // twelve characters.
    auto guid = [](int n) {
        std::string s = "9b0d3c4e-1111-4a2b-9c3d-00000000000" + std::to_string(n);
        return s;
    };
    // The explicit types matter, since the type of the C++ value selects the type that is stored:
    // 42 as 32 bits, 7 as 64 bits.
    auto model = nrbf::MakeMemberSaveArray({
        nrbf::MakeMemberSave(guid(1), std::int32_t{42}),
        nrbf::MakeMemberSave(guid(2), std::int64_t{7}),
        nrbf::MakeMemberSave(guid(3), 0.25f),
        nrbf::MakeMemberSave(guid(4), 2.5),
        nrbf::MakeMemberSave(guid(5), true),
        nrbf::MakeMemberSave(guid(6), std::string("text")),
        nrbf::MakeMemberSave(guid(7),
                             nrbf::MakeList(MemberType::Of(PrimitiveType::Int32), Ints({3, 1, 2}))),
        nrbf::MakeMemberSave(guid(8), nrbf::MakeList(MemberType::String(),
                                                     {std::string("x"), {}, std::string("x")})),
        nrbf::MakeMemberSave(guid(9), nrbf::MakeList(MemberType::Of(PrimitiveType::Boolean), {})),
    });
    // An array of arrays with a null in the middle, unlike the matrix, which is a single block
    // with two lengths.
    auto jagged =
        nrbf::MakeArray(MemberType::ArrayOf(PrimitiveType::Int32),
                        {nrbf::MakeArray(MemberType::Of(PrimitiveType::Int32), Ints({1})),
                         {},
                         nrbf::MakeArray(MemberType::Of(PrimitiveType::Int32), Ints({2, 3}))});
    using nrbf::MakeEntry;
    // The literal for "name" is split because a hex escape takes in all hex digits that follow, so
    // \x9F followed by e would be read as one longer escape. The run of 300 nulls is too long for
    // a count held in one byte. The time span is 90 minutes in ticks of 100 ns. Negative zero and
    // the NaN show whether doubles keep their exact bits.
    return nrbf::MakeEntryArray({
        MakeEntry("flag", true),
        MakeEntry("count", std::int32_t{5}),
        MakeEntry("big", std::int64_t{1234567890123}),
        MakeEntry("ratio", 3.14159f),
        MakeEntry("precise", std::numbers::pi),
        MakeEntry("name", std::string("Gr\xC3\xBC\xC3\x9F"
                                      "e \"quoted\" \xE2\x82\xAC\n")),
        MakeEntry("empty", std::string()),
        MakeEntry("none", {}),
        MakeEntry("nested", nrbf::MakeEntryArray({MakeEntry("inner", std::int32_t{7}),
                                                  MakeEntry("deeper", nrbf::MakeEntryArray({}))})),
        MakeEntry("9b0d3c4e-2222-4a2b-9c3d-00000000000a", model),
        MakeEntry("list", nrbf::MakeList(MemberType::Of(PrimitiveType::Int32), Ints({10, 20, 30}))),
        MakeEntry("shared1", shared),
        MakeEntry("shared2", shared),
        MakeEntry("matrix", matrix),
        MakeEntry("strings",
                  nrbf::MakeArray(MemberType::String(),
                                  {std::string("s"), {}, std::string("s"), std::string("t")})),
        MakeEntry("objects",
                  nrbf::MakeArray(MemberType::Object(),
                                  {std::int32_t{1}, std::string("o"), {}, {}, 2.0, Node("lone")})),
        MakeEntry("cycle", a),
        MakeEntry("nulls", nrbf::MakeArray(MemberType::Object(), std::vector<Value>(300))),
        MakeEntry("byte", std::uint8_t{200}),
        MakeEntry("sbyte", std::int8_t{-100}),
        MakeEntry("short", std::int16_t{-30000}),
        MakeEntry("ushort", std::uint16_t{60000}),
        MakeEntry("uint", std::uint32_t{4000000000u}),
        MakeEntry("ulong", std::uint64_t{18000000000000000000ull}),
        MakeEntry("char", nrbf::Char{u'\u00e9'}),
        MakeEntry("decimal", nrbf::Decimal{"12.345"}),
        MakeEntry("timespan", nrbf::TimeSpan{90LL * 60 * 10'000'000}),
        MakeEntry("datetime", nrbf::DateTime{0x48dc766d11af9400ull}),
        MakeEntry("doubles",
                  nrbf::MakeArray(MemberType::Of(PrimitiveType::Double),
                                  {-0.0, std::bit_cast<double>(0xfff8000000000000ull), 1e300})),
        MakeEntry("jagged", jagged),
    });
}

// Binary mode stops line endings from being translated on platforms that do so, which would
// corrupt the stream.
std::vector<std::uint8_t> Load(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot open ") + path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A failed open sets the stream's fail state, so the one check after writing reports that case
// too.
void Save(const char* path, const Value& root) {
    std::ofstream out(path, std::ios::binary);
    nrbf::Write(root, out);
    if (!out) throw std::runtime_error(std::string("cannot write ") + path);
}

}  // namespace

// Returns 2 for wrong arguments, 1 for a failure while reading or writing, and 0 on success, so a
// script can tell them apart.
int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (!((mode == "write" || mode == "read") && argc == 3) && !(mode == "rewrite" && argc == 4)) {
        std::cerr << "usage: nrbf_interop_tool write|read FILE | rewrite IN OUT\n";
        return 2;
    }
    nrbf::ReadOptions options;
    options.allow_cycles = true;
    try {
        Value root = mode == "write" ? Sample() : nrbf::Read(Load(argv[2]), options);
        if (mode == "rewrite") {
            Save(argv[3], root);
        } else {
            // Saving comes before printing, so no dump appears when saving has thrown.
            if (mode == "write") Save(argv[2], root);
            std::cout << nrbf::Dump(root);
        }
        // Breaks the links inside the graph, as nodes that hold each other wouldn't be freed by
        // dropping the root.
        nrbf::Dismantle(root);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
