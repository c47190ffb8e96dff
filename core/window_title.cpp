// The window's title and icon.
#include "core/window_title.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/logo.h"
#include "model/objects.h"
#include "platform/host.h"

namespace {

// What the title was made of when it was last sent.
char sent_name[81] = "";
// Matches neither 0 nor 1, so the first update sends a title even when the file name is empty.
int sent_modified = -1;

}  // namespace

void window_title_text(const char* path, bool modified, char* title, int size) {
    const char* name = path;
    // The last separator wins: C:\DRAW\A.TNO gives A.TNO, and a path ending in a separator gives
    // an empty name.
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == ':' || *p == '/') name = p + 1;
    std::snprintf(title, static_cast<size_t>(size), "%s%s - TANODRAW", modified ? "*" : "", name);
}

void window_title_update() {
    int modified = diagram.modified ? 1 : 0;
    if (modified == sent_modified && std::strcmp(sent_name, diagram.file_name) == 0) return;
    std::memcpy(sent_name, diagram.file_name, sizeof sent_name);
    sent_name[80] = 0;
    sent_modified = modified;
    // Room for the longest case: the asterisk, 80 name characters, the 11 of the suffix and the
    // terminator make 93.
    char title[100];
    window_title_text(diagram.file_name, modified != 0, title, sizeof title);
    host_set_window_title(title);
}

// The desktop entry's icon, opaque.
void window_icon_install() {
    std::vector<uint32_t> icon = logo_icon_pixels(WINDOW_ICON_SIZE);
    // The host is told 64 by 64, so any other pixel count leaves the icon unset.
    if (icon.size() != static_cast<size_t>(WINDOW_ICON_SIZE) * WINDOW_ICON_SIZE) return;
    for (uint32_t& pixel : icon) pixel |= 0xFF000000u;
    host_set_window_icon(icon.data(), WINDOW_ICON_SIZE, WINDOW_ICON_SIZE);
}
