// Cost of the CPU side of drawing: the draw lists for the demo scene and for 2,000 mesh renderers,
// the interface layout, and (under a display) whole windowed frames of the demo.
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/render_queue.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/ui/presentation.h"
#include "engine/ui/ui_module.h"

using namespace engine;

namespace {

// Builds a runtime holding the demo scene and hands its presentation back through the reference
// parameter. A null result means no presentation could be created, and the parameter is then null
// too. Both callers declare the presentation before the runtime, so plain scope exit would destroy
// the runtime first; that is why they reset the presentation by hand at the end.
std::unique_ptr<Runtime> DemoRuntime(bool headless, std::unique_ptr<Presentation>& presentation) {
    Log::SetStderrEnabled(false);
    ui::RegisterTypes(TypeRegistry::Instance());
    RuntimeConfig rc;
    rc.assetsRoot = std::string(GRAVELRUN_SOURCE_DIR) + "/assets";
    rc.headless = headless;
    auto rt = std::make_unique<Runtime>(rc);
    rt->LoadBuildSettings();
    PresentationConfig pc;
    pc.headless = headless;
    presentation = Presentation::Create(*rt, pc);
    if (!presentation) return nullptr;
    PopulateSceneFromFile(*rt->CreateScene("demo"), "scenes/demo.json");
    // One frame runs before the timed loops, so they start on a scene that has already been
    // through a frame.
    rt->Frame();
    return rt;
}

void BM_DemoDrawListsAndInterface(benchmark::State& state) {
    std::unique_ptr<Presentation> p;
    auto rt = DemoRuntime(true, p);
    Camera* cam = Camera::main();
    RenderQueue q;
    for (auto _ : state) {
        // The aspect ratio is a constant, so the camera's draw list does not depend on any window;
        // the layout below takes its size from Screen.
        q.Build(*cam, 16.0f / 9.0f);
        p->ui().Layout(Screen::size());
        benchmark::DoNotOptimize(q.opaque.data());
    }
    state.counters["draw_calls"] = q.stats.drawCalls;
    state.counters["triangles"] = q.stats.triangles;
    state.counters["ui_nodes"] = p->ui().layoutNodes();
    p.reset();
}
BENCHMARK(BM_DemoDrawListsAndInterface);

void BM_DrawLists2000Renderers(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    Runtime rt;
    rt.CreateScene("grid");
    auto* camObj = SceneObject::Create("Camera");
    camObj->transform()->set_position({0, 30, -60});
    camObj->transform()->set_rotation(Euler(25, 0, 0));
    Camera* cam = camObj->AddComponent<Camera>();
    // Shape follows i % 2 and material i % 4, so each material meets one shape only: 0 and 2 go to
    // spheres, 1 and 3 to boxes, 500 objects for each material.
    Material mats[4];
    for (int i = 0; i < 2000; ++i) {
        SceneObject* o = SceneObject::Create("Block");
        // A grid of 50 columns and 40 rows, 2 units apart: x runs from -50 to 48 and z from 0 to
        // 78. Block 125 is column 25, row 2, so it lands at (0, 0, 4). The integer division i / 50
        // picks the row.
        o->transform()->set_position({(i % 50) * 2.0f - 50, 0, (i / 50) * 2.0f});
        auto* f = o->AddComponent<MeshFilter>();
        f->_shape = i % 2 ? MeshShape::Box : MeshShape::Sphere;
        o->AddComponent<MeshRenderer>()->set_sharedMaterial(&mats[i % 4]);
    }
    RenderQueue q;
    for (auto _ : state) {
        q.Build(*cam, 16.0f / 9.0f);
        benchmark::DoNotOptimize(q.opaque.data());
    }
    state.counters["draw_calls"] = q.stats.drawCalls;
    state.counters["triangles"] = q.stats.triangles;
    state.counters["culled"] = q.stats.culledRenderers;
}
BENCHMARK(BM_DrawLists2000Renderers);

void BM_WindowedDemoFrame(benchmark::State& state) {
    std::string why;
    if (!IsDisplayAvailable(&why)) {
        state.SkipWithError(("no display: " + why).c_str());
        return;
    }
    std::unique_ptr<Presentation> p;
    auto rt = DemoRuntime(false, p);
    if (!rt) {
        state.SkipWithError("no window");
        return;
    }
    // With vsync on, a frame could wait for the display's refresh and the result would show that
    // wait instead of the work.
    p->window()->SetVsync(false);
    double interface = 0;
    for (auto _ : state) {
        rt->Frame();
        interface += p->interfaceSeconds();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Mean interface time per frame in microseconds: 0.02 s summed over 100 frames gives 200.
    state.counters["interface_us"] = interface / static_cast<double>(state.iterations()) * 1e6;
    state.counters["draw_calls"] = p->renderStats().drawCalls;
    state.counters["triangles"] = p->renderStats().triangles;
    p.reset();
}
BENCHMARK(BM_WindowedDemoFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
