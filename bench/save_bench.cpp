// Save files: encode and decode of a 10,000-entry static container and of a 200-model data model
// save (the same data bench/SaveBench.cs gives BinaryFormatter), and SaveAll of the game's own
// saves with and without flushing files and folders to the disk.
#include <benchmark/benchmark.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset_database.h"
#include "engine/core/harness.h"
#include "engine/core/type_registry.h"
#include "mvvm/data_model.h"
#include "saving/adaptable_save.h"
#include "saving/save_system.h"
#include "saving/save_system_core.h"
#include "saving/saving_module.h"

using namespace brindle;
using Core = saving::SaveSystemCore;
using Entries = saving::AdaptableSave::Entries;

namespace {

// Entry i: key "key<i>", value by i % 4: the int i, the float i / 2, a bool, the text "value<i>".
Entries StaticContainerData(int count) {
    Entries out;
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::any v;
        switch (i % 4) {
            case 0:
                v = int32_t{i};
                break;
            case 1:
                v = static_cast<float>(i) * 0.5f;
                break;
            case 2:
                v = (i % 8) == 2;
                break;
            default:
                v = "value" + std::to_string(i);
                break;
        }
        out.emplace_back("key" + std::to_string(i), std::move(v));
    }
    return out;
}

// Model m: GUID "model-<m>", eight members "model-<m>-<k>" of every saved kind, two of them lists.
Entries DataModelSaveData(int models) {
    Entries out;
    for (int m = 0; m < models; ++m) {
        const std::string g = "model-" + std::to_string(m);
        std::vector<mvvm::MemberSave> state = {
            {g + "-0", (m % 2) == 0},
            {g + "-1", int32_t{m}},
            {g + "-2", int64_t{m} * 1000000007},
            {g + "-3", static_cast<float>(m) * 0.25f},
            {g + "-4", static_cast<double>(m) * 0.125},
            {g + "-5", "name" + std::to_string(m)},
            {g + "-6", std::vector<int32_t>{1, 2, 3, 4, 5}},
            {g + "-7", std::vector<std::string>{"a", "b"}},
        };
        out.emplace_back(g, std::move(state));
    }
    return out;
}

void Encode(benchmark::State& state, const Entries& data) {
    const std::any value(data);
    size_t bytes = 0;
    for (auto _ : state) {
        auto out = Core::Serialize(Core::SerializationType::Binary, value);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void Decode(benchmark::State& state, const Entries& data) {
    saving::RegisterTypes(engine::TypeRegistry::Instance());
    const auto bytes = Core::Serialize(Core::SerializationType::Binary, std::any(data));
    for (auto _ : state) {
        std::any v = Core::Deserialize(Core::SerializationType::Binary, bytes);
        benchmark::DoNotOptimize(v);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_EncodeStaticContainer10k(benchmark::State& state) {
    Encode(state, StaticContainerData(10000));
}
void BM_DecodeStaticContainer10k(benchmark::State& state) {
    Decode(state, StaticContainerData(10000));
}
void BM_EncodeDataModelSave200(benchmark::State& state) {
    Encode(state, DataModelSaveData(200));
}
void BM_DecodeDataModelSave200(benchmark::State& state) {
    Decode(state, DataModelSaveData(200));
}

// SaveAll of the save system the game ships (assets/saves/save_system.json), into a private data
// folder; Arg(1) flushes every file and its folder to the disk, Arg(0) does not.
void BM_SaveAllGameSaves(benchmark::State& state) {
    saving::RegisterTypes(engine::TypeRegistry::Instance());
    engine::Harness harness(std::string(GRAVELRUN_SOURCE_DIR) + "/assets");
    auto* system = harness.runtime().assets().Load<saving::SaveSystem>("saves/save_system.json");
    if (!system) {
        state.SkipWithError("assets/saves/save_system.json did not load");
        return;
    }
    system->_logEvents = false;
    system->Init();
    Core::SetDurableWrites(state.range(0) != 0);
    for (auto _ : state) system->SaveAll();
    Core::SetDurableWrites(true);
    state.counters["saves"] = static_cast<double>(system->GetTopLevelSaves().size());
}

}  // namespace

BENCHMARK(BM_EncodeStaticContainer10k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeStaticContainer10k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeDataModelSave200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeDataModelSave200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveAllGameSaves)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
