/*
 * Tells a TypeRegistry which render types exist and which of their members are data. One function
 * runs straight through: enums go in as pairs of name and number, and classes as a registered
 * name, usually with a base type, followed by field names bound to member pointers. The registry
 * passed in is the only thing changed; nothing is created or drawn. State that a component builds
 * up while running, such as its own material instances or its living particles, stays out of the
 * field chains.
 */
#include "engine/render/render_module.h"

#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/lighting.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/texture.h"

namespace engine::rendering {

// Enums come before the classes whose fields use them, and Renderer comes before the two classes
// that name it as their base, so no entry relies on a render type registered further down. Keep to
// that when adding one.
void RegisterTypes(TypeRegistry& reg) {
    const std::string a = kRenderAssembly;
    reg.Register<Rect>("engine.Rect", "engine")
        .Field("x", &Rect::x)
        .Field("y", &Rect::y)
        .Field("width", &Rect::width)
        .Field("height", &Rect::height);
    reg.Enum<ShaderKind>("engine.Rendering.ShaderKind", a,
                         {{"Lit", 0}, {"Unlit", 1}, {"Transparent", 2}});
    // The numbers repeat what the C++ enum counts up to from None = 0, which makes TrackStrip 7
    // and File 8. A shape inserted in the middle of the enum would shift the later ones while this
    // table kept the old numbers.
    reg.Enum<MeshShape>("engine.Rendering.MeshShape", a,
                        {{"None", 0},
                         {"Box", 1},
                         {"Cylinder", 2},
                         {"Capsule", 3},
                         {"Sphere", 4},
                         {"Plane", 5},
                         {"Ramp", 6},
                         {"TrackStrip", 7},
                         {"File", 8}});
    // The numbers run row by row with three columns, so a value is row * 3 + column: MiddleRight
    // is 1 * 3 + 2 = 5.
    reg.Enum<TextAnchor>("engine.TextAnchor", "engine",
                         {{"UpperLeft", 0},
                          {"UpperCenter", 1},
                          {"UpperRight", 2},
                          {"MiddleLeft", 3},
                          {"MiddleCenter", 4},
                          {"MiddleRight", 5},
                          {"LowerLeft", 6},
                          {"LowerCenter", 7},
                          {"LowerRight", 8}});
    reg.Enum<ParticleSystemStopAction>(
        "engine.Rendering.ParticleSystemStopAction", a,
        {{"None", 0}, {"Disable", 1}, {"Destroy", 2}, {"Callback", 3}});
    reg.Enum<ParticleShape>("engine.Rendering.ParticleShape", a, {{"Cone", 0}, {"Sphere", 1}});

    reg.Register<Material, DataAsset>("engine.Rendering.Material", a)
        .Field("_shader", &Material::_shader)
        .Field("_Color", &Material::_Color)
        .Field("_BaseMap", &Material::_BaseMap)
        .Field("_BaseMapTiling", &Material::_BaseMapTiling);
    reg.Register<Sprite, DataAsset>("engine.Rendering.Sprite", a)
        .Field("_texture", &Sprite::_texture)
        .Field("_rect", &Sprite::_rect)
        .Field("_pivot", &Sprite::_pivot);

    // Only the shared materials are listed. The instances made by GetMaterial and the property
    // blocks sit in private members and are not registered.
    reg.Register<Renderer, Component>("engine.Rendering.Renderer", a)
        .Field("_materials", &Renderer::_materials);
    // These fields describe a mesh rather than hold one: sharedMesh() builds it from them on first
    // use. A mesh handed over with set_sharedMesh has no field here.
    reg.Register<MeshFilter, Component>("engine.Rendering.MeshFilter", a)
        .Field("_shape", &MeshFilter::_shape)
        .Field("_size", &MeshFilter::_size)
        .Field("_segments", &MeshFilter::_segments)
        .Field("_file", &MeshFilter::_file)
        .Field("_points", &MeshFilter::_points)
        .Field("_width", &MeshFilter::_width)
        .Field("_railHeight", &MeshFilter::_railHeight);
    // It has no fields of its own, because its mesh comes from the MeshFilter looked up when
    // drawing.
    reg.Register<MeshRenderer, Renderer>("engine.Rendering.MeshRenderer", a);
    // Weights use the 0 to 100 scale and are matched to the mesh's blend shapes by index. A list
    // shorter than the number of shapes leaves the remaining shapes at zero.
    reg.Register<SkinnedMeshRenderer, Renderer>("engine.Rendering.SkinnedMeshRenderer", a)
        .Field("_meshFile", &SkinnedMeshRenderer::_meshFile)
        .Field("_blendShapeWeights", &SkinnedMeshRenderer::_blendShapeWeights);
    reg.Register<Camera, Component>("engine.Rendering.Camera", a)
        .Field("_fieldOfView", &Camera::_fieldOfView)
        .Field("_nearClipPlane", &Camera::_nearClipPlane)
        .Field("_farClipPlane", &Camera::_farClipPlane)
        .Field("_cullingMask", &Camera::_cullingMask)
        .Field("_backgroundColor", &Camera::_backgroundColor)
        .Field("_depth", &Camera::_depth);
    reg.Register<Light, Component>("engine.Rendering.Light", a)
        .Field("_color", &Light::_color)
        .Field("_intensity", &Light::_intensity);
    reg.Register<RenderSettings, Component>("engine.Rendering.RenderSettings", a)
        .Field("_ambientLight", &RenderSettings::_ambientLight)
        .Field("_fog", &RenderSettings::_fog)
        .Field("_fogColor", &RenderSettings::_fogColor)
        .Field("_fogStartDistance", &RenderSettings::_fogStartDistance)
        .Field("_fogEndDistance", &RenderSettings::_fogEndDistance);
    reg.Register<TextMesh, Component>("engine.Rendering.TextMesh", a)
        .Field("_text", &TextMesh::_text)
        .Field("_color", &TextMesh::_color)
        .Field("_characterSize", &TextMesh::_characterSize)
        .Field("_anchor", &TextMesh::_anchor)
        .Field("_faceCamera", &TextMesh::_faceCamera);
    // These are the header's stored fields in the header's order. The particle list, cycle time
    // and random state are private and are not registered.
    reg.Register<ParticleSystem, Component>("engine.Rendering.ParticleSystem", a)
        .Field("_duration", &ParticleSystem::_duration)
        .Field("_looping", &ParticleSystem::_looping)
        .Field("_playOnAwake", &ParticleSystem::_playOnAwake)
        .Field("_startLifetime", &ParticleSystem::_startLifetime)
        .Field("_startSpeed", &ParticleSystem::_startSpeed)
        .Field("_startSize", &ParticleSystem::_startSize)
        .Field("_startColor", &ParticleSystem::_startColor)
        .Field("_endColor", &ParticleSystem::_endColor)
        .Field("_endSizeScale", &ParticleSystem::_endSizeScale)
        .Field("_gravityModifier", &ParticleSystem::_gravityModifier)
        .Field("_maxParticles", &ParticleSystem::_maxParticles)
        .Field("_rateOverTime", &ParticleSystem::_rateOverTime)
        .Field("_burstCount", &ParticleSystem::_burstCount)
        .Field("_shape", &ParticleSystem::_shape)
        .Field("_shapeAngle", &ParticleSystem::_shapeAngle)
        .Field("_shapeRadius", &ParticleSystem::_shapeRadius)
        .Field("_speedModifier", &ParticleSystem::_speedModifier)
        .Field("_worldSpace", &ParticleSystem::_worldSpace)
        .Field("_stopAction", &ParticleSystem::_stopAction)
        .Field("_additive", &ParticleSystem::_additive)
        .Field("_seed", &ParticleSystem::_seed);
}

}  // namespace engine::rendering
