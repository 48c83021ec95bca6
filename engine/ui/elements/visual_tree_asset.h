#pragma once
// An authored element tree: a flat list of elements, each naming its parent by index, that a
// document copies into its root the first time the root is asked for. Content files describe
// screens made of elements this way instead of building them in code.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/data_asset.h"

namespace engine::elements {

class VisualElement;

class VisualTreeAsset : public DataAsset {
  public:
    struct Entry {
        std::string type = "VisualElement";  // VisualElement, Label, Button, ScrollView
        std::string name;
        std::vector<std::string> classes;
        std::string text;  // labels and buttons
        int parent = -1;   // index of an earlier entry; -1 hangs it under the target
    };
    std::vector<Entry> _elements;

    // Adds copies of the elements under `target`. Entries of an unknown type or whose parent is
    // not an earlier entry are skipped with an error naming the asset and the entry.
    void CloneTree(VisualElement& target) const;

    static std::unique_ptr<VisualElement> MakeElement(const std::string& type,
                                                      const std::string& text);
};

}  // namespace engine::elements
