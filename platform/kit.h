// The graphics kit: a software EGA/VGA 16-colour and Hercules monochrome
// adapter with two video pages, clipped and patterned lines, arcs, filled
// boxes, bit matrices and the kit's own 8-pixel-wide screen font, drawn in
// exclusive-or or replace mode.
//
// Kit coordinates are screen pixels with the origin at the BOTTOM-LEFT corner
// and y growing upwards: kit y 0 is the bottom row of the screen, kit y
// (height - 1) the top row.  Boxes give both corners; every box operation
// includes both corners and accepts the corners in either order.
//
// Every drawing operation takes a colour value, a mode (KIT_REPLACE or
// KIT_XOR) and a 16-bit write mask (the program always passes 0xFFFF; the
// kit ANDs the colour with the mask).  Drawing goes into the active page;
// the screen shows the display page.  Nothing here knows about diagrams.
#pragma once
#include <cstdint>

enum KitMode : uint16_t { KIT_REPLACE = 0, KIT_XOR = 3 };

// Display types returned by the two initialisations.
enum KitDisplayType : int { KIT_NO_DISPLAY = 0, KIT_HERCULES = 3, KIT_COLOUR = 16 };

struct KitBox {
    int16_t x1, y1, x2, y2;
};

// The colour values of the current mode for the kit's standard colours, in
// the order of the kit's table (entries 0 to 15).  In the colour mode entry i
// is colour index i (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
// 6 brown, 7 light grey, 8 dark grey, 9 light blue, 10 light green,
// 11 light cyan, 12 light red, 13 light magenta, 14 yellow, 15 white).  In
// the Hercules mode entry 0 (black) is 0 and every other entry is 1 (lit).
struct KitColours {
    uint16_t entry[16];
};

// Select the 640 x 350 16-colour mode (display type 16) or the 720 x 348
// monochrome mode (display type 3).  Both pages are cleared to 0, the active
// and the display page become 0, line type 9 is reset to 0x8000 and the
// palette registers get the adapter's start values (0..5, 20, 7, 56..63).
// Returns the display type, 0 on failure (the host could not present it).
int kit_init_colour();
int kit_init_hercules();
// Leave graphics: the host display is closed/hidden; drawing is ignored
// until the next initialisation.
void kit_restore_text_display();

// Hooks to the host, null until the host sets them: kit_on_open is called
// after a mode has been selected (with its width and height in pixels), so
// that the host can show the display, and answers false when it cannot (the
// initialisation then fails with 0); kit_on_close when the text display is
// restored after graphics.  The kit itself opens no window.
extern bool (*kit_on_open)(int width, int height);
extern void (*kit_on_close)();

// The current display type (0 before initialisation or after restore).
int kit_display_type();
// While set, every drawing operation (and video_write_pixel and the page
// copy) leaves the pages as they are, and everything else works as always:
// for a program that goes through the editor's drawing of a diagram that
// no one is to see (the exporter preparing a vector document).
void kit_draw_unseen(bool unseen);
// Whether the drawing is left out now (kit_draw_unseen), so that a program's
// own pixel-by-pixel drawing can skip its work as well.
bool kit_drawing_unseen();
// x1, y1, x2, y2 of the whole screen: (0, 0, 639, 349) or (0, 0, 719, 347).
KitBox kit_display_box();
const KitColours& kit_colour_values();

// Lines.  line_type 0..9; the 16-bit pattern is applied from its most
// significant bit, one bit per pixel along the line's major axis, starting
// afresh at (x1, y1) for every call; set bits are drawn, clear bits are left
// untouched.  Both end points belong to the line (Bresenham).
void kit_draw_line_clipped(uint16_t colour, uint16_t mode, uint16_t mask, int line_type, KitBox line,
                           KitBox clip);
