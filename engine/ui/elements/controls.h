#pragma once
// The controls of the element tree: labels, buttons, repeat buttons, toggles, dropdowns, foldouts,
// scroll views and list views. Each can be operated through its API (headless code and tests) or
// by the pointer over its laid-out rectangle.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/elements/visual_element.h"

namespace engine::elements {

// Text shown by an element; rich-text tags are drawn as such.
class TextElement : public VisualElement {
  public:
    explicit TextElement(std::string text = {}) : text_(std::move(text)) {}
    const std::string& text() const { return text_; }
    void set_text(std::string t) { text_ = std::move(t); }
    // Replaces the text in place, keeping its storage: no allocation for a text that fits.
    void assign_text(std::string_view t) { text_.assign(t); }
    Vector2 MeasureContent(float availableWidth) const override;
    void Draw() const override;

  protected:
    std::string text_;
};

class Label : public TextElement {
  public:
    using TextElement::TextElement;
    const char* typeName() const override { return "Label"; }
};

class Button : public TextElement {
  public:
    explicit Button(std::string text = {}) : TextElement(std::move(text)) {}
    const char* typeName() const override { return "Button"; }
    // Run when the pointer is released over the button it went down on, or by Click().
    CallbackList<void()>& clicked() { return clicked_; }
    // A click as the pointer makes it (nothing while disabled).
    void Click();

    bool capturesPointer() const override { return true; }
    void OnPointerUp(Vector2 p, bool releasedOverThis) override;
    Vector2 MeasureContent(float availableWidth) const override;
    void Draw() const override;

  private:
    CallbackList<void()> clicked_;
};

// Calls its action while held: first after `delayMs`, then every `intervalMs`, as long as the
// pointer stays over it.
class RepeatButton : public TextElement {
  public:
    RepeatButton(std::string text = {}, std::function<void()> action = {}, long delayMs = 0,
                 long intervalMs = 0);
    const char* typeName() const override { return "RepeatButton"; }
    void SetAction(std::function<void()> action, long delayMs, long intervalMs);
    long delay() const { return delayMs_; }
    long interval() const { return intervalMs_; }

    bool capturesPointer() const override { return true; }
    void OnPointerDown(Vector2 p) override;
    void OnPointerHeld(Vector2 p, bool over, float seconds) override;
    Vector2 MeasureContent(float availableWidth) const override;
    void Draw() const override;

  private:
    std::function<void()> action_;
    long delayMs_ = 0, intervalMs_ = 0;
    double heldMs_ = 0;
    double nextMs_ = 0;
};

class Toggle : public TextElement {
  public:
    explicit Toggle(std::string label = {}, bool value = false)
        : TextElement(std::move(label)), value_(value) {}
    const char* typeName() const override { return "Toggle"; }
    const std::string& label() const { return text_; }
    void set_label(std::string l) { text_ = std::move(l); }
    bool value() const { return value_; }
    // Listeners hear of changes only.
    void set_value(bool v);
    void SetValueWithoutNotify(bool v) { value_ = v; }
    CallbackList<void(bool)>& onValueChanged() { return changed_; }

    bool capturesPointer() const override { return true; }
    void OnPointerUp(Vector2 p, bool releasedOverThis) override;
    Vector2 MeasureContent(float availableWidth) const override;
    void Draw() const override;

  private:
    bool value_;
    CallbackList<void(bool)> changed_;
};

// A field showing the selected choice; a press opens the list of choices below it, a press on a
// choice selects it, a press anywhere else closes the list.
class DropdownField : public TextElement {
  public:
    DropdownField(std::string label = {}, std::vector<std::string> choices = {}, int index = -1);
    const char* typeName() const override { return "DropdownField"; }
    const std::string& label() const { return text_; }
    void set_label(std::string l) { text_ = std::move(l); }
    const std::vector<std::string>& choices() const { return choices_; }
    // Keeps the index (clamped to the new range; -1 when empty).
    void set_choices(std::vector<std::string> c);
    int index() const { return index_; }
    // Listeners hear of changes only; out-of-range indices select nothing (-1).
    void set_index(int i);
    void SetIndexWithoutNotify(int i);
    // The selected choice, or empty.
    std::string value() const;
    CallbackList<void(int)>& onValueChanged() { return changed_; }

