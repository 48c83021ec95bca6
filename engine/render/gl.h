#pragma once
// The renderer's one OpenGL header: desktop OpenGL 3.3 core through epoxy, or OpenGL ES 3.0
// (WebGL 2) in the browser. Shaders are written once, in the common subset of GLSL 3.30 and
// GLSL ES 3.00, and compiled after the version line (and, on ES, the precision) given here.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <cstdlib>
#include <cstring>

namespace engine::gl {

#ifdef __EMSCRIPTEN__
inline constexpr bool kEs = true;
inline constexpr int kContextMajor = 3, kContextMinor = 0;
inline constexpr const char* kGlslVersion = "#version 300 es";
inline constexpr const char* kShaderPrefix =
    "#version 300 es\nprecision highp float;\nprecision highp int;\n";
inline constexpr const char* kApiName = "WebGL 2 (OpenGL ES 3.0)";
#else
inline constexpr bool kEs = false;
inline constexpr int kContextMajor = 3, kContextMinor = 3;
inline constexpr const char* kGlslVersion = "#version 330 core";
inline constexpr const char* kShaderPrefix = "#version 330 core\n";
inline constexpr const char* kApiName = "OpenGL 3.3";
#endif

// A GL_VERSION string as major * 10 + minor: "3.3.0 Mesa 22.3" and "4.6 (Core Profile)" on the
// desktop, "OpenGL ES 3.0 (WebGL 2.0 ...)" on ES; 0 for anything else. An ES string counts only
// where ES is the API asked for, and a desktop one only where it is not.
inline int ParseVersion(const char* text) {
    if (!text) return 0;
    static constexpr char kEsPrefix[] = "OpenGL ES ";
    const bool es = std::strncmp(text, kEsPrefix, sizeof kEsPrefix - 1) == 0;
    if (es != kEs) return 0;
    if (es) text += sizeof kEsPrefix - 1;
    if (*text < '0' || *text > '9') return 0;
    char* end = nullptr;
    const long major = std::strtol(text, &end, 10);
    if (*end != '.' || end[1] < '0' || end[1] > '9' || major > 99) return 0;
    return static_cast<int>(major * 10 + (end[1] - '0'));
}

// The current context's version, as ParseVersion counts it.
inline int ContextVersion() {
    return ParseVersion(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
}

}  // namespace engine::gl
