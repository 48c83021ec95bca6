/*
 * Bundles typed references so that related ones can be stored or passed as one object; each is
 * set, or left empty, independently of the others.
 */
#pragma once
// Plain groups of references with no behaviour of their own.
#include <string>

#include "mvvm/member_references.h"

namespace brindle::mvvm {

class IMembersSet {
  public:
    // Virtual so that a set can be deleted through an IMembersSet pointer.
    virtual ~IMembersSet() = default;
};

struct CurrencyMemberSet : IMembersSet {
    Property<int32_t> LevelCurrency;
    Property<std::string> CurrencyName;
    Property<int32_t> AllCurrency;
};

struct CurrenciesMembersSet : IMembersSet {
    CurrencyMemberSet Coins;
    CurrencyMemberSet Crystals;
    CurrencyMemberSet AdditionalCurrency;
};

struct ProgressBarMembersSet : IMembersSet {
    Property<float> Value;
    Property<float> MinValue;
    Property<float> MaxValue;
};

}  // namespace brindle::mvvm
