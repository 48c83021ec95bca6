/*
 * Sends value graphs through the writer and the reader and checks that values, exact types,
 * sharing and array shapes survive. Results are compared as Dump text, by pointer identity, or by
 * walking them with EntriesOf, MemberSavesOf and ListElements. Other tests build graphs or records
 * that must be refused: the writer answers with std::invalid_argument, the reader and the record
 * views with FormatError. Tests that build cycles or very deep chains take them apart before they
 * end, since the nodes hold each other.
 */
#include <gtest/gtest.h>

#include <bit>

#include "nrbf_test_support.h"
#include "saving/nrbf/dump.h"
#include "saving/nrbf/known_types.h"
#include "saving/nrbf/reader.h"
#include "saving/nrbf/writer.h"

namespace {

namespace nrbf = brindle::saving::nrbf;
using nrbf::MemberType;
using nrbf::PrimitiveType;
using nrbf::Value;
using nrbf_test::Node;

// The default options refuse cycles, so a cyclic graph given without options ends in a FormatError
// from the read half.
Value RoundTrip(const Value& v, nrbf::ReadOptions options = {}) {
    return nrbf::Read(nrbf::Write(v), options);
}

TEST(NrbfRoundTrip, SampleGraphKeepsEveryValueAndType) {
    Value sample = nrbf_test::Sample();
    Value back = RoundTrip(sample);
    EXPECT_EQ(nrbf::Dump(back), nrbf::Dump(sample));
    // Writing what was read gives the same bytes: nothing is lost or re-typed on the way.
    EXPECT_EQ(nrbf::Write(back), nrbf::Write(sample));
}

TEST(NrbfRoundTrip, EveryPrimitiveAsRootAndAsBoxedMember) {
    // Plain equality would mislead for some of these: -0.0f equals 0.0f, and a NaN is unequal even
    // to itself, so the loop compares Dump text. The explicit length 2 keeps the string from
    // ending at its leading zero byte.
    const std::vector<Value> values = {
        true,
        std::uint8_t{7},
        std::int8_t{-7},
        nrbf::Char{u'\u00e9'},
        nrbf::Char{u'a'},
        nrbf::Char{u'\uffff'},
        std::int16_t{-300},
        std::uint16_t{300},
        std::int32_t{-70000},
        std::uint32_t{70000},
        std::int64_t{-1},
        std::uint64_t{1},
        -0.0f,
        std::bit_cast<double>(0x7ff4000000000001ull),
        nrbf::Decimal{"0.001"},
        nrbf::TimeSpan{123},
        nrbf::DateTime{0x8000000000000001ull},
        std::string("\0\x01", 2),
    };
    for (const Value& v : values) {
        SCOPED_TRACE(nrbf::Dump(v));
        Value root = RoundTrip(v);
        // The index tells which alternative is held, so an Int16 that came back as an Int32 with
        // the same digits would still fail.
        EXPECT_EQ(root.index(), v.index());
        EXPECT_EQ(nrbf::Dump(root), nrbf::Dump(v));
        // As a member of an entry the value is stored inside another record instead of being the
        // root, so both ways of writing it are covered.
        Value entries = RoundTrip(nrbf::MakeEntryArray({nrbf::MakeEntry("k", v)}));
        auto records = nrbf::EntriesOf(entries);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].value.index(), v.index());
        EXPECT_EQ(nrbf::Dump(records[0].value), nrbf::Dump(v));
    }
}

TEST(NrbfRoundTrip, SharedNodesStayShared) {
    Value back = RoundTrip(nrbf_test::Sample());
    auto records = nrbf::EntriesOf(back);
    // A missing key is reported as a failure here, and a null Value is returned so that the lambda
    // still has a result.
    auto find = [&](std::string_view key) {
        for (auto& r : records) {
            if (r.key == key) return r.value;
        }
        ADD_FAILURE() << "no entry " << key;
        return Value{};
    };
    auto shared = std::get<nrbf::ClassPtr>(find("shared"));
    auto chain = std::get<nrbf::ClassPtr>(find("chain"));
    auto tail = std::get<nrbf::ClassPtr>(*chain->Find("next"));
    // These compare pointers, not contents: a second node with equal members would fail. The path
    // is head, tail, shared.
    EXPECT_EQ(std::get<nrbf::ClassPtr>(*tail->Find("next")), shared);
    auto objects = std::get<nrbf::ArrayPtr>(find("objects"));
    // Index 4 follows the three nulls at 1 to 3, so this also shows that the nulls fill exactly
    // their own slots.
    EXPECT_EQ(std::get<nrbf::ClassPtr>(objects->elements[4]), shared);
    EXPECT_FALSE(shared->value_type);
    EXPECT_TRUE(std::get<nrbf::ClassPtr>(std::get<nrbf::ArrayPtr>(back)->elements[0])->value_type);
}

