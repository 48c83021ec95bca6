/*
 * Feeds the GUID and name of each present member, in list order, into one streaming 128-bit XXH3
 * state and returns the digest as two halves. Order and names therefore count, while a member's
 * value and kind do not enter the hash.
 */
#include "mvvm/mvvm_hash_utility.h"

#include <xxhash.h>

#include <cstdio>
#include <memory>

#include "engine/core/log.h"
#include "mvvm/data_model.h"

namespace brindle::mvvm {

std::string Hash128::ToString() const {
    // Two halves of 16 digits and the terminator. Zero padding fixes the length: high64 = 0 with
    // low64 = 1 prints 31 zeros and a 1.
    char buf[33];
    std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(high64),
                  static_cast<unsigned long long>(low64));
    return buf;
}

Hash128 MVVMHashUtility::ScriptGenerationSensitiveHash(const DataModel& model) {
    std::unique_ptr<XXH3_state_t, XXH_errorcode (*)(XXH3_state_t*)> state(XXH3_createState(),
                                                                          &XXH3_freeState);
    XXH3_128bits_reset(state.get());
    const auto& members = model.Members();
    for (size_t i = 0; i < members.size(); ++i) {
        const DataModelMember* m = members[i].get();
        if (!m) {
            engine::Log::Error("Member on index " + std::to_string(i) + " is missing in model " +
                                   ObjectText(&model),
                               &model);
            // A missing member adds nothing to the hash and does not stop it.
            continue;
        }
        // Each text is followed by its terminator so that ("ab", "c") and ("a", "bc") differ.
        const std::string& guid = m->GUID();
        // The extra byte is the null that std::string keeps after its text.
        XXH3_128bits_update(state.get(), guid.data(), guid.size() + 1);
        const std::string& name = m->name();
        XXH3_128bits_update(state.get(), name.data(), name.size() + 1);
    }
    const XXH128_hash_t h = XXH3_128bits_digest(state.get());
    return Hash128{h.low64, h.high64};
}

}  // namespace brindle::mvvm
