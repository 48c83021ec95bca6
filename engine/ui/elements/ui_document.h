#pragma once
// The scene side of the element tree: a document component holds a tree and shows it over the
// whole screen, above the canvases. Every frame the element system lays out the documents, hands
// the pointer to their controls (before the canvases see it) and, windowed, draws them with Dear
// ImGui widgets.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/elements/visual_element.h"

namespace engine::elements {

class DropdownField;
class VisualTreeAsset;

// The element the document's root hangs under: its sheets (the built-in look, which also gives
// the "hidden" class its meaning, and the document's own) apply to the whole tree.
class PanelRoot : public VisualElement {
  public:
    const char* typeName() const override { return "Panel"; }
};

class UIDocument : public Component {
  public:
    int _sortingOrder = 0;  // higher documents draw on top and are hit first
    std::vector<Ref<StyleSheet>> _styleSheets;
    float _scale = 1;  // sizes in sheets are multiplied by this on screen
    // Copied into the root the first time the root is asked for (none: an empty root).
    Ref<VisualTreeAsset> _sourceAsset;

    UIDocument();
    ~UIDocument() override;
    VisualElement* rootVisualElement();
    // The root's parent (the panel): sheets added to it style the whole document.
    VisualElement* panel() { return panel_.get(); }

    static const std::vector<UIDocument*>& enabledDocuments();
    void OnEnable() override;
    void OnDisable() override;

  private:
    std::unique_ptr<VisualElement> panel_;
    VisualElement* root_ = nullptr;
    bool sourceCloned_ = false;
    int listSlot_ = -1;
    friend struct DocumentSlot;
};

// The built-in sheet: default looks of the controls and "hidden" as display none.
const StyleSheet& DefaultStyleSheet();

// Layout of one tree in a rectangle (pixels, top-left origin).
class ElementLayout {
  public:
    static void Run(VisualElement& root, const Rect& area, float scale);

  private:
    static void Resolve(VisualElement& e, const ResolvedStyle* parent, float scale);
    static Vector2 Measure(VisualElement& e, float availableWidth);
    static void Arrange(VisualElement& e, const Rect& rect);
};

// Pointer handling of the documents.
class ElementInput {
  public:
    // The deepest displayed element that takes the pointer at `p` in this tree (null for none).
    static VisualElement* Pick(VisualElement& root, Vector2 p);
    // This frame's pointer for every enabled document (top-left origin pixels). True when a press
    // of this frame went to an element, so that the canvases leave it alone.
    static bool Process(Vector2 pointer, bool down, bool held, bool up, float seconds);
    // The control holding the pointer, the open dropdown.
    static VisualElement* captured();
    static DropdownField* openDropdown();
    static void SetOpenDropdown(DropdownField* d);
    // Drops every reference to an element that goes away.
    static void Forget(const VisualElement* e);
};

// The per-frame entry points the interface system calls.
class ElementSystem {
  public:
    static void Layout(Vector2 screen);
    static void Draw(Vector2 screen, float drawScale);
};

}  // namespace engine::elements