TEST(NrbfRoundTrip, CyclesRoundTripWhenAllowedAndAreRefusedOtherwise) {
    auto a = Node("a");
    auto b = Node("b", a);
    // Member 1 of the node layout is "next", so a leads to b and b leads back to a. The root then
    // names a twice, which tests sharing along with the cycle.
    a->values[1] = b;
    Value root = nrbf::MakeArray(MemberType::Object(), {a, a});
    std::vector<std::uint8_t> bytes = nrbf::Write(root);

    EXPECT_THROW(nrbf::Read(bytes), nrbf::FormatError);
    nrbf::ReadOptions options;
    options.allow_cycles = true;
    Value back = nrbf::Read(bytes, options);
    auto array = std::get<nrbf::ArrayPtr>(back);
    auto a2 = std::get<nrbf::ClassPtr>(array->elements[0]);
    EXPECT_EQ(std::get<nrbf::ClassPtr>(array->elements[1]), a2);
    auto b2 = std::get<nrbf::ClassPtr>(*a2->Find("next"));
    EXPECT_EQ(std::get<nrbf::ClassPtr>(*b2->Find("next")), a2);
    EXPECT_EQ(nrbf::Dump(back), nrbf::Dump(root));

    nrbf::Dismantle(back);
    nrbf::Dismantle(root);
    EXPECT_TRUE(nrbf::IsNull(back));
    // The local a still owns its node, which makes it visible that Dismantle cut the link inside
    // the node and did not merely reset the root.
    EXPECT_TRUE(nrbf::IsNull(a->values[1]));
}

TEST(NrbfRoundTrip, ArraysKeepShapeBoundsAndElementType) {
    Value back = RoundTrip(nrbf_test::Sample());
    auto records = nrbf::EntriesOf(back);
    auto array_of = [&](std::string_view key) {
        for (auto& r : records) {
            if (r.key == key) return std::get<nrbf::ArrayPtr>(r.value);
        }
        return nrbf::ArrayPtr();
    };
    auto matrix = array_of("matrix");
    EXPECT_EQ(matrix->lengths, (std::vector<std::int32_t>{3, 2}));
    EXPECT_EQ(matrix->element_type, MemberType::Of(PrimitiveType::Int16));
    // Elements are kept flat, so with lengths 3 and 2 the index 5 is the last one, holding 6.
    EXPECT_EQ(std::get<std::int16_t>(matrix->elements[5]), 6);
    auto offset = array_of("offset");
    EXPECT_EQ(offset->lower_bounds, (std::vector<std::int32_t>{5}));
    EXPECT_EQ(offset->element_type, MemberType::String());
    auto jagged = array_of("jagged");
    EXPECT_EQ(jagged->element_type, MemberType::ArrayOf(PrimitiveType::Byte));
    EXPECT_TRUE(nrbf::IsNull(jagged->elements[1]));
    auto nodes = array_of("nodes");
    EXPECT_EQ(nodes->element_type.kind, nrbf::BinaryType::Class);
    EXPECT_EQ(nodes->element_type.class_name, "Test.Node");
}

TEST(NrbfRoundTrip, DataModelStateKeepsExactTypesAndLists) {
    Value back = RoundTrip(nrbf::MakeEntryArray({nrbf::MakeEntry(
        "model-guid",
        nrbf::MakeMemberSaveArray(
            {nrbf::MakeMemberSave("int", std::int32_t{5}),
             nrbf::MakeMemberSave("list", nrbf::MakeList(MemberType::Of(PrimitiveType::Boolean),
                                                         {true, false, true}))}))}));
    auto entries = nrbf::EntriesOf(back);
    ASSERT_EQ(entries.size(), 1u);
    auto saves = nrbf::MemberSavesOf(entries[0].value);
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(saves[0].key, "int");
    EXPECT_EQ(std::get<std::int32_t>(saves[0].value), 5);
    auto list = std::get<nrbf::ClassPtr>(saves[1].value);
    ASSERT_TRUE(nrbf::IsList(*list));
    // The element type is taken from the class name of the list record, not from its items.
    EXPECT_EQ(nrbf::ListElementTypeName(list->layout->name), "System.Boolean");
    auto items = nrbf::ListElements(*list);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_FALSE(std::get<bool>(items[1]));
}

