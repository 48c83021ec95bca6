#pragma once
// The framework's pointer service over the engine's input: once per frame it samples the primary
// pointer (the mouse, or the first touch) into screen and normalised (0..1) positions, the movement
// since the last sample and the movement while pressed, and answers swipe questions against a
// threshold. Keys are passed through. The sampling object "input" is made on first use and kept
// alive across scene loads; values read before the first sample are 0.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/input/input.h"

namespace brindle {

class Input {
  public:
    // Samples the pointer every frame, before the other components' Update.
    class Engine : public engine::Component {
      public:
        static constexpr int kExecutionOrder = -1000;
        void Update() override { Sample(); }
    };

    static constexpr float SWIPE_THRESHOLD = 0.01f;

    // Stored state, readable and writable.
    static inline engine::Vector2 lastPointerSwipedPosition{0};
    static inline engine::Vector2 lastPointerSwipedScreenPosition{0};
    static inline float swipeThreshold = SWIPE_THRESHOLD;
    static inline engine::Vector2 lastPointerPosition{0};
    static inline engine::Vector2 lastPointerScreenPosition{0};
    static inline engine::Vector2 pointerDelta{0};
    static inline engine::Vector2 pointerScreenDelta{0};
    static inline engine::Vector2 pointerSwipeDelta{0};
    static inline engine::Vector2 pointerSwipeScreenDelta{0};
    static inline bool pointerPressedLastFrame = false;
    static inline engine::Vector2 pointerOffsetFromCenter{0};
    static inline engine::Vector2 pointerPosition{0};

    // The pointer's screen position now, read from the engine.
    static engine::Vector2 pointerScreenPosition();

    static bool PointerPressed();
    static bool PointerPressing();
    static bool PointerUp();

    // A movement along `axis` longer than the threshold (clamped to 0..1) while the pointer has
    // been held since the last sample. The frame a new press lands is no swipe, even when the
    // last lift was in the same frame: the jump between the two touches is not a drag.
    static bool Swipe(engine::Vector2 axis, float threshold);
    static bool HorizontalSwipe(float threshold);
    static bool VerticalSwipe(float threshold);
    static bool UpSwipe(float threshold);
    static bool BottomSwipe(float threshold);
    static bool LeftSwipe(float threshold);
    static bool RightSwipe(float threshold);
    static bool HorizontalSwipe() { return HorizontalSwipe(swipeThreshold); }
    static bool VerticalSwipe() { return VerticalSwipe(swipeThreshold); }
    static bool UpSwipe() { return UpSwipe(swipeThreshold); }
    static bool BottomSwipe() { return BottomSwipe(swipeThreshold); }
    static bool LeftSwipe() { return LeftSwipe(swipeThreshold); }
    static bool RightSwipe() { return RightSwipe(swipeThreshold); }

    static bool GetKeyDown(engine::KeyCode key);
    static bool GetKey(engine::KeyCode key);
    static bool GetKeyUp(engine::KeyCode key);

    static engine::Vector2 ScreenPointToViewport(engine::Vector2 p);
    static engine::Vector2 ViewportPointToScreen(engine::Vector2 v);

    // The sampling object, made on first use (again after the runtime that held it has gone).
    static Engine* SharedEngine();
    // One sample of the pointer (the sampling object runs it every frame).
    static void Sample();

    Input() = delete;

  private:
    static inline engine::Ref<Engine> _engine;
};

}  // namespace brindle
