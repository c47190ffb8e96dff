// Icon menus: a popup grid of MenuItems, one feature chosen with the mouse.
#include <new>

#include "core/controls.h"
#include "core/features.h"
#include "display/pointer.h"
#include "display/view.h"
#include "platform/memory.h"
#include "ui/input.h"

enum { CELL_HEIGHT = 15, CELL_WIDTH = 60 };

MenuItem* menu_item_create(MenuItem* storage, int feature, int (*is_available)(),
                           void (*draw_icon)(int row, int col), bool restore_pointer) {
    void* block = storage ? static_cast<void*>(storage) : dos_alloc(sizeof(MenuItem));
    if (!block)
        return nullptr;
    MenuItem* item = new (block) MenuItem();
    item->feature = static_cast<int16_t>(feature);
    item->is_available = is_available;
    item->draw_icon = draw_icon;
    item->restore_pointer = restore_pointer ? 1 : 0;
    return item;
}

void menu_item_free(MenuItem* item) { dos_free(item); }

bool menu_list_add(MenuItemList& list, MenuItem* item) {
    if (list.count < 0 || list.count >= MENU_LIST_MAX)
        return false;
    list.items[list.count++] = item;
    return true;
}

namespace {

void draw_item_icon(const MenuItem* item) {
    if (item->draw_icon)
        item->draw_icon(item->row, item->col);
}

// Highlighted: a sunken white cell (Hercules: the cell inverted); normal: a
// plain light grey cell.  The icon is drawn again on top.
void show_highlight(const MenuItem* item, bool on) {
    pointer_hide();
    if (hercules_display()) {
        uint16_t colour = current_colour, mode = current_mode;
        current_colour = kit_colour_values().entry[15];
        current_mode = KIT_XOR;
        fill_area(item->row, item->col, CELL_HEIGHT, CELL_WIDTH);
        current_colour = colour;
        current_mode = mode;
    } else {
        if (on)
            bevel_box(item->row + 1, item->col + 2, 14, 56, 0, 1, BEVEL_SUNKEN_WHITE);
        else
            bevel_box(item->row + 1, item->col + 2, 14, 56, 0, 0, BEVEL_RAISED);
        draw_item_icon(item);
    }
    pointer_show();
}

// The available item whose cell holds the pointer, or null.
MenuItem* item_under_pointer(MenuItemList& list) {
    int y = pointer_y, x = pointer_x;
    for (int i = 0; i < list.count; ++i) {
        MenuItem* item = list.items[i];
        if (item->available && y >= item->row && y <= item->row + CELL_HEIGHT - 1 && x >= item->col &&
            x <= item->col + CELL_WIDTH - 1)
            return item;
    }
    return nullptr;
}

}  // namespace

// Shows the available items in a grid at the pointer (2 columns for up to 2
// or for 4 items, 3 for 3 and for 5 to 9, 4 for 10 and more), highlights the
// cell under the pointer as it moves, and ends on a key or on a button change
// that is not the plain release of a button outside all cells.  A highlighted
// item is chosen unless the key was Escape; its feature's result is returned.
int icon_menu_run(MenuItemList& list, const char* title) {
    int count = list.count < 0 ? 0 : (list.count > MENU_LIST_MAX ? static_cast<int>(MENU_LIST_MAX) : list.count);
    list.count = static_cast<int16_t>(count);
    int k = 0;
    for (int i = 0; i < count; ++i) {
        MenuItem* item = list.items[i];
        item->available = static_cast<int16_t>(item->is_available ? (item->is_available() != 0) : 1);
        k += item->available;
    }
    int columns = (k < 3 || k == 4) ? 2 : (k < 10 ? 3 : 4);
    int rows = (k - 1) / columns + 1;  // truncating: 1 row for no item

    int16_t top = static_cast<int16_t>(pointer_y);
    int16_t left = static_cast<int16_t>(pointer_x);
    popup_open(top, left, (rows + 1) * CELL_HEIGHT, columns * CELL_WIDTH, title);

    pointer_hide();
    int placed = 0;
    for (int i = 0; i < count; ++i) {
        MenuItem* item = list.items[i];
        if (!item->available)
            continue;
        item->row = static_cast<int16_t>(top + CELL_HEIGHT + (placed / columns) * CELL_HEIGHT);
        item->col = static_cast<int16_t>(left + (placed % columns) * CELL_WIDTH);
        ++placed;
        draw_item_icon(item);
    }
    pointer_show();

    // The pointer is shown while waiting and hidden again for the handling,
    // so the menu returns with the pointer as the caller had it.
    MenuItem* lit = nullptr;
    EventKind ev;
    for (;;) {
        pointer_show();
        ev = wait_event(true, false);
        pointer_hide();
        if (ev == MOTION) {
            MenuItem* under = item_under_pointer(list);
            if (under != lit) {
                if (lit)
                    show_highlight(lit, false);
                if (under)
                    show_highlight(under, true);
                lit = under;
            }
            continue;
        }
        if (ev == BUTTONS && !lit && (pointer_buttons & 7) == 0)
            continue;
        break;
    }
    uint8_t key = 0;
    if (ev == KEY) {
        key = read_console_char();
        if (key == 0)
            read_console_char();
    }
    popup_close(lit ? lit->restore_pointer != 0 : false);
    if (!lit || key == 27)
        return 0;
    return execute_feature(lit->feature);
}
