/*
 * Plays one career by running the game as a child process and turning its standard output into
 * race records. CareerCommand builds the arguments, RunCareer starts the child with its output on
 * a pipe, and TakeLine handles each complete line. The order of lines matters, because crash and
 * purchase lines amend the latest race record. Once the pipe ends, the child is reaped, and its
 * exit status and race count decide whether the career finished.
 */
#include "career_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace gravelrun::balance {

std::vector<std::string> CareerCommand(const std::string& game, const CareerPlan& plan) {
    std::vector<std::string> args = {game,         "--headless",
                                     "--races",    std::to_string(plan.races),
                                     "--seed",     std::to_string(plan.seed),
                                     "--profile",  plan.profile,
                                     "--data-dir", plan.dataDir};
    if (plan.policy != "none") {
        args.push_back("--buy");
        args.push_back(plan.policy);
    }
    return args;
}

namespace {

// Adds one line of the child's output to the career.
void TakeLine(const std::string& line, const CareerPlan& plan, CareerResult& result) {
    // Exceptions are off, so a line that is not JSON parses to a discarded value, fails is_object
    // and is skipped.
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object() || !j.contains("event")) return;
    const std::string event = j["event"].get<std::string>();
    if (event == "race_end") {
        nlohmann::ordered_json r;
        r["career"] = plan.index;
        r["profile"] = plan.profile;
        r["policy"] = plan.policy;
        r["seed"] = plan.seed;
        r["race"] = static_cast<int>(result.races.size()) + 1;
        // The child's fields replace those set above when the names match; crash_progress and
        // upgrades are set afterwards, so here they win over the child's.
        for (const auto& [k, v] : j.items())
            if (k != "event") r[k] = v;
        r["crash_progress"] = nullptr;
        r["upgrades"] = nlohmann::ordered_json::object();
        if (!result.races.empty()) {
            const nlohmann::ordered_json& before = result.races.back();
            r["upgrades"] =
                before.contains("owned_after") ? before["owned_after"] : before["upgrades"];
        }
        result.races.push_back(std::move(r));
    } else if (event == "crash" && !result.races.empty()) {
        result.races.back()["crash_progress"] = j.value("progress", 0.0);
    } else if (event == "purchase" && !result.races.empty()) {
        // Bought after this race: owned from the next race on (each record carries what the
        // rider owned when it started).
        nlohmann::ordered_json& last = result.races.back();
        const std::string item = j.value("item", std::string());
        last["bought"].push_back(item);
        // Two purchases of one item after a race begun with none give owned_after a count of 2,
        // while upgrades stays empty. The upgrades key already exists, so looking it up inserts
        // nothing that could move the storage behind this reference.
        nlohmann::ordered_json& owned = last["owned_after"];
        if (owned.is_null()) owned = last["upgrades"];
        owned[item] = owned.value(item, 0) + 1;
    }
}

}  // namespace

CareerResult RunCareer(const std::string& game, const CareerPlan& plan,
                       const std::atomic<bool>& stop) {
    CareerResult result;
    int out[2];
    // Close-on-exec keeps both ends out of children that other workers start; a stray copy of the
    // write end there would delay the end of file here.
    if (pipe2(out, O_CLOEXEC) != 0) {
        result.error = std::string("pipe: ") + std::strerror(errno);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO,
                                     (plan.dataDir + ".stderr.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::vector<std::string> args = CareerCommand(game, plan);
    std::vector<char*> argv;
    // These pointers lead into args, which must stay alive and unchanged until the spawn returns.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, game.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its write end, or read would never report the end of the output.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        result.error = "cannot start " + game + ": " + std::strerror(spawned);
        return result;
    }

    std::string pending;
    char buf[4096];
    bool stopped = false;
    for (;;) {
        // The signal goes out once; reading then continues until the pipe ends, so the child is
        // never blocked on a full pipe while it quits.
        if (stop && !stopped) {
            kill(pid, SIGTERM);  // the game quits the normal way, saves included
            stopped = true;
        }
        pollfd p{out[0], POLLIN, 0};
        // A silent child still lets the loop look at stop about every 200 ms.
        if (poll(&p, 1, 200) <= 0) continue;
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buf, static_cast<size_t>(n));
        // One read may hold several lines or part of one; the unfinished tail waits in pending for
        // the next read.
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
            TakeLine(pending.substr(0, nl), plan, result);
            pending.erase(0, nl + 1);
        }
    }
    close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Tested first, since a stopped child may also have a bad status or too few races. The worker
    // in main.cpp compares this exact text to tell an interruption from a failure.
    if (stopped) {
        result.error = "interrupted";
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        result.error = "the game exited with status " +
                       std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + " (see " +
                       plan.dataDir + ".stderr.txt)";
    } else if (static_cast<int>(result.races.size()) != plan.races) {
        result.error = "the game ended after " + std::to_string(result.races.size()) + " of " +
                       std::to_string(plan.races) + " races";
    } else {
        result.finished = true;
    }
    return result;
}

}  // namespace gravelrun::balance
