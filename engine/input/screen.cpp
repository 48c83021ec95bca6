/*
 * Keeps the screen's size and safe area in file-level variables, which the setters overwrite and
 * the getters read.
 */
#include "engine/input/screen.h"

namespace engine {
namespace {
int gWidth = 1280, gHeight = 720;
Rect gSafe;
}  // namespace

int Screen::width() {
    return gWidth;
}
int Screen::height() {
    return gHeight;
}
Rect Screen::safeArea() {
    // Checked on each call, so an unset area follows later size changes.
    if (gSafe.width <= 0 || gSafe.height <= 0)
        return {0, 0, static_cast<float>(gWidth), static_cast<float>(gHeight)};
    return gSafe;
}
void Screen::SetSize(int w, int h) {
    // 0x0 is stored as 1x1, keeping both dimensions positive.
    gWidth = w > 0 ? w : 1;
    gHeight = h > 0 ? h : 1;
}
void Screen::SetSafeArea(const Rect& area) {
    gSafe = area;
}

}  // namespace engine
