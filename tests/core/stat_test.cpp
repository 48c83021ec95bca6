// Stats: the order modifiers apply in, rounding, the cache and who hears about changes.
#include <gtest/gtest.h>

#include <vector>

#include "core/stat.h"

using namespace brindle;
using Type = StatModifier::Type;

namespace {

TEST(StatTest, FinalValuesFollowTheModifierOrder) {
    // Only the addresses are used, as sources of modifiers. The values play no part.
    const int a = 0, b = 0;
    struct Case {
        const char* what;
        float base;
        std::vector<StatModifier> mods;
        float expected;
    };
    // The first case lists its modifiers out of order and still gives (10 + 5) * (1 + 0.2 + 0.1) *
    // 1.5 = 29.25. In the second, merging the split percent-adds would give 10 * 1.2 * 2 = 24
    // instead of 24.2. In the third, the multiplier goes first: 10 * 2 + 5 = 25, not 15 * 2 = 30.
    // In the last, gathering the two percent-adds would give 10 * 2 * 1.5 = 30 instead of 33.75.
    const Case cases[] = {
        {"flat, summed percent-add, percent-mult",
         10,
         {StatModifier(0.5f, Type::PercentMult), StatModifier(0.2f, Type::PercentAdd),
          StatModifier(5, Type::Flat), StatModifier(0.1f, Type::PercentAdd)},
         29.25f},
        {"percent-adds split by a percent-mult are two factors",
         10,
         {StatModifier(0.1f, Type::PercentAdd, 1), StatModifier(1, Type::PercentMult, 2),
          StatModifier(0.1f, Type::PercentAdd, 3)},
         10 * 1.1f * 2 * 1.1f},
        {"an explicit order puts a multiplier before a flat",
         10,
         {StatModifier(5, Type::Flat, 400), StatModifier(1, Type::PercentMult, 1, &a)},
         25},
        {"rounded to four decimals", 1.23456f, {}, 1.2346f},
        // Equal orders keep the order they were added in: a percent-add between two flats at
        // the same order is its own factor, whatever the sort would have done.
        {"equal orders stay as added",
         10,
         {StatModifier(0.5f, Type::PercentAdd, 100, &b), StatModifier(0.5f, Type::PercentMult, 100),
          StatModifier(0.5f, Type::PercentAdd, 100)},
         10 * 1.5f * 1.5f * 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stat stat(c.base, c.mods);
        EXPECT_FLOAT_EQ(stat.Value(), c.expected);
        EXPECT_FLOAT_EQ(static_cast<float>(stat), c.expected);
    }
}

TEST(StatTest, ChangesOfTheModifiersNotifyAndTheBaseValueIsReadAgain) {
    Stat stat(10);
    std::vector<float> heard;
    stat.onValueChanged.Add([&](float v) { heard.push_back(v); });
    const int shop = 0, cheat = 0;

    // The returned modifier is kept because it is what RemoveModifier is given later.
    const StatModifier upgrade = stat.AddModifier(StatModifier(5, Type::Flat, &shop));
    stat.AddModifier(StatModifier(1, Type::PercentMult, &cheat));
    stat.AddModifier(StatModifier(2, Type::Flat, &shop));
    // The steps are 10 + 5 = 15, then 15 * 2 = 30, then (10 + 5 + 2) * 2 = 34: the last flat is
    // added after the multiplier but applies before it.
    EXPECT_EQ(heard, (std::vector<float>{15, 30, 34}));

    EXPECT_FALSE(stat.RemoveModifier(StatModifier(9, Type::Flat)));
    // The address of the vector serves as a source that no modifier was given. A removal that
    // finds nothing returns false and notifies nobody.
    EXPECT_FALSE(stat.RemoveAllModifiersFromSource(&heard));
    EXPECT_EQ(heard.size(), 3u);

    stat.baseValue = 20;  // nobody hears, the next read sees it
    EXPECT_EQ(heard.size(), 3u);
    // (20 + 5 + 2) * 2 = 54, so the cached 34 must not be returned after the base value has
    // changed.
    EXPECT_FLOAT_EQ(stat.Value(), 54);

    EXPECT_TRUE(stat.RemoveModifier(upgrade));
    EXPECT_TRUE(stat.RemoveAllModifiersFromSource(&shop));
    // Without the upgrade the value is (20 + 2) * 2 = 44. Dropping the shop's remaining flat
    // leaves 20 * 2 = 40.
    EXPECT_EQ(heard, (std::vector<float>{15, 30, 34, 44, 40}));
    EXPECT_TRUE(stat.RemoveAllModifiers());
    // The list is already empty, so there is nothing to remove and the result is false.
    EXPECT_FALSE(stat.RemoveAllModifiers());
    EXPECT_EQ(heard.back(), 20);
    EXPECT_TRUE(stat.StatModifiers().empty());
}

}  // namespace
