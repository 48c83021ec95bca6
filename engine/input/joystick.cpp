/*
 * Keeps a list of enabled joysticks and, once per input phase, turns the pointer's drag into axes
 * for each. A press inside the area fixes the centre, later samples measure the drag from it, and
 * release zeroes the axes. Each joystick stores its own list index, which enabling and removal
 * must keep in step with the list.
 */
#include "engine/input/joystick.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"

namespace engine {
namespace {
std::vector<FloatingJoystick*>& List() {
    static std::vector<FloatingJoystick*> list;
    return list;
}
}  // namespace

struct JoystickSlot {
    // Removes in constant time by moving the last entry into the gap, so list order is not kept.
    // The index is cleared last because, when the joystick is itself the last entry, the move
    // writes its old index back. A second call finds -1 and returns, so the destructor may follow
    // OnDisable.
    static void Remove(FloatingJoystick* j) {
        int& slot = j->listSlot_;
        if (slot < 0) return;
        auto& v = List();
        v[slot] = v.back();
        v[slot]->listSlot_ = slot;
        v.pop_back();
        slot = -1;
    }
};

void FloatingJoystick::OnEnable() {
    if (listSlot_ >= 0) return;
    listSlot_ = static_cast<int>(List().size());
    List().push_back(this);
}
void FloatingJoystick::OnDisable() {
    JoystickSlot::Remove(this);
    active_ = false;
    axes_ = Vector2(0);
}
FloatingJoystick::~FloatingJoystick() {
    JoystickSlot::Remove(this);
}
const std::vector<FloatingJoystick*>& FloatingJoystick::enabledJoysticks() {
    return List();
}

float FloatingJoystick::radiusPixels() const {
    return std::max(_radius * static_cast<float>(std::min(Screen::width(), Screen::height())),
                    1.0f);
}

Vector2 FloatingJoystick::drawCentre() const {
    if (_drawPoint.x < 0 || _drawPoint.y < 0) return centre_;
    // The draw point is a share of the screen, the radius a share of its short side, so on a wide
    // screen a point near the edge would cut the ring off: keep the whole ring on the screen.
    const Vector2 size(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    const Vector2 wanted = _drawPoint * size;
    const float r = radiusPixels();
    // With r = 60 and an extent of 1000, a wanted 980 becomes 940. An extent too small for the
    // ring gets its middle, since clamp needs its lower bound not above its upper.
    const auto keep = [r](float v, float extent) {
        return extent > 2 * r ? std::clamp(v, r, extent - r) : extent / 2;
    };
    return {keep(wanted.x, size.x), keep(wanted.y, size.y)};
}

Vector2 FloatingJoystick::handlePosition() const {
    const Vector2 d = pointer_ - centre_;
    const float limit = radiusPixels() * _handleRange;
    const float len = glm::length(d);
    return len > limit && len > 0 ? centre_ + d * (limit / len) : pointer_;
}

void FloatingJoystick::Sample() {
    if (Input::GetMouseButtonDown(0) && !Input::pointerOverInterface()) {
        const Vector2 p = Input::mousePosition();
        const Vector2 n(p.x / static_cast<float>(Screen::width()),
                        p.y / static_cast<float>(Screen::height()));
        if (n.x >= _area.x && n.x <= _area.x + _area.width && n.y >= _area.y &&
            n.y <= _area.y + _area.height) {
            active_ = true;
            centre_ = p;
        }
    }
    // Only the button ends a drag; leaving the area does not.
    if (active_ && !Input::GetMouseButton(0)) active_ = false;
    if (!active_) {
        axes_ = Vector2(0);
        return;
    }
    pointer_ = Input::mousePosition();
    // With a 60 pixel radius, a 30 pixel drag reads 0.5 and a 90 pixel drag is cut to length 1.
    // Values past the dead zone are not rescaled, so they start at its edge rather than at 0.
    Vector2 v = (pointer_ - centre_) / radiusPixels();
    const float len = glm::length(v);
    if (len <= _deadZone || len == 0)
        v = Vector2(0);
    else if (len > 1)
        v /= len;
    axes_ = v;
}

void FloatingJoystick::UpdateAll() {
    for (FloatingJoystick* j : List())
        if (j->isActiveAndEnabled()) j->Sample();
}

ListenerToken AttachInput(Runtime& runtime) {
    return runtime.AddPhaseCallback(Phase::Input, [] {
        // Must run before the joysticks, or they would sample the previous frame's pointer.
        Input::NewFrame(Time::unscaledDeltaTime());
        FloatingJoystick::UpdateAll();
    });
}

}  // namespace engine
