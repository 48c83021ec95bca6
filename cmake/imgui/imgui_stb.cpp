// The font rasteriser and rectangle packer that the packaged Dear ImGui library expects the
// program to supply. Compiled into the ImGui wrapper library itself, so that every program that
// links ImGui gets them whatever order the linker reads the other libraries in.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
