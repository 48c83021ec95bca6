#pragma once
// Little-endian encoding of the format's scalar fields into a growing buffer.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace brindle::saving::nrbf {

static_assert(std::endian::native == std::endian::little, "the encoders assume little-endian");

class ByteWriter {
  public:
    void U8(std::uint8_t v) { bytes_.push_back(v); }
    void I32(std::int32_t v) { Raw(&v, sizeof v); }
    template <typename T>
    void Scalar(T v) {
        Raw(&v, sizeof v);
    }
    // LengthPrefixedString: the UTF-8 byte count as a 7-bit varint, then the bytes.
    void String(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        do {
            std::uint8_t b = n & 0x7f;
            n >>= 7;
            U8(n ? (b | 0x80) : b);
        } while (n);
        Raw(s.data(), s.size());
    }
    void Raw(const void* data, std::size_t size) {
        auto* p = static_cast<const std::uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
    }
    std::vector<std::uint8_t>& Bytes() { return bytes_; }

  private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace brindle::saving::nrbf
