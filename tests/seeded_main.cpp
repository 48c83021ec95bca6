// The test programs' entry point. Every test starts from the same program seed, so whatever draws
// from the engine's generators (the bots' jitter, placements, new identities) repeats on every run
// and whatever order the tests run in; a test that wants another seed sets its own.
#include <gtest/gtest.h>

#include "engine/core/random.h"

namespace {

constexpr uint64_t kTestSeed = 20260101;

class SeedEveryTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        engine::Random::SetProgramSeed(kTestSeed);
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SeedEveryTest);
    return RUN_ALL_TESTS();
}
