// Opens a real window and checks the pixels of a rendered frame. Skipped where no display with
// OpenGL 3.3 exists; CI runs it under a virtual X server (xvfb-run -a).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/gizmos.h"
#include "engine/render/graphics.h"
#include "engine/render/lighting.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/window.h"

using namespace engine;

namespace {

// Channels are ints rather than bytes so that Near can subtract them and get negative differences.
// Alpha is not kept.
struct Pixel {
    int r, g, b;
};

// Reads one pixel from tightly packed rows of four bytes each. With width 320, pixel (5, 5) starts
// at byte (5 * 320 + 5) * 4 = 6420. There is no range check, so x and y must lie inside the image.
Pixel At(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2]};
}

// Each channel is compared on its own and the limit is inclusive: with the default tolerance, 247
// passes for an expected 255 and 246 does not.
bool Near(Pixel p, int r, int g, int b, int tolerance = 8) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
           std::abs(p.b - b) <= tolerance;
}

// Each test gets its own window, graphics and runtime, fills the scene with objects, calls Frame()
// and then reads back pixels or draw statistics. The window is a fixed 320 by 240, which the size
// checks and the pixel positions in the tests rely on.
class WindowedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetStderrEnabled(false);
        std::string why;
        WindowConfig wc;
        wc.width = 320;
        wc.height = 240;
        wc.resizable = false;
        window = Window::Create(wc, &why);
        // Skipping returns from SetUp at once, and gtest then leaves out the test body but still
        // calls TearDown. Graphics and runtime are null at that point, which reset() accepts.
        if (!window) GTEST_SKIP() << "no display with OpenGL 3.3: " << why;
        graphics = Graphics::Create(*window, {}, &why);
        ASSERT_TRUE(graphics) << why;
        RuntimeConfig rc;
        rc.headless = false;
        runtime = std::make_unique<Runtime>(rc);
        runtime->CreateScene("test");
    }
    // Tears down in the reverse order of creation: the runtime with its scene goes first, then the
    // graphics, and last the window that the graphics were created on.
    void TearDown() override {
        runtime.reset();
        graphics.reset();
        window.reset();
    }
    // One whole turn of the loop. The runtime advances between BeginFrame and RenderFrame, so
    // changes a test makes to the scene beforehand are in the picture that is read back
    // afterwards.
    void Frame() {
        window->PumpEvents(runtime.get());
        graphics->BeginFrame();
        runtime->Frame();
        graphics->RenderFrame();
    }
    std::unique_ptr<Window> window;
    std::unique_ptr<Graphics> graphics;
    std::unique_ptr<Runtime> runtime;
};

TEST_F(WindowedTest, UnlitBoxShowsItsColourOnTheBackgroundAndScreenshotIsWritten) {
    auto* camObj = SceneObject::Create("Camera");
    camObj->transform()->set_position({0, 0, -5});
    auto* cam = camObj->AddComponent<Camera>();
    cam->_backgroundColor = Color(0, 0, 1, 1);
    auto* settings = SceneObject::Create("Settings")->AddComponent<RenderSettings>();
    // Fog would mix its own colour into the surfaces, and the checks below expect the plain
    // material colours.
    settings->_fog = false;

    auto material = std::make_unique<Material>();
    material->_shader = ShaderKind::Unlit;
    material->_Color = Color(1, 0, 0, 1);
    auto* box = SceneObject::Create("Box");
    box->AddComponent<MeshFilter>()->_shape = MeshShape::Box;
    // The renderer is handed a raw pointer while the test keeps ownership, so the material has to
    // live until the last Frame() that draws the box.
    box->AddComponent<MeshRenderer>()->set_sharedMaterial(material.get());

    // A second box, hidden by the camera's culling mask.
    auto* hidden = SceneObject::Create("Hidden");
    hidden->set_layer(5);
    hidden->transform()->set_position({0, 0, -2});
    hidden->AddComponent<MeshFilter>()->_shape = MeshShape::Box;
    cam->_cullingMask.value = ~(1u << 5);

    Frame();
    Frame();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(graphics->ReadLastFrame(rgba, w, h));
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 240);
    EXPECT_TRUE(Near(At(rgba, w, w / 2, h / 2), 255, 0, 0)) << At(rgba, w, w / 2, h / 2).r;
    // The corner lies outside the box's outline, so it shows the camera's background colour.
    EXPECT_TRUE(Near(At(rgba, w, 5, 5), 0, 0, 255));
    EXPECT_EQ(graphics->stats().drawCalls, 1);
    // A box has six faces of two triangles each, so 12 means that exactly one box was drawn.
    EXPECT_EQ(graphics->stats().triangles, 12);

    // A property block recolours this renderer only.
    MaterialPropertyBlock block;
    block.SetColor("_Color", Color(0, 1, 0, 1));
    box->GetComponent<MeshRenderer>()->SetPropertyBlock(block);
    Frame();
    ASSERT_TRUE(graphics->ReadLastFrame(rgba, w, h));
    EXPECT_TRUE(Near(At(rgba, w, w / 2, h / 2), 0, 255, 0));

    const auto path = std::filesystem::temp_directory_path() / "gravelrun_windowed_test.png";
    std::string why;
    ASSERT_TRUE(graphics->SaveScreenshot(path.string(), &why)) << why;
    // The image is not decoded again; the size only shows that more than a bare stub was written.
    EXPECT_GT(std::filesystem::file_size(path), 100u);
    std::filesystem::remove(path);
}

