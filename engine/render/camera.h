#pragma once
// The camera: perspective projection, the layers it shows and the colour it clears to. Screen
// points are in pixels with the origin at the bottom-left corner, y up.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

struct Ray {
    Vector3 origin{0};
    Vector3 direction{0, 0, 1};
};

class Camera : public Component {
  public:
    float _fieldOfView = 60;  // vertical, degrees
    float _nearClipPlane = 0.3f;
    float _farClipPlane = 1000;
    LayerMask _cullingMask = LayerMask::All();
    Color _backgroundColor{0.53f, 0.72f, 0.9f, 1};
    float _depth = 0;  // cameras draw in increasing depth; the first clears the screen

    float fieldOfView() const { return _fieldOfView; }
    void set_fieldOfView(float f) { _fieldOfView = f; }
    LayerMask cullingMask() const { return _cullingMask; }
    void set_cullingMask(LayerMask m) { _cullingMask = m; }
    bool Shows(int layer) const { return _cullingMask.Has(layer); }

    Matrix4x4 worldToCameraMatrix() const;  // right-handed view space looking down -z
    Matrix4x4 projectionMatrix(float aspect) const;
    // x, y in pixels, z the distance in front of the camera (negative: behind it).
    Vector3 WorldToScreenPoint(const Vector3& world, Vector2 screenSize) const;
    Ray ScreenPointToRay(const Vector2& screen, Vector2 screenSize) const;

    // The camera tagged "MainCamera", else the enabled camera of lowest depth; null when none.
    static Camera* main();
    static const std::vector<Camera*>& enabledCameras();

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

  private:
    friend struct CameraSlot;
    int listSlot_ = -1;
};

}  // namespace engine
