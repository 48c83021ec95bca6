// The reader on damaged and hostile streams: every fault is a FormatError, never a crash, a hang
// or an allocation the stream's size does not justify (run under the asan preset as well).

#include <gtest/gtest.h>

#include "nrbf_test_support.h"
#include "saving/nrbf/known_types.h"
#include "saving/nrbf/reader.h"
#include "saving/nrbf/writer.h"

namespace {

namespace nrbf = brindle::saving::nrbf;
using nrbf_test::Bytes;

// Reads `bytes`, allowing only success or a FormatError; returns the error text, or "" on success.
std::string ReadError(const std::vector<std::uint8_t>& bytes, nrbf::ReadOptions options = {}) {
    // Only FormatError is caught, so an exception of another type leaves the helper and fails the
    // calling test. That keeps the rule in force for callers that ignore the returned text.
    try {
        nrbf::Value v = nrbf::Read(bytes, options);
        // A stream read with allow_cycles may yield nodes that hold each other; taking the graph
        // apart here lets them be freed.
        nrbf::Dismantle(v);
        return "";
    } catch (const nrbf::FormatError& e) {
        return e.what();
    }
}

TEST(NrbfDamaged, EveryTruncationIsAnError) {
    std::vector<std::uint8_t> valid = nrbf::Write(nrbf_test::Sample());
    ASSERT_EQ(ReadError(valid), "");
    // Each strict prefix is tried, from the empty stream to the one that lacks only the closing
    // MessageEnd byte.
    for (std::size_t n = 0; n < valid.size(); ++n) {
        std::vector<std::uint8_t> cut(valid.begin(), valid.begin() + static_cast<long>(n));
        EXPECT_NE(ReadError(cut), "") << "truncated to " << n << " bytes";
    }
}

TEST(NrbfDamaged, EveryCorruptedByteIsReadOrRefused) {
    std::vector<std::uint8_t> valid = nrbf::Write(nrbf_test::Sample());
    nrbf::ReadOptions cyclic;
    cyclic.allow_cycles = true;
    for (std::size_t i = 0; i < valid.size(); ++i) {
        // The last two substitutes depend on the original byte: 0x05 becomes 0x04 and 0x06, a
        // neighbouring code. For 0xFF the increment wraps to 0x00 in the cast. A substitute may
        // equal the original, and the read then simply succeeds.
        for (std::uint8_t b :
             {std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t{0x7F}, std::uint8_t{0x80},
              static_cast<std::uint8_t>(valid[i] ^ 1), static_cast<std::uint8_t>(valid[i] + 1)}) {
            std::vector<std::uint8_t> bad = valid;
            bad[i] = b;
            ReadError(bad);  // any outcome but a crash, a hang or a foreign exception
            // A changed id can close a loop, which the first read refuses and this one accepts.
            ReadError(bad, cyclic);
        }
    }
}

// The error text must not be empty: an empty text is found in any string and would pass even a
// stream that was read without complaint.
struct Case {
    const char* name;
    Bytes stream;
    const char* error;  // a part of the expected message
};

std::vector<Case> Cases() {
    auto h = [](std::int32_t root = 1) { return Bytes().header(root); };
    // The class names library 2, so lib() has to be applied earlier in the stream. The bytes stop
    // before the value of "next", which the caller appends, such as a reference to id 1 for the
    // self cycle.
    auto node_class = [](Bytes b, std::int32_t id) {  // a class with one Object member "next"
        return b.u8(5).i32(id).str("N").i32(1).str("next").u8(2).i32(2);
    };
    auto lib = [](Bytes b) { return b.u8(12).i32(2).str("L"); };
    // In the overflowing case 0x10000 * 0x10000 is 2^32, which is 0 in 32 bits. The length bytes
    // FF FF 7F mean 2097151, while FF FF FF FF 7F mean 2^35 - 1, beyond a 32-bit length. A null
    // run of 0x7FFFFFFF takes five bytes, so the bytes left cannot bound it and the value budget
    // must.
    std::vector<Case> cases = {
        {"empty stream", Bytes(), "truncated"},
        {"no header", Bytes().u8(6).i32(1).str("x").end(), "no serialization header"},
        {"other version", Bytes().u8(0).i32(1).i32(-1).i32(2).i32(0).end(), "version"},
        {"missing MessageEnd", h().u8(6).i32(1).str("x"), "truncated"},
        {"data after MessageEnd", h().u8(6).i32(1).str("x").end().u8(0), "after the end"},
        {"unknown record type", h().u8(0x63).end(), "unknown (type 99)"},
        {"record type 19", h().u8(19).end(), "unknown"},
        {"method call", h().u8(21).end(), "remoting"},
        {"method return", h().u8(22).end(), "remoting"},
        {"top-level null", h().u8(10).end(), "ObjectNull"},
        {"top-level boxed value", h().u8(8).u8(8).i32(1).end(), "MemberPrimitiveTyped"},
        {"undefined root", h().u8(6).i32(2).str("x").end(), "never defines"},
        {"string longer than the stream", h().u8(6).i32(1).u8(0xFF).u8(0xFF).u8(0x7F).end(),
         "truncated"},
        {"string length above 2^31", h().u8(6).i32(1).u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).u8(0x7F),
         "out of range"},
        {"primitive array longer than the stream", h().u8(15).i32(1).i32(0x7FFFFFFF).u8(8).end(),
         "exceeds the bytes left"},
        {"negative array length", h().u8(16).i32(1).i32(-1).end(), "negative"},
        {"null run asking for 2^31 slots",
         h().u8(16).i32(1).i32(0x7FFFFFFF).u8(14).i32(0x7FFFFFFF).end(), "values"},
        {"more nulls than elements", h().u8(16).i32(1).i32(2).u8(13).u8(3).end(), "more nulls"},
        {"empty null run", h().u8(16).i32(1).i32(2).u8(13).u8(0).end(), "empty run"},
        {"rectangular array overflowing",
         h().u8(7).i32(1).u8(2).i32(2).i32(0x10000).i32(0x10000).u8(0).u8(8).end(), "too large"},
        {"single array with rank 2", h().u8(7).i32(1).u8(0).i32(2).i32(1).i32(1).u8(0).u8(8).end(),
         "rank"},
        {"array rank 0", h().u8(7).i32(1).u8(2).i32(0).end(), "rank"},
        {"array shape 6", h().u8(7).i32(1).u8(6).end(), "shape"},
        {"invalid member type", h().u8(7).i32(1).u8(0).i32(1).i32(0).u8(8).end(), "member type"},
        {"invalid primitive type 4", h().u8(15).i32(1).i32(1).u8(4).end(), "primitive type 4"},
        {"primitive type String", h().u8(15).i32(1).i32(1).u8(18).end(), "primitive type 18"},
        {"unknown library", h().u8(5).i32(1).str("N").i32(0).i32(7).end(), "unknown library"},
        {"class typed with an unknown library",
         lib(h()).u8(5).i32(1).str("N").i32(1).str("m").u8(4).str("C").i32(9), "unknown library"},
        {"library defined twice", lib(lib(h())).end(), "library id 2 defined twice"},
        {"negative member count", lib(h()).u8(5).i32(1).str("N").i32(-1).end(), "negative"},
        {"huge member count", lib(h()).u8(5).i32(1).str("N").i32(0x7FFFFFFF).end(), "too large"},
        {"unknown class metadata", h().u8(1).i32(1).i32(5).end(), "metadata 5"},
        {"duplicate object id", h().u8(6).i32(1).str("a").u8(6).i32(1).str("b").end(),
         "defined twice"},
        {"object id 0", h(0).u8(6).i32(0).str("a").end(), "object id 0"},
        {"reference to nothing", h().u8(16).i32(1).i32(1).u8(9).i32(42).end(), "never defines"},
        {"null run in a class member", node_class(lib(h()), 1).u8(13).u8(1).end(),
         "outside an array"},
        {"self cycle", node_class(lib(h()), 1).u8(9).i32(1).end(), "cycle"},
        {"invalid char", h().u8(15).i32(1).i32(1).u8(3).u8(0xFF).end(), "UTF-8"},
        {"four-byte char", h().u8(15).i32(1).i32(1).u8(3).u8(0xF0).u8(0x9F).u8(0x98).u8(0x80).end(),
         "UTF-8"},
        {"invalid decimal", h().u8(15).i32(1).i32(1).u8(5).str("1e5").end(), "decimal"},
        {"header inside the graph", h().u8(16).i32(1).i32(1).u8(0).end(), "SerializationHeader"},
    };
    return cases;
}

