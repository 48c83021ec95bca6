#include "career_runner.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include "child_process.h"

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

// What the child's lines have said so far that belongs to the race still running.
struct Pending {
    nlohmann::ordered_json owned = nlohmann::ordered_json::object();  // upgrades owned now
    int reloads = 0;  // the running race given up through the reload button, so many times
};

// Adds one line of the child's output to the career.
void TakeLine(const std::string& line, const CareerPlan& plan, Pending& pending,
              CareerResult& result) {
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object() || !j.contains("event") || !j["event"].is_string()) return;
    const std::string event = j["event"].get<std::string>();
    if (event == "race_end") {
        nlohmann::ordered_json r;
        r["career"] = plan.index;
        r["profile"] = plan.profile;
        r["policy"] = plan.policy;
        r["seed"] = plan.seed;
        r["race"] = static_cast<int>(result.races.size()) + 1;
        for (const auto& [k, v] : j.items())
            if (k != "event") r[k] = v;
        r["crash_progress"] = nullptr;
        r["upgrades"] = pending.owned;
        r["reloads"] = pending.reloads;
        pending.reloads = 0;
        result.races.push_back(std::move(r));
    } else if (event == "crash" && !result.races.empty()) {
        result.races.back()["crash_progress"] = j.value("progress", 0.0);
    } else if (event == "reload") {
        ++pending.reloads;
    } else if (event == "purchase") {
        // Bought before the next race, so after the last one ended (race 0: before the first).
        const std::string item = j.value("item", std::string());
        const nlohmann::ordered_json bought = {{"item", item}, {"level", j.value("level", 0)}};
        if (result.races.empty())
            result.boughtBeforeFirstRace.push_back(bought);
        else
            result.races.back()["bought"].push_back(bought);
        pending.owned[item] = pending.owned.value(item, 0) + 1;
    }
}

// The game's own one-line reason for stopping ("gravelrun: ..."), the last in its stderr file.
std::string GameMessage(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    constexpr std::streamoff kTail = 64 * 1024;  // the message is the last thing it writes
    if (size <= 0) return {};
    in.seekg(std::max<std::streamoff>(0, size - kTail));
    std::string message;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("gravelrun: ", 0) == 0) message = line.substr(11);
    return message;
}

}  // namespace

CareerResult RunCareer(const std::string& game, const CareerPlan& plan,
                       const std::atomic<bool>& stop) {
    CareerResult result;
    const Spawned child = Spawn(CareerCommand(game, plan), plan.dataDir + ".stderr.txt");
    if (child.pid < 0) {
        result.error = child.error;
        return result;
    }
    const pid_t pid = child.pid;
    const int output = child.output;

    Pending state;
    std::string text;
    char buf[4096];
    bool stopped = false;
    for (;;) {
        if (stop && !stopped) {
            kill(pid, SIGTERM);  // the game quits the normal way, saves included
            stopped = true;
        }
        pollfd p{output, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        const ssize_t n = read(output, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
        for (size_t nl; (nl = text.find('\n')) != std::string::npos;) {
            TakeLine(text.substr(0, nl), plan, state, result);
            text.erase(0, nl + 1);
        }
    }
    close(output);
    const int status = Wait(pid);
    if (stopped || stop) {
        result.error = "interrupted";
    } else if (status != 0) {
        const std::string log = plan.dataDir + ".stderr.txt";
        const std::string message = GameMessage(log);
        result.error = "the game exited with status " + std::to_string(status) +
                       (message.empty() ? "" : ": " + message) + " (see " + log + ")";
    } else if (static_cast<int>(result.races.size()) != plan.races) {
        result.error = "the game ended after " + std::to_string(result.races.size()) + " of " +
                       std::to_string(plan.races) + " races";
    } else {
        result.finished = true;
        // Purchases before the first race belong to it: the summary reads them from there.
        if (!result.boughtBeforeFirstRace.empty())
            result.races.front()["bought_before"] = result.boughtBeforeFirstRace;
    }
    return result;
}

}  // namespace gravelrun::balance
