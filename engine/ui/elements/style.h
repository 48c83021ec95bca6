#pragma once
// Looks of the element tree: style values (each one set or left to the cascade), style sheets that
// map selectors to values, and the resolution of an element's style from the sheets of its
// ancestors. A sheet is written in a small subset of the usual style-sheet text:
//
//   .debug-panel-button, Button { height: 40px; background-color: #2d3440; }
//   .hidden { display: none; }
//   #TabsContainer { flex-direction: row; }
//
// Selectors combine an optional type name, an optional "#name" and any number of ".class" parts
// (all must match); "*" matches every element. Later and more specific rules win, as usual.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/core/math.h"

namespace engine::elements {

enum class Display { Flex, None };
enum class FlexDirection { Column, Row };

struct StyleValues {
    std::optional<Display> display;
    std::optional<FlexDirection> flexDirection;
    std::optional<float> flexGrow;
    std::optional<float> width, height, minWidth, minHeight, maxHeight;
    std::optional<float> margin, padding;  // all four sides
    std::optional<float> fontSize;
    std::optional<float> borderWidth, borderRadius;
    std::optional<Color> color;  // text
    std::optional<Color> backgroundColor, borderColor;

    // Copies every value `o` sets.
    void Apply(const StyleValues& o);
};

// The values every element ends up with.
struct ResolvedStyle {
    Display display = Display::Flex;
    FlexDirection flexDirection = FlexDirection::Column;
    float flexGrow = 0;
    float width = -1, height = -1;  // < 0: from the content
    float minWidth = 0, minHeight = 0, maxHeight = -1;
    float margin = 0, padding = 0;
    float fontSize = 16;
    float borderWidth = 0, borderRadius = 0;
    Color color = Color::White();
    Color backgroundColor = Color::Clear();
    Color borderColor = Color::Clear();
};

struct Selector {
    std::string type;  // empty: any
    std::string name;  // empty: any
    std::vector<std::string> classes;
    int Specificity() const {
        return (name.empty() ? 0 : 100) + static_cast<int>(classes.size()) * 10 +
               (type.empty() ? 0 : 1);
    }
};

struct StyleRule {
    std::vector<Selector> selectors;
    StyleValues values;
};

class VisualElement;

class StyleSheet : public DataAsset {
  public:
    // The sheet's text (authored in asset files); parsed when loaded or when Parse is called.
    std::string _source;

    // Replaces the rules with those of `text`. Malformed rules and unknown properties are skipped;
    // each problem is described in `problems` (when given). Never throws.
    void Parse(std::string_view text, std::vector<std::string>* problems = nullptr);
    static std::unique_ptr<StyleSheet> FromText(std::string_view text,
                                                std::vector<std::string>* problems = nullptr);
    void OnLoaded() override;

    const std::vector<StyleRule>& rules() const { return rules_; }
    void AddRule(StyleRule rule) { rules_.push_back(std::move(rule)); }

    static bool Matches(const Selector& s, const VisualElement& e);

  private:
    std::vector<StyleRule> rules_;
};

// "#rrggbb", "#rrggbbaa", "rgb(r, g, b)", "rgba(r, g, b, a)" or a few colour names.
std::optional<Color> ParseColor(std::string_view text);

}  // namespace engine::elements
