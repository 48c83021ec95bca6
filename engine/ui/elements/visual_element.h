#pragma once
// The element tree of the debug interface: elements with a name, style classes, children and an
// inline style, laid out in rectangles by a small flexible-box layout, drawn with Dear ImGui
// widgets and operated by the pointer (or directly through each control's API, headless).
//
//   auto group = std::make_unique<VisualElement>();
//   group->set_name("Group");
//   group->AddToClassList("debug-panel-group");
//   auto* b = group->Add(std::make_unique<Button>("Get Money"));
//   b->clicked().Add([] { ... });
//   root->Add(std::move(group));
//   Button* found = root->Q<Button>();               // first button below root
//   VisualElement* c = root->Q("ContentContainer");  // by name
//
// Elements own their children. Rectangles are in screen pixels, origin at the top-left, y down.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/math.h"
#include "engine/ui/elements/style.h"

namespace engine::elements {

class UIDocument;

// Whether the element itself takes pointer hits (its children may, either way).
enum class PickingMode { Position, Ignore };

class VisualElement {
  public:
    VisualElement();
    virtual ~VisualElement();
    VisualElement(const VisualElement&) = delete;
    VisualElement& operator=(const VisualElement&) = delete;

    // The type name style sheets match ("Button", "Label", ...).
    virtual const char* typeName() const { return "VisualElement"; }

    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }

    // Style classes.
    void AddToClassList(std::string_view c);
    void RemoveFromClassList(std::string_view c);
    bool ClassListContains(std::string_view c) const;
    void ToggleInClassList(std::string_view c);
    void EnableInClassList(std::string_view c, bool enable);
    const std::vector<std::string>& GetClasses() const { return classes_; }
    void ClearClassList() { classes_.clear(); }

    // Tree. Add and Insert go to contentContainer() (the element itself unless a control keeps
    // its content in an inner element, as a foldout or a scroll view does); the hierarchy forms
    // work on the direct children.
    template <class T>
    T* Add(std::unique_ptr<T> child) {
        T* raw = child.get();
        contentContainer()->HierarchyAdd(std::move(child));
        return raw;
    }
    VisualElement* Insert(int index, std::unique_ptr<VisualElement> child);
    VisualElement* HierarchyAdd(std::unique_ptr<VisualElement> child);
    VisualElement* HierarchyInsert(int index, std::unique_ptr<VisualElement> child);
    // Takes this element out of its parent and hands it back (null when it has no parent).
    std::unique_ptr<VisualElement> RemoveFromHierarchy();
    // Removes and deletes the content's children.
    void Clear();
    virtual VisualElement* contentContainer() { return this; }
    VisualElement* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    VisualElement* ElementAt(int index) const;
    int IndexOf(const VisualElement* child) const;
    const std::vector<std::unique_ptr<VisualElement>>& children() const { return children_; }
    // The document this element is shown in (null while detached).
    UIDocument* document() const;

    // Queries over this element and its descendants, in depth-first order. An empty name or class
    // matches every element.
    VisualElement* Q(std::string_view name = {}, std::string_view className = {});
    template <class T>
    T* Q(std::string_view name = {}, std::string_view className = {}) {
        T* found = nullptr;
        Visit([&](VisualElement* e) {
            if (found) return false;
            if (auto* t = dynamic_cast<T*>(e); t && e->MatchesQuery(name, className)) found = t;
            return !found;
        });
        return found;
    }
    template <class T = VisualElement>
    std::vector<T*> Query(std::string_view name = {}, std::string_view className = {}) {
        std::vector<T*> out;
        Visit([&](VisualElement* e) {
            if (auto* t = dynamic_cast<T*>(e); t && e->MatchesQuery(name, className))
                out.push_back(t);
            return true;
        });
        return out;
    }
    // Depth-first over this element and its descendants; `f` returns false to stop.
    bool Visit(const std::function<bool(VisualElement*)>& f);

    // Enabled state: a disabled element (or one under a disabled ancestor) looks dimmed and takes
    // no pointer input.
    void SetEnabled(bool on) { enabledSelf_ = on; }
    bool enabledSelf() const { return enabledSelf_; }
    bool enabledInHierarchy() const;
    // Invisible elements keep their place in the layout but are not drawn and not hit.
    bool visible() const { return visible_; }
    void set_visible(bool v) { visible_ = v; }
    // Shown: displayed (no "display: none" from sheets or the inline style) up to the root.
    bool displayedInHierarchy() const;
    PickingMode pickingMode = PickingMode::Position;

    // The inline style: wins over every sheet.
    StyleValues& style() { return inline_; }
    // Sheets that apply to this element and its descendants.
    std::vector<const StyleSheet*>& styleSheets() { return sheets_; }
    // As of the last layout.
    const ResolvedStyle& resolvedStyle() const { return resolved_; }
    // The border box on screen, as of the last layout (pixels, top-left origin).
    const Rect& layout() const { return layout_; }
    const Rect& worldBound() const { return layout_; }

    // Pointer notifications: down (bubbles from the element hit up to the root) and the element's
    // own click handling for controls.
    CallbackList<void()>& onPointerDown() { return pointerDown_; }

    // What the layout needs from each kind: the content's own size (text and the like), without
    // padding. Containers return zero and are sized by their children.
    virtual Vector2 MeasureContent(float availableWidth) const;
    // Whether a press on this element is captured by it (controls) or passes to its parent.
    virtual bool capturesPointer() const { return false; }
    virtual void OnPointerDown(Vector2 /*p*/) {}
    virtual void OnPointerHeld(Vector2 /*p*/, bool /*over*/, float /*seconds*/) {}
    virtual void OnPointerUp(Vector2 /*p*/, bool /*releasedOverThis*/) {}
    // Scroll containers: true when they used the wheel.
    virtual bool OnScroll(float /*amount*/) { return false; }
    bool isPressed() const { return pressed_; }

    // Laid out children's rectangles are clipped to this element's rectangle.
    virtual bool clipsChildren() const { return false; }
    // Scrolled content: children are shifted up by this many pixels.
    virtual float scrollOffset() const { return 0; }
    // Called after the children were placed (scroll views keep their range here); true when the
    // children must be placed again (the scroll offset changed).
    virtual bool OnLayoutDone() { return false; }

    // Drawing, windowed only (an ImGui frame is current).
    virtual void Draw() const;

  protected:
    bool MatchesQuery(std::string_view name, std::string_view className) const;

  private:
    friend class ElementLayout;
    friend class ElementInput;
    std::string name_;
    std::vector<std::string> classes_;
    std::vector<std::unique_ptr<VisualElement>> children_;
    VisualElement* parent_ = nullptr;
    std::vector<const StyleSheet*> sheets_;
    StyleValues inline_;
    ResolvedStyle resolved_;
    Rect layout_;
    Vector2 measured_{0};
    bool enabledSelf_ = true;
    bool visible_ = true;
    bool pressed_ = false;
    CallbackList<void()> pointerDown_;
    friend class UIDocument;
    UIDocument* ownerDocument_ = nullptr;  // set on the document's own root only
};

}  // namespace engine::elements
