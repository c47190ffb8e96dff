// Bevelled boxes, etched lines, the controls (check box, push button, scroll
// button) and the pop-up frame.
//
// On the colour display bevels are drawn in replace mode with the kit's
// black, bright white and light grey.  The Hercules display has no bevels:
// boxes are plain outlines and a control in its on state has its inside
// inverted, so every change there is an exclusive-or of the old picture.
#include "core/controls.h"

#include <cstring>
#include <new>

#include "display/pointer.h"
#include "display/redraw.h"
#include "display/view.h"
#include "platform/memory.h"
#include "ui/input.h"

namespace {

uint16_t black() { return kit_colour_values().entry[0]; }
uint16_t light_grey() { return kit_colour_values().entry[7]; }
uint16_t bright_white() { return kit_colour_values().entry[15]; }

// Keeps the drawing colour and mode of the caller and puts them back.
struct SavedPen {
    uint16_t colour = current_colour;
    uint16_t mode = current_mode;
    ~SavedPen() {
        current_colour = colour;
        current_mode = mode;
    }
};

// A filled rectangle of exactly height rows and width columns (fill_area
// itself turns a one-column area into a line one row longer).
void fill_exact(int row, int col, int height, int width) {
    if (height < 1 || width < 1)
        return;
    if (width == 1)
        draw_line(row, col, row + height - 1, col);
    else
        fill_area(row, col, height, width);
}

// Inverts a rectangle (the Hercules on-state mark).
void invert_area(int row, int col, int height, int width) {
    SavedPen pen;
    current_colour = bright_white();
    current_mode = KIT_XOR;
    fill_exact(row, col, height, width);
}

// One ring of a bevel box: top and left sides in the light colour, then
// bottom and right in the dark one.
void bevel_ring(int row, int col, int height, int width, int style) {
    if (height < 1 || width < 1)
        return;
    uint16_t top_left, bottom_right;
    switch (style) {
    case BEVEL_RAISED: top_left = bright_white(); bottom_right = black(); break;
    case BEVEL_OUTLINE: top_left = black(); bottom_right = black(); break;
    default: top_left = black(); bottom_right = bright_white(); break;
    }
    int bottom = row + height - 1, right = col + width - 1;
    current_colour = top_left;
    draw_line(row, col, row, right);
    draw_line(row, col, bottom, col);
    current_colour = bottom_right;
    draw_line(bottom, col, bottom, right);
    draw_line(row, right, bottom, right);
}

}  // namespace

// ---------------------------------------------------------------- bevel boxes

void bevel_box(int row, int col, int height, int width, int outlined, int rings, int style) {
    if (hercules_display()) {
        draw_frame(row, col, height, width);
        return;
    }
    SavedPen pen;
    current_mode = KIT_REPLACE;
    if (outlined) {
        bevel_ring(row, col, height, width, BEVEL_OUTLINE);
        row += 1; col += 1; height -= 2; width -= 2;
    }
    for (int i = 0; i < rings; ++i) {
        bevel_ring(row, col, height, width, style);
        row += 1; col += 1; height -= 2; width -= 2;
    }
    current_colour = style == BEVEL_SUNKEN_WHITE ? bright_white() : light_grey();
    fill_exact(row, col, height, width);
}

// Etched lines are drawn with the kit's unclipped line: they belong to the
// controls, which may lie outside the drawing area.
static void unclipped_line(uint16_t colour, int row1, int col1, int row2, int col2) {
    auto kx = [](int col) { return static_cast<int16_t>(col - view_origin_x); };
    auto ky = [](int row) { return static_cast<int16_t>(screen_height - (row - view_origin_y)); };
    kit_draw_line(colour, KIT_REPLACE, 0xFFFF, 0, KitBox{kx(col1), ky(row1), kx(col2), ky(row2)});
}

void etched_line(int row1, int col1, int row2, int col2) {
    unclipped_line(black(), row1, col1, row2, col2);
    if (col1 == col2)
        unclipped_line(bright_white(), row1, col1 + 1, row2, col2 + 1);
    else
        unclipped_line(bright_white(), row1 + 1, col1, row2 + 1, col2);
}

