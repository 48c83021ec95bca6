/*
 * Draws a window's frames with OpenGL: the scene camera by camera, then the Dear ImGui interface
 * on top. Create builds the shaders, stream buffers, built-in textures and fonts; after that each
 * frame needs BeginFrame before RenderFrame, which closes the ImGui frame. For each camera a
 * render queue supplies instanced mesh batches, while text, particles and debug lines are gathered
 * as world-space vertices in one shared array and streamed. Mesh and texture uploads are cached on
 * the objects themselves and repeated when their version changes. With keepLastFrame on, drawing
 * goes to an offscreen framebuffer that is copied to the window and can be read back for
 * screenshots. The window's GL context must be current throughout.
 */
#include "engine/render/graphics.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/gizmos.h"
#include "engine/render/gl.h"
#include "engine/render/lighting.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/texture.h"
#include "engine/render/window.h"

#include <stb_image_write.h>

namespace engine {

const char* DefaultFontPath() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

namespace {

// One vertex layout for meshes, particles and world text: position, normal, uv, colour.
struct Vertex {
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
    float r, g, b, a;
};
// SetupVertexLayout hard-codes offsets of 0, 3, 6 and 8 floats, and the brace initialisers rely on
// the field order; padding or a new field would shift what the shader reads.
static_assert(sizeof(Vertex) == 12 * sizeof(float));

// Per instance (attributes 4 to 11): the model matrix, the normal matrix's three columns and the
// colour. Draws without instance arrays (world text, particles, lines) get the identity and white
// as constant attributes.
const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iNormal0;
layout(location = 9) in vec4 iNormal1;
layout(location = 10) in vec4 iNormal2;
layout(location = 11) in vec4 iColor;
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec2 uTiling;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
flat out vec4 vTint;
out float vDistance;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec4 view = uView * world;
    vNormal = mat3(iNormal0.xyz, iNormal1.xyz, iNormal2.xyz) * aNormal;
    vUV = aUV * uTiling;
    vColor = aColor;
    vTint = iColor;
    vDistance = -view.z;
    gl_Position = uProjection * view;
}
)";

// Without CUTOUT the shader never discards, which lets the rasteriser test depth before shading:
// opaque batches whose texture and vertex colours have no clear parts use that variant.
const char* kFragmentShader = R"(
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
flat in vec4 vTint;
in float vDistance;
uniform sampler2D uTexture;
uniform int uLit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUV) * vTint * vColor;
#ifdef CUTOUT
    if (c.a < 0.004) discard;
#endif
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        float diffuse = max(dot(n, -uLightDirection), 0.0);
        c.rgb *= uAmbient + uLightColor * diffuse;
    }
    if (uFog == 1) {
        float f = clamp((uFogRange.y - vDistance) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        c.rgb = mix(uFogColor, c.rgb, f);
    }
    fragColor = c;
}
)";

constexpr GLuint kFirstInstanceAttribute = 4;
constexpr GLuint kInstanceAttributes = 8;  // vec4 each

// A texel or vertex colour at or under this alpha is cut out (never blended in).
constexpr float kClearAlpha = 0.004f;

// A location of -1 is what GL reports for a uniform it does not find, and glUniform calls ignore
// it silently.
struct Program {
    GLuint id = 0;
    GLint uView = -1, uProjection = -1, uTiling = -1, uTexture = -1, uLit = -1;
    GLint uLightDirection = -1, uLightColor = -1, uAmbient = -1, uFog = -1, uFogColor = -1;
    GLint uFogRange = -1;
};

// Returns 0 on failure, with the shader deleted and the log in `error` when one is given. The
// prefix goes first because GLSL wants the #version line before any other code, so the defines can
// only follow it.
GLuint Compile(GLenum kind, const char* defines, const char* src, std::string* error) {
    GLuint s = glCreateShader(kind);
    const char* parts[] = {gl::kShaderPrefix, defines, src};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Clearing the handle zeroes the names, so a second call deletes nothing and a later Upload makes
// new buffers. Upload stores this function in the handle as its release callback.
void ReleaseMeshBuffers(GpuMeshHandle& h) {
    if (h.vao) glDeleteVertexArrays(1, &h.vao);
    if (h.vbo) glDeleteBuffers(1, &h.vbo);
    if (h.ebo) glDeleteBuffers(1, &h.ebo);
    h = {};
}

void ReleaseTexture(GpuTextureHandle& h) {
    if (h.id) glDeleteTextures(1, &h.id);
    h = {};
}

// Records the layout into the bound vertex array, reading from the buffer bound to GL_ARRAY_BUFFER
// at that moment; both must be bound before the call.
void SetupVertexLayout() {
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(8 * sizeof(float)));
}

