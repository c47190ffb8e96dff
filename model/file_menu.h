// The File Menu and the confirmation menus of the file commands ("Are you
// sure?" of Revert and of Clear, "Save Changes?"), built once at start-up,
// and the popups of About and File Properties.  The confirmations answer
// through exit_flag: their confirming items (FeatureCode 0, Save & Exit,
// Discard) set it to 1; CANCEL (FeatureCode 84, which does nothing) and a
// click outside the menu leave it as it was.
#pragma once

// Fills the four menu lists (again from the start when called a second
// time).
void build_file_menus();

// "Save Changes?": SAVE (Save & Exit) and NOSAVE (Discard).
void save_changes_menu();
// The "Are you sure?" of Clear: CONFRM (FeatureCode 0) and CANCEL.
void clear_menu();