// ---------------------------------------------------------------- drawing of the controls

namespace {

void checkbox_draw_box(const Control* c, bool on) {
    if (on)
        bevel_box(c->row - 7, c->col, 8, 12, 1, 1, BEVEL_RAISED);
    else
        bevel_box(c->row - 7, c->col, 8, 12, 0, 1, BEVEL_SUNKEN);
}

void checkbox_redraw_toggled(Control* c) {
    if (hercules_display())
        invert_area(c->row - 6, c->col + 1, 6, 10);
    else
        checkbox_draw_box(c, c->state == 0);
}

int pushbutton_top(const PushButton* b) { return b->row - b->height + 4; }

// The colour button: raised and outlined when off, sunken with its label one
// row lower and one column further right when on (lit, pressed).
void pushbutton_draw(const PushButton* b, bool on) {
    int label_row = b->row - (b->height - 12) / 2 + 1;
    if (on) {
        bevel_box(pushbutton_top(b), b->col, b->height + 1, b->width, 0, 1, BEVEL_SUNKEN);
        small_text(label_row + 1, b->col + 7, b->label);
    } else {
        bevel_box(pushbutton_top(b), b->col, b->height + 1, b->width, 1, 1, BEVEL_RAISED);
        small_text(label_row, b->col + 6, b->label);
    }
}

void pushbutton_invert_inside(const PushButton* b) {
    invert_area(b->row - b->height + 5, b->col + 1, b->height - 2, b->width - 2);
}

void pushbutton_redraw_toggled(Control* c) {
    PushButton* b = static_cast<PushButton*>(c);
    if (hercules_display())
        pushbutton_invert_inside(b);
    else
        pushbutton_draw(b, c->state == 0);
}

void control_redraw_nothing(Control*) {}

// Storage for a control: the caller's, or a fresh zeroed block.
template <class T>
T* control_storage(T* storage) {
    void* block = storage ? static_cast<void*>(storage) : dos_alloc(sizeof(T));
    if (!block)
        return nullptr;
    return new (block) T();
}

}  // namespace

const ControlClass control_class = {control_redraw_nothing};
const ControlClass checkbox_class = {checkbox_redraw_toggled};
const ControlClass pushbutton_class = {pushbutton_redraw_toggled};

// ---------------------------------------------------------------- creation

CheckBox* checkbox_create(CheckBox* storage, int row, int col, const char* label, int state) {
    CheckBox* c = control_storage(storage);
    if (!c)
        return nullptr;
    c->state = static_cast<int16_t>(state ? 1 : 0);
    c->row = static_cast<int16_t>(row);
    c->col = static_cast<int16_t>(col);
    c->label = label;
    c->klass = &checkbox_class;
    if (hercules_display()) {
        draw_frame(row - 7, col, 8, 12);
        if (c->state)
            invert_area(row - 6, col + 1, 6, 10);
    } else {
        checkbox_draw_box(c, c->state != 0);
    }
    small_text(row, col + 18, label);
    return c;
}

PushButton* pushbutton_create(PushButton* storage, int row, int col, const char* label, int state, int height) {
    PushButton* b = control_storage(storage);
    if (!b)
        return nullptr;
    b->state = static_cast<int16_t>(state ? 1 : 0);
    b->row = static_cast<int16_t>(row);
    b->col = static_cast<int16_t>(col);
    b->label = label;
    b->klass = &pushbutton_class;
    b->width = static_cast<int16_t>(6 * (label ? std::strlen(label) : 0) + 7);
    b->height = static_cast<int16_t>(height);
    if (hercules_display()) {
        draw_frame(pushbutton_top(b), col, height + 1, b->width);
        draw_frame(pushbutton_top(b) + 1, col + 1, height - 1, b->width - 2);
        small_text(row - (height - 12) / 2 + 1, col + 6, label);
        if (b->state)
            pushbutton_invert_inside(b);
    } else {
        pushbutton_draw(b, b->state != 0);
    }
    return b;
}

