// The demo scene from the assets: it loads without errors headless, and windowed it shows its
// known colours at known places (the same check CI makes on the game's screenshot).
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/presentation.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_module.h"

using namespace engine;

namespace {

// Loads the demo scene from the asset folder and checks it twice, first by its objects without a
// display and then by the pixels of a hidden window. SetUp registers the interface types before a
// scene names them, and collects logged errors in a string from then on. Start builds the runtime,
// the presentation and the scene in that order, and each test then runs a few frames before
// looking at the result. The expected counts, texts and colours mirror scenes/demo.json, so a
// change to that scene means a change here.
class DemoSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetStderrEnabled(false);
        ui::RegisterTypes(TypeRegistry::Instance());
        token = Log::MessageReceived().Add(
            [this](const std::string& text, const std::string&, LogType t) {
                // Warnings and plain messages are let through; errors and exceptions are gathered
                // one per line, so a failing check prints the whole list.
                if (t == LogType::Error || t == LogType::Exception) errors += text + "\n";
            });
    }
    void TearDown() override {
        presentation.reset();
        runtime.reset();
        // The listener captures this fixture, so it must be gone before the fixture is destroyed.
        // It is removed last, so that it still receives what the presentation and runtime log
        // while shutting down.
        Log::MessageReceived().Remove(token);
    }
    // Returns false when the presentation cannot be created or the scene cannot be filled. Just
    // the presentation gets `why`, so a scene that fails to load has to be explained by `errors`,
    // and callers print both.
    bool Start(bool headless, std::string* why) {
        RuntimeConfig rc;
        rc.assetsRoot = std::string(GRAVELRUN_SOURCE_DIR) + "/assets";
        rc.headless = headless;
        runtime = std::make_unique<Runtime>(rc);
        runtime->LoadBuildSettings();
        PresentationConfig pc;
        // The same flag goes to the runtime and to the presentation, so the two agree on whether
        // there is a window.
        pc.headless = headless;
        pc.window.hidden = true;
        presentation = Presentation::Create(*runtime, pc, why);
        if (!presentation) return false;
        Scene* scene = runtime->CreateScene("demo");
        return PopulateSceneFromFile(*scene, "scenes/demo.json");
    }
    std::string errors;
    ListenerToken token;
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<Presentation> presentation;
};

TEST_F(DemoSceneTest, LoadsHeadlessWithEveryPieceInPlace) {
    std::string why;
    ASSERT_TRUE(Start(true, &why)) << why << errors;
    // Ten frames give the particle system time to emit; the particle count checked below needs
    // simulated time to rise above zero.
    for (int i = 0; i < 10; ++i) runtime->Frame();
    EXPECT_EQ(errors, "");
    EXPECT_NE(Camera::main(), nullptr);
    EXPECT_EQ(runtime->FindAll<MeshRenderer>().size(), 7u);
    auto* dust = runtime->FindFirst<ParticleSystem>();
    ASSERT_NE(dust, nullptr);
    EXPECT_TRUE(dust->isPlaying());
    EXPECT_GT(dust->particleCount(), 0);
    EXPECT_EQ(runtime->FindFirst<TextMesh>()->text(), "x2");
    auto* slider = runtime->FindFirst<Slider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->value(), 0.6f);
    // The play button takes a click from injected input (1280x720 screen, button bottom centre).
    auto* button = runtime->FindFirst<Button>();
    int clicks = 0;
    button->onClick().Add([&] { ++clicks; });
    // Injected input counts from the bottom left, so y = 80 is near the bottom edge and x = 640 is
    // the middle of the 1280-wide screen.
    InputInjector::PointerDown({640, 80});
    runtime->Frame();
    InputInjector::PointerUp({640, 80});
    runtime->Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(DemoSceneTest, WindowedFrameShowsTheKnownColours) {
    std::string why;
    // Tested before Start, because a missing display should skip the test, whereas a failure
    // inside Start is a real error and stops it.
    if (!IsDisplayAvailable(&why)) GTEST_SKIP() << why;
    ASSERT_TRUE(Start(false, &why)) << why << errors;
    for (int i = 0; i < 5; ++i) runtime->Frame();
    EXPECT_EQ(errors, "");
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(presentation->graphics()->ReadLastFrame(rgba, w, h));
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    auto px = [&](int x, int y) {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // Allows 6 levels per channel, inclusive, for rounding on the way through the framebuffer.
    auto near = [](std::array<int, 3> a, std::array<int, 3> b) {
        return std::abs(a[0] - b[0]) <= 6 && std::abs(a[1] - b[1]) <= 6 &&
               std::abs(a[2] - b[2]) <= 6;
    };
    // Rows run from the top. The swatch in the top-left corner (interface, exact) and the sky.
    EXPECT_TRUE(near(px(40, 40), {0xe6, 0x33, 0x33}));
    EXPECT_TRUE(near(px(1200, 40), {0x87, 0xb8, 0xe6}));
    // The play button, bottom centre, away from its label.
    EXPECT_TRUE(near(px(520, 620), {0x2f, 0xa8, 0x4f}));
    const RenderStats st = presentation->renderStats();
    // A lower bound, equal to the number of mesh renderers the headless test finds. Other things
    // drawn in the frame may add to it.
    EXPECT_GE(st.drawCalls, 7);
    const auto path = std::filesystem::temp_directory_path() / "gravelrun_demo_test.png";
    EXPECT_TRUE(presentation->SaveScreenshot(path.string()));
    // Setting the variable to anything keeps the picture for inspection. Otherwise it is removed,
    // and remove() merely returns false if saving had failed and there is no file.
    if (!std::getenv("GRAVELRUN_KEEP_SCREENSHOT")) std::filesystem::remove(path);
}

}  // namespace
