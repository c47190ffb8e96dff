// The pointer: the mouse driver's pointer in the colour mode, the program's
// own exclusive-or pointer in the Hercules mode, and the three shapes.
#include "display/pointer.h"

#include "display/redraw.h"
#include "display/view.h"
#include "platform/kit.h"
#include "platform/mouse.h"
#include "ui/input.h"

uint8_t soft_pointer_suppress = 0;

namespace {

const int SHAPE_ROWS = 13;
const int SHAPE_COLS = 9;

// The three shapes, hot spot at the top-left corner: 'X' is the outline
// (black on the colour display), '.' the inside (white); blanks leave the
// screen alone.  The Hercules pointer inverts both.
const char* const shapes[3][SHAPE_ROWS] = {
    {
        "X        ",
        "XX       ",
        "X.X      ",
        "X..X     ",
        "X...X    ",
        "X....X   ",
        "X.....X  ",
        "X......X ",
        "X....XXXX",
        "X..X.X   ",
        "X.X X.X  ",
        "XX  X.X  ",
        "     XX  ",
    },
    {
        "XXXXXXXXX",
        "X.......X",
        " X.....X ",
        " X.....X ",
        "  X...X  ",
        "   X.X   ",
        "    X    ",
        "   X.X   ",
        "  X...X  ",
        " X..X..X ",
        " X.XXX.X ",
        "X.XXXXX.X",
        "XXXXXXXXX",
    },
    {
        "X        ",
        "XX       ",
        "X.X      ",
        "X..X     ",
        "X.XXX    ",
        "XX  X    ",
        "X    X   ",
        "      X  ",
        "    XXXXX",
        "    X...X",
        "    X...X",
        "    X...X",
        "    XXXXX",
    },
};

PointerShape shape = POINTER_NORMAL;

// Where the software pointer was drawn, so that it is removed exactly.
struct DrawnPointer {
    bool drawn;
    int page;
    int row, col;
    PointerShape shape;
};
DrawnPointer soft = {false, 0, 0, 0, POINTER_NORMAL};

bool hercules() { return kit_display_type() == KIT_HERCULES; }

// The driver's 32 mask words for a shape: screen mask (AND) then pointer
// mask (XOR), bit 15 leftmost.
void driver_masks(PointerShape s, uint16_t masks[32]) {
    for (int r = 0; r < 16; r++) {
        uint16_t screen = 0xFFFF, pointer = 0;
        if (r < SHAPE_ROWS) {
            for (int c = 0; c < SHAPE_COLS; c++) {
                char p = shapes[s][r][c];
                uint16_t bit = static_cast<uint16_t>(0x8000u >> c);
                if (p != ' ') screen = static_cast<uint16_t>(screen & ~bit);
                if (p == '.') pointer = static_cast<uint16_t>(pointer | bit);
            }
        }
        masks[r] = screen;
        masks[16 + r] = pointer;
    }
}

// Inverts the pixels of a shape with its top-left at (row, col) of a page.
void invert_shape(int page, int row, int col, PointerShape s) {
    uint16_t colour = drawing_colour ? drawing_colour : 1;
    for (int r = 0; r < SHAPE_ROWS; r++)
        for (int c = 0; c < SHAPE_COLS; c++)
            if (shapes[s][r][c] != ' ') video_write_pixel(page, row + r, col + c, colour, KIT_XOR);
}

}  // namespace

void pointer_show() {
    if (!hercules()) mouse_show();
}

void pointer_hide() {
    if (!hercules()) mouse_hide();
}

void set_pointer_shape(PointerShape s) {
    if (s > POINTER_CONNECT) s = POINTER_NORMAL;
    shape = s;
    if (!hercules()) {
        uint16_t masks[32];
        driver_masks(s, masks);
        mouse_set_pointer_shape(0, 0, masks);
    }
}

PointerShape current_pointer_shape() { return shape; }

// Removes a drawn pointer where it was drawn; otherwise draws it at the
// pointer's screen position on the display page.
void soft_pointer_toggle() {
    if (!hercules() || soft_pointer_suppress) return;
    if (soft.drawn) {
        invert_shape(soft.page, soft.row, soft.col, soft.shape);
        soft.drawn = false;
        return;
    }
    soft.page = kit_display_page();
    soft.row = static_cast<int16_t>(pointer_y - view_origin_y);
    soft.col = static_cast<int16_t>(pointer_x - view_origin_x);
    soft.shape = shape;
    invert_shape(soft.page, soft.row, soft.col, soft.shape);
    soft.drawn = true;
}

void soft_pointer_show() {
    if (!soft.drawn) soft_pointer_toggle();
}

void soft_pointer_hide() {
    if (soft.drawn) soft_pointer_toggle();
}

bool soft_pointer_drawn() { return soft.drawn; }