TEST(NrbfDamaged, HostileStreamsAreRefusedWithAReason) {
    for (const Case& c : Cases()) {
        std::string error = ReadError(c.stream.data);
        // A stream that is read successfully gives "", in which no expected text is found, so it
        // fails here too.
        EXPECT_NE(error.find(c.error), std::string::npos)
            << c.name << ": expected \"" << c.error << "\", got \"" << error << "\"";
    }
}

TEST(NrbfDamaged, ForwardReferencesResolve) {
    // An object array whose element refers to a string defined after it.
    Bytes b = Bytes().header().u8(16).i32(1).i32(1).u8(9).i32(2).u8(6).i32(2).str("later").end();
    // When the element is read, id 2 is still unknown; its slot can only be filled once the later
    // record is in.
    nrbf::Value v = nrbf::Read(b.data);
    EXPECT_EQ(std::get<std::string>(std::get<nrbf::ArrayPtr>(v)->elements[0]), "later");
}

TEST(NrbfDamaged, DeepInPlaceNestingIsRefused) {
    // Class records nested in place, each the "next" member of the one before.
    auto nested = [](int depth) {
        Bytes b = Bytes().header().u8(12).i32(2).str("L");
        b.u8(5).i32(1).str("N").i32(1).str("next").u8(2).i32(2);
        // Record type 1 has no layout of its own and borrows that of object 1. The ids run -10,
        // -11 and on, so they stay distinct and clash with neither object 1 nor library 2. The
        // null after the loop ends the innermost "next".
        for (int i = 0; i < depth; ++i) b.u8(1).i32(-(i + 10)).i32(1);
        b.u8(10);
        return b.end();
    };
    EXPECT_EQ(ReadError(nested(60).data), "");
    EXPECT_NE(ReadError(nested(100).data).find("nested deeper"), std::string::npos);
    // At this depth a reader that recursed before checking its bound would run out of stack.
    EXPECT_NE(ReadError(nested(100000).data).find("nested deeper"), std::string::npos);
}

TEST(NrbfDamaged, UnreachableCyclesAreReleased) {
    // Two nodes referring to each other that the root never reaches (leak check under asan).
    Bytes b = Bytes().header(3).u8(12).i32(2).str("L");
    b.u8(5).i32(1).str("N").i32(1).str("next").u8(2).i32(2).u8(9).i32(2);
    b.u8(1).i32(2).i32(1).u8(9).i32(1);
    b.u8(6).i32(3).str("root").end();
    // Cycles are refused by default, yet this read must succeed, because the root is a plain
    // string and the loop is not part of its graph.
    EXPECT_EQ(std::get<std::string>(nrbf::Read(b.data)), "root");
}

TEST(NrbfDamaged, ValueBudgetBoundsAllocation) {
    nrbf::ReadOptions small;
    small.max_values = 100;
    auto bytes =
        nrbf::Write(nrbf::MakeArray(nrbf::MemberType::Object(), std::vector<nrbf::Value>(101)));
    EXPECT_EQ(ReadError(bytes), "");
    // The 101 elements are all null, so the element count alone must trip the budget, however few
    // bytes the nulls take.
    EXPECT_NE(ReadError(bytes, small).find("more than 100 values"), std::string::npos);
}

}  // namespace