// The same box is lit from two opposite directions. Only the light's rotation changes between the
// frames, so the difference in brightness comes from the angle between face and light.
TEST_F(WindowedTest, DirectionalLightShadesFacesByTheirAngle) {
    auto* camObj = SceneObject::Create("Camera");
    camObj->transform()->set_position({0, 0, -5});
    camObj->AddComponent<Camera>()->_backgroundColor = Color::Black();
    auto* settings = SceneObject::Create("Settings")->AddComponent<RenderSettings>();
    settings->_fog = false;
    // A dim ambient keeps the lit result below the clamp: 0.8 * (0.2 + 1) = 0.96, and 0.96 * 255 =
    // 244.8, hence the expected 245.
    settings->_ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
    auto* light = SceneObject::Create("Sun");
    light->AddComponent<Light>()->_color = Color::White();
    // Shining along +z, from behind the camera onto the face it sees (that face looks along -z).
    light->transform()->set_rotation(LookRotation({0, 0, 1}));
    auto* box = SceneObject::Create("Box");
    box->AddComponent<MeshFilter>()->_shape = MeshShape::Box;
    box->AddComponent<MeshRenderer>();  // the default material, light grey 0.8
    Frame();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(graphics->ReadLastFrame(rgba, w, h));
    // Fully lit: 0.8 * (ambient 0.2 + light 1), clamped to 1.
    EXPECT_NEAR(At(rgba, w, w / 2, h / 2).r, 245, 6);

    // Shining from the far side: the visible face gets the ambient light only.
    light->transform()->set_rotation(LookRotation({0, 0, -1}));
    Frame();
    ASSERT_TRUE(graphics->ReadLastFrame(rgba, w, h));
    // With ambient alone, 0.8 * 0.2 = 0.16, and 0.16 * 255 = 40.8, hence 41.
    EXPECT_NEAR(At(rgba, w, w / 2, h / 2).r, 41, 6);
}

// Instanced draws: alike boxes are one draw yet each shows its own place and colour, and an opaque
// material whose texture has clear texels still lets the background through them.
TEST_F(WindowedTest, AlikeBoxesAreOneDrawWithTheirOwnColoursAndClearTexelsStayCutOut) {
    auto* camObj = SceneObject::Create("Camera");
    camObj->transform()->set_position({0, 0, -10});
    camObj->AddComponent<Camera>()->_backgroundColor = Color(0, 0, 1, 1);
    SceneObject::Create("Settings")->AddComponent<RenderSettings>()->_fog = false;
    Material plain;
    plain._shader = ShaderKind::Unlit;
    const Color colours[] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(1, 1, 0, 1)};
    for (int i = 0; i < 3; ++i) {
        auto* box = SceneObject::Create("Box");
        // The centres fall at x = -2.5, 0 and 2.5, which leaves gaps between the unit-wide boxes.
        // At y = 1.5 they also stay clear of the panel below.
        box->transform()->set_position({static_cast<float>(i - 1) * 2.5f, 1.5f, 0});
        box->AddComponent<MeshFilter>()->_shape = MeshShape::Box;
        auto* r = box->AddComponent<MeshRenderer>();
        // All three share one material and differ only in position and property block, which is
        // what lets them go into a single draw.
        r->set_sharedMaterial(&plain);
        MaterialPropertyBlock block;
        block.SetColor("_Color", colours[i]);
        r->SetPropertyBlock(block);
    }
    // The image's left texel white, its right one fully clear.
    Material cut;
    cut._shader = ShaderKind::Unlit;
    auto holes = std::make_shared<Texture2D>(2, 1, Color::White());
    holes->SetPixel(1, 0, Color(1, 1, 1, 0));
    // With repeat on, filtering near the image's ends would blend in the texel from the opposite
    // end, and neither end would show a pure texel.
    holes->repeat = false;
    cut.set_mainTexture(holes);
    auto* panel = SceneObject::Create("Panel");
    panel->transform()->set_position({0, -1.5f, 0});
    // The panel spans x from -2 to 2 and y from -2.5 to -0.5.
    panel->transform()->set_localScale({4, 2, 1});
    panel->AddComponent<MeshFilter>()->_shape = MeshShape::Box;
    panel->AddComponent<MeshRenderer>()->set_sharedMaterial(&cut);

    Frame();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(graphics->ReadLastFrame(rgba, w, h));
    // One draw for the three boxes together and one for the panel, which has a different material.
    EXPECT_EQ(graphics->stats().drawCalls, 2);
    // Finds the pixel where a world point appears. Screen y counts up from the bottom while image
    // rows count down from the top, so y is flipped: at height 240, a y of 180 becomes row 59. The
    // point must project inside the window, as At does not check.
    auto screen = [&](Vector3 world) {
        const Vector3 p = camObj->GetComponent<Camera>()->WorldToScreenPoint(
            world, {static_cast<float>(w), static_cast<float>(h)});
        return At(rgba, w, static_cast<int>(p.x), h - 1 - static_cast<int>(p.y));
    };
    for (int i = 0; i < 3; ++i) {
        // The z of -0.5 puts the point on the face turned toward the camera, not at the box's
        // centre.
        const Pixel p = screen({static_cast<float>(i - 1) * 2.5f, 1.5f, -0.5f});
        EXPECT_TRUE(Near(p, static_cast<int>(colours[i].r * 255),
                         static_cast<int>(colours[i].g * 255),
                         static_cast<int>(colours[i].b * 255)))
            << "box " << i << ": " << p.r << " " << p.g << " " << p.b;
    }
    // The face toward the camera runs u from its +x edge; texels are filtered, so look near the
    // ends.
    const Pixel solid = screen({1.8f, -1.5f, -0.5f}), clear = screen({-1.8f, -1.5f, -0.5f});
    // On the four-unit-wide face, x = 1.8 is u = (2 - 1.8) / 4 = 0.05 and x = -1.8 is u = 0.95.
    // Both lie outside the texel centres at 0.25 and 0.75, so without repeat no blending between
    // the two texels reaches them.
    EXPECT_TRUE(Near(solid, 255, 255, 255)) << solid.r << " " << solid.g << " " << solid.b;
    EXPECT_TRUE(Near(clear, 0, 0, 255)) << clear.r << " " << clear.g << " " << clear.b;
}

