/*
 * Reduces the race records of a run to medians and rates. One pass groups them by profile and
 * level, by race number and by career; the per-career values are then regrouped by profile and
 * policy, and Median and Rate turn each group into output. Sorted maps and medians make the result
 * independent of the order in which careers finished, provided each career's own races are in
 * order.
 */
#include "summary.h"

#include <algorithm>
#include <map>
#include <string>

namespace gravelrun::balance {
namespace {

// Takes a copy so that sorting leaves the caller's order alone. An even count averages the middle
// two: 4, 1, 10, 2 sorts to 1, 2, 4, 10 and gives 3.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Rate(int part, int whole) {
    return whole ? static_cast<double>(part) / whole : 0;
}

}  // namespace

nlohmann::ordered_json Summarize(const std::vector<nlohmann::ordered_json>& races) {
    struct Level {
        int tries = 0, wins = 0, crashes = 0, topTen = 0;
        std::vector<double> times, places;
    };
    // profile -> level -> figures; profile -> race index -> money; profile/policy -> career money
    std::map<std::string, std::map<int, Level>> levels;
    std::map<std::string, std::map<int, std::vector<double>>> money;
    std::map<std::string, std::vector<double>> finalMoney;
    std::map<std::string, std::map<std::string, std::vector<double>>> firstUpgradeRace;
    std::map<std::pair<std::string, int>, double> careerMoney;
    std::map<std::pair<std::string, int>, std::map<std::string, int>> careerFirstBuy;
    for (const auto& r : races) {
        const std::string profile = r.value("profile", std::string());
        const std::string policy = r.value("policy", std::string());
        Level& l = levels[profile][r.value("level", 0)];
        ++l.tries;
        const bool won = r.value("result", std::string()) == "win";
        // The key must be present, since a const lookup cannot add it; TakeLine sets it on every
        // record, as null unless the rider crashed.
        const bool crashed = !r["crash_progress"].is_null();
        const int place = r.value("place", 0);
        l.wins += won;
        l.crashes += crashed;
        // A crash never counts as top ten, whatever its place, and a missing place reads as 0 and
        // is left out.
        l.topTen += (!crashed && place >= 1 && place <= 10);
        l.times.push_back(r.value("time", 0.0));
        l.places.push_back(place);
        money[profile][r.value("race", 0)].push_back(r.value("money", 0.0));
        const auto key = std::make_pair(profile + "/" + policy, r.value("career", 0));
        // Each race overwrites the one before, so the career's last record supplies its final
        // money.
        careerMoney[key] = r.value("money", 0.0);
        if (r.contains("bought"))
            for (const auto& item : r["bought"])
                careerFirstBuy[key].try_emplace(item.get<std::string>(), r.value("race", 0));
    }
    for (const auto& [key, m] : careerMoney) finalMoney[key.first].push_back(m);
    // Careers that never bought an item add no value, so its median covers only those that did.
    for (const auto& [key, buys] : careerFirstBuy)
        for (const auto& [item, race] : buys) firstUpgradeRace[key.first][item].push_back(race);

    nlohmann::ordered_json out;
    out["races"] = races.size();
    out["careers"] = careerMoney.size();
    // This reference points into out, whose ordered storage may move when a key is added, so it
    // must not be used once the later sections are written.
    nlohmann::ordered_json& perLevel = out["levels"];
    for (const auto& [profile, byLevel] : levels)
        for (const auto& [level, l] : byLevel)
            perLevel.push_back({{"profile", profile},
                                {"level", level},
                                {"tries", l.tries},
                                {"finish_rate", Rate(l.tries - l.crashes, l.tries)},
                                {"win_rate", Rate(l.wins, l.tries)},
                                {"crash_rate", Rate(l.crashes, l.tries)},
                                {"top_ten_rate", Rate(l.topTen, l.tries)},
                                {"median_place", Median(l.places)},
                                {"median_time", Median(l.times)}});
    for (const auto& [profile, byRace] : money)
        for (const auto& [race, values] : byRace)
            out["money_by_race"][profile].push_back(
                {{"race", race}, {"median_money", Median(values)}});
    for (const auto& [key, values] : finalMoney) out["final_money"][key] = Median(values);
    for (const auto& [key, items] : firstUpgradeRace)
        for (const auto& [item, values] : items)
            out["first_purchase_race"][key][item] = Median(values);
    return out;
}

}  // namespace gravelrun::balance
