// The Main Menu and the Miscellaneous Features Menu.
#include "ui/menus.h"

#include <cstring>

#include "core/feature_menus.h"
#include "display/view.h"

int main_menu_feature() { return 0; }

void build_menus() { build_feature_menus(); }

int misc_menu_feature() { return 0; }

int choose_feature() { return 0; }

int set_key() { return 0; }

// The text is n characters of char_width + 1 columns less the last gap
// wide; it starts half that width left of the cell's middle column 30.
void draw_menu_label(const char* text, int row, int col) {
    if (!text) return;
    int n = static_cast<int>(std::strlen(text));
    int width = n * (char_width + 1) - 1;
    draw_string(row + 14, col + 30 - width / 2, text);
}
