// The Main Menu and the Miscellaneous Features Menu.
#pragma once

// Shows the Main Menu and runs the chosen feature.
int main_menu_feature();
// Builds the menu lists once at start-up.
void build_menus();

// Feature Miscellaneous Features Menu.
int misc_menu_feature();
// Features Choose Feature and Set Key.
int choose_feature();
int set_key();

// The label of a text icon, centred on the middle column of the icon-menu
// cell whose top-left corner is view position (row, col) and sitting on its
// bottom row, in the screen font, the current colour and drawing mode.
void draw_menu_label(const char* text, int row, int col);
