// gravelrun-balance: many headless careers of the game at once, on every core, and the game's
// balance in figures and plots: every race as a JSON line, a summary, and an HTML report.
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "career_runner.h"
#include "child_process.h"
#include "goals.h"
#include "summary.h"

namespace {

namespace fs = std::filesystem;
using gravelrun::balance::CareerPlan;
using gravelrun::balance::CareerResult;

// Ends the run early: set by a signal, by a failed write to races.jsonl or by a failed career, and
// never cleared. Workers check it before taking a career, and RunCareer gets it by reference to
// end its child.
std::atomic<bool> g_stop{false};

void OnSignal(int) {
    g_stop = true;
}

// Empty items vanish, so "novice,,expert," gives two; spaces are kept as part of an item.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) out.push_back(item);
    return out;
}

// Rounds to the nearest second before splitting, so 59.6 becomes 1m00s rather than 0m60s, and
// 125.4 gives 2m05s.
std::string Duration(double seconds) {
    const long s = static_cast<long>(seconds + 0.5);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ldm%02lds", s / 60, s % 60);
    return buf;
}

// Appends text to a file, or says why it could not (a full disk, most likely).
class Output {
  public:
    // Truncates an existing file. Write and Close need a file that opened, as neither checks for
    // null.
    bool Open(const fs::path& path, std::string* error) {
        path_ = path;
        file_ = std::fopen(path.c_str(), "w");
        if (!file_ && error) *error = "cannot write " + path.string() + ": " + std::strerror(errno);
        return file_ != nullptr;
    }
    // The flush pushes buffered text out now, so a full disk fails the call that wrote it, and
    // what was written before an interruption is already in the file.
    bool Write(const std::string& text, std::string* error) {
        if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() ||
            std::fflush(file_) != 0) {
            if (error) *error = "cannot write " + path_.string() + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }
    // fclose can still report a late write error, so its result counts. The handle is dropped
    // either way, which keeps the destructor from closing it twice.
    bool Close(std::string* error) {
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        if (!closed && error)
            *error = "cannot write " + path_.string() + ": " + std::strerror(errno);
        return closed;
    }
    ~Output() {
        if (file_) std::fclose(file_);
    }

  private:
    fs::path path_;
    std::FILE* file_ = nullptr;
};

// Whether the game's --help lists an option; `error` says why when the game would not tell.
bool GameOffers(const std::string& game, const std::string& option, std::string& error) {
    const gravelrun::balance::Finished help =
        gravelrun::balance::Run({game, "--help"}, "/dev/null");
    // A false result with an empty error means the game answered but lacks the option; main tells
    // the two cases apart by that.
    if (help.status != 0) {
        error = help.error.empty()
                    ? game + " --help exited with status " + std::to_string(help.status)
                    : help.error;
        return false;
    }
    // The space or newline after the name keeps "--buy" from matching a longer option such as
    // "--buyer".
    return help.output.find(option + " ") != std::string::npos ||
           help.output.find(option + "\n") != std::string::npos;
}

