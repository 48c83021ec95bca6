/*
 * Turns marked-up text into plain text plus runs of constant style, and caches the results in a
 * fixed set of slots. The parser copies characters to the plain text and treats a recognised tag
 * as a change of style: the current run ends at the plain text's present length and the next
 * begins there. Colours and sizes sit on bounded stacks, bold and italic in counters, so tags of
 * different kinds may close in any order. The cache calls the parser on a miss only.
 */
#include "engine/ui/rich_text.h"

#include <charconv>
#include <functional>

#include "engine/core/std_compat.h"

namespace engine {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool StartsWith(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}

// Nesting deeper than this keeps the innermost state of the limit; texts never come close.
constexpr int kDepth = 32;

// Pushes beyond kDepth are counted but not stored, and Pop uses up that count first, so closing
// tags still pair with their opening ones. After 33 pushes the first Pop only lowers overflow, and
// the 32nd value stays on top.
template <class T>
struct Stack {
    T items[kDepth];
    int count = 0;
    int overflow = 0;
    void Push(const T& v) {
        if (count < kDepth)
            items[count++] = v;
        else
            ++overflow;
    }
    // False when there was nothing to close.
    bool Pop() {
        if (overflow > 0) {
            --overflow;
            return true;
        }
        if (count == 0) return false;
        --count;
        return true;
    }
};

}  // namespace

// Names must match exactly, in lower case; hexadecimal digits may be either case. `out` is
// untouched on failure.
bool ParseRichColor(std::string_view name, Color& out) {
    struct Named {
        std::string_view name;
        Color c;
    };
    static const Named table[] = {
        {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},
        {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},
        {"lime", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.65f, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
    };
    for (const Named& n : table)
        if (name == n.name) {
            out = n.c;
            return true;
        }
    if ((name.size() != 7 && name.size() != 9) || name[0] != '#') return false;
    // Alpha starts at 255, so the six-digit form is opaque.
    int v[4] = {0, 0, 0, 255};
    for (size_t i = 1; i + 1 < name.size(); i += 2) {
        const int hi = HexDigit(name[i]), lo = HexDigit(name[i + 1]);
        if (hi < 0 || lo < 0) return false;
        // i runs over 1, 3, 5 (and 7), so i / 2 gives channels 0 to 3: "#ff8000" yields 255, 128,
        // 0.
        v[i / 2] = hi * 16 + lo;
    }
    out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
}

// The runs cover `plain` in order without gaps, and there is at least one even for empty text. `s`
// must not point into out.plain, which is cleared before `s` is read.
void ParseRichText(std::string_view s, bool rich, RichText& out) {
    out.plain.clear();
    out.runs.clear();
    if (!rich) {
        out.plain.assign(s);
        RichRun all;
        all.end = static_cast<uint32_t>(out.plain.size());
        out.runs.push_back(all);
        return;
    }
    Stack<Color> colors;
    Stack<float> sizes;
    int bold = 0, italic = 0;
    RichRun cur;
    auto state = [&] {
        RichRun r;
        r.colored = colors.count > 0;
        if (r.colored) r.color = colors.items[colors.count - 1];
        r.size = sizes.count > 0 ? sizes.items[sizes.count - 1] : 0;
        r.bold = bold > 0;
        r.italic = italic > 0;
        return r;
    };
    // Closes the current run and starts one with the (changed) state.
    auto restart = [&] {
        cur.end = static_cast<uint32_t>(out.plain.size());
        if (cur.end > cur.begin) out.runs.push_back(cur);
        cur = state();
        cur.begin = cur.end = static_cast<uint32_t>(out.plain.size());
    };
    cur = state();
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '<') {
            const size_t close = s.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = s.substr(i + 1, close - i - 1);
                bool known = true;
                Color c;
                float size = 0;
                if (StartsWith(tag, "color=") && ParseRichColor(tag.substr(6), c)) {
                    restart();
                    colors.Push(c);
                } else if (StartsWith(tag, "size=")) {
                    const std::string_view num = tag.substr(5);
                    const auto r = compat::from_chars(num.data(), num.data() + num.size(), size);
                    // The whole value must be a positive number: <size=20px> and <size=0> stay in
                    // the text.
                    known = r.ec == std::errc() && r.ptr == num.data() + num.size() && size > 0;
                    if (known) {
                        restart();
                        sizes.Push(size);
                    }
                } else if (tag == "b" || tag == "i") {
                    restart();
                    (tag == "b" ? bold : italic) += 1;
                } else if (tag == "/b" || tag == "/i") {
                    int& n = tag == "/b" ? bold : italic;
                    // A closing tag with nothing open counts as unknown and is kept as text.
                    known = n > 0;
                    if (known) {
                        restart();
                        --n;
                    }
                } else if (tag == "/color" || tag == "/size") {
                    auto& open = tag == "/color" ? colors.count : sizes.count;
                    auto& deeper = tag == "/color" ? colors.overflow : sizes.overflow;
                    known = open > 0 || deeper > 0;
                    if (known) {
                        restart();
                        if (tag == "/color")
                            colors.Pop();
                        else
                            sizes.Pop();
                    }
                } else {
                    known = false;
                }
                if (known) {
                    // restart() ran before the tag took effect, so the style is read again here.
                    // "a<b>c</b>" gives "ac" with runs [0,1) regular and [1,2) bold.
                    cur = state();
                    cur.begin = static_cast<uint32_t>(out.plain.size());
                    i = close + 1;
                    continue;
                }
            }
        }
        // For an unknown tag only the '<' is copied and scanning goes on right after it, so in
        // "<x<b>y" the <b> still works and the plain text is "<xy".
        out.plain += s[i++];
    }
    cur.end = static_cast<uint32_t>(out.plain.size());
    if (cur.end > cur.begin || out.runs.empty()) out.runs.push_back(cur);
}

RichTextCache& RichTextCache::Shared() {
    static RichTextCache cache;
    return cache;
}

// The reference points into a slot that a later miss may overwrite, so use it soon and don't store
// it.
const RichText& RichTextCache::Get(std::string_view text, bool rich) {
    const uint64_t h = std::hash<std::string_view>{}(text) ^ (rich ? 0x9e3779b97f4a7c15ull : 0);
    ++clock_;
    Slot* oldest = &slots_[0];
    for (Slot& s : slots_) {
        // The hash only rules out most slots cheaply; the flag and the full text decide, so a
        // collision can't return the wrong parse.
        if (s.used && s.hash == h && s.rich == rich && s.key == text) {
            s.lastUse = clock_;
            return s.parsed;
        }
        // An unused slot wins over a used one; among used slots the smallest lastUse wins.
        if (!s.used || (oldest->used && s.lastUse < oldest->lastUse)) oldest = &s;
    }
    Slot& s = *oldest;
    s.used = true;
    s.hash = h;
    s.rich = rich;
    s.lastUse = clock_;
    s.key.assign(text);
    ParseRichText(text, rich, s.parsed);
    ++parses_;
    return s.parsed;
}

}  // namespace engine
