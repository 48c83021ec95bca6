#pragma once
// Mapping between the program's save values and MS-NRBF graphs. Save values are std::any holding:
//   nothing (null); bool, int32_t, int64_t, float, double, std::string (and the other .NET
//   primitives the format has: uint8_t, int8_t, int16_t, uint16_t, uint32_t, uint64_t,
//   nrbf::Char, nrbf::Decimal, nrbf::TimeSpan, nrbf::DateTime);
//   engine::Vector3, Vector3Int, Quaternion (through the surrogates);
//   AdaptableSave::Entries (AdaptableSave+Entry[]), std::vector<mvvm::MemberSave>
//   (DataModel+MemberSave[]);
//   std::vector<T> for T bool, int32_t, int64_t, float, double, std::string
//   (System.Collections.Generic.List`1[T]);
//   std::vector<std::any> (System.Object[]);
//   StoredObject (a registered "Serializable" value type, AdaptableClass defaults applied).
// Reading accepts exactly these shapes: any other class name is refused, whatever the file says.
#include <any>
#include <cstddef>

#include "saving/nrbf/value.h"

namespace brindle::saving {

class SerializationBinder;

// Throws std::invalid_argument for a value that is none of the above.
nrbf::Value ToNrbf(const std::any& value);

struct DecodeOptions {
    const SerializationBinder* binder = nullptr;
    // Values made in all; a graph of shared nodes can name one node many times, and each naming
    // becomes its own copy, so the count is bounded separately from the stream's size.
    std::size_t max_values = std::size_t{1} << 22;
    // Bytes of decoded text in all. A string of the stream can be named by reference any number
    // of times, and each naming is decoded as a copy of its own, so the text is bounded apart from
    // the stream's size. Zero: DecodedTextBudget of the stream's size (save_stream.h).
    std::size_t max_text_bytes = 0;
};

// Throws nrbf::FormatError for a graph that holds anything else.
std::any FromNrbf(const nrbf::Value& value, const DecodeOptions& options = {});

}  // namespace brindle::saving
