// gravelrun-balance from outside: its race records are the game's own race-end lines for the same
// seeds, with the career, profile and policy added, and bad arguments stop it with one line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// One shell word, whatever the text holds.
std::string Quoted(const std::string& text) {
    // Single quotes keep the shell from expanding anything inside them, so the only character that
    // needs care is the single quote itself. It closes the word, adds an escaped quote and opens
    // the word again: it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs the command through a shell and returns its exit status, or -1 when the pipe cannot be
// opened or the shell did not exit normally. The pipe carries stdout alone, so a caller that wants
// error text in `out` adds 2>&1 to the command.
int RunCommand(const std::string& command, std::string* out = nullptr) {
    FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf;
    size_t n;
    // Reads to end of file even when `out` is null: a child with more output than the pipe holds
    // would otherwise block and never finish.
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        if (out) out->append(buf.data(), n);
    // pclose waits for the child and gives a raw wait status, not the exit code, hence the two
    // macros.
    const int raw = pclose(p);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Gives each test its own randomly named folder under the system's temp directory, so that tests
// running side by side do not share output, and removes it afterwards.
class BalanceRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        root_ = fs::temp_directory_path() / ("gravelrun_balance_test_" + std::to_string(rd()));
        fs::create_directories(root_);
    }
    void TearDown() override {
        // The error_code overload does not throw on a file system error, so a failed cleanup
        // cannot fail the test.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // Runs the balance tool against the built game and returns stdout and stderr merged. `args`
    // goes into the shell command as it is, so callers must quote the paths in it.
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
    // Fatal on failure, since everything below reads files that only a finished run leaves behind.
    ASSERT_EQ(status, 0) << out;
    std::vector<nlohmann::json> records;
    std::ifstream in(root_ / "run" / "races.jsonl");
    for (std::string line; std::getline(in, line);) records.push_back(nlohmann::json::parse(line));
    // The career count is the total over the profiles: 2 careers on 2 profiles with 1 race each
    // give 2 records, not 4.
    ASSERT_EQ(records.size(), 2u);
    for (const nlohmann::json& r : records) {
        // The same career run by hand.
        std::string line;
        const std::string profile = r["profile"];
        // Each profile gets its own data folder, so neither career starts from the other's save.
        // Dropping stderr leaves `line` with the game's stdout alone, whose first line is parsed
        // below.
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

    // The goals: only what this run had something to measure by gets a verdict.
    std::map<std::string, nlohmann::json> goals;
    // Keyed by name, so two goals of the same name would collapse into one and the count below
    // would catch it.
    for (const nlohmann::json& g : summary["goals"]) goals[g["name"]] = g;
    ASSERT_EQ(goals.size(), 4u) << summary["goals"].dump();
    // Only novice and expert ride in this run, so a goal about the average profile has no cases
    // and gets neither "met" nor "missed".
    EXPECT_EQ(goals["average top ten per level"]["status"], "unmeasured");
    EXPECT_TRUE(goals["average top ten per level"]["cases"].empty());
    EXPECT_EQ(goals["race of the first purchase"]["status"], "unmeasured");
    const nlohmann::json& ratio = goals["expert earnings over novice"];
    // The one case must be there even when the novice earned nothing; only its value and verdict
    // then differ.
    ASSERT_EQ(ratio["cases"].size(), 1u) << ratio.dump();
    const double expert = summary["earnings"]["expert"]["median"];
    const double novice = summary["earnings"]["novice"]["median"];
    // The ratio exists only for a novice median above zero, and the limit of 3 is inclusive: 300
    // over 100 is "met", 310 over 100 is "missed". With a novice at 0, expert earnings above 0
    // count as "missed", and 0 against 0 leaves nothing to compare.
    if (novice > 0) {
        EXPECT_DOUBLE_EQ(ratio["cases"][0]["value"].get<double>(), expert / novice);
        EXPECT_EQ(ratio["status"], expert / novice <= 3 ? "met" : "missed");
    } else {
        EXPECT_EQ(ratio["status"], expert > 0 ? "missed" : "unmeasured");
    }
    EXPECT_NE(out.find("goal expert earnings over novice (at most 3): "), std::string::npos) << out;
    EXPECT_NE(out.find("goal race of the first purchase (1 to 2): unmeasured"), std::string::npos)
        << out;
}

TEST_F(BalanceRunTest, PathsWithQuotesAndSpacesReachTheChildrenUnchanged) {
    // The game behind a folder name a shell would take apart, and an output folder like it: the
    // --help check, the careers and the report script all get them as they are.
    const fs::path odd = root_ / "it's a \"dir\" $(touch pwned)";
    // The name holds a single quote, double quotes, spaces and a command substitution. If any
    // layer passed it to a shell unquoted, the substitution would run and leave a file named
    // pwned.
    fs::create_directories(odd);
    fs::create_symlink(GRAVELRUN_EXE, odd / "gravelrun");
    const fs::path out = odd / "out";
    std::string log;
    const int status = RunCommand(Quoted(GRAVELRUN_BALANCE_EXE) + " --game " +
                                      Quoted((odd / "gravelrun").string()) +
                                      " --careers 1 --races 1 --profiles average "
                                      "--policies cheapest --out " +
                                      Quoted(out.string()) + " 2>&1",
                                  &log);
    EXPECT_EQ(status, 0) << log;
    // Without --no-report the report step runs too, so these two files show that the odd output
    // path reached it as well.
    EXPECT_TRUE(fs::is_regular_file(out / "report.html")) << log;
    EXPECT_TRUE(fs::is_regular_file(out / "crashes.png")) << log;
    // A relative path means the working directory, which the children inherit from this test; the
    // next check covers a child that had moved into the odd folder.
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(odd / "pwned"));
}

TEST_F(BalanceRunTest, AMalformedGoalsFileStopsTheToolWithOneLineNamingTheFault) {
    // Pairs a goals file with the text its error must contain. Goals count from 1, and the unknown
    // measure sits behind a valid first goal to show that the message names the second.
    const std::pair<std::string, std::string> cases[] = {
        {"{ not json", "is not JSON"},
        {R"({"goal": []})", "has no \"goals\" list"},
        {R"({"goals": []})", "lists no goals"},
        {R"({"goals": [3]})", "goal 1 is not an object"},
        {R"({"goals": [{"measure": "crash_rate", "profile": "average", "max": 1}]})",
         "goal 1 has no name"},
        {R"({"goals": [{"name": "a", "measure": "crash_rate", "profile": "average", "max": 1},
                       {"name": "b", "measure": "speed", "max": 1}]})",
         "goal 2 has an unknown measure 'speed'"},
        {R"({"goals": [{"name": "a", "measure": "crash_rate", "max": 1}]})",
         "goal 1 needs a 'profile' for crash_rate"},
        {R"({"goals": [{"name": "a", "measure": "crash_rate", "profile": "average"}]})",
         "goal 1 has neither 'min' nor 'max'"},
        {R"({"goals": [{"name": "a", "measure": "crash_rate", "profile": "average", "max": "40%"}]})",
         "goal 1 'max' is not a number"},
        {R"({"goals": [{"name": "a", "measure": "top_ten_rate", "profile": "average",
                        "min": 0.9, "max": 0.6}]})",
         "goal 1 has 'min' above 'max'"},
        {R"({"goals": [{"name": "a", "measure": "earnings_ratio", "profile": "expert", "max": 3}]})",
         "goal 1 needs 'over'"},
        {R"({"goals": [{"name": "a", "measure": "crash_rate", "profile": "average", "max": 1,
                        "maximum": 2}]})",
         "goal 1 has an unknown field 'maximum'"},
    };
    const fs::path file = root_ / "goals.json";
    for (const auto& [text, says] : cases) {
        SCOPED_TRACE(text);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the tool starts, and each case overwrites the last.
        std::ofstream(file) << text;
        int status = -1;
        const std::string out =
            Balance("--careers 1 --races 1 --policies none --goals '" + file.string() +
                        "' --out '" + (root_ / "run").string() + "'",
                    &status);
        EXPECT_EQ(status, 2);
        EXPECT_NE(out.find("gravelrun-balance: " + file.string()), std::string::npos) << out;
        EXPECT_NE(out.find(says), std::string::npos) << out;
        // Exactly one newline over both output streams: the message stands alone, with no progress
        // output or stack trace around it.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        // The goals are checked before any career is run, so a bad file costs no race time and
        // leaves no records.
        EXPECT_FALSE(fs::exists(root_ / "run" / "races.jsonl"));
    }
    int status = -1;
    const std::string out = Balance("--careers 1 --goals '" + (root_ / "none.json").string() +
                                        "' --out '" + (root_ / "run").string() + "'",
                                    &status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(out.find("cannot read " + (root_ / "none.json").string()), std::string::npos) << out;
}

// Two kinds of failure: an unknown policy is refused by the tool itself with status 2, while an
// unknown profile is noticed only by the game. The game then exits with 2, and the tool reports
// that career, counted from 0, and exits with 1.
TEST_F(BalanceRunTest, BadArgumentsStopWithOneLine) {
    int status = -1;
    std::string out =
        Balance("--careers 2 --policies cheap --out '" + root_.string() + "'", &status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(out.find("unknown buying policy 'cheap'"), std::string::npos) << out;
    out = Balance("--careers 0 --out x", &status);
    EXPECT_NE(status, 0);
    out = Balance("--careers 1 --races 1 --policies none --profiles nobody --no-report --out '" +
                      (root_ / "bad").string() + "'",
                  &status);
    EXPECT_EQ(status, 1);
    // The game's own reason comes along.
    EXPECT_NE(out.find("career 0: the game exited with status 2: no autopilot profile 'nobody'"),
              std::string::npos)
        << out;
}

}  // namespace
