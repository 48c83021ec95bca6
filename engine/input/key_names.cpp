/*
 * Ties key codes to their text names in one constant table. KeyNames hands out the whole table for
 * listing and KeyCodeFromName searches it for one name, so an entry added to the table reaches
 * both.
 */
#include "engine/input/key_names.h"

#include <array>

namespace engine {
namespace {

// The array size is deduced from the entries, so a new key needs one line here besides its
// enumerator in KeyCode. A key left out still works as a code but can't be found by name.
constexpr std::array kNames = {
    KeyName{"None", KeyCode::None},
    KeyName{"Backspace", KeyCode::Backspace},
    KeyName{"Tab", KeyCode::Tab},
    KeyName{"Return", KeyCode::Return},
    KeyName{"Escape", KeyCode::Escape},
    KeyName{"Space", KeyCode::Space},
    KeyName{"Alpha0", KeyCode::Alpha0},
    KeyName{"Alpha1", KeyCode::Alpha1},
    KeyName{"Alpha2", KeyCode::Alpha2},
    KeyName{"Alpha3", KeyCode::Alpha3},
    KeyName{"Alpha4", KeyCode::Alpha4},
    KeyName{"Alpha5", KeyCode::Alpha5},
    KeyName{"Alpha6", KeyCode::Alpha6},
    KeyName{"Alpha7", KeyCode::Alpha7},
    KeyName{"Alpha8", KeyCode::Alpha8},
    KeyName{"Alpha9", KeyCode::Alpha9},
    KeyName{"A", KeyCode::A},
    KeyName{"B", KeyCode::B},
    KeyName{"C", KeyCode::C},
    KeyName{"D", KeyCode::D},
    KeyName{"E", KeyCode::E},
    KeyName{"F", KeyCode::F},
    KeyName{"G", KeyCode::G},
    KeyName{"H", KeyCode::H},
    KeyName{"I", KeyCode::I},
    KeyName{"J", KeyCode::J},
    KeyName{"K", KeyCode::K},
    KeyName{"L", KeyCode::L},
    KeyName{"M", KeyCode::M},
    KeyName{"N", KeyCode::N},
    KeyName{"O", KeyCode::O},
    KeyName{"P", KeyCode::P},
    KeyName{"Q", KeyCode::Q},
    KeyName{"R", KeyCode::R},
    KeyName{"S", KeyCode::S},
    KeyName{"T", KeyCode::T},
    KeyName{"U", KeyCode::U},
    KeyName{"V", KeyCode::V},
    KeyName{"W", KeyCode::W},
    KeyName{"X", KeyCode::X},
    KeyName{"Y", KeyCode::Y},
    KeyName{"Z", KeyCode::Z},
    KeyName{"Delete", KeyCode::Delete},
    KeyName{"UpArrow", KeyCode::UpArrow},
    KeyName{"DownArrow", KeyCode::DownArrow},
    KeyName{"RightArrow", KeyCode::RightArrow},
    KeyName{"LeftArrow", KeyCode::LeftArrow},
    KeyName{"F1", KeyCode::F1},
    KeyName{"F2", KeyCode::F2},
    KeyName{"F3", KeyCode::F3},
    KeyName{"F4", KeyCode::F4},
    KeyName{"F5", KeyCode::F5},
    KeyName{"F6", KeyCode::F6},
    KeyName{"F7", KeyCode::F7},
    KeyName{"F8", KeyCode::F8},
    KeyName{"F9", KeyCode::F9},
    KeyName{"F10", KeyCode::F10},
    KeyName{"F11", KeyCode::F11},
    KeyName{"F12", KeyCode::F12},
    KeyName{"RightShift", KeyCode::RightShift},
    KeyName{"LeftShift", KeyCode::LeftShift},
    KeyName{"RightControl", KeyCode::RightControl},
    KeyName{"LeftControl", KeyCode::LeftControl},
    KeyName{"RightAlt", KeyCode::RightAlt},
    KeyName{"LeftAlt", KeyCode::LeftAlt},
};

}  // namespace

// The span points into the constant table, so it stays valid for the whole run and the caller
// frees nothing.
std::span<const KeyName> KeyNames() {
    return kNames;
}

// Compares whole names in table order, case included: "F1" gives KeyCode::F1, while "f1" gives
// nullopt. "None" is an entry too and succeeds with KeyCode::None, so test the optional itself to
// spot an unknown name.
std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    for (const KeyName& k : kNames)
        if (name == k.name) return k.code;
    return std::nullopt;
}

}  // namespace engine
