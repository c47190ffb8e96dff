// The Main Menu and the Miscellaneous Features Menu.
#include "ui/menus.h"

int main_menu_feature() { return 0; }

void build_menus() {}