ScrollButton* scrollbutton_create(ScrollButton* storage, int row, int col) {
    ScrollButton* s = control_storage(storage);
    if (!s)
        return nullptr;
    s->row = static_cast<int16_t>(row);
    s->col = static_cast<int16_t>(col);
    s->klass = &control_class;
    s->width = 13;
    s->height = 12;
    if (hercules_display())
        draw_frame(row - 1, col, 13, 13);
    else
        bevel_box(row, col, 12, 13, 0, 1, BEVEL_RAISED);
    return s;
}

void control_free(Control* c) { dos_free(c); }

// ---------------------------------------------------------------- state

void control_set_on(Control* c) {
    if (c->state)
        return;
    c->klass->redraw_toggled(c);
    c->state = 1;
}

void control_set_off(Control* c) {
    if (!c->state)
        return;
    c->klass->redraw_toggled(c);
    c->state = 0;
}

void control_set(Control* c, bool on) {
    if (on)
        control_set_on(c);
    else
        control_set_off(c);
}

void control_toggle(Control* c) {
    c->klass->redraw_toggled(c);
    c->state = static_cast<int16_t>(1 - c->state);
}

int control_state(const Control* c) { return c->state; }

// ---------------------------------------------------------------- hit tests

static bool pointer_in(int top, int bottom, int left, int right) {
    int y = pointer_y, x = pointer_x;
    return y >= top && y <= bottom && x >= left && x <= right;
}

// One row lower than the drawn box.
bool checkbox_hit(const CheckBox* c) { return pointer_in(c->row - 6, c->row + 1, c->col, c->col + 11); }

bool pushbutton_hit(const PushButton* b) {
    return pointer_in(b->row - b->height + 5, b->row + 4, b->col, b->col + b->width - 1);
}

bool scrollbutton_hit(const ScrollButton* s) {
    return pointer_in(s->row, s->row + s->height - 1, s->col, s->col + s->width - 1);
}

void pushbutton_track(PushButton* b) {
    if (pushbutton_hit(b))
        control_set_on(b);
    else if (b->state)
        control_set_off(b);
}

// ---------------------------------------------------------------- pop-up frame

int16_t popup_top = 0, popup_left = 0, popup_height = 0, popup_width = 0;

namespace {

struct PopupState {
    bool open = false;
    uint16_t pointer_y = 0, pointer_x = 0;  // where the pointer was at the opening
    uint16_t colour = 0;                    // the colour current before the opening
    int shown_page = 0;                     // the page shown before the opening
    int drawn_page = 0;                     // the page drawn on before the opening
};
PopupState popup;

// A rectangle of screen pixels filled in replace mode.
void fill_screen_rect(uint16_t colour, int row, int col, int height, int width) {
    SavedPen pen;
    current_colour = colour;
    current_mode = KIT_REPLACE;
    fill_exact(row + view_origin_y, col + view_origin_x, height, width);
}

}  // namespace

