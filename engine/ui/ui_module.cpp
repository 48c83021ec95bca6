/*
 * Describes the interface's enums, components and assets to the type registry, pairing a name
 * string with a pointer to each listed member. The render and input layers register first, then
 * the enums, then the classes, with a base class ahead of those derived from it. Only authored
 * settings are listed; values that layout or pointer handling work out at run time, such as screen
 * rectangles and pressed flags, stay out.
 */
#include "engine/ui/ui_module.h"

#include "engine/core/type_registry.h"
#include "engine/input/input_module.h"
#include "engine/render/render_module.h"
#include "engine/ui/canvas.h"
#include "engine/ui/elements/style.h"
#include "engine/ui/elements/ui_document.h"
#include "engine/ui/elements/visual_tree_asset.h"
#include "engine/ui/graphic.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

void RegisterTypes(TypeRegistry& reg) {
    rendering::RegisterTypes(reg);
    input::RegisterTypes(reg);
    const std::string a = kUiAssembly;
    reg.Enum<ImageType>("engine.UI.ImageType", a, {{"Simple", 0}, {"Filled", 1}});
    reg.Enum<FillMethod>("engine.UI.FillMethod", a,
                         {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}});
    // The numbers repeat the enumerators' own values, so a change to SliderDirection has to be
    // made in both places.
    reg.Enum<SliderDirection>(
        "engine.UI.SliderDirection", a,
        {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
    // These are the inputs from which layout places a node. The parent, local and screen
    // rectangles are results, rewritten by every layout pass that reaches the node, and so are not
    // fields here.
    reg.Register<RectTransform, Component>("engine.UI.RectTransform", a)
        .Field("_anchorMin", &RectTransform::_anchorMin)
        .Field("_anchorMax", &RectTransform::_anchorMax)
        .Field("_pivot", &RectTransform::_pivot)
        .Field("_anchoredPosition", &RectTransform::_anchoredPosition)
        .Field("_sizeDelta", &RectTransform::_sizeDelta);
    // The scale in use during layout is a separate member, recomputed from the screen size on each
    // pass for an outermost canvas.
    reg.Register<Canvas, Component>("engine.UI.Canvas", a)
        .Field("_scaleWithScreenSize", &Canvas::_scaleWithScreenSize)
        .Field("_referenceResolution", &Canvas::_referenceResolution)
        .Field("_matchWidthOrHeight", &Canvas::_matchWidthOrHeight)
        .Field("_scaleFactor", &Canvas::_scaleFactor)
        .Field("_sortingOrder", &Canvas::_sortingOrder);
    // The values are this group's own; layout combines them with those of the groups above.
    reg.Register<CanvasGroup, Component>("engine.UI.CanvasGroup", a)
        .Field("_alpha", &CanvasGroup::_alpha)
        .Field("_interactable", &CanvasGroup::_interactable)
        .Field("_blocksRaycasts", &CanvasGroup::_blocksRaycasts)
        .Field("_ignoreParentGroups", &CanvasGroup::_ignoreParentGroups);
    // Comes before Image and Text, which name Graphic as their base.
    reg.Register<Graphic, Component>("engine.UI.Graphic", a)
        .Field("_color", &Graphic::_color)
        .Field("_raycastTarget", &Graphic::_raycastTarget);
    // The fill fields matter only for the Filled type. With a horizontal fill, origin 1 and amount
    // 0.25, drawing keeps the range from 0.75 to 1 of the width; another origin keeps 0 to 0.25.
    reg.Register<Image, Graphic>("engine.UI.Image", a)
        .Field("_sprite", &Image::_sprite)
        .Field("_type", &Image::_type)
        .Field("_fillMethod", &Image::_fillMethod)
        .Field("_fillOrigin", &Image::_fillOrigin)
        .Field("_fillAmount", &Image::_fillAmount)
        .Field("_preserveAspect", &Image::_preserveAspect);
    // Font size is in canvas units: drawing multiplies it by the node's scale, so 20 at scale 1.5
    // comes out as 30.
    reg.Register<Text, Graphic>("engine.UI.Text", a)
        .Field("_text", &Text::_text)
        .Field("_fontSize", &Text::_fontSize)
        .Field("_alignment", &Text::_alignment)
        .Field("_wrap", &Text::_wrap)
        .Field("_richText", &Text::_richText);
    // Derives from Component, not Graphic, so it never enters the drawing order itself. Drawing
    // looks for it on the object of each graphic.
    reg.Register<Outline, Component>("engine.UI.Outline", a)
        .Field("_effectColor", &Outline::_effectColor)
        .Field("_effectDistance", &Outline::_effectDistance);
    // The pressed state and the groups' permission are left out, as both are run-time state.
    reg.Register<Selectable, Component>("engine.UI.Selectable", a)
        .Field("_interactable", &Selectable::_interactable)
        .Field("_targetGraphic", &Selectable::_targetGraphic)
        .Field("_normalColor", &Selectable::_normalColor)
        .Field("_pressedColor", &Selectable::_pressedColor)
        .Field("_disabledColor", &Selectable::_disabledColor);
    // Adds no fields of its own; the click listeners are not registered, so code has to attach
    // them.
    reg.Register<Button, Selectable>("engine.UI.Button", a);
    // The value is bound as a plain member, not through set_value, which is where clamping and
    // listener calls belong. OnEnable then moves the fill and handle to whatever value is present.
    reg.Register<Slider, Selectable>("engine.UI.Slider", a)
        .Field("_minValue", &Slider::_minValue)
        .Field("_maxValue", &Slider::_maxValue)
        .Field("_value", &Slider::_value)
        .Field("_wholeNumbers", &Slider::_wholeNumbers)
        .Field("_direction", &Slider::_direction)
        .Field("_fillRect", &Slider::_fillRect)
        .Field("_handleRect", &Slider::_handleRect);
    reg.Register<elements::StyleSheet, DataAsset>("engine.UIElements.StyleSheet", a)
        .Field("_source", &elements::StyleSheet::_source);
    reg.Register<elements::UIDocument, Component>("engine.UIElements.UIDocument", a)
        .Field("_sortingOrder", &elements::UIDocument::_sortingOrder)
        .Field("_styleSheets", &elements::UIDocument::_styleSheets)
        .Field("_scale", &elements::UIDocument::_scale)
        .Field("_sourceAsset", &elements::UIDocument::_sourceAsset);
    reg.Register<elements::VisualTreeAsset::Entry>("engine.UIElements.VisualTreeAsset+Entry", a)
        .Field("type", &elements::VisualTreeAsset::Entry::type)
        .Field("name", &elements::VisualTreeAsset::Entry::name)
        .Field("classes", &elements::VisualTreeAsset::Entry::classes)
        .Field("text", &elements::VisualTreeAsset::Entry::text)
        .Field("parent", &elements::VisualTreeAsset::Entry::parent);
    reg.Register<elements::VisualTreeAsset, DataAsset>("engine.UIElements.VisualTreeAsset", a)
        .Field("_elements", &elements::VisualTreeAsset::_elements);
    // Here the registered names differ from the members: "m_Left" stands for left. Renaming a
    // member leaves the string alone, while changing the string changes the name the registry
    // knows.
    reg.Register<RectOffset>("engine.RectOffset", a)
        .Field("m_Left", &RectOffset::left)
        .Field("m_Right", &RectOffset::right)
        .Field("m_Top", &RectOffset::top)
        .Field("m_Bottom", &RectOffset::bottom);
    reg.Enum<GridLayoutGroup::Constraint>(
        "engine.UI.GridLayoutGroup.Constraint", a,
        {{"Flexible", 0}, {"FixedColumnCount", 1}, {"FixedRowCount", 2}});
    reg.Register<GridLayoutGroup, Component>("engine.UI.GridLayoutGroup", a)
        .Field("_padding", &GridLayoutGroup::_padding)
        .Field("_cellSize", &GridLayoutGroup::_cellSize)
        .Field("_spacing", &GridLayoutGroup::_spacing)
        .Field("_constraint", &GridLayoutGroup::_constraint)
        .Field("_constraintCount", &GridLayoutGroup::_constraintCount);
}

}  // namespace engine::ui