    bool isOpen() const { return open_; }
    void Open();
    void Close() { open_ = false; }
    // The rectangle of choice `i` while open (screen pixels).
    Rect ChoiceRect(int i) const;
    int ChoiceAt(Vector2 p) const;  // -1 outside

    bool capturesPointer() const override { return true; }
    void OnPointerUp(Vector2 p, bool releasedOverThis) override;
    Vector2 MeasureContent(float availableWidth) const override;
    void Draw() const override;
    void DrawPopup() const;
    ~DropdownField() override;

  private:
    std::vector<std::string> choices_;
    int index_;
    bool open_ = false;
    CallbackList<void(int)> changed_;
};

class Foldout;

// The clickable header line of a foldout.
class FoldoutHeader : public TextElement {
  public:
    FoldoutHeader(Foldout* owner, std::string text) : TextElement(std::move(text)), owner_(owner) {}
    const char* typeName() const override { return "Toggle"; }
    bool capturesPointer() const override { return true; }
    void OnPointerUp(Vector2 p, bool releasedOverThis) override;
    Vector2 MeasureContent(float availableWidth) const override;
    void Draw() const override;
    bool open() const;

  private:
    Foldout* owner_;
};

// A header that shows or hides its content. Content added with Add() goes inside.
class Foldout : public VisualElement {
  public:
    Foldout(std::string text = {}, bool open = true);
    const char* typeName() const override { return "Foldout"; }
    const std::string& text() const;
    void set_text(std::string t);
    bool value() const { return value_; }
    void set_value(bool open);
    void SetValueWithoutNotify(bool open);
    CallbackList<void(bool)>& onValueChanged() { return changed_; }
    VisualElement* contentContainer() override { return content_; }
    VisualElement* header();

  private:
    VisualElement* content_ = nullptr;
    FoldoutHeader* header_ = nullptr;
    bool value_ = true;
    CallbackList<void(bool)> changed_;
};

// A viewport over content that may be taller; the wheel (or code) scrolls it.
class ScrollView : public VisualElement {
  public:
    ScrollView();
    const char* typeName() const override { return "ScrollView"; }
    VisualElement* contentContainer() override { return content_; }
    float scrollOffset() const override { return offset_; }
    void set_scrollOffset(float y);
    // As of the last layout.
    float contentHeight() const { return contentHeight_; }
    float maxScrollOffset() const;
    // Scrolls so that `child` (an element inside the content) is fully shown.
    void ScrollTo(const VisualElement* child) { scrollToChild_ = child; }
    void ScrollToBottom() { scrollToBottom_ = true; }

    bool clipsChildren() const override { return true; }
    bool OnScroll(float amount) override;
    bool OnLayoutDone() override;

  protected:
    // Sets the offset within the range of the last layout; true when it changed.
    bool ClampOffset(float wanted);

  private:
    VisualElement* content_ = nullptr;
    float offset_ = 0;
    float contentHeight_ = 0;
    bool scrollToBottom_ = false;
    const VisualElement* scrollToChild_ = nullptr;
};

enum class SelectionType { None, Single };

// Rows for the items of a source: `makeItem` creates a row element, `bindItem` fills it for an
// index. Rows are kept and re-bound on RefreshItems(); each row is as tall as its content.
class ListView : public ScrollView {
  public:
    ListView();
    const char* typeName() const override { return "ListView"; }
    // The number of items; the source itself is whatever bindItem reads.
    std::function<int()> itemsSource;
    std::function<std::unique_ptr<VisualElement>()> makeItem;
    std::function<void(VisualElement*, int)> bindItem;
    SelectionType selectionType = SelectionType::None;
    int selectedIndex() const { return selected_; }
    void set_selectedIndex(int i);
    CallbackList<void(int)>& onSelectionChange() { return selectionChanged_; }

    // Makes or drops rows to match the item count and binds every row again.
    void RefreshItems();
    void Rebuild();
    int rowCount() const;
    VisualElement* RowAt(int index) const;
    void ScrollToItem(int index);

    bool capturesPointer() const override { return selectionType != SelectionType::None; }
    void OnPointerUp(Vector2 p, bool releasedOverThis) override;
    bool OnLayoutDone() override;

  private:
    int selected_ = -1;
    int scrollToItem_ = -1;
    CallbackList<void(int)> selectionChanged_;
};

}  // namespace engine::elements
