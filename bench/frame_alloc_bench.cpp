// Heap allocations of steady-state frames of the demo scene with an element document and overlay
// items, headless and (under a display) windowed: operator new calls and Dear ImGui's own
// allocations, counted over 1,000 frames after a warm-up. The figures are reported as counters;
// zero is the goal.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <atomic>
#include <cstdlib>

#include "alloc_counter.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/window.h"
#include "engine/ui/elements/controls.h"
#include "engine/ui/elements/ui_document.h"
#include "engine/ui/overlay.h"
#include "engine/ui/presentation.h"
#include "engine/ui/ui_module.h"

using namespace engine;

namespace {

std::atomic<uint64_t> g_imguiAllocations{0};
void* CountingAlloc(size_t n, void*) {
    g_imguiAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}
void CountingFree(void* p, void*) {
    std::free(p);
}

void RunFrames(benchmark::State& state, bool headless) {
    Log::SetStderrEnabled(false);
    if (!headless && !IsDisplayAvailable()) {
        state.SkipWithError("no display");
        return;
    }
    ImGui::SetAllocatorFunctions(CountingAlloc, CountingFree);
    ui::RegisterTypes(TypeRegistry::Instance());
    RuntimeConfig rc;
    rc.assetsRoot = std::string(GRAVELRUN_SOURCE_DIR) + "/assets";
    rc.headless = headless;
    auto rt = std::make_unique<Runtime>(rc);
    rt->LoadBuildSettings();
    PresentationConfig pc;
    pc.headless = headless;
    pc.window.hidden = true;
    pc.window.vsync = false;
    auto presentation = Presentation::Create(*rt, pc);
    PopulateSceneFromFile(*rt->CreateScene("demo"), "scenes/demo.json");
    // An element document as the debug panel builds one: controls, rich labels, a list of lines.
    auto* doc = SceneObject::Create("Panel")->AddComponent<elements::UIDocument>();
    elements::VisualElement* root = doc->rootVisualElement();
    root->Add(std::make_unique<elements::Button>("Get Money"));
    root->Add(std::make_unique<elements::Toggle>("Autopilot", true));
    root->Add(std::make_unique<elements::DropdownField>(
        "Level", std::vector<std::string>{"First level", "Second level"}, 0));
    auto* fold = root->Add(std::make_unique<elements::Foldout>("Level"));
    fold->Add(
        std::make_unique<elements::Label>("<b>Prev</b> <color=#ff0000>and next level</color>"));
    auto* list = root->Add(std::make_unique<elements::ListView>());
    list->itemsSource = [] { return 50; };
    list->bindItem = [](elements::VisualElement* e, int) {
        static_cast<elements::Label*>(e)->set_text("<color=yellow>[Warning]</color> a logged line");
    };
    list->RefreshItems();
    // The overlay as diagnostics use it: the same labels every frame, long enough to need the heap.
    auto frame = [&] {
        Overlay::Label({10, 10, 400, 30}, "<b>frame</b> <color=#ffcc00>diagnostics line</color>");
        Overlay::Button({10, 50, 200, 40}, "Restart the level now");
        rt->Frame();
    };
    for (int i = 0; i < 120; ++i) frame();  // warm-up: caches, buffers, particle pools
    uint64_t news = 0, imgui = 0, frames = 0;
    for (auto _ : state) {
        const uint64_t n0 = bench::AllocationCount(), i0 = g_imguiAllocations.load();
        for (int i = 0; i < 1000; ++i) frame();
        news += bench::AllocationCount() - n0;
        imgui += g_imguiAllocations.load() - i0;
        frames += 1000;
    }
    state.counters["new_per_frame"] = static_cast<double>(news) / static_cast<double>(frames);
    state.counters["imgui_per_frame"] = static_cast<double>(imgui) / static_cast<double>(frames);
    state.counters["new_total"] = static_cast<double>(news);
    state.counters["imgui_total"] = static_cast<double>(imgui);
    presentation.reset();
    rt.reset();
}

void BM_DemoFramesHeadless(benchmark::State& state) {
    RunFrames(state, true);
}
BENCHMARK(BM_DemoFramesHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DemoFramesWindowed(benchmark::State& state) {
    RunFrames(state, false);
}
BENCHMARK(BM_DemoFramesWindowed)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