// A goal's value as its measure reads: rates in per cent, ratios as times.
std::string Shown(const std::string& measure, const nlohmann::ordered_json& value) {
    if (!value.is_number()) return "none";
    const double v = value.get<double>();
    char buf[32];
    if (measure == "top_ten_rate" || measure == "crash_rate" || measure == "finish_rate")
        std::snprintf(buf, sizeof buf, "%.0f %%", v * 100);
    else if (measure == "earnings_ratio")
        std::snprintf(buf, sizeof buf, "%.2fx", v);
    else
        std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Prints each goal's verdict, with the cases that missed it.
void PrintGoals(const nlohmann::ordered_json& verdicts) {
    for (const auto& v : verdicts) {
        const std::string measure = v["measure"].get<std::string>();
        // Collects the missed cases into one phrase, for example "level 3 12 %, level 5 8 %".
        std::string missed;
        for (const auto& c : v["cases"])
            if (c["status"] == "missed")
                missed += (missed.empty() ? "" : ", ") + c["case"].get<std::string>() + " " +
                          Shown(measure, c["value"]);
        std::fprintf(stderr, "goal %s (%s): %s%s%s\n", v["name"].get<std::string>().c_str(),
                     v["target"].get<std::string>().c_str(), v["status"].get<std::string>().c_str(),
                     missed.empty() ? "" : " on ", missed.c_str());
    }
}

// Writes a whole file or leaves the path as it was: a full disk leaves no half a summary behind.
bool WriteWhole(const fs::path& path, const std::string& text, std::string* error) {
    fs::path partial = path;
    partial += ".partial";
    bool written = false;
    {
        // The block ends the Output's life before the rename or removal below, and the && chain
        // stops at the first failure, so only text that was fully written and closed is moved to
        // the final name.
        Output o;
        written = o.Open(partial, error) && o.Write(text, error) && o.Close(error);
    }
    std::error_code ec;
    if (written) fs::rename(partial, path, ec);
    if (written && ec && error) *error = "cannot write " + path.string() + ": " + ec.message();
    if (!written || ec) fs::remove(partial, ec);
    return written && !ec;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"gravelrun-balance: simulate many players of the game and report its balance"};
    int careers = 100, races = 20;
    unsigned long long seed = 1;
    std::string profiles = "novice,average,expert", policies = "cheapest,speed,none";
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    std::string out, game;
    std::string goalsPath =
        (fs::path(GRAVELRUN_SOURCE_DIR) / "assets" / "balance" / "goals.json").string();
    bool noReport = false;
    app.add_option("--careers", careers, "Careers to play")->check(CLI::Range(1, 1000000));
    app.add_option("--races", races, "Races in each career")->check(CLI::Range(1, 100000));
    app.add_option("--seed", seed, "Seed of the first career (career i plays seed + i)");
    app.add_option("--profiles", profiles, "Autopilot skills, comma-separated")
        ->capture_default_str();
    app.add_option("--policies", policies,
                   "Buying policies, comma-separated: cheapest, speed, none")
        ->capture_default_str();
    app.add_option("--jobs", jobs, "Careers at once (default: the number of cores)")
        ->check(CLI::Range(1u, 1024u));
    app.add_option("--out", out, "Folder for races.jsonl, summary.json and the report")->required();
    app.add_option("--game", game, "The game executable (default: gravelrun beside this one)");
    app.add_option("--goals", goalsPath, "The balance goals to measure (JSON)")
        ->capture_default_str();
    app.add_flag("--no-report", noReport, "Write the figures but not the HTML report");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    const std::vector<std::string> profileList = SplitList(profiles);
    const std::vector<std::string> policyList = SplitList(policies);
    for (const std::string& p : policyList)
        if (p != "cheapest" && p != "speed" && p != "none") {
            std::fprintf(stderr, "gravelrun-balance: unknown buying policy '%s'\n", p.c_str());
            return 2;
        }
    if (profileList.empty() || policyList.empty()) {
        std::fprintf(stderr, "gravelrun-balance: --profiles and --policies need a value each\n");
        return 2;
    }
    std::vector<gravelrun::balance::Goal> goals;
    if (auto bad = gravelrun::balance::LoadGoals(goalsPath, goals)) {
        std::fprintf(stderr, "gravelrun-balance: %s\n", bad->c_str());
        return 2;
    }
    // The link leads to the running binary, so the game is looked for beside it whatever the
    // working directory.
    if (game.empty()) game = (fs::canonical("/proc/self/exe").parent_path() / "gravelrun").string();
    if (!fs::is_regular_file(game)) {
        std::fprintf(stderr, "gravelrun-balance: no game at %s (see --game)\n", game.c_str());
        return 2;
    }
    // Buying needs the game's buying autopilot; a game without it would fail every such career.
    bool buys = false;
    for (const std::string& p : policyList) buys = buys || p != "none";
    std::string helpError;
    if (buys && !GameOffers(game, "--buy", helpError)) {
        if (!helpError.empty()) {
            std::fprintf(stderr, "gravelrun-balance: %s\n", helpError.c_str());
            return 2;
        }
        std::fprintf(stderr,
                     "gravelrun-balance: %s has no --buy option, so the cheapest and speed "
                     "policies cannot play; use --policies none\n",
                     game.c_str());
        return 2;
    }
    std::error_code ec;
    const fs::path root(out);
    // An existing folder is no error, but opening races.jsonl below empties the one from an
    // earlier run.
    fs::create_directories(root / "careers", ec);
    if (ec) {
        std::fprintf(stderr, "gravelrun-balance: cannot make %s: %s\n", out.c_str(),
                     ec.message().c_str());
        return 1;
    }
    Output racesFile;
    std::string error;
    if (!racesFile.Open(root / "races.jsonl", &error)) {
        std::fprintf(stderr, "gravelrun-balance: %s\n", error.c_str());
        return 1;
    }

    // In place before the first worker starts, so an early Ctrl-C also ends the run in order.
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    // Career i: profiles take turns, then policies, so every pair gets its share.
    std::vector<CareerPlan> plans;
    for (int i = 0; i < careers; ++i) {
        CareerPlan s;
        s.index = i;
        // With three profiles and three policies, career 4 gets profile 4 % 3 = 1 and policy 4 / 3
        // % 3 = 1, and the pairs repeat from career 9. Fewer careers than pairs leave the last
        // pairs out.
        s.profile = profileList[static_cast<size_t>(i) % profileList.size()];
        s.policy = policyList[(static_cast<size_t>(i) / profileList.size()) % policyList.size()];
        // Depends only on the first seed and the index, so a career keeps its seed whatever the
        // number of jobs or the order of finishing.
        s.seed = seed + static_cast<unsigned long long>(i);
        s.races = races;
        char name[32];
        // Six digits fit every index, as --careers stops at 1000000.
        std::snprintf(name, sizeof name, "c%06d", i);
        s.dataDir = (root / "careers" / name).string();
        plans.push_back(s);
    }

    // Guards racesFile, all, error and firstError while workers run; the counters are atomic
    // because the progress loop reads them without the lock.
    std::mutex mutex;
    std::atomic<int> next{0}, done{0}, failed{0}, raceCount{0};
    std::vector<nlohmann::ordered_json> all;
    std::string firstError;
    const auto start = std::chrono::steady_clock::now();
    auto worker = [&] {
        // next++ hands each index to one worker. It can run past careers by the end, which is why
        // the bound is checked on the value taken.
        for (int i; !g_stop && (i = next++) < careers;) {
            CareerResult r =
                gravelrun::balance::RunCareer(game, plans[static_cast<size_t>(i)], g_stop);
            // Taken after the career has run, so games play side by side and only the bookkeeping
            // is serial.
            std::lock_guard lock(mutex);
            if (!r.finished) {
                // An interrupted career counts as neither done nor failed, and its races are
                // dropped: the figures rest on whole careers.
                if (r.error != "interrupted") {
                    ++failed;
                    if (firstError.empty())
                        firstError = "career " + std::to_string(i) + ": " + r.error;
                }
                continue;
            }
            // One Write for the whole career keeps its races next to each other in the file, in
            // order.
            std::string text;
            for (const auto& race : r.races) text += race.dump() + "\n";
            if (!racesFile.Write(text, &error)) {
                if (firstError.empty()) firstError = error;
                // A run that cannot record its races is not worth going on with, so the flag stops
                // the other careers too; this one's races stay out of the summary as well.
                g_stop = true;
                continue;
            }
            raceCount += static_cast<int>(r.races.size());
            for (auto& race : r.races) all.push_back(std::move(race));
            ++done;
        }
    };
    std::vector<std::thread> threads;
    // No more threads than careers: 8 jobs for 3 careers start 3.
    for (unsigned t = 0; t < std::min<unsigned>(jobs, static_cast<unsigned>(careers)); ++t)
        threads.emplace_back(worker);
    const bool tty = isatty(STDERR_FILENO);
    // On a terminal the line is redrawn twice a second; in a log, one line every ten seconds.
    const auto every = std::chrono::milliseconds(tty ? 500 : 10000);
    auto lastShown = start;
    // The flag must end this loop as well, since interrupted careers never bring done + failed up
    // to careers.
    while (done + failed < careers && !g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (std::chrono::steady_clock::now() - lastShown < every) continue;
        lastShown = std::chrono::steady_clock::now();
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int d = done;
        const double perSecond = elapsed > 0 ? raceCount / elapsed : 0;
        // Average wall time per finished career times those still open: 10 of 100 done in 60 s
        // leaves 60 / 10 * 90 = 540 s, shown as 9m00s. The parallel jobs are already in that
        // average.
        const double left = d > 0 ? elapsed / d * (careers - d - failed) : 0;
        std::fprintf(stderr, "%scareers %d/%d, %.1f races/s, %s left%s", tty ? "\r" : "", d,
                     careers, perSecond, d > 0 ? Duration(left).c_str() : "?", tty ? "  " : "\n");
        std::fflush(stderr);
        if (failed > 0) break;  // a broken career stops the run: its cause is the news
    }
    // Makes the running children quit, so the joins below do not wait for full careers.
    if (failed > 0) g_stop = true;
    for (std::thread& t : threads) t.join();
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (tty) std::fputc('\n', stderr);

    // After the joins no other thread touches the shared data, so no lock is needed. The careers
    // in all stand in order of finishing, not of index.
    nlohmann::ordered_json summary = gravelrun::balance::Summarize(all);
    summary["careers_requested"] = careers;
    summary["careers_done"] = done.load();
    summary["seconds"] = elapsed;
    summary["careers_per_minute"] = elapsed > 0 ? done * 60.0 / elapsed : 0;
    summary["complete"] = done == careers;
    summary["goals_file"] = goalsPath;
    summary["goals"] = gravelrun::balance::EvaluateGoals(goals, summary);
    // Written for interrupted and failed runs too, with complete set to false, before the exit
    // code is decided.
    if (!WriteWhole(root / "summary.json", summary.dump(2) + "\n", &error)) {
        std::fprintf(stderr, "gravelrun-balance: %s\n", error.c_str());
        return 1;
    }
    PrintGoals(summary["goals"]);
    if (!firstError.empty()) {
        std::fprintf(stderr, "gravelrun-balance: %s\n", firstError.c_str());
        return 1;
    }
    // With no error recorded, too few careers can only mean a signal. 130 is the shell's code for
    // SIGINT, and SIGTERM gives it here as well.
    if (done < careers) {
        std::fprintf(stderr,
                     "gravelrun-balance: interrupted after %d of %d careers; %s and summary.json "
                     "hold the finished careers' %d races\n",
                     done.load(), careers, (root / "races.jsonl").c_str(), raceCount.load());
        return 130;
    }
    std::fprintf(stderr, "gravelrun-balance: %d careers, %d races in %s (%.1f careers/min)\n",
                 done.load(), raceCount.load(), Duration(elapsed).c_str(),
                 done * 60.0 / std::max(elapsed, 1e-9));
    if (noReport) return 0;
    const fs::path script = fs::path(GRAVELRUN_SOURCE_DIR) / "scripts" / "balance-report.py";
    // The distribution's interpreter, which has the distribution's matplotlib.
    const std::string python = "/usr/bin/python3";
    const fs::path reportLog = root / "report.stderr.txt";
    // Reached only after a full run without errors. A report failure returns 1, but races.jsonl
    // and summary.json are already written by then.
    const gravelrun::balance::Finished report =
        gravelrun::balance::Run({python, script.string(), root.string()}, reportLog.string());
    if (report.status != 0) {
        std::fprintf(stderr, "gravelrun-balance: the report script failed (%s; see %s)\n",
                     report.error.empty() ? ("exit status " + std::to_string(report.status)).c_str()
                                          : report.error.c_str(),
                     reportLog.c_str());
        return 1;
    }
    std::fprintf(stderr, "gravelrun-balance: report in %s\n", (root / "report.html").c_str());
    return 0;
}
