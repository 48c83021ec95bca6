// The direct route between save values and bytes against the tree route it replaces: the same bytes
// for every kind of value, the same errors, and (reading) the same values or the same refusal for
// valid, damaged and hand-made streams.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "save_test_support.h"
#include "saving/nrbf/known_types.h"
#include "saving/nrbf/reader.h"
#include "saving/nrbf/writer.h"
#include "saving/save_stream.h"
#include "saving/save_values.h"
#include "saving/stored_object.h"
#include "saving/surrogates.h"

namespace brindle::saving::testing {
namespace {

using Entries = AdaptableSave::Entries;
using Bytes = std::vector<std::uint8_t>;

// A registered class that the tests store as a save value, with an std::any member that can hold
// further gauges and so builds nesting. The tests send values through two routes and compare the
// ends: EncodeSaveValue against nrbf::Write over ToNrbf, and DecodeSaveValue against FromNrbf over
// nrbf::Read. Results are compared as text, either an error or the value encoded again, so
// differing types show up as well as differing values. A change to one route has to be made in the
// other as well, or these tests fail.
struct Gauge {
    int32_t level = 0;
    bool lit = false;
    std::string label;
    std::any extra;
    engine::Vector3 at;
};

class SaveStreamTest : public SaveTest {
  protected:
    // The names given here are also spelled out in the hand-made gauge layout further down, so a
    // renamed type or field has to change in both places.
    void SetUp() override {
        SaveTest::SetUp();
        engine::TypeRegistry::Instance()
            .Register<Gauge>("tests.Gauge", "tests")
            .Attr(kSerializableAttribute)
            .Field("level", &Gauge::level)
            .Field("lit", &Gauge::lit)
            .Field("label", &Gauge::label)
            .Field("extra", &Gauge::extra)
            .Field("at", &Gauge::at);
    }

    // The lit flag follows from the level: 4 gives true and 5 gives false. The position is the
    // same in each gauge, so gauges differ only through the arguments and that flag.
    static StoredObject MakeGauge(int32_t level, std::string label, std::any extra) {
        Gauge g;
        g.level = level;
        g.lit = level % 2 == 0;
        g.label = std::move(label);
        g.extra = std::move(extra);
        g.at = engine::Vector3(1, 2, 3);
        return StoredObject::Of(std::move(g));
    }

