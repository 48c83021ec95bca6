#pragma once
// A hash of a model's member list (identifiers and names, in order) that changes whenever code
// generated from the model would be stale.
#include <cstdint>
#include <string>

namespace brindle::mvvm {

class DataModel;

struct Hash128 {
    uint64_t low64 = 0;
    uint64_t high64 = 0;
    bool operator==(const Hash128&) const = default;
    // 32 lower-case hexadecimal digits, high half first.
    std::string ToString() const;
};

class MVVMHashUtility {
  public:
    static Hash128 ScriptGenerationSensitiveHash(const DataModel& model);
};

}  // namespace brindle::mvvm