// The constant instance of draws without instance arrays: identity matrices, white.
void SetConstantInstance() {
    // Column i of the identity has its 1 at component i. These values belong to the context, not
    // to a vertex array, and apply only where the attribute's array is disabled, so DrawDynamic
    // sets them before its draw.
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttrib4f(kFirstInstanceAttribute + i, i == 0, i == 1, i == 2, i == 3);
    for (GLuint i = 0; i < 3; ++i)
        glVertexAttrib4f(kFirstInstanceAttribute + 4 + i, i == 0, i == 1, i == 2, 0);
    glVertexAttrib4f(kFirstInstanceAttribute + 7, 1, 1, 1, 1);
}

// Compiles both stages with the same defines and links them. If linking fails p.id stays set, and
// ~Impl deletes the program.
bool BuildProgram(Program& p, const char* defines, std::string* error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, defines, kVertexShader, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, defines, kFragmentShader, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        if (error) *error = "shader program does not link";
        return false;
    }
    // Locations belong to one program, so the solid and cutout variants each look up their own.
    p.uView = glGetUniformLocation(p.id, "uView");
    p.uProjection = glGetUniformLocation(p.id, "uProjection");
    p.uTiling = glGetUniformLocation(p.id, "uTiling");
    p.uTexture = glGetUniformLocation(p.id, "uTexture");
    p.uLit = glGetUniformLocation(p.id, "uLit");
    p.uLightDirection = glGetUniformLocation(p.id, "uLightDirection");
    p.uLightColor = glGetUniformLocation(p.id, "uLightColor");
    p.uAmbient = glGetUniformLocation(p.id, "uAmbient");
    p.uFog = glGetUniformLocation(p.id, "uFog");
    p.uFogColor = glGetUniformLocation(p.id, "uFogColor");
    p.uFogRange = glGetUniformLocation(p.id, "uFogRange");
    return true;
}

