#pragma once
// Rich-text markup of interface texts: <b>, <i>, <size=N> and <color=#rrggbb|#rrggbbaa|name>, each
// closed by its </...> tag, nested as deep as wanted. Unknown or malformed tags stay in the text as
// written. Parse results are cached by text, so drawing the same text frame after frame parses it
// once and allocates nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct RichRun {
    uint32_t begin = 0, end = 0;  // byte range in RichText::plain
    bool colored = false;         // else the text's own colour
    Color color;
    float size = 0;  // <size=N>; 0: the text's own size
    bool bold = false;
    bool italic = false;
};

struct RichText {
    std::string plain;  // the text without its tags
    std::vector<RichRun> runs;
};

// Parses `text` into `out`, reusing its storage. With `rich` false the whole text is one run.
void ParseRichText(std::string_view text, bool rich, RichText& out);

// A colour name as rich text uses it ("red", "lime", ...) or a hexadecimal form.
bool ParseRichColor(std::string_view name, Color& out);

// Parse results keyed by text: a hit costs a hash and a comparison; a miss re-uses the least
// recently used slot's storage.
class RichTextCache {
  public:
    static RichTextCache& Shared();
    const RichText& Get(std::string_view text, bool rich = true);
    // How many texts were parsed (misses) since start-up.
    uint64_t parseCount() const { return parses_; }

  private:
    struct Slot {
        uint64_t hash = 0;
        bool rich = false;
        bool used = false;
        uint64_t lastUse = 0;
        std::string key;
        RichText parsed;
    };
    static constexpr int kSlots = 256;
    Slot slots_[kSlots];
    uint64_t clock_ = 0;
    uint64_t parses_ = 0;
};

}  // namespace engine