// Frames drawn straight to the window are shown but not kept: there is nothing to read back.
TEST_F(WindowedTest, FramesNotKeptDrawButCannotBeReadBack) {
    GraphicsConfig config;
    config.keepLastFrame = false;
    std::string why;
    // The old graphics must be gone before new ones are made on the same window; assignment alone
    // would create the new object first and destroy the old one afterwards.
    graphics.reset();
    graphics = Graphics::Create(*window, config, &why);
    ASSERT_TRUE(graphics) << why;
    SceneObject::Create("Camera")->transform()->set_position({0, 0, -5});
    SceneObject::Find("Camera")->AddComponent<Camera>();
    SceneObject::Create("Box")->AddComponent<MeshFilter>()->_shape = MeshShape::Box;
    SceneObject::Find("Box")->AddComponent<MeshRenderer>();
    Frame();
    Frame();
    EXPECT_EQ(graphics->stats().drawCalls, 1);
    EXPECT_EQ(graphics->frameSize(), Vector2Int(320, 240));
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_FALSE(graphics->ReadLastFrame(rgba, w, h));
    EXPECT_FALSE(graphics->SaveScreenshot("unused.png", &why));
    // The check depends on the words "not kept" in the error text, so rewording that message means
    // changing this test too.
    EXPECT_NE(why.find("not kept"), std::string::npos) << why;
}

}  // namespace

namespace {

TEST_F(WindowedTest, GizmoLinesAreDrawnInTheWorldOnlyWhileSwitchedOn) {
    auto* camObj = SceneObject::Create("Camera");
    camObj->transform()->set_position({0, 0, -5});
    camObj->AddComponent<Camera>()->_backgroundColor = Color(0, 0, 0, 1);
    SceneObject::Create("Settings")->AddComponent<RenderSettings>()->_fog = false;
    // Counts the nearly yellow pixels of the last frame: red and green at least 215, blue at most
    // 40. A failed read gives -1, so it cannot pass for a frame with no yellow in it.
    auto countYellow = [&] {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (!graphics->ReadLastFrame(rgba, w, h)) return -1;
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (Near(At(rgba, w, x, y), 255, 255, 0, 40)) ++n;
        return n;
    };
    Gizmos::set_enabled(false);
    // Issued while gizmos are off, so this line must leave no trace in the next frame.
    GizmosUtils::DrawLine({-3, 0, 0}, {3, 0, 0}, Color(1, 1, 0, 1));
    Frame();
    EXPECT_EQ(countYellow(), 0);
    Gizmos::set_enabled(true);
    GizmosUtils::DrawLine({-3, 0, 0}, {3, 0, 0}, Color(1, 1, 0, 1));
    GizmosUtils::DrawSphere({0, 1, 0}, 0.5f);
    Frame();
    EXPECT_GT(countYellow(), 150);
    // Gizmos stay switched on here, so the empty picture that follows shows that the earlier line
    // and sphere do not carry over.
    Gizmos::EndFrame();
    Frame();  // nothing issued this frame
    EXPECT_EQ(countYellow(), 0);
    // The switch is static and outlives the fixture, so it is turned off again for the tests that
    // run later in the same process.
    Gizmos::set_enabled(false);
}

}  // namespace