// Fills a stream buffer with `bytes` from `data`, growing it as needed. The storage is replaced
// before each fill, so the driver never waits for draws that still read the old contents.
void StreamInto(GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // At least doubles when it grows: from 1000 bytes, a need of 1100 gives 2000 and a need of
    // 5000 gives 5000. It never shrinks, so steady scenes settle on one size.
    if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

struct Graphics::Impl {
    Program solid;   // never discards
    Program cutout;  // discards clear fragments
    // The program Use last bound. It must be reset to null whenever other code may have changed
    // the GL program, or Use would skip a bind that is needed.
    const Program* current = nullptr;

    // When false, drawing goes straight to the window, haveFrame stays false and ReadLastFrame
    // fails.
    bool keepLastFrame = true;
    GLuint fbo = 0, colorRb = 0, depthRb = 0;
    // Size of the renderbuffer storage; frameWidth and frameHeight hold the size last drawn, also
    // when no framebuffer is kept.
    int fboWidth = 0, fboHeight = 0;
    int frameWidth = 0, frameHeight = 0;
    // True once a finished frame sits in the framebuffer at its present size; a resize clears it.
    bool haveFrame = false;

    // Only attributes 0 to 3 are enabled in this vertex array, so the instance attributes fall
    // back to the constants.
    GLuint dynamicVao = 0, dynamicVbo = 0;
    // In bytes, as StreamInto counts it.
    size_t dynamicCapacity = 0;
    GLuint instanceVbo = 0;
    size_t instanceCapacity = 0;
    std::vector<Vertex> dynamicVertices;  // reused every frame
    std::vector<Vertex> uploadScratch;
    std::vector<uint8_t> pixelScratch;  // flipped rows of a texture being uploaded

    // Stands in for a missing texture: multiplying by white leaves tint and vertex colour
    // unchanged.
    TexturePtr white;
    TexturePtr particleTexture;
    // Belongs to ImGui's font atlas and dies with the ImGui context, so it is not freed here.
    ImFont* interfaceFont = nullptr;
    bool imguiReady = false;
    RenderQueue queue;
    std::vector<Camera*> cameras;

    // Needs the GL context to be current, which ~Graphics sees to. imguiReady is false when Create
    // gave up before ImGui was set up, and then there is no backend to shut down. The backends go
    // before the context they live in.
    ~Impl() {
        if (imguiReady) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext();
        }
        if (solid.id) glDeleteProgram(solid.id);
        if (cutout.id) glDeleteProgram(cutout.id);
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (colorRb) glDeleteRenderbuffers(1, &colorRb);
        if (depthRb) glDeleteRenderbuffers(1, &depthRb);
        if (dynamicVao) glDeleteVertexArrays(1, &dynamicVao);
        if (dynamicVbo) glDeleteBuffers(1, &dynamicVbo);
        if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
        // Frees the GL name now, while the context is current, rather than leaving it to the last
        // owner of the texture.
        if (white) ReleaseTexture(white->gpu);
        if (particleTexture) ReleaseTexture(particleTexture->gpu);
    }

    bool BuildPrograms(std::string* error) {
        // Stops at the first failure, so `error` describes the variant that failed.
        return BuildProgram(solid, "", error) && BuildProgram(cutout, "#define CUTOUT 1\n", error);
    }

    // glUniform calls act on the program in use, so this has to come before setting any of its
    // uniforms.
    void Use(const Program& p) {
        if (current == &p) return;
        glUseProgram(p.id);
        current = &p;
    }

    void EnsureFramebuffer(int w, int h) {
        // Storage is rebuilt only when the size changes; the framebuffer and renderbuffer names
        // are kept and reused.
        if (fbo && w == fboWidth && h == fboHeight) return;
        if (!fbo) {
            glGenFramebuffers(1, &fbo);
            glGenRenderbuffers(1, &colorRb);
            glGenRenderbuffers(1, &depthRb);
        }
        fboWidth = w;
        fboHeight = h;
        glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depthRb);
        // New storage has undefined contents, so reading back must wait until a frame has been
        // drawn into it.
        haveFrame = false;
    }

    // Interleaves the mesh's separate arrays into Vertex records and sends them with the indices,
    // unless this version is already on the GPU. The mesh's vertex array is bound only when an
    // upload happens, so DrawBatch binds it again.
    void Upload(const Mesh& cm) {
        Mesh& m = const_cast<Mesh&>(cm);  // GPU buffers are a cache beside the data
        if (m.gpu.vao && m.gpu.uploadedVersion == m.version()) return;
        if (!m.gpu.vao) {
            glGenVertexArrays(1, &m.gpu.vao);
            glGenBuffers(1, &m.gpu.vbo);
            glGenBuffers(1, &m.gpu.ebo);
            m.gpu.release = &ReleaseMeshBuffers;
        }
        uploadScratch.resize(m.vertices.size());
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            const Vector3& p = m.vertices[i];
            // Attribute arrays may be shorter than the vertices or empty. Each missing entry gets
            // an up normal, uv zero or white, so a mesh with no colours draws in its tint alone.
            const Vector3 n = i < m.normals.size() ? m.normals[i] : vec::up;
            const Vector2 t = i < m.uv.size() ? m.uv[i] : Vector2(0);
            const Color c = i < m.colors.size() ? m.colors[i] : Color::White();
            uploadScratch[i] = {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y, c.r, c.g, c.b, c.a};
        }
        // Comes before the index buffer is bound, because the GL_ELEMENT_ARRAY_BUFFER binding is
        // stored in the vertex array that is current.
        glBindVertexArray(m.gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.gpu.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(uploadScratch.size() * sizeof(Vertex)),
                     uploadScratch.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.gpu.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
                     GL_STATIC_DRAW);
        SetupVertexLayout();
        for (GLuint i = 0; i < kInstanceAttributes; ++i) {
            glEnableVertexAttribArray(kFirstInstanceAttribute + i);
            // A divisor of 1 advances the attribute once per instance instead of per vertex. The
            // pointers themselves are set in DrawBatch, since they differ for each batch.
            glVertexAttribDivisor(kFirstInstanceAttribute + i, 1);
        }
        // Starts again from false because the colours may have changed. One clear vertex is enough
        // to send the whole mesh to the cutout shader.
        m.gpu.clearVertices = false;
        for (const Color& c : m.colors)
            if (c.a <= kClearAlpha) m.gpu.clearVertices = true;
        m.gpu.uploadedVersion = m.version();
    }

    // Returns the GL name, uploading first if the texture is new or its version has moved on; null
    // means white. An upload leaves the texture bound but a cached hit binds nothing, so callers
    // bind the result themselves.
    GLuint TextureId(const Texture2D* ct) {
        if (!ct) ct = white.get();
        Texture2D& t = const_cast<Texture2D&>(*ct);
        if (t.gpu.id && t.gpu.uploadedVersion == t.version()) return t.gpu.id;
        if (!t.gpu.id) {
            glGenTextures(1, &t.gpu.id);
            t.gpu.release = &ReleaseTexture;
        }
        glBindTexture(GL_TEXTURE_2D, t.gpu.id);
        // Rows are stored top-down and uv v runs up: flip while uploading.
        const int w = t.width(), h = t.height();
        // The scratch keeps its capacity, so a texture that changes every frame re-uses it.
        pixelScratch.resize(static_cast<size_t>(w) * h * 4);
        // With a height of 4, source row 0 lands in row 3 and row 3 in row 0.
        for (int y = 0; y < h; ++y)
            std::memcpy(&pixelScratch[static_cast<size_t>(h - 1 - y) * w * 4],
                        &t.pixels()[static_cast<size_t>(y) * w * 4], static_cast<size_t>(w) * 4);
        // The rows are tightly packed; a larger alignment left by other code, such as 8, would
        // misread textures of odd width.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixelScratch.data());
        // Looks at every fourth byte, the alpha. The limit 0.004 * 255 = 1.02 truncates to 1, so
        // alphas 0 and 1 count as clear. That agrees with the shader, which discards 1/255
        // (0.0039) but keeps 2/255 (0.0078).
        t.gpu.clearTexels = false;
        for (size_t i = 3; i < pixelScratch.size(); i += 4)
            if (pixelScratch[i] <= static_cast<uint8_t>(kClearAlpha * 255)) {
                t.gpu.clearTexels = true;
                break;
            }
        // The minifying filter reads the mipmap chain, so it has to be rebuilt after each upload
        // or distant surfaces would show old contents.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        const GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        t.gpu.uploadedVersion = t.version();
        return t.gpu.id;
    }

    void SetEnvironment(const Environment& env, const RenderQueue& q) {
        // Uniform values are kept per program, so both variants need the whole set; a batch may
        // switch between them at any point.
        for (const Program* p : {&solid, &cutout}) {
            Use(*p);
            glUniformMatrix4fv(p->uView, 1, GL_FALSE, &q.view[0][0]);
            glUniformMatrix4fv(p->uProjection, 1, GL_FALSE, &q.projection[0][0]);
            glUniform3f(p->uLightDirection, env.lightDirection.x, env.lightDirection.y,
                        env.lightDirection.z);
            glUniform3f(p->uLightColor, env.lightColor.r, env.lightColor.g, env.lightColor.b);
            glUniform3f(p->uAmbient, env.ambient.r, env.ambient.g, env.ambient.b);
            glUniform1i(p->uFog, env.fog ? 1 : 0);
            glUniform3f(p->uFogColor, env.fogColor.r, env.fogColor.g, env.fogColor.b);
            glUniform2f(p->uFogRange, env.fogStart, env.fogEnd);
            glUniform1i(p->uTexture, 0);
        }
        // uTexture is 0 in both programs, so the texture binds that follow must go to unit 0.
        glActiveTexture(GL_TEXTURE0);
    }

    // One instanced draw of a batch whose instances are in `instanceVbo`. Opaque batches without
    // clear texels or vertices take the shader that never discards.
    void DrawBatch(const engine::DrawBatch& batch, bool opaque) {
        const Mesh& mesh = *batch.mesh;
        // Upload has to run before mesh.gpu.clearVertices is read below, as it computes that flag.
        Upload(mesh);
        const Material& m = *batch.material;
        // Null is resolved to white here, not just inside TextureId, because the texture's own
        // clearTexels flag is needed too. TextureId refreshes that flag, so it is called first.
        const Texture2D* texture = batch.texture ? batch.texture : white.get();
        const GLuint textureId = TextureId(texture);
        // Transparent batches always use the discarding shader; opaque ones only when their
        // texture or vertex colours have clear parts.
        const bool cut = !opaque || texture->gpu.clearTexels || mesh.gpu.clearVertices;
        const Program& p = cut ? cutout : solid;
        Use(p);
        glUniform2f(p.uTiling, m._BaseMapTiling.x, m._BaseMapTiling.y);
        glUniform1i(p.uLit, m._shader == ShaderKind::Unlit ? 0 : 1);
        glBindTexture(GL_TEXTURE_2D, textureId);
        glBindVertexArray(mesh.gpu.vao);
        // glVertexAttribPointer captures the buffer bound at the time of the call, so the instance
        // buffer must be bound before the loop.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // GL 3.3 and ES 3.0 have no base-instance draw, so the pointers are moved to the batch's
        // first record instead. With batch.first 10 and i = 2, attribute 6 reads 32 bytes into the
        // eleventh DrawInstance.
        const size_t base = static_cast<size_t>(batch.first) * sizeof(DrawInstance);
        for (GLuint i = 0; i < kInstanceAttributes; ++i)
            glVertexAttribPointer(kFirstInstanceAttribute + i, 4, GL_FLOAT, GL_FALSE,
                                  sizeof(DrawInstance),
                                  reinterpret_cast<void*>(base + i * 4 * sizeof(float)));
        // Upload stored 32-bit indices, hence GL_UNSIGNED_INT; the null pointer means offset 0 in
        // the vertex array's index buffer.
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh.indices.size()),
                                GL_UNSIGNED_INT, nullptr, batch.count);
    }

    // Draws `dynamicVertices` (world space) with one texture, unlit.
    void DrawDynamic(GLuint texture, bool additive, GLenum mode = GL_TRIANGLES) {
        // The array is left filled after drawing, because callers still count from it; each caller
        // clears it before collecting again.
        if (dynamicVertices.empty()) return;
        glBindVertexArray(dynamicVao);
        // The stream buffer keeps its name when its storage is replaced, so the layout recorded in
        // dynamicVao stays valid.
        StreamInto(dynamicVbo, dynamicCapacity, dynamicVertices.data(),
                   dynamicVertices.size() * sizeof(Vertex));
        SetConstantInstance();
        Use(cutout);
        glUniform2f(cutout.uTiling, 1, 1);
        glUniform1i(cutout.uLit, 0);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Additive blending adds the source times its alpha to what is there, so overlaps
        // brighten. Otherwise the source covers the background in proportion to its alpha.
        glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(mode, 0, static_cast<GLsizei>(dynamicVertices.size()));
        // Puts back ordinary blending for the draws that follow.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    void PushQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                  Vector2 uv0, Vector2 uv1, const Color& col) {
        // a bottom-left, b bottom-right, c top-right, d top-left; uv0 at a, uv1 at c.
        auto v = [&](const Vector3& p, float u, float vv) {
            dynamicVertices.push_back({p.x, p.y, p.z, 0, 1, 0, u, vv, col.r, col.g, col.b, col.a});
        };
        // Two triangles, a-b-c and a-c-d. There is no index buffer, so the shared corners a and c
        // are written twice.
        v(a, uv0.x, uv0.y);
        v(b, uv1.x, uv0.y);
        v(c, uv1.x, uv1.y);
        v(a, uv0.x, uv0.y);
        v(c, uv1.x, uv1.y);
        v(d, uv0.x, uv1.y);
    }

    // Systems next to each other in the list that blend alike are one draw; their order, and
    // so the blended result, stays that of drawing them one by one.
    int DrawParticles(const Camera& cam, RenderStats& st) {
        const Transform* ct = cam.transform();
        // Quads are spanned by the camera's own axes, so each particle faces the camera.
        const Vector3 right = ct->right(), up = ct->up();
        int count = 0;
        bool additive = false;
        dynamicVertices.clear();
        for (ParticleSystem* ps : ParticleSystem::enabledSystems()) {
            if (!ps->isActiveAndEnabled() || ps->particleCount() == 0) continue;
            if (!cam.Shows(ps->sceneObject()->layer())) continue;
            // A change of blend mode ends the current run. Systems flagged additive, additive,
            // normal, additive take three draws.
            if (!dynamicVertices.empty() && ps->_additive != additive) {
                DrawDynamic(TextureId(particleTexture.get()), additive);
                ++st.drawCalls;
                dynamicVertices.clear();
            }
            additive = ps->_additive;
            for (const ParticleSystem::Particle& p : ps->particles()) {
                const Vector3 c = ps->worldPosition(p);
                // Half the size, since the corners lie on both sides of the centre.
                const float h = ps->SizeAt(p) * 0.5f;
                const Vector3 rx = right * h, uy = up * h;
                PushQuad(c - rx - uy, c + rx - uy, c + rx + uy, c - rx + uy, {0, 0}, {1, 1},
                         ps->ColorAt(p));
            }
            st.triangles += ps->particleCount() * 2;
            count += ps->particleCount();
        }
        // Draws the last run, which no later change of blend mode has flushed.
        if (!dynamicVertices.empty()) {
            DrawDynamic(TextureId(particleTexture.get()), additive);
            ++st.drawCalls;
        }
        return count;
    }

    // Debug lines, over the scene but hidden by nearer objects.
    void DrawGizmos(RenderStats& st) {
        // The list is only read here, because each camera draws the same lines; Gizmos::EndFrame
        // is what drops them.
        const std::vector<GizmoLine>& lines = Gizmos::lines();
        if (lines.empty()) return;
        dynamicVertices.clear();
        for (const GizmoLine& l : lines) {
            const Color& c = l.color;
            // GL_LINES takes vertices in pairs, so each line adds exactly two. The normal and uv
            // are fillers: the draw is unlit and its texture is plain white.
            dynamicVertices.push_back({l.a.x, l.a.y, l.a.z, 0, 1, 0, 0, 0, c.r, c.g, c.b, c.a});
            dynamicVertices.push_back({l.b.x, l.b.y, l.b.z, 0, 1, 0, 0, 0, c.r, c.g, c.b, c.a});
        }
        DrawDynamic(TextureId(white.get()), false, GL_LINES);
        ++st.drawCalls;
    }

    // Lays out the text glyph by glyph as quads from ImGui's font atlas and returns the number of
    // labels drawn. The labels share one texture and one blend mode, which is why a single draw is
    // enough.
    int DrawLabels(const Camera& cam, RenderStats& st) {
        if (!interfaceFont) return 0;
        ImFont* font = interfaceFont;
        // The ImGui OpenGL backend keeps the GL texture name in TexID.
        const GLuint atlas =
            static_cast<GLuint>(reinterpret_cast<intptr_t>(ImGui::GetIO().Fonts->TexID));
        int count = 0;
        // Every label in one draw, in list order as before.
        dynamicVertices.clear();
        for (TextMesh* label : TextMesh::enabledLabels()) {
            if (!label->isActiveAndEnabled() || label->_text.empty()) continue;
            if (!cam.Shows(label->sceneObject()->layer())) continue;
            const Transform* t = label->transform();
            // Glyph metrics are in font pixels; one line is `_characterSize` world units.
            const float scale = label->_characterSize / font->FontSize;
            // Size of the whole text in font pixels; the huge width limit and zero wrap width mean
            // that only newlines break lines.
            const ImVec2 extent =
                font->CalcTextSizeA(font->FontSize, 1e9f, 0, label->_text.c_str());
            // Anchors count row by row through a 3 by 3 grid from the upper left. Anchor 5 gives
            // ax = 1 and ay = 0.5, so a text of 100 by 20 pixels starts at penX -100, penY 10:
            // right edge at the origin, vertically centred.
            const int anchor = static_cast<int>(label->_anchor);
            const float ax = (anchor % 3) * 0.5f, ay = (anchor / 3) * 0.5f;
            Vector3 origin = t->position(), right = t->right(), up = t->up();
            // Without facing the camera the text faces -z: a camera in front of the object, looking
            // along +z, reads it.
            if (label->_faceCamera) {
                right = cam.transform()->right();
                up = cam.transform()->up();
            }
            const Vector3 s = t->lossyScale();
            // From here right and up carry font pixels to world units, including the object's
            // scale along each axis.
            right *= scale * s.x;
            up *= scale * s.y;
            float penX = -ax * extent.x, penY = ay * extent.y;  // y down in font space
            for (const char* p = label->_text.c_str(); *p; ++p) {
                const unsigned char ch = static_cast<unsigned char>(*p);
                // A new line goes back to the same left edge, so lines are left-aligned within the
                // block whatever the anchor.
                if (ch == '\n') {
                    penX = -ax * extent.x;
                    penY -= font->FontSize;
                    continue;
                }
                const ImFontGlyph* g = font->FindGlyph(static_cast<ImWchar>(ch));
                if (!g) continue;
                const float x0 = penX + g->X0, x1 = penX + g->X1;
                // Glyph offsets run down from the top of the line, so y0 is the upper edge and the
                // larger value.
                const float y0 = penY - g->Y0, y1 = penY - g->Y1;  // world up = -font y
                const Vector3 a = origin + right * x0 + up * y1, b = origin + right * x1 + up * y1;
                const Vector3 c = origin + right * x1 + up * y0, d = origin + right * x0 + up * y0;
                // The atlas has its top row at v = 0, so the bottom-left corner takes V1 and the
                // top-right V0.
                PushQuad(a, b, c, d, {g->U0, g->V1}, {g->U1, g->V0}, label->_color);
                penX += g->AdvanceX;
            }
            ++count;
        }
        if (!dynamicVertices.empty()) {
            DrawDynamic(atlas, false);
            ++st.drawCalls;
            // The vertices are plain triangles, three each, so a glyph counts as two.
            st.triangles += static_cast<int>(dynamicVertices.size() / 3);
        }
        return count;
    }
};

