#pragma once
// One career of the balance tool: a fresh data directory that plays N races from the first level
// in a child `gravelrun --headless` process, with a skill profile and a buying policy. The
// child's race-end lines become the career's race records.
#include <atomic>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gravelrun::balance {

struct CareerPlan {
    int index = 0;
    std::string profile;
    std::string policy;
    unsigned long long seed = 0;
    int races = 0;
    std::string dataDir;
};

struct CareerResult {
    bool finished = false;  // every race ran and the game exited 0
    std::string error;      // why not
    std::vector<nlohmann::ordered_json> races;
    std::vector<nlohmann::ordered_json> boughtBeforeFirstRace;  // {item, level} each
};

// The game's command line for a career (also what a person runs to repeat one career).
std::vector<std::string> CareerCommand(const std::string& game, const CareerPlan& plan);

// Runs the career; `stop` set from outside ends the child early (the result is then unfinished).
CareerResult RunCareer(const std::string& game, const CareerPlan& plan,
                       const std::atomic<bool>& stop);

}  // namespace gravelrun::balance
