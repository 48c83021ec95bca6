// gravelrun-balance from outside: its race records are the game's own race-end lines for the same
// seeds, with the career, profile and policy added, and bad arguments stop it with one line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// Starts the balance tool as a child process and judges it by its exit status, its printed text
// and the files it leaves. Balance builds the tool's command line and hands it to RunCommand,
// which the first test also calls directly to play a career again on the game itself. SetUp must
// have made root_ before a test builds paths from it, and TearDown removes the folder with all the
// run wrote.
int RunCommand(const std::string& command, std::string* out = nullptr) {
    FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf;
    size_t n;
    // The pipe is drained even when out is null, so the child cannot block on a full pipe before
    // pclose waits for it.
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        if (out) out->append(buf.data(), n);
    const int raw = pclose(p);
    // A process ended by a signal has no exit code; it gives -1 like a failed popen, so neither
    // can pass for success.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

class BalanceRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        root_ = fs::temp_directory_path() / ("gravelrun_balance_test_" + std::to_string(rd()));
        fs::create_directories(root_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // args is pasted in as shell words, so paths inside it need their own quotes. Error text is
    // folded into the result, which lets a test search it for a message.
    std::string Balance(const std::string& args, int* status) {
        std::string out;
        *status = RunCommand(std::string("'") + GRAVELRUN_BALANCE_EXE + "' --game '" +
                                 GRAVELRUN_EXE + "' " + args + " 2>&1",
                             &out);
        return out;
    }
    fs::path root_;
};

TEST_F(BalanceRunTest, RecordsAreTheGamesOwnLinesForTheSameSeeds) {
    int status = -1;
    const std::string out = Balance(
        "--careers 2 --races 1 --seed 5 --profiles novice,expert --policies none "
        "--no-report --out '" +
            (root_ / "run").string() + "'",
        &status);
    ASSERT_EQ(status, 0) << out;
    std::vector<nlohmann::json> records;
    std::ifstream in(root_ / "run" / "races.jsonl");
    for (std::string line; std::getline(in, line);) records.push_back(nlohmann::json::parse(line));
    // --careers is the total over the profiles: 2 careers of 1 race make 2 records, where 2 per
    // profile would make 4.
    ASSERT_EQ(records.size(), 2u);
    for (const nlohmann::json& r : records) {
        // The same career run by hand.
        std::string line;
        const std::string profile = r["profile"];
        // A data folder per profile keeps the save of one replay out of the other.
        RunCommand(std::string("'") + GRAVELRUN_EXE + "' --headless --races 1 --seed " +
                       std::to_string(r["seed"].get<int>()) + " --profile " + profile +
                       " --data-dir '" + (root_ / ("single_" + profile)).string() + "' 2>/dev/null",
                   &line);
        const nlohmann::json single = nlohmann::json::parse(line.substr(0, line.find('\n')));
        for (const char* key :
             {"level", "place", "result", "bonus", "awards", "reward", "money", "time"})
            EXPECT_EQ(r[key], single[key]) << key << " of career " << r["career"];
        EXPECT_EQ(r["policy"], "none");
    }
    const nlohmann::json summary =
        nlohmann::json::parse(std::ifstream(root_ / "run" / "summary.json"));
    EXPECT_EQ(summary["races"], 2);
    EXPECT_EQ(summary["complete"], true);
}

TEST_F(BalanceRunTest, BadArgumentsStopWithOneLine) {
    int status = -1;
    std::string out =
        Balance("--careers 2 --policies cheap --out '" + root_.string() + "'", &status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(out.find("unknown buying policy 'cheap'"), std::string::npos) << out;
    out = Balance("--careers 0 --out x", &status);
    EXPECT_NE(status, 0);
    // An unknown policy stops the tool itself with status 2. An unknown profile gets as far as the
    // game, whose status 2 is reported as a failed career while the tool ends with 1.
    out = Balance("--careers 1 --races 1 --policies none --profiles nobody --no-report --out '" +
                      (root_ / "bad").string() + "'",
                  &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("career 0: the game exited with status 2"), std::string::npos) << out;
}

}  // namespace
