/*
 * Checks both ways a failed GR_ASSERT can go: to a handler set by the program, which records it
 * and lets the test go on, and to the default one, which ends the process.
 */
#include "engine/core/assert.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Failure {
    std::string condition;
    std::string file;
    int line = 0;
    int count = 0;
};
Failure failure;

bool Record(const char* condition, const char* file, int line) {
    failure = {condition, file, line, failure.count + 1};
    return false;  // go on, so the test can look
}

TEST(AssertTest, FailedConditionReachesTheHandlerOnceWithItsTextAndPlace) {
    if (!GR_ASSERT_ENABLED) GTEST_SKIP() << "assertions are off in this build";
    failure = {};
    const engine::AssertHandler previous = engine::SetAssertHandler(&Record);
    int evaluations = 0;
    // The side effect counts evaluations: 1 > 0 holds, then 2 == 7 fails, and a total of 2 shows
    // that neither condition ran twice.
    GR_ASSERT(++evaluations > 0);
    EXPECT_EQ(failure.count, 0);
    // The assertion has to stay on the very next line.
    const int line = __LINE__ + 1;
    GR_ASSERT(++evaluations == 7);
    engine::SetAssertHandler(previous);

    EXPECT_EQ(evaluations, 2);
    EXPECT_EQ(failure.count, 1);
    EXPECT_EQ(failure.condition, "++evaluations == 7");
    EXPECT_NE(failure.file.find("assert_test.cpp"), std::string::npos);
    EXPECT_EQ(failure.line, line);
}

TEST(AssertDeathTest, DefaultHandlerNamesTheConditionAndStops) {
    if (!GR_ASSERT_ENABLED) GTEST_SKIP() << "assertions are off in this build";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is a regular expression, hence the escaped plus.
    EXPECT_DEATH(GR_ASSERT(1 + 1 == 3), "assertion failed: 1 \\+ 1 == 3");
}

}  // namespace
