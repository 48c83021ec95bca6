/*
 * Collects coloured line segments in one process-wide state and builds spheres and sampled curves
 * out of them. Shapes end in Gizmos::DrawLine, which stamps the current colour on each segment, so
 * a colour must be set before the shape. The list grows until EndFrame or switching off clears it.
 */
#include "engine/render/gizmos.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct State {
    bool enabled = false;
    Color color = Color::White();
    std::vector<GizmoLine> lines;
};
State& S() {
    static State s;
    return s;
}

}  // namespace

bool Gizmos::enabled() {
    return S().enabled;
}
void Gizmos::set_enabled(bool on) {
    S().enabled = on;
    if (!on) S().lines.clear();
}
Color Gizmos::color() {
    return S().color;
}
void Gizmos::set_color(const Color& c) {
    S().color = c;
}

void Gizmos::DrawLine(const Vector3& a, const Vector3& b) {
    if (!S().enabled) return;
    S().lines.push_back({a, b, S().color});
}

void Gizmos::DrawWireSphere(const Vector3& c, float r) {
    if (!S().enabled) return;
    constexpr int kSteps = 24;
    for (int axis = 0; axis < 3; ++axis) {
        auto at = [&](int i) {
            // Steps of 15 degrees; at(24) comes back to at(0) and closes the circle. Three circles
            // make 72 lines.
            const float t = 6.2831853f * static_cast<float>(i) / kSteps;
            const float u = std::cos(t) * r, v = std::sin(t) * r;
            if (axis == 0) return c + Vector3(0, u, v);
            if (axis == 1) return c + Vector3(u, 0, v);
            return c + Vector3(u, v, 0);
        };
        for (int i = 0; i < kSteps; ++i) DrawLine(at(i), at(i + 1));
    }
}

const std::vector<GizmoLine>& Gizmos::lines() {
    return S().lines;
}
void Gizmos::EndFrame() {
    S().lines.clear();
}

void GizmosUtils::SetColor(std::optional<Color> color) {
    if (color) Gizmos::set_color(*color);
}

void GizmosUtils::DrawPath(const std::function<Vector3(float)>& path, int segments,
                           std::optional<Color> color) {
    // Set before the early return, so the colour changes even when nothing is drawn.
    SetColor(color);
    if (!Gizmos::enabled() || !path || segments < 1) return;
    // The path is called segments + 1 times, as each end point is reused as the next start.
    Vector3 previous = path(0);
    for (int i = 1; i <= segments; ++i) {
        const Vector3 next = path(static_cast<float>(i) / static_cast<float>(segments));
        Gizmos::DrawLine(previous, next);
        previous = next;
    }
}

// Blends along both legs, then between the results: for heights 0, 10, 0 at t = 0.5, p1 and p2 are
// both at 5, so the curve peaks at 5, half the height of the control point.
void GizmosUtils::DrawParabola(const Vector3& start, const Vector3& highest, const Vector3& end,
                               int segments, std::optional<Color> color) {
    DrawPath(
        [&](float t) {
            t = std::clamp(t, 0.0f, 1.0f);
            const Vector3 p1 = start + (highest - start) * t;
            const Vector3 p2 = highest + (end - highest) * t;
            return p1 + (p2 - p1) * t;
        },
        segments, color);
}

void GizmosUtils::DrawLine(const Vector3& from, const Vector3& to, std::optional<Color> color) {
    SetColor(color);
    Gizmos::DrawLine(from, to);
}

void GizmosUtils::DrawSphere(const Vector3& centre, float radius, std::optional<Color> color) {
    SetColor(color);
    Gizmos::DrawWireSphere(centre, radius);
}

}  // namespace engine
