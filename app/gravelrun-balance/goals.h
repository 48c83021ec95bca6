#pragma once
// The balance goals a run is measured against, read from a content file (by default
// assets/balance/goals.json). Each goal names a measure, the profile it is about and its bounds;
// the verdict for each is met, missed, or unmeasured when the run had nothing to measure it by.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gravelrun::balance {

struct Goal {
    std::string name;
    // top_ten_rate, crash_rate, finish_rate (per level, of `profile`), first_purchase_race (per
    // profile and buying policy), earnings_ratio (`profile`'s median earnings over `over`'s).
    std::string measure;
    std::string profile;  // empty: every profile (first_purchase_race only)
    std::string over;
    std::optional<double> min, max;
    int minTries = 1;  // per-level cases with fewer tries are unmeasured
};

// Reads a goals file; the one-line reason when it is malformed.
std::optional<std::string> LoadGoals(const std::string& path, std::vector<Goal>& goals);

// Every goal's verdict and the cases that decided it, from a run's summary.
nlohmann::ordered_json EvaluateGoals(const std::vector<Goal>& goals,
                                     const nlohmann::ordered_json& summary);

}  // namespace gravelrun::balance
