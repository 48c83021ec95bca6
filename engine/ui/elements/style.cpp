/*
 * Turns style-sheet text into rules, and tests a rule's selectors against an element. Parsing runs
 * from the outside in: comments are stripped, the text is cut at braces, the part before each
 * brace becomes selectors and the part inside becomes typed values. The small parsers report
 * failure through an empty optional or false, and StyleSheet::Parse turns that into a message and
 * carries on, so one bad piece does not cost the rest of the sheet. Loading an asset and building
 * a sheet from a string both go through Parse.
 */
#include "engine/ui/elements/style.h"

#include <cctype>
#include <charconv>

#include "engine/core/log.h"
#include "engine/core/std_compat.h"
#include "engine/ui/elements/visual_element.h"
#include "engine/ui/rich_text.h"

namespace engine::elements {
namespace {

// Returns a view into the caller's characters, so the result is valid only as long as they are.
// The casts matter because std::isspace is undefined for negative char values, which bytes above
// 127 can be.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool IsIdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

// Accepts a bare number or one ending in "px": "40px" and " 40 " both give 40. Other units fail,
// since "50%" leaves the '%' unread.
std::optional<float> ParseLength(std::string_view v) {
    v = Trim(v);
    if (v.size() > 2 && v.substr(v.size() - 2) == "px") v.remove_suffix(2);
    float f = 0;
    const auto r = compat::from_chars(v.data(), v.data() + v.size(), f);
    // The end check is what rejects trailing characters; a successful conversion alone would let
    // "12abc" through as 12.
    if (r.ec != std::errc() || r.ptr != v.data() + v.size()) return std::nullopt;
    return f;
}

// Splits a compound selector such as "Button.big#ok" into type "Button", class "big" and name
// "ok". A type name can only come first, because later parts need a '.' or '#' in front.
std::optional<Selector> ParseSelector(std::string_view text) {
    text = Trim(text);
    if (text.empty()) return std::nullopt;
    Selector s;
    // A selector with no fields set puts no condition on the element, which is how "*" matches
    // everything.
    if (text == "*") return s;
    size_t i = 0;
    auto ident = [&] {
        const size_t start = i;
        while (i < text.size() && IsIdentChar(text[i])) ++i;
        return std::string(text.substr(start, i - start));
    };
    if (IsIdentChar(text[0])) s.type = ident();
    while (i < text.size()) {
        const char kind = text[i++];
        std::string id = ident();
        // Rejects a marker with nothing after it, as in "Button." or "a..b".
        if (id.empty()) return std::nullopt;
        if (kind == '.')
            s.classes.push_back(std::move(id));
        else if (kind == '#')
            s.name = std::move(id);
        else
            return std::nullopt;  // combinators are not part of this subset
    }
    return s;
}

// One "property: value" pair; false when the property or its value is not understood.
bool ApplyProperty(std::string_view prop, std::string_view value, StyleValues& v) {
    prop = Trim(prop);
    value = Trim(value);
    // The field is written only after a successful parse, so a bad value leaves an earlier
    // declaration of the same property in force.
    auto length = [&](std::optional<float>& field) {
        if (auto f = ParseLength(value)) {
            field = *f;
            return true;
        }
        return false;
    };
    auto colour = [&](std::optional<Color>& field) {
        if (auto c = ParseColor(value)) {
            field = *c;
            return true;
        }
        return false;
    };
    if (prop == "display") {
        if (value == "none")
            v.display = Display::None;
        else if (value == "flex")
            v.display = Display::Flex;
        else
            return false;
        return true;
    }
    if (prop == "flex-direction") {
        if (value == "row")
            v.flexDirection = FlexDirection::Row;
        else if (value == "column")
            v.flexDirection = FlexDirection::Column;
        else
            return false;
        return true;
    }
    if (prop == "flex-grow") return length(v.flexGrow);
    if (prop == "width") return length(v.width);
    if (prop == "height") return length(v.height);
    if (prop == "min-width") return length(v.minWidth);
    if (prop == "min-height") return length(v.minHeight);
    if (prop == "max-height") return length(v.maxHeight);
    if (prop == "margin") return length(v.margin);
    if (prop == "padding") return length(v.padding);
    if (prop == "font-size") return length(v.fontSize);
    if (prop == "border-width") return length(v.borderWidth);
    if (prop == "border-radius") return length(v.borderRadius);
    if (prop == "color") return colour(v.color);
    if (prop == "background-color") return colour(v.backgroundColor);
    if (prop == "border-color") return colour(v.borderColor);
    return false;
}

}  // namespace

// Fields unset in `o` keep their present value here, so the order of calls decides: for a field
// set by several sources, the last one applied wins.
void StyleValues::Apply(const StyleValues& o) {
    auto take = [](auto& dst, const auto& src) {
        if (src) dst = src;
    };
    take(display, o.display);
    take(flexDirection, o.flexDirection);
    take(flexGrow, o.flexGrow);
    take(width, o.width);
    take(height, o.height);
    take(minWidth, o.minWidth);
    take(minHeight, o.minHeight);
    take(maxHeight, o.maxHeight);
    take(margin, o.margin);
    take(padding, o.padding);
    take(fontSize, o.fontSize);
    take(borderWidth, o.borderWidth);
    take(borderRadius, o.borderRadius);
    take(color, o.color);
    take(backgroundColor, o.backgroundColor);
    take(borderColor, o.borderColor);
}

std::optional<Color> ParseColor(std::string_view text) {
    text = Trim(text);
    Color c;
    if (text == "transparent") return Color::Clear();
    // Other notations are tried first; only text ParseRichColor refuses reaches the functional
    // forms below.
    if (ParseRichColor(text, c)) return c;
    const bool rgba = text.substr(0, 5) == "rgba(";
    if ((rgba || text.substr(0, 4) == "rgb(") && text.back() == ')') {
        std::string_view inner = text.substr(rgba ? 5 : 4);
        inner.remove_suffix(1);
        // Alpha starts at 1 so that the three-part form comes out opaque.
        float parts[4] = {0, 0, 0, 1};
        int n = 0;
        while (n < 4) {
            const size_t comma = inner.find(',');
            const auto f = ParseLength(inner.substr(0, comma));
            if (!f) return std::nullopt;
            parts[n++] = *f;
            if (comma == std::string_view::npos) break;
            inner.remove_prefix(comma + 1);
        }
        // The count must fit the function name: "rgb(1, 2, 3, 4)" and "rgba(1, 2, 3)" both fail.
        if (n != (rgba ? 4 : 3)) return std::nullopt;
        // Colour channels are written 0 to 255 but alpha 0 to 1: "rgba(255, 0, 51, 0.5)" becomes
        // (1, 0, 0.2, 0.5).
        return Color(parts[0] / 255, parts[1] / 255, parts[2] / 255, parts[3]);
    }
    return std::nullopt;
}

void StyleSheet::Parse(std::string_view source, std::vector<std::string>* problems) {
    // Rules added through AddRule are dropped too, so they have to be added after parsing.
    rules_.clear();
    // Comments go first, so that braces inside them mean nothing.
    std::string clean;
    clean.reserve(source.size());
    for (size_t k = 0; k < source.size(); ++k) {
        if (source.substr(k, 2) == "/*") {
            const size_t end = source.find("*/", k + 2);
            if (end == std::string_view::npos) break;
            // Stops on the closing slash; the loop's own increment then steps past it.
            k = end + 1;
            continue;
        }
        clean += source[k];
    }
    // Views below point into `clean`, which must not change from here on; whatever a rule keeps is
    // copied into its own strings.
    const std::string_view text = clean;
    auto problem = [&](std::string what) {
        if (problems) problems->push_back(std::move(what));
    };
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find('{', i);
        if (open == std::string_view::npos) {
            if (!Trim(text.substr(i)).empty()) problem("text after the last rule");
            break;
        }
        // The first closing brace ends the rule, so blocks cannot nest.
        const size_t close = text.find('}', open);
        if (close == std::string_view::npos) {
            problem("rule without a closing brace");
            break;
        }
        StyleRule rule;
        std::string_view selectors = text.substr(i, open - i);
        // Each selector in the list stands alone: in "Button, a > b" the second is reported and
        // the rule still applies to Button.
        while (!selectors.empty()) {
            const size_t comma = selectors.find(',');
            const std::string_view one = selectors.substr(0, comma);
            if (auto s = ParseSelector(one))
                rule.selectors.push_back(std::move(*s));
            else
                problem("selector not understood: " + std::string(Trim(one)));
            if (comma == std::string_view::npos) break;
            selectors.remove_prefix(comma + 1);
        }
        std::string_view body = text.substr(open + 1, close - open - 1);
        while (!body.empty()) {
            const size_t semi = body.find(';');
            const std::string_view decl = Trim(body.substr(0, semi));
            // Blank pieces, such as the one after a final semicolon, are passed over without a
            // message.
            if (!decl.empty()) {
                const size_t colon = decl.find(':');
                if (colon == std::string_view::npos ||
                    !ApplyProperty(decl.substr(0, colon), decl.substr(colon + 1), rule.values))
                    problem("declaration not understood: " + std::string(decl));
            }
            if (semi == std::string_view::npos) break;
            body.remove_prefix(semi + 1);
        }
        // A rule left with no usable selector could match nothing, so it is dropped, though its
        // declarations have been checked and reported by then.
        if (!rule.selectors.empty()) rules_.push_back(std::move(rule));
        i = close + 1;
    }
}

std::unique_ptr<StyleSheet> StyleSheet::FromText(std::string_view text,
                                                 std::vector<std::string>* problems) {
    auto sheet = std::make_unique<StyleSheet>();
    sheet->Parse(text, problems);
    return sheet;
}

void StyleSheet::OnLoaded() {
    std::vector<std::string> problems;
    Parse(_source, &problems);
    // The asset path is added here because the messages from Parse do not say which sheet they
    // concern.
    for (const std::string& p : problems) Log::Warning("style sheet " + assetPath() + ": " + p);
}

// Looks at the element alone, not its ancestors. Empty parts of the selector are skipped, and
// every listed class must be present; extra classes on the element do not matter.
bool StyleSheet::Matches(const Selector& s, const VisualElement& e) {
    if (!s.type.empty() && s.type != e.typeName()) return false;
    if (!s.name.empty() && s.name != e.name()) return false;
    for (const std::string& c : s.classes)
        if (!e.ClassListContains(c)) return false;
    return true;
}

}  // namespace engine::elements
