/*
 * Supplies test input in two forms: raw bytes spelled out field by field, and value graphs ready
 * for the writer. Bytes checks nothing it is given, so a test can put together streams that break
 * the format, as long as it appends the fields in their order in the stream. Node and Sample build
 * on one shared class layout. The entries of Sample are looked up by key and their contents
 * checked in the tests, so a change to a key, an order or a value here must be matched there.
 */
#pragma once
// Shared pieces of the MS-NRBF tests: a byte builder for hand-written streams (kept independent
// of the writer's own encoder) and a sample graph that holds every kind of value.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "saving/nrbf/known_types.h"
#include "saving/nrbf/value.h"

namespace nrbf_test {

namespace nrbf = brindle::saving::nrbf;

// The calls return the object itself and append in the order they are chained. The finished stream
// is read straight from data.
struct Bytes {
    std::vector<std::uint8_t> data;

    Bytes& u8(std::uint8_t v) {
        data.push_back(v);
        return *this;
    }
    // The bytes go out lowest first: 0x10000 becomes 00 00 01 00 and -1 becomes FF FF FF FF. The
    // conversion to unsigned makes the shifts independent of the sign.
    Bytes& i32(std::int32_t v) {
        auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) data.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
        return *this;
    }
    Bytes& str(std::string_view s) {  // LengthPrefixedString, for lengths below 16384
        if (s.size() < 128) {
            u8(static_cast<std::uint8_t>(s.size()));
        } else {
            // The low seven bits go first, with the top bit saying that another byte follows. A
            // length of 200 gives C8 01. From 16384 on, the second byte would carry that top bit
            // itself and ask for a third.
            u8(static_cast<std::uint8_t>(0x80 | (s.size() & 0x7f)));
            u8(static_cast<std::uint8_t>(s.size() >> 7));
        }
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
    // After record type 0 come the root id, the header id -1 and the version 1.0.
    Bytes& header(std::int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
    Bytes& end() { return u8(11); }
};

// The layout is built once and shared by all nodes as a constant, so no test can alter it for
// another.
inline std::shared_ptr<const nrbf::ClassLayout> NodeLayout() {
    static const auto layout = [] {
        auto l = std::make_shared<nrbf::ClassLayout>();
        l->name = "Test.Node";
        l->library = "Test, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
        // Names, types and the values in Node pair up by position, so all three must change
        // together. The library has to be set before this, as the type of "next" copies it.
        l->member_names = {"name", "next", "weight"};
        l->member_types = {nrbf::MemberType::String(),
                           nrbf::MemberType::Class("Test.Node", l->library),
                           nrbf::MemberType::Of(nrbf::PrimitiveType::Single)};
        return l;
    }();
    return layout;
}

inline nrbf::ClassPtr Node(std::string name, nrbf::Value next = {}) {
    return nrbf::MakeClass(NodeLayout(), {std::move(name), std::move(next), 1.5f});
}

// Every kind of value the format holds, with shared nodes but no cycle.
inline nrbf::Value Sample() {
    using nrbf::MemberType;
    using nrbf::PrimitiveType;
    using nrbf::Value;
    // This one node appears in four places: the entry "shared", the end of "chain", index 4 of
    // "objects" and index 2 of "nodes".
    auto shared = Node("shared");
    auto matrix = nrbf::MakeArray(MemberType::Of(PrimitiveType::Int16),
                                  {std::int16_t{1}, std::int16_t{2}, std::int16_t{3},
                                   std::int16_t{4}, std::int16_t{5}, std::int16_t{6}});
    // The product of the lengths must stay equal to the six elements given.
    matrix->lengths = {3, 2};
    auto offset = nrbf::MakeArray(MemberType::String(), {std::string("a"), std::string("b")});
    // The two elements thus sit at indexes 5 and 6.
    offset->lower_bounds = {5};
    auto model = nrbf::MakeMemberSaveArray(
        {nrbf::MakeMemberSave("m-1", std::int32_t{5}),
         nrbf::MakeMemberSave("m-2", nrbf::MakeList(MemberType::Of(PrimitiveType::Int32),
                                                    {std::int32_t{4}, std::int32_t{2}})),
         nrbf::MakeMemberSave("m-3", nrbf::MakeList(MemberType::String(), {std::string("s")}))});
    // The 200-character string needs a two-byte length prefix, and the integer entries include
    // limits such as 255, -128 and 4294967295, where a wrong width or sign would show.
    return nrbf::MakeEntryArray({
        nrbf::MakeEntry("bool", true),
        nrbf::MakeEntry("u8", std::uint8_t{255}),
        nrbf::MakeEntry("i8", std::int8_t{-128}),
        nrbf::MakeEntry("char", nrbf::Char{u'\u20ac'}),
        nrbf::MakeEntry("i16", std::int16_t{-2}),
        nrbf::MakeEntry("u16", std::uint16_t{65535}),
        nrbf::MakeEntry("i32", std::int32_t{-7}),
        nrbf::MakeEntry("u32", std::uint32_t{4294967295u}),
        nrbf::MakeEntry("i64", std::int64_t{-9000000000}),
        nrbf::MakeEntry("u64", std::uint64_t{18446744073709551615ull}),
        nrbf::MakeEntry("f32", 0.1f),
        nrbf::MakeEntry("f64", 1e-300),
        nrbf::MakeEntry("decimal", nrbf::Decimal{"-79228162514264337593543950335"}),
        nrbf::MakeEntry("timespan", nrbf::TimeSpan{-1}),
        nrbf::MakeEntry("datetime", nrbf::DateTime{0x48dc766d11af9400ull}),
        nrbf::MakeEntry("string", std::string(200, 'x')),
        nrbf::MakeEntry("null", {}),
        nrbf::MakeEntry("nested", nrbf::MakeEntryArray({nrbf::MakeEntry("inner", 2.5f)})),
        nrbf::MakeEntry("model", model),
        nrbf::MakeEntry("chain", Node("head", Node("tail", shared))),
        nrbf::MakeEntry("shared", shared),
        nrbf::MakeEntry(
            "objects",
            nrbf::MakeArray(MemberType::Object(),
                            {std::int64_t{1}, {}, {}, {}, shared, std::string("string")})),
        nrbf::MakeEntry("matrix", matrix),
        nrbf::MakeEntry("offset", offset),
        nrbf::MakeEntry(
            "jagged",
            nrbf::MakeArray(
                MemberType::ArrayOf(PrimitiveType::Byte),
                {nrbf::MakeArray(MemberType::Of(PrimitiveType::Byte), {std::uint8_t{9}}), {}})),
        nrbf::MakeEntry("bools",
                        nrbf::MakeArray(MemberType::Of(PrimitiveType::Boolean), {true, false})),
        nrbf::MakeEntry("nodes",
                        nrbf::MakeArray(MemberType::Class("Test.Node", NodeLayout()->library),
                                        {Node("n"), {}, shared})),
    });
}

}  // namespace nrbf_test
