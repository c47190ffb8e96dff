// The Main Menu and the Miscellaneous Features Menu.
#pragma once

// Shows the Main Menu and runs the chosen feature.
int main_menu_feature();
// Builds the menu lists once at start-up.
void build_menus();