// Opens the popup: clamps the content area into the screen, saves the whole
// visible screen on the other page, and draws the frame (a raised box on the
// colour display; on the Hercules display a filled outer rectangle, a shadow
// when the menu colour is the background colour, and the menu-coloured box,
// drawn on the copy, which is then shown).  Then the title, if any.
void popup_open(int16_t& top, int16_t& left, int height, int width, const char* title) {
    popup.pointer_y = pointer_y;
    popup.pointer_x = pointer_x;
    int t = top - view_origin_y;
    int l = left - view_origin_x;
    if (t < 6) t = 6;
    if (l < 9) l = 9;
    if (t > screen_height - (height + 9)) t = screen_height - (height + 9);
    if (l > drawing_right - (width + 13)) l = drawing_right - (width + 13);
    popup_top = static_cast<int16_t>(t - 5);
    popup_left = static_cast<int16_t>(l - 8);
    popup_height = static_cast<int16_t>(height + 10);
    popup_width = static_cast<int16_t>(width + 16);

    bool reopened = popup.open;
    if (!reopened) {
        popup.shown_page = kit_display_page();
        popup.drawn_page = drawing_page;
    }
    int saved_page = 1 - popup.shown_page;
    // The software pointer (Hercules) is taken off before the screen is
    // copied, so that no stale image of it is saved, and put back on the
    // popup afterwards.
    bool soft = soft_pointer_drawn();
    soft_pointer_hide();
    pointer_hide();
    // A second open replaces the first: its saved screen stays the one to
    // restore, and the first popup's frame is taken away before the new one.
    if (reopened) {
        if (hercules_display()) {
            kit_copy_page(kit_display_box(), 0, 0, saved_page, popup.shown_page);
        } else {
            kit_copy_page(kit_display_box(), 0, 0, popup.shown_page, saved_page);
            current_colour = popup.colour;
            current_mode = KIT_XOR;
        }
    } else {
        kit_copy_page(kit_display_box(), 0, 0, saved_page, popup.shown_page);
    }
    popup.open = true;
    if (!hercules_display()) {
        bevel_box(t - 4 + view_origin_y, l - 6 + view_origin_x, height + 8, width + 12, 0, 1, BEVEL_RAISED);
        popup.colour = current_colour;
        current_colour = menu_colour;
        current_mode = KIT_REPLACE;
    } else {
        // The popup is drawn on the copy, which is then shown; closing shows
        // the untouched page again.
        // The frame and its shadow take the colour in which exclusive-or
        // drawing shows over the background (drawing_colour XOR the
        // background); drawn in replace mode with drawing_colour itself they
        // would be lit on a lit background, which the start-up colours give.
        set_drawing_page(saved_page);
        kit_set_display_page(saved_page);
        uint16_t ink = static_cast<uint16_t>(drawing_colour ^ background_colour);
        fill_screen_rect(ink, popup_top, popup_left, popup_height, popup_width);
        if (menu_colour == background_colour)
            fill_screen_rect(ink, popup_top + 4, popup_left + 5, popup_height, popup_width);
        fill_screen_rect(menu_colour, t - 4, l - 6, height + 8, width + 12);
    }
    top = static_cast<int16_t>(t + view_origin_y);
    left = static_cast<int16_t>(l + view_origin_x);
    if (title && *title) {
        etched_line(t + 11 + view_origin_y, l - 6 + view_origin_x, t + 11 + view_origin_y, l + width + 4 + view_origin_x);
        int n = static_cast<int>(std::strlen(title));
        draw_string(t + 10 + view_origin_y,
                    l + width / 2 - (n * (char_width + 1) - 1) / 2 + view_origin_x, title);
    }
    pointer_show();
    if (soft)
        soft_pointer_show();
}

// Closes the popup: the saved screen is copied back (Hercules: the page shown
// before is shown again), the pointer optionally goes back to where it was,
// and the colour and exclusive-or mode of before come back.
void popup_close(bool restore_pointer) {
    if (!popup.open)
        return;
    bool soft = soft_pointer_drawn();
    soft_pointer_hide();
    pointer_hide();
    if (hercules_display()) {
        kit_set_display_page(popup.shown_page);
        set_drawing_page(popup.drawn_page);
    } else {
        kit_copy_page(kit_display_box(), 0, 0, popup.shown_page, 1 - popup.shown_page);
    }
    popup.open = false;
    if (restore_pointer)
        set_pointer_position(popup.pointer_y, popup.pointer_x);
    if (!hercules_display()) {
        current_colour = popup.colour;
        current_mode = KIT_XOR;
    }
    pointer_show();
    if (soft)
        soft_pointer_show();
}

bool pointer_in_popup() {
    int row = pointer_y - view_origin_y;
    int col = pointer_x - view_origin_x;
    return row >= popup_top && row < popup_top + popup_height && col >= popup_left &&
           col < popup_left + popup_width;
}
