/*
 * Folds a flat list of race records into one JSON report. A single pass over the records fills
 * three sets of maps: by profile and level, by profile and race, and by career. The careers are
 * then regrouped by profile and policy, and medians are taken from the collected values. A
 * career's records must come in race order, because its money is overwritten and its rewards
 * summed as they arrive.
 */
#include "summary.h"

#include <algorithm>
#include <limits>
#include <map>
#include <string>

namespace gravelrun::balance {
namespace {

// Takes the vector by value so that sorting leaves the caller's order alone. An even count
// averages the two middle values: 4, 1, 3, 2 gives 2.5. An empty list gives 0.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The cast keeps the division out of integers, so 1 of 4 is 0.25; a whole of 0 gives 0 instead of
// dividing.
double Rate(int part, int whole) {
    return whole ? static_cast<double>(part) / whole : 0;
}

// A median over careers where some never did the thing (infinity): null when most never did.
nlohmann::ordered_json MedianOrNever(const std::vector<double>& v) {
    // Infinity sorts last and survives the averaging: 1, 5, inf, inf has the middle pair 5 and
    // inf, so at an even count half of them is enough for null.
    const double m = Median(v);
    if (m == std::numeric_limits<double>::infinity()) return nullptr;
    return m;
}

struct Career {
    std::string profile, policy;
    double money = 0, earnings = 0;
    int races = 0;
    // Stays -1 for a career that never bought, which the regrouping below turns into infinity.
    int firstPurchase = -1;  // the race after which it first bought; 0 before the first
    std::map<std::string, std::map<int, int>> reached;  // item -> upgrade level -> race
};

}  // namespace

nlohmann::ordered_json Summarize(const std::vector<nlohmann::ordered_json>& races) {
    struct Level {
        int tries = 0, wins = 0, crashes = 0, topTen = 0, reloads = 0;
        std::vector<double> times, places;
    };
    // profile -> level -> figures; profile -> race index -> money; career -> its figures
    std::map<std::string, std::map<int, Level>> levels;
    std::map<std::string, std::map<int, std::vector<double>>> money, earned;
    std::map<int, Career> careers;
    for (const auto& r : races) {
        const std::string profile = r.value("profile", std::string());
        const int race = r.value("race", 0);
        Level& l = levels[profile][r.value("level", 0)];
        ++l.tries;
        const bool won = r.value("result", std::string()) == "win";
        // Each record must carry this key, with null for a race without a crash, since operator[]
        // on a const json cannot add a missing one.
        const bool crashed = !r["crash_progress"].is_null();
        const int place = r.value("place", 0);
        l.wins += won;
        l.crashes += crashed;
        // A missing place reads as 0 and so falls outside the range.
        l.topTen += (!crashed && place >= 1 && place <= 10);
        l.reloads += r.value("reloads", 0);
        // Crashed races add their time and place too, so both medians run over all tries.
        l.times.push_back(r.value("time", 0.0));
        l.places.push_back(place);
        money[profile][race].push_back(r.value("money", 0.0));

        Career& c = careers[r.value("career", 0)];
        c.profile = profile;
        c.policy = r.value("policy", std::string());
        // Overwritten by each record, so the career's last race leaves its final money.
        c.money = r.value("money", 0.0);
        c.earnings += r.value("reward", 0.0);
        // The running total, not the single reward: rewards of 100 and 50 store 100 and then 150.
        earned[profile][race].push_back(c.earnings);
        ++c.races;
        auto take = [&c](const nlohmann::ordered_json& list, int after) {
            for (const auto& b : list) {
                if (c.firstPurchase < 0) c.firstPurchase = after;
                // try_emplace keeps the first race: a level bought after race 3 and again after
                // race 7 stays at 3.
                c.reached[b.value("item", std::string())].try_emplace(b.value("level", 0), after);
            }
        };
        // Handled before "bought", so that a purchase made ahead of the race is recorded as 0.
        if (r.contains("bought_before")) take(r["bought_before"], 0);
        if (r.contains("bought")) take(r["bought"], race);
    }

    nlohmann::ordered_json out;
    out["races"] = races.size();
    out["careers"] = careers.size();
    // ordered_json keeps its members in a vector, so adding a key to out can move the others. This
    // reference must be finished with before the next key is added; the same holds for first
    // below.
    nlohmann::ordered_json& perLevel = out["levels"];
    // Set explicitly so that an empty input reports [] and not null.
    perLevel = nlohmann::ordered_json::array();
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
                                {"median_time", Median(l.times)},
                                {"reloads", l.reloads}});
    // money and earned are filled together and share their keys, so the lookup in earned finds an
    // entry.
    for (const auto& [profile, byRace] : money)
        for (const auto& [race, values] : byRace)
            out["money_by_race"][profile].push_back(
                {{"race", race},
                 {"median_money", Median(values)},
                 {"median_earned", Median(earned[profile][race])}});

    // Per profile: money at the end and rewards summed over a career. Per profile and policy: the
    // race after which a career first bought anything, and each upgrade level of each item.
    std::map<std::string, std::vector<double>> finalMoney, earnings;
    std::map<std::pair<std::string, std::string>, std::vector<double>> firstPurchase;
    std::map<std::pair<std::string, std::string>,
             std::map<std::string, std::map<int, std::vector<double>>>>
        reached;
    std::map<std::pair<std::string, std::string>, int> careersOf;
    constexpr double kNever = std::numeric_limits<double>::infinity();
    for (const auto& [index, c] : careers) {
        finalMoney[c.profile].push_back(c.money);
        earnings[c.profile].push_back(c.earnings);
        const auto key = std::make_pair(c.profile, c.policy);
        ++careersOf[key];
        // Infinity ranks a career that never bought behind every real race number.
        firstPurchase[key].push_back(c.firstPurchase < 0 ? kNever : c.firstPurchase);
        for (const auto& [item, levelsReached] : c.reached)
            for (const auto& [level, race] : levelsReached)
                reached[key][item][level].push_back(race);
    }
    for (const auto& [profile, values] : finalMoney) {
        out["final_money"][profile] = Median(values);
        out["earnings"][profile] = {{"careers", values.size()},
                                    {"median", Median(earnings[profile])}};
    }
    nlohmann::ordered_json& first = out["first_purchase"];
    first = nlohmann::ordered_json::array();
    for (const auto& [key, values] : firstPurchase) {
        const auto never = std::count(values.begin(), values.end(), kNever);
        first.push_back({{"profile", key.first},
                         {"policy", key.second},
                         {"careers", values.size()},
                         {"never_bought", never},
                         {"median_race", MedianOrNever(values)}});
    }
    nlohmann::ordered_json& upgrades = out["upgrade_levels"];
    upgrades = nlohmann::ordered_json::array();
    for (const auto& [key, items] : reached)
        for (const auto& [item, byLevel] : items)
            for (const auto& [level, values] : byLevel) {
                // Careers that never reached the level count as never.
                std::vector<double> all = values;
                // Pads with one infinity for each career that fell short: races 2, 4, 6 among five
                // careers become 2, 4, 6, inf, inf, with median 6. It cannot shrink the list, as a
                // career adds at most one race per item and level.
                all.resize(static_cast<size_t>(careersOf[key]), kNever);
                upgrades.push_back({{"profile", key.first},
                                    {"policy", key.second},
                                    {"item", item},
                                    {"level", level},
                                    {"careers_reached", values.size()},
                                    {"median_race", MedianOrNever(all)}});
            }
    return out;
}

}  // namespace gravelrun::balance