Graphics::Graphics(Window& window) : window_(window), impl_(std::make_unique<Impl>()) {}
// GL deletes act on whichever context is current, so the window's own is selected before Impl
// goes. The window and its context must outlive this object.
Graphics::~Graphics() {
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_.nativeWindow()),
                       static_cast<SDL_GLContext>(window_.glContext()));
    impl_.reset();
}

// Returns null with `error` filled in if a shader fails to build; the destructor then frees
// whatever was made. A missing font file is not a failure, only a warning.
std::unique_ptr<Graphics> Graphics::Create(Window& window, const GraphicsConfig& config,
                                           std::string* error) {
    std::unique_ptr<Graphics> g(new Graphics(window));
    Impl& d = *g->impl_;
    d.keepLastFrame = config.keepLastFrame;
    if (!d.BuildPrograms(error)) return nullptr;
    glGenVertexArrays(1, &d.dynamicVao);
    glGenBuffers(1, &d.dynamicVbo);
    glGenBuffers(1, &d.instanceVbo);
    // The layout is recorded once here, so DrawDynamic has only to refill the buffer.
    glBindVertexArray(d.dynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.dynamicVbo);
    SetupVertexLayout();
    d.white = std::make_shared<Texture2D>(1, 1, Color::White());
    // A soft round dot for particles.
    d.particleTexture = std::make_shared<Texture2D>(32, 32, Color::Clear());
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Maps pixel centres to the range -1 to 1: x = 0 gives -0.97 and x = 31 gives 0.97.
            const float dx = (x + 0.5f) / 16 - 1, dy = (y + 0.5f) / 16 - 1;
            // 1 at the centre, falling to 0 at radius 1; the clamp keeps the corners beyond it
            // fully clear.
            const float a = Clamp01(1 - std::sqrt(dx * dx + dy * dy));
            // The curve a²(3 - 2a) softens both ends: 0.25 becomes about 0.16 while 0.5 stays 0.5.
            // The colour stays white throughout, so filtering does not darken the rim.
            d.particleTexture->SetPixel(x, y, Color(1, 1, 1, a * a * (3 - 2 * a)));
        }
    // Clamped, so that filtering at one edge does not pick up texels from the opposite one.
    d.particleTexture->repeat = false;

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini beside the game
    io.LogFilename = nullptr;
    const std::string fontPath = config.fontPath.empty() ? DefaultFontPath() : config.fontPath;
    // ImGui may assert on a font file it cannot open, so the file is tried first.
    if (std::ifstream(fontPath).good()) {
        d.interfaceFont =
            io.Fonts->AddFontFromFileTTF(fontPath.c_str(), config.interfaceFontPixels);
        // Without an explicit FontDefault, ImGui would use the first font added, the interface
        // font, for its widgets too.
        if (ImFont* small = io.Fonts->AddFontFromFileTTF(fontPath.c_str(), config.widgetFontPixels))
            io.FontDefault = small;
    }
    if (!d.interfaceFont) {
        Log::Warning("interface font " + fontPath + " not found: using the built-in font");
        ImFontConfig fc;
        fc.SizePixels = config.interfaceFontPixels;
        d.interfaceFont = io.Fonts->AddFontDefault(&fc);
    }
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window.nativeWindow()),
                                 window.glContext());
    ImGui_ImplOpenGL3_Init(gl::kGlslVersion);
    // Set only once both backends are running, since ~Impl shuts both down on the strength of it.
    d.imguiReady = true;
    window.rawEvents().Add(
        [](const void* e) { ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(e)); });
    // Build the font texture now, so world text can use the atlas in the first frame.
    ImGui_ImplOpenGL3_NewFrame();
    return g;
}

