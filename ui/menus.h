// The Main Menu and the Miscellaneous Features Menu, the labels of the text
// icons of every menu, and the two features that work with feature
// numbers: Choose Feature (run a feature by its number or its name) and Set
// Key (bind a key to a feature).
#pragma once

// Feature Main Menu (1): the menu of the current selection's commands at
// the pointer; returns what the chosen feature returns.  The menu button,
// Alt+Space and the command panel's MAIN MENU button run it.
int main_menu_feature();
// Builds the menu lists once at start-up.
void build_menus();

// Feature Miscellaneous Features Menu (49), the MISC item of the Main Menu.
int misc_menu_feature();

// The longest text the CODE field of the Choose Feature dialog holds.
enum { FEATURE_CODE_TEXT_LENGTH = 37 };

// The list dialog of feature numbers: the CODE field starts with initial
// and the list shows every feature's name.  Confirmed (Enter, O, OK, or a
// second click on the name already in the field), out receives the field's
// text (FEATURE_CODE_TEXT_LENGTH + 1 characters) and the result is true;
// cancelled (any other key, CANCEL, a press outside), out is left as it was
// and the result is false.  mode 6 is titled "Assign Feature to Key", any
// other "Execute Feature by Code".
bool choose_feature_dialog(const char* initial, char* out, int mode);
enum { CHOOSE_EXECUTE = 5, CHOOSE_ASSIGN = 6 };

// Feature Choose Feature (100): runs the feature whose number the chosen
// text begins with; "Invalid feature code" for a number outside 1 to 117.
int choose_feature();
// Feature Set Key (101): the next key pressed (with its Ctrl and Alt state)
// is bound to the feature chosen in the dialog, which starts with the name
// of the feature the key runs now.  The chosen feature's old key no longer
// runs it, and the key no longer runs its old feature.  Esc, a mouse
// button, cancelling the dialog or an invalid code change nothing;
// confirming an empty field unbinds the key.
int set_key();

// The label of a text icon, centred on the middle column of the icon-menu
// cell whose top-left corner is view position (row, col) and sitting on its
// bottom row, in the screen font, the current colour and drawing mode.
void draw_menu_label(const char* text, int row, int col);
