#include <gtest/gtest.h>

#include "engine/render/gl.h"

namespace {

// The context check reads GL_VERSION; an ES string must count only on ES, a desktop one only on
// the desktop, and nothing malformed may pass as a version.
TEST(GlVersion, ParsesTheStringsOfTheApiItWasBuiltFor) {
    struct Case {
        const char* text;
        int desktop;
        int es;
    };
    const Case cases[] = {
        {"3.3.0 Mesa 22.3.6", 33, 0},
        {"4.6 (Core Profile) Mesa 22.3.6", 46, 0},
        {"10.2", 102, 0},
        {"OpenGL ES 3.0 (WebGL 2.0 (OpenGL ES 3.0 Chromium))", 0, 30},
        {"OpenGL ES 2.0 (WebGL 1.0)", 0, 20},
        {"OpenGL ES", 0, 0},
        {"", 0, 0},
        {"x3.3", 0, 0},
        {"3", 0, 0},
        {"3.", 0, 0},
        {nullptr, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::gl::ParseVersion(c.text), engine::gl::kEs ? c.es : c.desktop)
            << (c.text ? c.text : "(null)");
}

}  // namespace