// Call once before any interface code of the frame. The backends go first because ImGui::NewFrame
// uses the display size and input they supply, and RenderFrame ends what is begun here.
void Graphics::BeginFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void Graphics::RenderFrame() {
    Impl& d = *impl_;
    const Vector2Int size = window_.drawableSize();
    // A window can report a zero size; at least one pixel keeps the framebuffer valid and the
    // aspect ratio free of a division by zero.
    const int w = std::max(size.x, 1), h = std::max(size.y, 1);
    if (d.keepLastFrame) d.EnsureFramebuffer(w, h);
    d.frameWidth = w;
    d.frameHeight = h;
    d.current = nullptr;  // the interface's renderer changed it
    glBindFramebuffer(GL_FRAMEBUFFER, d.keepLastFrame ? d.fbo : 0);
    glViewport(0, 0, w, h);
    stats_ = {};

    // Reset ahead of the camera loop rather than inside it, so a mark made for one camera is not
    // wiped by the next.
    for (Renderer* r : Renderer::enabledRenderers()) r->isVisible = false;
    d.cameras.clear();
    for (Camera* c : Camera::enabledCameras())
        if (c->isActiveAndEnabled()) d.cameras.push_back(c);
    // Insertion sort: stable like std::stable_sort, without its scratch buffer (a heap allocation
    // every frame); there are only ever a few cameras.
    for (size_t i = 1; i < d.cameras.size(); ++i)
        for (size_t j = i; j > 0 && d.cameras[j - 1]->_depth > d.cameras[j]->_depth; --j)
            std::swap(d.cameras[j - 1], d.cameras[j]);

    const Environment env = Environment::Current();
    glClearColor(env.fogColor.r, env.fogColor.g, env.fogColor.b, 1);
    // The camera of lowest depth sets the background; with no camera the fog colour fills the
    // frame.
    if (!d.cameras.empty()) {
        const Color bg = d.cameras.front()->_backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, bg.a);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    for (Camera* cam : d.cameras) {
        // Only the depth is cleared per camera, so a later camera draws over the earlier picture
        // without being hidden by it.
        glClear(GL_DEPTH_BUFFER_BIT);
        // The queue is rebuilt for each camera and must come before SetEnvironment, which takes
        // the view and projection from it.
        d.queue.Build(*cam, static_cast<float>(w) / static_cast<float>(h), h);
        d.SetEnvironment(env, d.queue);
        if (!d.queue.instances.empty())
            StreamInto(d.instanceVbo, d.instanceCapacity, d.queue.instances.data(),
                       d.queue.instances.size() * sizeof(DrawInstance));
        // The state is set in full for each camera, because the previous one ended with culling
        // off and blending on, and the interface changes it as well.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // The scene's axes are left-handed (z forward); the view flips z, which mirrors winding.
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);
        for (const DrawBatch& batch : d.queue.opaqueBatches) d.DrawBatch(batch, true);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent batches are tested against the opaque depth but do not write their own, so
        // they cannot hide one another; the order in the queue decides how they blend.
        glDepthMask(GL_FALSE);
        for (const DrawBatch& batch : d.queue.transparentBatches) d.DrawBatch(batch, false);
        // Labels, particles and lines should show from both sides, and their quads follow no fixed
        // winding.
        glDisable(GL_CULL_FACE);
        RenderStats st = d.queue.stats;
        st.labels = d.DrawLabels(*cam, st);
        st.particles = d.DrawParticles(*cam, st);
        d.DrawGizmos(st);
        // glClear obeys the depth mask; left off, the next camera's depth clear would do nothing.
        glDepthMask(GL_TRUE);
        stats_.Add(st);
    }
    // Unbound so that a later index buffer binding cannot end up in the vertex array drawn last.
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);

    // The interface on top, into the same frame.
    ImGui::Render();
    // Drawn before the copy below, so a kept frame, and thus a screenshot, includes the interface.
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

    if (d.keepLastFrame) {
        // Show it: copy the finished frame to the window.
        d.haveFrame = true;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Source and target have the same size, so pixels are copied one to one without filtering.
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    window_.SwapBuffers();
}

