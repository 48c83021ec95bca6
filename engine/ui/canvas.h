#pragma once
// The root of an interface tree (Canvas, with its reference-resolution scaling) and the groups
// that fade and switch off input for a whole subtree (CanvasGroup, inherited down the tree).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Canvas : public Component {
  public:
    // Scale with the screen: the reference resolution is what the layout was made for; the
    // scale follows the width (match 0), the height (match 1) or between, in log space.
    bool _scaleWithScreenSize = true;
    Vector2 _referenceResolution{1080, 1920};
    float _matchWidthOrHeight = 0.5f;
    float _scaleFactor = 1;  // used when not scaling with the screen
    int _sortingOrder = 0;   // higher canvases draw on top and are hit first

    // The scale for a screen of this size (pixels per canvas unit).
    float ScaleFor(Vector2 screenSize) const;
    // As of the last layout.
    float scaleFactor() const { return scale_; }

    static const std::vector<Canvas*>& enabledCanvases();
    void OnEnable() override;
    void OnDisable() override;
    ~Canvas() override;

  private:
    friend class UiSystem;
    friend struct CanvasSlot;
    float scale_ = 1;
    int listSlot_ = -1;
};

class CanvasGroup : public Component {
  public:
    float _alpha = 1;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;

    float alpha() const { return _alpha; }
    void set_alpha(float a) { _alpha = Clamp01(a); }
    bool interactable() const { return _interactable; }
    void set_interactable(bool on) { _interactable = on; }
    bool blocksRaycasts() const { return _blocksRaycasts; }
    void set_blocksRaycasts(bool on) { _blocksRaycasts = on; }
};

}  // namespace engine
