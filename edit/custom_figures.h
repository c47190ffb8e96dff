// Custom figures: groups of figures (and the connectors between them) that
// the editor treats as one shape, and the figure library of ready-made ones
// named by the configuration's CUSTOM lines.
//
// A group is its members and one frame: an INVISIBLE figure exactly
// covering the members' bounding box, with group_role 2 and the TEXT
// MODIFICATION lock.  Every member carries the SELECTION lock, so that a
// click on the group reaches the frame, and selecting the frame (or any
// member) selects the whole group.  Each member keeps its place inside the
// group's box in its four group gaps.
#pragma once

// Feature Make Custom Figure (108): the selected figures (2 to 100, at zoom
// 1.0, no selected connector between two of them with a label) become one
// custom figure; they stay selected, and the new frame is selected with
// them.
int make_custom_figure();
// Feature Decompose Custom Figure (109): every selected member of a custom
// figure becomes a plain figure again, unselected, where it was; the
// group's frame and every connector drawn to the frame are destroyed.
int decompose_custom_figure();
// Features Custom #1 to #8 (110 to 117): inserts library figure n (1 to 8)
// as Import merges a file, around the pointer, and lets the user drop it
// with a button press (Esc leaves it where it is).  A missing or damaged
// file gives the import's message and inserts nothing.
int insert_custom(int n);
// Feature Figure Library (48), the LIBRARY button of the command panel: the
// menu of every figure type and of the library figures.
int figure_library();
// Builds the Figure Library's menu list once at start-up.
void build_figure_library();

// Menu availability: more than one figure is selected; those figures are
// the members of one custom figure; the n-th CUSTOM name was read and is
// not empty.
int make_custom_available();
int decompose_available();
int custom_available(int n);

// The label of library figure n's menu item: the file name cut at its
// first '.', the part after the last '\' or ':' of what remains, at most
// 6 characters.  out holds 7 characters.
void custom_menu_label(const char* file_name, char* out);