void kit_draw_line(uint16_t colour, uint16_t mode, uint16_t mask, int line_type, KitBox line);
void kit_draw_dot(uint16_t colour, uint16_t mode, uint16_t mask, int x, int y);
void kit_fill_box(uint16_t colour, uint16_t mode, uint16_t mask, KitBox box);
// Circular arc (radius in pixels) around (x, y) from start_angle to
// end_angle in tenths of a degree, 0 to 3600, anticlockwise from the
// positive x axis; each pixel of the arc is drawn once, so an exclusive-or
// arc drawn twice vanishes.  Both end angles belong to the arc (a quarter
// arc reaches both axis points); an end angle below the start angle runs
// through 0; 0 to 3600 is the whole circle.  Clipped to clip.
void kit_draw_arc(uint16_t colour, uint16_t mode, uint16_t mask, int x, int y, int radius, int start_angle,
                  int end_angle, KitBox clip);
// Draws the set bits of a bitmap: rows of 8-bit bytes (bit 7 leftmost), first
// byte the top row, (bitmap_box.x2 - x1 + 8) / 8 bytes per row; the bitmap is
// bitmap_box.x2 - x1 + 1 pixels wide and y2 - y1 + 1 rows high, and its
// lower-left pixel goes to kit (x, y).  rotation must be 0.
void kit_draw_matrix(uint16_t colour, uint16_t mode, uint16_t mask, int rotation, int x, int y,
                     const uint8_t* bitmap, KitBox bitmap_box, KitBox clip);
// The screen font: 8 pixels wide, KIT_FONT_HEIGHT rows; (x, y) is the
// lower-left pixel of the character cell, so y is the text's base row.  The
// string advances kit_char_advance() pixels per character (8 colour, 9 Hercules).
void kit_draw_char(uint16_t colour, uint16_t mode, uint16_t mask, int rotation, int x, int y, char c,
                   KitBox clip);
void kit_draw_string(uint16_t colour, uint16_t mode, uint16_t mask, int rotation, int x, int y,
                     const char* s, KitBox clip);
enum { KIT_FONT_HEIGHT = 11 };
int kit_char_advance();

void kit_set_line_pattern(int line_type, uint16_t pattern);  // only type 9 is settable
void kit_set_active_page(int page);
void kit_set_display_page(int page);
int kit_active_page();
int kit_display_page();
// Copies the box of src_page to (x, y) of dest_page (the program copies the
// whole display box to 0, 0): (x, y) receives the box's lower-left pixel;
// what would land off the screen is left out.  The pages may be the same.
void kit_copy_page(KitBox box, int x, int y, int dest_page, int src_page);
// Colour value of a pixel of the active page (0 outside the screen).
uint16_t kit_read_pixel(int x, int y);
void kit_read_palette(uint8_t* palette, int count);
void kit_set_palette(const uint8_t* palette, int count);

// Direct video memory, for the program's own pixel routines: one pixel of a
// page, addressed by screen row (0 = top) and column, written in exclusive-or
// or replace.  Off-screen positions are ignored.
void video_write_pixel(int page, int row, int col, uint16_t colour, uint16_t mode);
uint16_t video_read_pixel(int page, int row, int col);

// For the presenter: the pixels of a page, one byte per pixel holding the
// colour index (0..15 colour, 0/1 Hercules), row 0 at the top, width bytes a
// row; the 16 palette registers (EGA 6-bit values, bits rgbRGB); and a counter
// that changes whenever the display page's picture, the display page or the
// palette changes.
const uint8_t* kit_page_pixels(int page);
int kit_width();
int kit_height();
const uint8_t* kit_palette_registers();
uint32_t kit_change_count();
// The screen rows (0 at the top) of a page drawn into since the last call
// for that page: rows[r] becomes 1 for each (kit_height() entries; rows
// already 1 stay so; null: they are only forgotten).  After a mode is
// entered every row counts as drawn.
void kit_take_changed_rows(int page, uint8_t* rows);
// 0xRRGGBB of an EGA 6-bit palette value (primary bit 2/3, secondary 1/3).
uint32_t kit_ega_rgb(uint8_t ega6);