TEST(NrbfLists, SizeIsTrustedWithinTheBackingArray) {
    // The backing array holds four elements throughout. The writes through Find change only the
    // stored size, so 2 gives two elements, 9 is cut to four, and a negative or non-integer size
    // throws.
    auto list =
        nrbf::MakeList(MemberType::Of(PrimitiveType::Int32),
                       {std::int32_t{1}, std::int32_t{2}, std::int32_t{0}, std::int32_t{0}});
    *list->Find("_size") = std::int32_t{2};  // a backing array longer than the list
    EXPECT_EQ(nrbf::ListElements(*list).size(), 2u);
    *list->Find("_size") = std::int32_t{9};  // a size beyond the array is cut to it
    EXPECT_EQ(nrbf::ListElements(*list).size(), 4u);
    *list->Find("_size") = std::int32_t{-1};
    EXPECT_THROW(nrbf::ListElements(*list), nrbf::FormatError);
    *list->Find("_size") = std::string("2");
    EXPECT_THROW(nrbf::ListElements(*list), nrbf::FormatError);
    EXPECT_THROW(nrbf::ListElements(*Node("x")), nrbf::FormatError);
}

TEST(NrbfRoundTrip, RecordViewsRefuseOtherShapes) {
    EXPECT_THROW(nrbf::EntriesOf(std::int32_t{1}), nrbf::FormatError);
    // The array has no elements to inspect, so its declared element type alone must cause the
    // refusal.
    EXPECT_THROW(nrbf::EntriesOf(nrbf::MakeMemberSaveArray({})), nrbf::FormatError);
    EXPECT_THROW(nrbf::EntriesOf(nrbf::MakeEntryArray({Node("x")})), nrbf::FormatError);
    EXPECT_NO_THROW(nrbf::EntriesOf(nrbf::MakeEntryArray({nrbf::MakeEntry("k", {})})));
}

TEST(NrbfWriter, RefusesGraphsTheFormatCannotHold) {
    EXPECT_THROW(nrbf::Write(Value{}), std::invalid_argument);
    auto bad = nrbf::MakeClass(nrbf::EntryLayout(), {std::string("only one value")});
    EXPECT_THROW(nrbf::Write(bad), std::invalid_argument);
    // The 64-bit 1 would fit an Int32, but the writer must refuse a mismatch of types and not
    // narrow the value.
    auto wrong = nrbf::MakeArray(MemberType::Of(PrimitiveType::Int32), {std::int64_t{1}});
    EXPECT_THROW(nrbf::Write(wrong), std::invalid_argument);
    auto self = nrbf::MakeEntry("self", {});
    self->values[1] = self;  // a value type holding itself has no finite form
    EXPECT_THROW(nrbf::Write(nrbf::MakeEntryArray({self})), std::invalid_argument);
    // The entry holds itself, so it would never be freed unless its values are dropped here.
    self->values.clear();
}

TEST(NrbfWriter, DeepReferenceChainsNeedNoRecursion) {
    Value head;
    for (int i = 0; i < 100000; ++i) head = Node("n", head);
    std::vector<std::uint8_t> bytes = nrbf::Write(head);
    nrbf::ReadOptions deep;
    // The chain is 100000 nodes deep with three members each, about 300000 values. A depth of
    // 200000 and a budget of 1048576 leave room for both.
    deep.max_depth = 200000;
    deep.max_values = 1 << 20;
    EXPECT_THROW(nrbf::Read(bytes), nrbf::FormatError);  // deeper than the default bound
    Value back = nrbf::Read(bytes, deep);
    EXPECT_TRUE(std::holds_alternative<nrbf::ClassPtr>(back));
    // Left to ordinary destruction, each node would free the next from within its own destructor,
    // one nested call per node.
    nrbf::Dismantle(back);
    nrbf::Dismantle(head);
}

}  // namespace
