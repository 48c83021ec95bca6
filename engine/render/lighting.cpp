/*
 * Lights and render settings join a per-type instance list when enabled and leave it when disabled
 * or destroyed. Environment::Current() reads those lists to assemble one frame's light, ambient
 * and fog values, keeping the member defaults where no component is active. The slot structs let
 * the list rewrite a component's private index when a removal moves it.
 */
#include "engine/render/lighting.h"

#include "engine/core/transform.h"
#include "engine/render/instance_list.h"

namespace engine {

struct LightSlot {
    static int& Of(Light* l) { return l->listSlot_; }
};
struct SettingsSlot {
    static int& Of(RenderSettings* s) { return s->listSlot_; }
};

Vector3 Light::direction() const {
    return transform()->forward();
}
// Removal fills the gap with the last entry: with A, B, C listed, disabling A leaves C, B, so C
// becomes main.
Light* Light::main() {
    for (Light* l : InstanceList<Light>::items())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}
void Light::OnEnable() {
    InstanceList<Light>::Add(this, listSlot_);
}
void Light::OnDisable() {
    InstanceList<Light>::Remove(listSlot_, LightSlot::Of);
}
// Does nothing if OnDisable already reset the slot to -1.
Light::~Light() {
    InstanceList<Light>::Remove(listSlot_, LightSlot::Of);
}

RenderSettings* RenderSettings::active() {
    for (RenderSettings* s : InstanceList<RenderSettings>::items())
        if (s->isActiveAndEnabled()) return s;
    return nullptr;
}
void RenderSettings::OnEnable() {
    InstanceList<RenderSettings>::Add(this, listSlot_);
}
void RenderSettings::OnDisable() {
    InstanceList<RenderSettings>::Remove(listSlot_, SettingsSlot::Of);
}
RenderSettings::~RenderSettings() {
    InstanceList<RenderSettings>::Remove(listSlot_, SettingsSlot::Of);
}

Environment Environment::Current() {
    Environment e;
    if (Light* l = Light::main()) {
        e.lightDirection = l->direction();
        e.lightColor = l->_color * l->_intensity;
        e.lightColor.a = 1;
    }
    // The default (-0.3, -0.8, 0.5) has length about 0.99, so it needs scaling too.
    e.lightDirection = Normalized(e.lightDirection);
    if (RenderSettings* s = RenderSettings::active()) {
        e.ambient = s->_ambientLight;
        e.fog = s->_fog;
        e.fogColor = s->_fogColor;
        e.fogStart = s->_fogStartDistance;
        e.fogEnd = s->_fogEndDistance;
    }
    return e;
}

}  // namespace engine
