/*
 * Turns the flat entry list into live elements in a single forward pass. This works because a
 * parent must come before its children.
 */
#include "engine/ui/elements/visual_tree_asset.h"

#include "engine/core/log.h"
#include "engine/ui/elements/controls.h"

namespace engine::elements {

std::unique_ptr<VisualElement> VisualTreeAsset::MakeElement(const std::string& type,
                                                            const std::string& text) {
    if (type == "VisualElement") return std::make_unique<VisualElement>();
    if (type == "Label") return std::make_unique<Label>(text);
    if (type == "Button") return std::make_unique<Button>(text);
    if (type == "ScrollView") return std::make_unique<ScrollView>();
    return nullptr;
}

void VisualTreeAsset::CloneTree(VisualElement& target) const {
    std::vector<VisualElement*> made(_elements.size(), nullptr);
    for (size_t i = 0; i < _elements.size(); ++i) {
        const Entry& e = _elements[i];
        const std::string where = "Element tree " + name() + ", entry " + std::to_string(i);
        // Entry 2 may name parent 0 or 1, not 2 or 3. A skipped entry leaves null in its slot, so
        // its children are skipped as well, each with its own error.
        if (e.parent >= static_cast<int>(i) || (e.parent >= 0 && !made[e.parent])) {
            Log::Error(where + ": parent " + std::to_string(e.parent) +
                       " is not an earlier element");
            continue;
        }
        std::unique_ptr<VisualElement> element = MakeElement(e.type, e.text);
        if (!element) {
            Log::Error(where + ": unknown element type \"" + e.type + "\"");
            continue;
        }
        element->set_name(e.name);
        for (const std::string& c : e.classes) element->AddToClassList(c);
        VisualElement& parent = e.parent < 0 ? target : *made[e.parent];
        // The tree owns the element; the slot keeps a plain pointer for later entries. Add places
        // it in the parent's content container.
        made[i] = parent.Add(std::move(element));
    }
}

}  // namespace engine::elements