// The ImGui OpenGL backend takes the GL name itself as a texture handle. Rows were flipped on
// upload, so the image's top is at v = 1 and an upright picture needs uv0 (0, 1) and uv1 (1, 0).
// May upload, so the context must be current.
void* Graphics::InterfaceTexture(const Texture2D* texture) {
    return reinterpret_cast<void*>(static_cast<intptr_t>(impl_->TextureId(texture)));
}

// Zero by zero until the first RenderFrame.
Vector2Int Graphics::frameSize() const {
    return {impl_->frameWidth, impl_->frameHeight};
}

// Gives the kept frame as RGBA rows from the top down. When there is none it returns false and
// leaves the outputs alone. It reads the offscreen framebuffer, since a window's back buffer is
// undefined after the swap.
bool Graphics::ReadLastFrame(std::vector<uint8_t>& rgba, int& width, int& height) const {
    const Impl& d = *impl_;
    if (!d.haveFrame) return false;
    width = d.fboWidth;
    height = d.fboHeight;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run bottom-up; images top-down.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows in pairs from the outside in. With a height of 5, rows 0 and 4 then 1 and 3
    // change places, and the middle row stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &rgba[static_cast<size_t>(y) * row];
        uint8_t* b = &rgba[static_cast<size_t>(height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the window is opaque
    return true;
}

// Returns false if no frame can be read or the PNG cannot be written; `error` may be null.
bool Graphics::SaveScreenshot(const std::string& path, std::string* error) const {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadLastFrame(rgba, w, h)) {
        if (error)
            *error = impl_->keepLastFrame ? "no frame has been drawn yet"
                                          : "frames are drawn straight to the window, not kept";
        return false;
    }
    // The stride is w * 4 because the rows are packed without padding; stb returns 0 on failure.
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace engine