    // Save values of every kind, shared and repeated strings, nested nodes and runs of nulls.
    std::vector<std::pair<const char*, std::any>> Values() const {
        // Strings repeat across roles here: "text" is a value, a list element and a member name,
        // and "b" is both a name and a value. A writer that emits a string once and refers to it
        // afterwards has to do so across all these places to give equal bytes. The empty float
        // list and the empty std::any cover the members without content.
        std::vector<mvvm::MemberSave> state = {
            {"b", true},
            {"i", int32_t{5}},
            {"l", int64_t{1} << 40},
            {"f", 0.25f},
            {"d", 2.5},
            {"s", std::string("text")},
            {"li", std::vector<int32_t>{3, 1, 2}},
            {"lb", std::vector<bool>{true, false}},
            {"ls", std::vector<std::string>{"x", "", "text", "x"}},
            {"lf", std::vector<float>{}},
            {"ll", std::vector<int64_t>{7}},
            {"ld", std::vector<double>{1.5}},
            {"none", std::any()},
            {"text", std::string("b")},
        };
        // Nulls come in three run lengths: a pair in the middle, 300 added by the resize, and a
        // single one inside the last list. The run of 300 does not fit a one-byte count, so it
        // needs another record form than the pair. The result has 7 + 300 + 1 = 308 elements.
        std::vector<std::any> objects = {int32_t{1},
                                         std::string("o"),
                                         std::any(),
                                         std::any(),
                                         std::string("o"),
                                         Entries{{"o", 1.0}},
                                         engine::Vector3Int(1, 2, 3)};
        objects.resize(objects.size() + 300);
        objects.push_back(std::vector<std::any>{std::any(), MakeGauge(3, "o", std::any())});
        // The key "flag" occurs twice, first with a bool and last with a string, so neither route
        // may merge entries by key or reorder them. The three chars take two bytes, three bytes
        // and no valid UTF-8 form at all, as 0xD801 is half of a surrogate pair. The ulong has
        // only its top bit set, which a signed conversion would turn negative. The span is 5400
        // seconds in units of 100 ns.
        Entries all = {
            {"flag", false},
            {"vector", engine::Vector3(1, -2, 3.5f)},
            {"cell", engine::Vector3Int(4, -5, 6)},
            {"turn", engine::Quaternion(0.5f, 0.1f, 0.2f, 0.3f)},
            {"nested", Entries{{"inner", int32_t{7}}, {"deeper", Entries{}}}},
            {"model", state},
            {"model2", state},
            {"objects", objects},
            {"gauge", MakeGauge(4, "flag", std::vector<int32_t>{9})},
            {"gauge2", MakeGauge(5, "other", MakeGauge(6, "inner", std::string("flag")))},
            {"small", uint8_t{200}},
            {"signed", int8_t{-3}},
            {"short", int16_t{-300}},
            {"ushort", uint16_t{60000}},
            {"uint", uint32_t{4000000000u}},
            {"ulong", uint64_t{1} << 63},
            {"char", nrbf::Char{u'\u00e9'}},
            {"wide", nrbf::Char{u'\u20ac'}},
            {"lone", nrbf::Char{char16_t{0xD801}}},
            {"decimal", nrbf::Decimal{"12.345"}},
            {"span", nrbf::TimeSpan{5400LL * 10'000'000}},
            {"date", nrbf::DateTime{(std::uint64_t{1} << 62) | 123456789u}},
            {"flag", std::string("flag")},
        };
        // The later rows put a bare primitive, string, list or object at the root, where no entry
        // array surrounds it and the root itself has to carry its type.
        return {
            {"every kind", all},
            {"empty container", Entries{}},
            {"model state", state},
            {"objects", objects},
            {"int root", int32_t{7}},
            {"bool root", true},
            {"double root", 0.5},
            {"char root", nrbf::Char{u'x'}},
            {"decimal root", nrbf::Decimal{"-1.5"}},
            {"string root", std::string("root")},
            {"list root", std::vector<std::string>{"a", "a"}},
            {"surrogate root", engine::Quaternion(1, 0, 0, 0)},
            {"stored root", MakeGauge(1, "root", Entries{{"k", std::string("root")}})},
        };
    }
};

// The error text of `f`, or "" when it does not throw.
std::string ErrorOf(const std::function<void()>& f) {
    // Only exceptions derived from std::exception are turned into text; anything else leaves the
    // function and fails the test.
    try {
        f();
    } catch (const std::exception& e) {
        // The dynamic type name is part of the text, so equal messages from different exception
        // classes still count as different outcomes.
        return std::string(typeid(e).name()) + ": " + e.what();
    }
    return {};
}

TEST_F(SaveStreamTest, EncodingWritesTheTreeWritersBytes) {
    for (const auto& [what, value] : Values()) {
        SCOPED_TRACE(what);
        // The tree route is the reference: it builds the whole node graph first and then writes
        // it.
        const Bytes tree = nrbf::Write(ToNrbf(value));
        EXPECT_EQ(EncodeSaveValue(value), tree);
    }
}

TEST_F(SaveStreamTest, EncodingRefusesWhatTheTreeRouteRefuses) {
    // With two distinct types, a message that depends on which value is met first also forces both
    // routes to visit the values in the same order.
    struct Opaque {};
    struct Other {};
    const std::pair<const char*, std::any> cases[] = {
        {"null root", std::any()},
        {"opaque root", Opaque{}},
        {"opaque nested deep and shallow",
         Entries{
             {"a", Entries{{"b", Opaque{}}}}, {"c", std::vector<std::any>{1.5f}}, {"d", Other{}}}},
        {"a stored object without an instance", Entries{{"s", StoredObject{}}}},
        {"opaque inside a stored object", Entries{{"s", MakeGauge(1, "x", Opaque{})}}},
    };
    for (const auto& [what, value] : cases) {
        SCOPED_TRACE(what);
        // The init capture names the structured binding explicitly, as not every compiler lets a
        // lambda capture one through a plain &.
        const std::string expected = ErrorOf([&, &value = value] { nrbf::Write(ToNrbf(value)); });
        // Without this check two routes that both accept the value would compare equal as empty
        // strings and the case would prove nothing.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(ErrorOf([&, &value = value] { EncodeSaveValue(value); }), expected);
    }
}

// The outcome of decoding `bytes` one way: the error, or the value written out again (which
// compares types and values exactly).
std::string Outcome(const std::function<std::any()>& decode) {
    // A decoded std::any has no general equality, so it is encoded once more and the bytes stand
    // in for it. The text starts with "value" whenever decoding succeeded, even when the value
    // cannot be written again, and the count of refused streams below relies on that prefix.
    std::any value;
    if (std::string error = ErrorOf([&] { value = decode(); }); !error.empty()) return error;
    try {
        const Bytes again = EncodeSaveValue(value);
        return "value: " + std::string(again.begin(), again.end());
    } catch (const std::exception& e) {
        return std::string("value that cannot be written: ") + e.what();
    }
}

std::string TreeOutcome(const Bytes& bytes) {
    return Outcome([&] {
        nrbf::Value graph = nrbf::Read(bytes);
        // The guard dismantles the graph when the lambda ends, whether FromNrbf returns or throws.
        // The return value is complete before the destructor runs, so the order is right for both
        // ways out.
        struct Guard {
            nrbf::Value& v;
            ~Guard() { nrbf::Dismantle(v); }
        } guard{graph};
        return FromNrbf(graph);
    });
}

std::string DirectOutcome(const Bytes& bytes) {
    return Outcome([&] { return DecodeSaveValue(bytes); });
}

TEST_F(SaveStreamTest, DecodingGivesTheTreeRoutesValues) {
    for (const auto& [what, value] : Values()) {
        SCOPED_TRACE(what);
        const Bytes bytes = EncodeSaveValue(value);
        // Two comparisons follow. The first shows that the routes agree; the second that encoding
        // the decoded value gives the starting bytes again, which catches a loss both routes have
        // in common.
        const std::string direct = DirectOutcome(bytes);
        EXPECT_EQ(direct, TreeOutcome(bytes));
        EXPECT_EQ(direct, "value: " + std::string(bytes.begin(), bytes.end()));
    }
}

TEST_F(SaveStreamTest, DecodingRefusesWhatTheTreeRouteRefuses) {
    // Graphs the save system never writes but a file can hold: shared nodes, boxed records,
    // lists with a longer backing array, mistyped members and records of other shapes.
    auto shared = nrbf::MakeList(nrbf::MemberType::Of(nrbf::PrimitiveType::Int32),
                                 {int32_t{1}, int32_t{2}, int32_t{3}});
    // The backing array grows to four elements while the list's own size is left as it was, so the
    // added 4 lies past the end of the list. The length has to be raised together with the
    // elements to keep the array node consistent.
    auto& backing = *std::get<nrbf::ArrayPtr>(*shared->Find("_items"));
    backing.elements.push_back(int32_t{4});
    backing.lengths = {4};
    // The size of this one-element list is then overwritten with -1, a count no list can have.
    auto bad_size = nrbf::MakeList(nrbf::MemberType::String(), {std::string("a")});
    *bad_size->Find("_size") = int32_t{-1};
    // The key slot of this entry holds a null and the value slot holds 2.
    auto odd_entry = nrbf::MakeClass(nrbf::EntryLayout(), {nrbf::Value{}, int32_t{2}});
    // Level is declared twice, first as an object member and then as an inline Int32, with label
    // between them. The layout therefore offers two values for one field, and both routes have to
    // treat them alike.
    auto gauge_layout = std::make_shared<nrbf::ClassLayout>();
    gauge_layout->name = "tests.Gauge";
    gauge_layout->library = "tests, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    gauge_layout->member_names = {"level", "label", "level"};
    gauge_layout->member_types = {nrbf::MemberType::Object(), nrbf::MemberType::Object(),
                                  nrbf::MemberType::Of(nrbf::PrimitiveType::Int32)};
    auto vector_layout = std::make_shared<nrbf::ClassLayout>();
    vector_layout->name = "engine.Vector3";
    vector_layout->library = std::string(kEngineLibrary);
    vector_layout->member_names = {"x", "y", "z"};
    // Members declared as objects make the writer box each float as a record of its own, where the
    // usual form would hold three plain singles.
    vector_layout->member_types.assign(3, nrbf::MemberType::Object());
    // In the first gauge the string "x" sits where the level belongs and 3 where the label
    // belongs. In the second the level is given as a boxed 9 and then again as 4. The lone entry
    // holds another entry directly as its value, with no array around it.
    const std::pair<const char*, nrbf::Value> graphs[] = {
        {"shared list",
         nrbf::MakeEntryArray({nrbf::MakeEntry("a", shared), nrbf::MakeEntry("b", shared)})},
        {"invalid list size", nrbf::MakeEntryArray({nrbf::MakeEntry("a", bad_size)})},
        {"entry with a null key", nrbf::MakeEntryArray({odd_entry})},
        {"lone entry", nrbf::MakeEntryArray({nrbf::MakeEntry("a", odd_entry)})},
        {"gauge with repeated and mistyped members",
         nrbf::MakeClass(gauge_layout, {std::string("x"), int32_t{3}, int32_t{4}})},
        {"gauge with a boxed level",
         nrbf::MakeClass(gauge_layout, {int32_t{9}, std::string("x"), int32_t{4}})},
        {"vector with a string member",
         nrbf::MakeClass(vector_layout, {1.0f, std::string("y"), 3.0f})},
        {"vector with boxed singles", nrbf::MakeClass(vector_layout, {1.0f, 2.0f, 3.0f})},
        {"object array of lists", nrbf::MakeArray(nrbf::MemberType::Object(), {shared, shared})},
        {"string array", nrbf::MakeArray(nrbf::MemberType::String(), {std::string("s")})},
        {"boxed decimal root", nrbf::Decimal{"1.25"}},
    };
    for (const auto& [what, graph] : graphs) {
        SCOPED_TRACE(what);
        const Bytes bytes = nrbf::Write(graph);
        // Only agreement is asked for. Whether a graph is read or refused is left open, so a
        // deliberate change of policy has to reach both routes but not this table.
        EXPECT_EQ(DirectOutcome(bytes), TreeOutcome(bytes));
    }
}

TEST_F(SaveStreamTest, DamagedStreamsEndAsTheTreeRouteEnds) {
    // Every save kind, then bytes changed, cut short or removed at random places: both routes
    // refuse with the same message or read the same value.
    std::mt19937 random(4);
    // The generator has a fixed seed and its sequence is set by the standard, so the round number
    // in a failure leads back to the same damaged bytes.
    std::size_t refused = 0, cases = 0;
    for (const auto& [what, value] : Values()) {
        SCOPED_TRACE(what);
        const Bytes valid = EncodeSaveValue(value);
        // The 13 values with 300 rounds each give 3900 streams, 75 per value for each of the four
        // kinds of damage.
        for (int round = 0; round < 300; ++round) {
            Bytes bytes = valid;
            std::size_t at = random() % bytes.size();
            switch (round % 4) {
                case 0:
                    // The random byte can equal the one it replaces, so a few of these streams
                    // stay valid. The single bit flip in the next case does always change the
                    // byte.
                    bytes[at] = static_cast<std::uint8_t>(random());
                    break;
                case 1:
                    bytes[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
                    break;
                case 2:
                    // The cut position is below the size, so at least one byte goes, and position
                    // 0 leaves an empty stream.
                    bytes.resize(at);
                    break;
                default:
                    // Removing one byte shifts everything behind it, so lengths and record starts
                    // no longer line up.
                    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at));
                    break;
            }
            const std::string direct = DirectOutcome(bytes);
            ASSERT_EQ(direct, TreeOutcome(bytes)) << "round " << round;
            refused += direct.starts_with("value") ? 0 : 1;
            ++cases;
        }
    }
    // Keeps the test meaningful: if most of the damage were harmless, the routes would agree
    // without their error handling being compared.
    EXPECT_GT(refused, cases / 2);
}

}  // namespace
}  // namespace brindle::saving::testing

