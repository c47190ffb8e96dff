// The screen controls that the command panel, every dialog and every menu are
// drawn with: bevelled boxes and etched lines, the control family (check box,
// push button, scroll button), the pop-up frame that saves and restores the
// screen under it, and the icon menu of MenuItems.
//
// Positions are view coordinates (screen position plus the view origin)
// unless said otherwise.  Bevel boxes use black shadows, bright white
// highlights and light grey faces; texts (the 5 x 7 font of small_text, 6
// columns a character), icons and lines are drawn in the menu colour.
#pragma once
#include <cstdint>

// ---------------------------------------------------------------- bevel boxes

// Bevel styles of bevel_box.
enum : int { BEVEL_RAISED = 0, BEVEL_SUNKEN = 1, BEVEL_SUNKEN_WHITE = 2, BEVEL_OUTLINE = 3 };

// Box over rows row .. row + height - 1 and columns col .. col + width - 1:
// an optional black outline ring, `rings` rings in `style`, then the rest
// filled (bright white for style 2, light grey otherwise).  On the Hercules
// display a plain frame outline.
void bevel_box(int row, int col, int height, int width, int outlined, int rings, int style);
// A groove: the line in black, then again in bright white one column right
// (vertical line) or one row down (otherwise).
void etched_line(int row1, int col1, int row2, int col2);

// ---------------------------------------------------------------- controls

struct Control;

// The table each control holds: its one overridable operation.
// redraw_toggled draws the control in the state opposite to the one it holds;
// it is called just before the state flips.
struct ControlClass {
    void (*redraw_toggled)(Control* c);
};

struct Control {
    int16_t state;  // 0 off, 1 on
    int16_t row, col;
    const char* label;  // the caller's string (not copied); must outlive the control
    const ControlClass* klass;
};

// A box 8 rows high and 12 columns wide whose bottom row is `row`; the label
// at (row, col + 18).
struct CheckBox : Control {};

// Covers rows row - height + 4 .. row + 4 and columns col .. col + width - 1;
// width = 6 x label length + 7.
struct PushButton : Control {
    int16_t width;
    int16_t height;
};

// No label; covers rows row .. row + 11, columns col .. col + 12.
struct ScrollButton : Control {
    int16_t width;   // 13
    int16_t height;  // 12
};

extern const ControlClass control_class;       // does nothing on redraw_toggled
extern const ControlClass checkbox_class;
extern const ControlClass pushbutton_class;

// Construct in `storage` (or, when storage is null, in freshly allocated
// memory that the caller then owns and frees with control_free), draw the
// control at once and return it; null when the allocation failed.
CheckBox* checkbox_create(CheckBox* storage, int row, int col, const char* label, int state);
PushButton* pushbutton_create(PushButton* storage, int row, int col, const char* label, int state, int height);
ScrollButton* scrollbutton_create(ScrollButton* storage, int row, int col);
// Frees a control that a create call allocated (null is ignored).
void control_free(Control* c);

void control_set_on(Control* c);   // if off: redraw_toggled, state 1
void control_set_off(Control* c);  // if on: redraw_toggled, state 0
void control_set(Control* c, bool on);
void control_toggle(Control* c);   // redraw_toggled, state = 1 - state
int control_state(const Control* c);

// Hit tests against the pointer (pointer_y, pointer_x).
bool checkbox_hit(const CheckBox* c);
bool pushbutton_hit(const PushButton* b);
bool scrollbutton_hit(const ScrollButton* s);
// The hover rule of dialogs: lit while the pointer is over the button.
void pushbutton_track(PushButton* b);

// ---------------------------------------------------------------- pop-up frame

// One popup at a time; a second open replaces the first.  The outer
// rectangle is in screen pixels.
extern int16_t popup_top, popup_left, popup_height, popup_width;

// Opens a popup whose content area is height rows by width columns with its
// top-left asked at (top, left) in view coordinates, clamped to the screen;
// writes the place used back into top and left.  The title may be empty.
void popup_open(int16_t& top, int16_t& left, int height, int width, const char* title);
// Closes the popup, restoring the screen under it; with restore_pointer the
// pointer goes back to where it was when the popup opened.
void popup_close(bool restore_pointer);
// The pointer lies inside the popup's outer rectangle.
bool pointer_in_popup();

// ---------------------------------------------------------------- icon menus

struct MenuItem {
    int16_t available;  // refreshed each time the menu opens
    int16_t row, col;   // view coordinates of the cell's top-left, set by the layout
    int16_t feature;    // FeatureCode
    int (*is_available)();             // nonzero when the item is to be offered
    void (*draw_icon)(int row, int col);
    uint8_t restore_pointer;  // after choosing it the pointer goes back where it was
};

enum { MENU_LIST_MAX = 60 };

struct MenuItemList {
    MenuItem* items[MENU_LIST_MAX];
    int16_t count;
};

// Constructs a MenuItem in `storage` (allocates when null; the caller owns
// it and frees it with menu_item_free); null when the allocation failed.
MenuItem* menu_item_create(MenuItem* storage, int feature, int (*is_available)(),
                           void (*draw_icon)(int row, int col), bool restore_pointer);
void menu_item_free(MenuItem* item);
// Appends an item at the count; a full list is left unchanged (false).
bool menu_list_add(MenuItemList& list, MenuItem* item);

// Shows the menu at the pointer, lets the user choose with the mouse, closes
// it and runs the chosen item's feature; returns the feature's result, or 0
// when nothing was chosen.
int icon_menu_run(MenuItemList& list, const char* title);
