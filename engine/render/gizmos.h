#pragma once
// Debug drawing in the world: lines issued during a frame are drawn over the scene by the renderer
// at the end of it, then dropped. Off unless switched on (a developer flag), so that the calls cost
// nothing in a normal run.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct GizmoLine {
    Vector3 a, b;
    Color color;
};

class Gizmos {
  public:
    static bool enabled();
    static void set_enabled(bool on);
    // The colour lines are drawn in.
    static Color color();
    static void set_color(const Color& c);
    static void DrawLine(const Vector3& a, const Vector3& b);
    // A wire sphere: three great circles.
    static void DrawWireSphere(const Vector3& centre, float radius);

    // This frame's lines; EndFrame drops them (their storage is kept).
    static const std::vector<GizmoLine>& lines();
    static void EndFrame();
};

// The debug drawing helpers of the framework and the game. An absent colour keeps the current
// drawing colour; a given one becomes the current one.
struct GizmosUtils {
    // The path is sampled at i / segments for i = 0..segments and the samples joined by lines.
    static void DrawPath(const std::function<Vector3(float)>& path, int segments,
                         std::optional<Color> color = std::nullopt);
    // The quadratic curve from `start` through the control point `highest` to `end`.
    static void DrawParabola(const Vector3& start, const Vector3& highest, const Vector3& end,
                             int segments, std::optional<Color> color = std::nullopt);
    static void DrawLine(const Vector3& from, const Vector3& to,
                         std::optional<Color> color = std::nullopt);
    static void DrawSphere(const Vector3& centre, float radius,
                           std::optional<Color> color = std::nullopt);
    static void SetColor(std::optional<Color> color);
};

}  // namespace engine
