/* The rectangle packer that Debian's ImGui library and the stb_truetype of platform/font.cpp
   leave to be linked, from the system stb headers both were built with. */
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
