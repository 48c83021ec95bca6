#pragma once
// A stable identifier for models, model members, scene handles and shop items: a random GUID, or
// an identifier a person chose instead. Its hash is the member identity hash that the data model
// member cache and generated model code look identifiers up by, so every place that hashes an
// identifier text goes through StringToHash.
#include <cstdint>
#include <string>
#include <string_view>

namespace brindle {

class GUIDField {
  public:
    GUIDField() = default;
    GUIDField(std::string guid, std::string userDefinedId, bool usingUserDefinedId)
        : _guid(std::move(guid)),
          _userDefinedId(std::move(userDefinedId)),
          _usingUserDefinedId(usingUserDefinedId) {}
    GUIDField(const GUIDField&) = default;
    GUIDField& operator=(const GUIDField&) = default;

    // A fresh GUID, no person-chosen identifier.
    static GUIDField Default();

    const std::string& Value() const { return _usingUserDefinedId ? _userDefinedId : _guid; }
    std::string ToString() const { return Value(); }
    operator std::string() const { return Value(); }

    void SetUserDefinedID(std::string value);
    // Fills what is missing: "NO_ID" for the chosen identifier, a fresh GUID for the GUID. An
    // existing GUID is never replaced.
    void Validate();

    // The member identity hash of a text, over its UTF-16 code units up to the first 0.
    static int32_t StringToHash(std::u16string_view text);
    // The same hash of UTF-8 text (malformed sequences count as U+FFFD, as a text decoder reads
    // them).
    static int32_t StringToHash(std::string_view utf8);
    int32_t GetHashCode() const { return StringToHash(Value()); }

    bool operator==(const GUIDField&) const = default;

    // Stored fields, in this order.
    std::string _guid;
    std::string _userDefinedId;
    bool _usingUserDefinedId = false;

  private:
    static std::string NewGUID();
};

// UTF-8 to UTF-16 code units; malformed input becomes U+FFFD.
std::u16string ToUtf16(std::string_view utf8);

}  // namespace brindle
