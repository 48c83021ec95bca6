#pragma once
// The scene's light: one directional light (the sun) and the environment settings that go with it,
// ambient light and distance fog.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// A directional light shining along its transform's forward axis.
class Light : public Component {
  public:
    Color _color{1, 0.96f, 0.9f, 1};
    float _intensity = 1;

    Vector3 direction() const;
    // The first enabled light; null when the scene has none.
    static Light* main();
    void OnEnable() override;
    void OnDisable() override;
    ~Light() override;

  private:
    friend struct LightSlot;
    int listSlot_ = -1;
};

class RenderSettings : public Component {
  public:
    Color _ambientLight{0.42f, 0.45f, 0.52f, 1};
    bool _fog = true;
    Color _fogColor{0.72f, 0.82f, 0.92f, 1};
    float _fogStartDistance = 60;
    float _fogEndDistance = 300;

    // The first enabled settings object; null means the defaults above.
    static RenderSettings* active();
    void OnEnable() override;
    void OnDisable() override;
    ~RenderSettings() override;

  private:
    friend struct SettingsSlot;
    int listSlot_ = -1;
};

// What the renderer uses this frame, whether or not a scene supplies a light or settings.
struct Environment {
    Vector3 lightDirection{-0.3f, -0.8f, 0.5f};
    Color lightColor{1, 1, 1, 1};
    Color ambient{0.42f, 0.45f, 0.52f, 1};
    bool fog = true;
    Color fogColor{0.72f, 0.82f, 0.92f, 1};
    float fogStart = 60, fogEnd = 300;
    static Environment Current();
};

}  // namespace engine
