#pragma once
// The balance run's headline figures, from every race record: per profile and level the finish,
// crash and top-ten rates, places and race times; money over the races; races to each upgrade.
#include <vector>

#include <nlohmann/json.hpp>

namespace gravelrun::balance {

nlohmann::ordered_json Summarize(const std::vector<nlohmann::ordered_json>& races);

}  // namespace gravelrun::balance
