/*
 * Reads balance goals from JSON and judges a run's summary against them. LoadGoals checks the
 * document and passes each entry to ReadGoal, which rejects a malformed one with the rest of a
 * sentence that LoadGoals completes. EvaluateGoals picks the summary rows a goal's measure is
 * about, turns them into cases judged by Verdict, and folds the case statuses into one for the
 * goal. It relies on the checks made while loading, above all that a goal has at least one bound.
 */
#include "goals.h"

#include <cstdio>
#include <fstream>
#include <set>

namespace gravelrun::balance {
namespace {

// Each name here doubles as the key of its figure in a summary level row, so validation and
// evaluation share this one set.
const std::set<std::string>& PerLevelMeasures() {
    static const std::set<std::string> m = {"top_ten_rate", "crash_rate", "finish_rate"};
    return m;
}

// Gives nullopt when the goal is good, otherwise a phrase to follow "goal 2 ", such as "has no
// name"; g may then be half filled.
std::optional<std::string> ReadGoal(const nlohmann::json& j, Goal& g) {
    if (!j.is_object()) return std::string("is not an object");
    // An unknown field is an error, so a mistyped "mn" cannot silently drop a bound.
    for (const auto& [key, value] : j.items())
        if (key != "name" && key != "measure" && key != "profile" && key != "over" &&
            key != "min" && key != "max" && key != "min_tries")
            return "has an unknown field '" + key + "'";
    // Types are checked first because value() throws when a key is present with another type.
    for (const char* key : {"name", "measure", "profile", "over"})
        if (j.contains(key) && !j[key].is_string())
            return std::string("'") + key + "' is not a string";
    g.name = j.value("name", std::string());
    g.measure = j.value("measure", std::string());
    g.profile = j.value("profile", std::string());
    g.over = j.value("over", std::string());
    if (g.name.empty()) return std::string("has no name");
    for (const char* key : {"min", "max"}) {
        if (!j.contains(key)) continue;
        if (!j[key].is_number()) return std::string("'") + key + "' is not a number";
        (std::string(key) == "min" ? g.min : g.max) = j[key].get<double>();
    }
    if (j.contains("min_tries")) {
        if (!j["min_tries"].is_number_integer() || j["min_tries"].get<int>() < 1)
            return std::string("'min_tries' is not a whole number of 1 or more");
        g.minTries = j["min_tries"].get<int>();
    }
    // Target dereferences max when min is absent, so one bound must exist.
    if (!g.min && !g.max) return std::string("has neither 'min' nor 'max'");
    if (g.min && g.max && *g.min > *g.max) return std::string("has 'min' above 'max'");
    const bool perLevel = PerLevelMeasures().count(g.measure) > 0;
    if (!perLevel && g.measure != "first_purchase_race" && g.measure != "earnings_ratio")
        return "has an unknown measure '" + g.measure + "'";
    if ((perLevel || g.measure == "earnings_ratio") && g.profile.empty())
        return "needs a 'profile' for " + g.measure;
    if (g.measure == "earnings_ratio" && g.over.empty())
        return std::string("needs 'over' (the profile to compare with) for earnings_ratio");
    return std::nullopt;
}

// Both bounds are inclusive: with min 0.2 and max 0.4, a value of 0.4 is met and 0.41 is missed.
std::string Verdict(const Goal& g, double value) {
    return (g.min && value < *g.min) || (g.max && value > *g.max) ? "missed" : "met";
}

std::string Target(const Goal& g) {
    char buf[64];
    if (g.min && g.max)
        std::snprintf(buf, sizeof buf, "%g to %g", *g.min, *g.max);
    else if (g.min)
        std::snprintf(buf, sizeof buf, "at least %g", *g.min);
    else
        std::snprintf(buf, sizeof buf, "at most %g", *g.max);
    return buf;
}

}  // namespace

std::optional<std::string> LoadGoals(const std::string& path, std::vector<Goal>& goals) {
    std::ifstream in(path);
    if (!in) return "cannot read " + path;
    // With exceptions off, a syntax error yields a discarded value instead of a throw.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) return path + " is not JSON";
    if (!j.is_object() || !j.contains("goals") || !j["goals"].is_array())
        return path + " has no \"goals\" list";
    // Cleared only once the document has a goals list; a bad third goal leaves the first two in
    // the vector, so callers must not use it after an error.
    goals.clear();
    for (size_t i = 0; i < j["goals"].size(); ++i) {
        Goal g;
        if (auto bad = ReadGoal(j["goals"][i], g))
            return path + ": goal " + std::to_string(i + 1) + " " + *bad;
        goals.push_back(std::move(g));
    }
    if (goals.empty()) return path + " lists no goals";
    return std::nullopt;
}

nlohmann::ordered_json EvaluateGoals(const std::vector<Goal>& goals,
                                     const nlohmann::ordered_json& summary) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const Goal& g : goals) {
        nlohmann::ordered_json cases = nlohmann::ordered_json::array();
        auto add = [&](const std::string& name, const nlohmann::ordered_json& value,
                       const std::string& status, const std::string& note = {}) {
            nlohmann::ordered_json c = {{"case", name}, {"value", value}, {"status", status}};
            if (!note.empty()) c["note"] = note;
            cases.push_back(std::move(c));
        };
        if (PerLevelMeasures().count(g.measure)) {
            for (const auto& row : summary.value("levels", nlohmann::ordered_json::array())) {
                if (row.value("profile", std::string()) != g.profile) continue;
                const std::string name = "level " + std::to_string(row.value("level", 0));
                const int tries = row.value("tries", 0);
                // Too few tries give a null value and no verdict: with min_tries 20, a level tried
                // 12 times is unmeasured whatever its rate.
                if (tries < g.minTries) {
                    add(name, nullptr, "unmeasured", std::to_string(tries) + " tries");
                    continue;
                }
                const double v = row.value(g.measure, 0.0);
                add(name, v, Verdict(g, v), std::to_string(tries) + " tries");
            }
        } else if (g.measure == "first_purchase_race") {
            for (const auto& row :
                 summary.value("first_purchase", nlohmann::ordered_json::array())) {
                const std::string profile = row.value("profile", std::string());
                const std::string policy = row.value("policy", std::string());
                // A policy that never buys measures nothing here.
                if (policy == "none" || (!g.profile.empty() && profile != g.profile)) continue;
                const std::string name = profile + "/" + policy;
                const std::string note = std::to_string(row.value("careers", 0)) + " careers, " +
                                         std::to_string(row.value("never_bought", 0)) +
                                         " never bought";
                // A null median counts as missed whichever bound the goal has, and the note tells
                // how many careers never bought.
                if (row["median_race"].is_null())
                    add(name, nullptr, "missed", note);
                else
                    add(name, row["median_race"], Verdict(g, row["median_race"].get<double>()),
                        note);
            }
        } else if (g.measure == "earnings_ratio") {
            const nlohmann::ordered_json earnings =
                summary.value("earnings", nlohmann::ordered_json::object());
            // Without both profiles in the summary no case is added, and the goal stays
            // unmeasured.
            if (earnings.contains(g.profile) && earnings.contains(g.over)) {
                const double a = earnings[g.profile].value("median", 0.0);
                const double b = earnings[g.over].value("median", 0.0);
                const std::string name = g.profile + " over " + g.over;
                char note[96];
                std::snprintf(note, sizeof note, "medians %.0f and %.0f", a, b);
                // Medians of 3000 and 1200 give 2.5. A zero divisor leaves the value null; if both
                // medians are zero the case is unmeasured.
                if (b > 0)
                    add(name, a / b, Verdict(g, a / b), note);
                else  // nothing earned to compare with: any earnings are "too many times" more
                    add(name, nullptr, a > 0 ? "missed" : "unmeasured", note);
            }
        }
        // One missed case decides the goal whatever the order. Met needs at least one met case and
        // no missed one, so met plus unmeasured gives met; no cases at all leaves unmeasured.
        std::string status = "unmeasured";
        for (const auto& c : cases) {
            if (c["status"] == "missed") status = "missed";
            if (c["status"] == "met" && status == "unmeasured") status = "met";
        }
        out.push_back({{"name", g.name},
                       {"measure", g.measure},
                       {"target", Target(g)},
                       {"min", g.min ? nlohmann::ordered_json(*g.min) : nullptr},
                       {"max", g.max ? nlohmann::ordered_json(*g.max) : nullptr},
                       {"status", status},
                       {"cases", std::move(cases)}});
    }
    return out;
}

}  // namespace gravelrun::balance
