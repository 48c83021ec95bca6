// Exact streams, written out record by record from the published format and checked against
// what BinaryFormatter writes for the same graphs.

#include <gtest/gtest.h>

#include "nrbf_test_support.h"
#include "saving/nrbf/known_types.h"
#include "saving/nrbf/reader.h"
#include "saving/nrbf/writer.h"

namespace {

namespace nrbf = brindle::saving::nrbf;
using nrbf::MemberType;
using nrbf::PrimitiveType;
using nrbf_test::Bytes;

Bytes SavingLibrary() {
    return Bytes().u8(12).i32(2).str(nrbf::kSavingLibrary);  // BinaryLibrary, id 2
}

Bytes EntryArrayHead(std::int32_t length) {
    Bytes b = Bytes().header();
    std::vector<std::uint8_t> library = SavingLibrary().data;
    b.data.insert(b.data.end(), library.begin(), library.end());
    // BinaryArray id 1, Single, rank 1, the length, of Class AdaptableSave+Entry in library 2
    return b.u8(7).i32(1).u8(0).i32(1).i32(length).u8(4).str(nrbf::kEntryClass).i32(2);
}

// ClassWithMembersAndTypes of an Entry: key String, value Object, library 2.
Bytes& EntryMetadata(Bytes& b, std::int32_t id) {
    return b.u8(5).i32(id).str(nrbf::kEntryClass).i32(2).str("key").str("value").u8(1).u8(2).i32(2);
}

TEST(NrbfBytes, EmptyEntryArray) {
    EXPECT_EQ(nrbf::Write(nrbf::MakeEntryArray({})), EntryArrayHead(0).end().data);
}

TEST(NrbfBytes, EntryWithBoxedInt) {
    Bytes expected = EntryArrayHead(1);
    EntryMetadata(expected, -3);
    expected.u8(6).i32(4).str("count");  // BinaryObjectString
    expected.u8(8).u8(8).i32(5);         // MemberPrimitiveTyped Int32 5
    expected.end();
    auto bytes = nrbf::Write(nrbf::MakeEntryArray({nrbf::MakeEntry("count", std::int32_t{5})}));
    EXPECT_EQ(bytes, expected.data);
}

TEST(NrbfBytes, SecondInstanceReusesClassMetadata) {
    Bytes expected = EntryArrayHead(3);
    EntryMetadata(expected, -3);
    expected.u8(6).i32(4).str("a").u8(8).u8(1).u8(1);  // "a" -> true
    expected.u8(1).i32(-5).i32(-3);                    // ClassWithId, metadata of -3
    expected.u8(6).i32(6).str("b").u8(10);             // "b" -> null
    expected.u8(1).i32(-7).i32(-3);
    // A repeated string is a MemberReference; the reference writer spends an id on it (8).
    expected.u8(9).i32(4).u8(8).u8(11).i32(0x3f800000);  // "a" -> 1.0f
    expected.end();
    auto bytes = nrbf::Write(nrbf::MakeEntryArray(
        {nrbf::MakeEntry("a", true), nrbf::MakeEntry("b", {}), nrbf::MakeEntry("a", 1.0f)}));
    EXPECT_EQ(bytes, expected.data);
    // The id after the spent one is 9: a following nested object would get it.
}

TEST(NrbfBytes, ListOfInt) {
    std::string name = nrbf::ListClassName(MemberType::Of(PrimitiveType::Int32));
    EXPECT_EQ(name,
              "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, "
              "Culture=neutral, PublicKeyToken=b77a5c561934e089]]");
    Bytes expected = Bytes().header();
    // SystemClassWithMembersAndTypes: _items Int32[] (PrimitiveArray Int32), _size, _version Int32
    expected.u8(4).i32(1).str(name).i32(3).str("_items").str("_size").str("_version");
    expected.u8(7).u8(0).u8(0).u8(8).u8(8).u8(8);
    expected.u8(9).i32(2).i32(2).i32(0);  // _items by reference, _size 2, _version 0
    expected.u8(15).i32(2).i32(2).u8(8).i32(10).i32(-1);  // ArraySinglePrimitive Int32 {10, -1}
    expected.end();
    auto list =
        nrbf::MakeList(MemberType::Of(PrimitiveType::Int32), {std::int32_t{10}, std::int32_t{-1}});
    EXPECT_EQ(nrbf::Write(list), expected.data);
}

TEST(NrbfBytes, RootsAsBinaryFormatterWritesThem) {
    // From BinaryFormatter: Serialize(stream, 5) and Serialize(stream, "hi").
    const std::vector<std::uint8_t> boxed = {
        0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x04, 0x01, 0x00, 0x00, 0x00, 0x0C, 0x53, 0x79, 0x73, 0x74, 0x65,
        0x6D, 0x2E, 0x49, 0x6E, 0x74, 0x33, 0x32, 0x01, 0x00, 0x00, 0x00, 0x07, 0x6D, 0x5F,
        0x76, 0x61, 0x6C, 0x75, 0x65, 0x00, 0x08, 0x05, 0x00, 0x00, 0x00, 0x0B};
    const std::vector<std::uint8_t> text = {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
                                            0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06,
                                            0x01, 0x00, 0x00, 0x00, 0x02, 0x68, 0x69, 0x0B};
    EXPECT_EQ(nrbf::Write(std::int32_t{5}), boxed);
    EXPECT_EQ(std::get<std::int32_t>(nrbf::Read(boxed)), 5);
    EXPECT_EQ(nrbf::Write(std::string("hi")), text);
    EXPECT_EQ(std::get<std::string>(nrbf::Read(text)), "hi");
}

TEST(NrbfBytes, NullRunsAndLongStrings) {
    Bytes expected = Bytes().header();
    expected.u8(16).i32(1).i32(400);                   // ArraySingleObject of 400
    expected.u8(6).i32(2).str(std::string(130, 'z'));  // a two-byte length prefix
    expected.u8(10);                                   // one null: ObjectNull
    expected.u8(8).u8(1).u8(0);                        // boxed false
    expected.u8(13).u8(2);                             // two: ObjectNullMultiple256
    expected.u8(8).u8(1).u8(1);                        // boxed true
    expected.u8(14).i32(394);                          // 256 and more: ObjectNullMultiple
    expected.end();
    std::vector<nrbf::Value> elements(400);
    elements[0] = std::string(130, 'z');
    elements[2] = false;
    elements[5] = true;
    EXPECT_EQ(nrbf::Write(nrbf::MakeArray(MemberType::Object(), elements)), expected.data);
}

TEST(NrbfBytes, StructsInPlaceAndClassesByReferenceBreadthFirst) {
    // Two nodes referenced from one entry array: the entries are written in place, the nodes
    // after the array, in the order they were first referenced.
    auto second = nrbf_test::Node("second");
    auto first = nrbf_test::Node("first", second);
    auto bytes = nrbf::Write(nrbf::MakeEntryArray({nrbf::MakeEntry("k", first)}));
    Bytes tail;
    // Ids: entry -3, then the node library 4 (written before the entry that needs it), "k" 5,
    // the first node 6 (by reference); the first node holds "first" 7 and refers to node 8.
    tail.u8(5).i32(6).str("Test.Node").i32(3).str("name").str("next").str("weight");
    tail.u8(1).u8(4).u8(0).str("Test.Node").i32(4).u8(11).i32(4);
    tail.u8(6).i32(7).str("first").u8(9).i32(8).u8(0x00).u8(0x00).u8(0xC0).u8(0x3F);
    tail.u8(1).i32(8).i32(6).u8(6).i32(9).str("second").u8(10).u8(0x00).u8(0x00).u8(0xC0).u8(0x3F);
    tail.end();
    ASSERT_GE(bytes.size(), tail.data.size());
    EXPECT_EQ(
        std::vector<std::uint8_t>(bytes.end() - static_cast<long>(tail.data.size()), bytes.end()),
        tail.data);
}

}  // namespace