namespace brindle::saving::testing {
namespace {

// Writer and reader hold one limit on nesting: every value the writer accepts reads back, and
// every value it refuses (before anything is written) is one the reader would refuse.
TEST_F(SaveStreamTest, TheWriterRefusesExactlyTheNestingTheReaderRefuses) {
    // Each function adds one wrapping step, and a step may use up more than one level of the
    // limit. The shapes can therefore reach it at different depths, which is why the checks at the
    // end give a range.
    const std::pair<const char*, std::function<std::any(const std::any&)>> shapes[] = {
        {"entry arrays",
         [](const std::any& in) {
             return std::any(Entries{{"k", in}});
         }},
        {"object arrays", [](const std::any& in) { return std::any(std::vector<std::any>{in}); }},
        {"stored objects", [](const std::any& in) { return std::any(MakeGauge(1, "g", in)); }},
    };
    // The int is a plain primitive while the list and the vector are objects themselves, so the
    // innermost step at the limit differs from leaf to leaf.
    const std::pair<const char*, std::any> leaves[] = {
        {"an int", int32_t{1}},
        {"a list", std::vector<std::string>{"a"}},
        {"a vector", engine::Vector3(1, 2, 3)},
    };
    for (const auto& [shape, wrap] : shapes)
        for (const auto& [leaf, start] : leaves) {
            SCOPED_TRACE(std::string(shape) + " around " + leaf);
            std::any value = start;
            int accepted = 0;
            for (int depth = 1; depth <= 70; ++depth) {
                // The value grows from round to round: at depth 3 the leaf is wrapped three times.
                value = wrap(value);
                Bytes bytes;
                try {
                    // Only the encoding is inside the try block, so an exception from the reader
                    // cannot be mistaken for a refusal by the writer.
                    bytes = EncodeSaveValue(value);
                } catch (const std::invalid_argument& e) {
                    EXPECT_NE(std::string(e.what()).find("nested deeper than 64"),
                              std::string::npos)
                        << e.what();
                    // The same value through the tree writer, which has no such check.
                    EXPECT_THROW(DecodeSaveValue(nrbf::Write(ToNrbf(value))), nrbf::FormatError)
                        << depth;
                    // The separate check has to refuse the same value with the same exception
                    // type, without encoding it.
                    EXPECT_THROW(CheckSaveValue(value), std::invalid_argument);
                    break;
                }
                EXPECT_NO_THROW(DecodeSaveValue(bytes)) << depth;
                accepted = depth;
            }
            EXPECT_GE(accepted, 20);  // nesting the game uses is far from the limit
            // A writer without a limit would accept all 70 rounds, leave 70 here and fail, so the
            // loop has to run past 64.
            EXPECT_LT(accepted, 70);
        }
}

// A string named by reference many times decodes as many copies: they count at full size, so a
// small file cannot ask for a lot of memory, and the writer never writes such a file.
TEST_F(SaveStreamTest, AStringNamedManyTimesCountsAtItsFullSize) {
    // One string is 65536 bytes. The 8 entries of the first list come to 512 KiB of text and pass,
    // while the 2000 of the second come to 131072000 bytes and have to be refused.
    const std::string big(64 * 1024, 'x');
    Entries few, many;
    for (int i = 0; i < 8; ++i) few.emplace_back("k" + std::to_string(i), big);
    for (int i = 0; i < 2000; ++i) many.emplace_back("k" + std::to_string(i), big);
    EXPECT_EQ(std::any_cast<Entries>(DecodeSaveValue(EncodeSaveValue(few))).size(), 8u);
    try {
        EncodeSaveValue(many);
        // Reached only when the encoding returns normally, as the expected result is the
        // exception.
        ADD_FAILURE() << "written";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("bytes of text"), std::string::npos) << e.what();
    }
    // The same graph written without that check: under 200 kB that would decode to 128 MB.
    const Bytes hostile = nrbf::Write(ToNrbf(many));
    // 65536 bytes of this are the string, written once, which leaves about 69 bytes for each of
    // the 2000 entries. The bound would be exceeded if even a few more copies were written out in
    // full.
    EXPECT_LT(hostile.size(), 200u * 1024);
    try {
        DecodeSaveValue(hostile);
        ADD_FAILURE() << "decoded";
    } catch (const nrbf::FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("more text than"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace brindle::saving::testing
