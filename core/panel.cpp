// The command panel: its layout and zones, its drawing on both display pages,
// the two palettes, the recent figure types, the zoom label and the foot.
//
// The panel is drawn on both pages, so that the page flips of the full
// redraw never show the screen without it.  A full drawing copies the
// visible page onto the hidden one, draws there and copies the result back;
// a palette is drawn on the hidden page and only its cells are copied to the
// visible one; the zoom label and the foot are drawn on each page in turn.
//
// On the colour display the panel is drawn in the menu colour in replace
// mode.  On the Hercules display it keeps the drawing colour and
// exclusive-or: boxes are plain rectangles, and whatever changes (palettes,
// zoom label, file name) is drawn again to take it away.
#include "core/panel.h"

#include <cstring>

#include "core/controls.h"
#include "core/features.h"
#include "core/logo.h"
#include "display/pointer.h"
#include "display/redraw.h"
#include "display/view.h"
#include "edit/connectors.h"
#include "model/objects.h"
#include "ui/input.h"

uint8_t panel_shown = 1;
uint8_t maker_banner_pending = 1;
PanelZone panel_zones[PANEL_ZONE_COUNT] = {};
int16_t recent_clock = 0;
int16_t zoom_label_row = 0, zoom_label_col = 0;
char shown_file_name[81] = "";

namespace {

// Columns of the layout are 3 greater on the Hercules display.
const int HERCULES_SHIFT = 3;
const uint16_t ALL_PLANES = 0xFFFF;

const char ZOOM_LABEL[] = " IN   ZOOM  OUT";
const char UNZOOM_LABEL[] = " IN  UNZOOM OUT";
const char BANNER[] = "QUORVALE";

// The zones in their test order: position (columns from the panel's left
// side) and feature; a feature of -1 marks the figure slot given by `slot`.
struct ZoneSpec {
    int16_t row, col, height, width;
    int16_t feature;
    int16_t slot;
};

const ZoneSpec ZONES[PANEL_ZONE_COUNT] = {
    {62, 5, 19, 49, 16, 0},    // figure cell, BOX
    {62, 53, 19, 49, 15, 0},   // figure cell, INVISIBLE
    {80, 5, 19, 49, 24, 0},    // figure cell, ROUNDED-CORNERED BOX
    {80, 53, 19, 49, 26, 0},   // figure cell, CIRCLE
    {264, 5, 13, 26, 11, 0},   // zoom, IN
    {264, 31, 13, 43, 13, 0},  // zoom, ZOOM or UNZOOM
    {286, 5, 13, 97, 1, 0},    // MAIN MENU
    {264, 74, 13, 27, 12, 0},  // zoom, OUT
    {231, 5, 13, 97, 107, 0},  // connector STYLE
    {195, 5, 19, 49, 44, 0},   // connector cell, arrow kind 1
    {195, 53, 19, 49, 45, 0},  // connector cell, arrow kind 2
    {213, 5, 19, 49, 43, 0},   // connector cell, arrow kind 0
    {213, 53, 19, 49, 46, 0},  // connector cell, arrow kind 3
    {242, 5, 13, 97, 67, 0},   // connector PROPERTIES
    {163, 5, 13, 97, 66, 0},   // figure PROPERTIES
    {152, 5, 13, 97, 48, 0},   // figure LIBRARY
    {318, 56, 13, 46, 68, 0},  // EXIT
    {318, 5, 13, 46, 79, 0},   // SAVE
    {302, 5, 13, 46, 47, 0},   // FILE
    {302, 56, 13, 46, 88, 0},  // PRINT
    {32, 5, 13, 97, 103, 0},   // PREFERENCES
    {98, 5, 19, 49, -1, 0},    // figure slots 0 to 5
    {98, 53, 19, 49, -1, 1},
    {116, 5, 19, 49, -1, 2},
    {116, 53, 19, 49, -1, 3},
    {134, 5, 19, 49, -1, 4},
    {134, 53, 19, 49, -1, 5},
};

// The cells of the figure palette: the four fixed types, then the slots.
const int FIXED_TYPES[4] = {BOX, INVISIBLE, ROUNDED_BOX, CIRCLE};
const int16_t FIGURE_CELLS[10][2] = {{62, 5},  {62, 53},  {80, 5},   {80, 53},   {98, 5},
                                     {98, 53}, {116, 5},  {116, 53}, {134, 5},   {134, 53}};
// The connector cells in the order of the arrow kinds 1, 2, 0, 3, with the
// anchors of their icons.
const int CONNECTOR_KINDS[4] = {1, 2, 0, 3};
const int16_t CONNECTOR_CELLS[4][2] = {{195, 5}, {195, 53}, {213, 5}, {213, 53}};
const int16_t CONNECTOR_ICONS[4][2] = {{197, -1}, {197, 47}, {215, -1}, {215, 47}};

// ---------------------------------------------------------------- positions

int shift() { return hercules_display() ? HERCULES_SHIFT : 0; }

// View coordinates of a panel row and of a layout column (shifted on the
// Hercules display) or a plain panel column.
int vy(int row) { return row + view_origin_y; }
int vx(int col) { return panel_left() + shift() + col + view_origin_x; }
int vx_plain(int col) { return panel_left() + col + view_origin_x; }

void box(int row, int col, int height, int width, int outlined, int rings, int style) {
    bevel_box(vy(row), vx(col), height, width, outlined, rings, style);
}

void label(int row, int col, const char* text) { small_text(vy(row), vx(col), text); }

// A groove on the colour display, a plain line on the Hercules display.
void separator(int row1, int col1, int row2, int col2) {
    if (hercules_display())
        draw_line(vy(row1), vx(col1), vy(row2), vx(col2));
    else
        etched_line(vy(row1), vx(col1), vy(row2), vx(col2));
}

// A rectangle of panel pixels filled in replace mode.
void fill_replace(uint16_t colour, int row, int col, int height, int width) {
    uint16_t c = current_colour, m = current_mode;
    current_colour = colour;
    current_mode = KIT_REPLACE;
    fill_area(vy(row), vx_plain(col), height, width);
    current_colour = c;
    current_mode = m;
}

// Inverts a rectangle (the Hercules highlight).
void invert(int row, int col, int height, int width) {
    uint16_t c = current_colour, m = current_mode;
    current_colour = kit_colour_values().entry[15];
    current_mode = KIT_XOR;
    fill_area(vy(row), vx(col), height, width);
    current_colour = c;
    current_mode = m;
}

// ---------------------------------------------------------------- begin and end

enum DrawMode { FULL, PALETTE, TWO_PAGE };

// Clipping covers the whole screen while the panel is drawn.  On the colour
// display the menu colour in replace mode is current; on the Hercules
// display the drawing colour in exclusive-or, as for the diagram.  Full and
// palette drawings go to the hidden page.  The software pointer (Hercules),
// drawn into the page, is taken off meanwhile, so that the page copies
// neither keep nor lose a picture of it.
struct PanelDrawing {
    DrawMode mode;
    int16_t saved_right;
    uint16_t saved_colour;
    uint16_t saved_mode;
    int visible;
    bool soft_pointer;

    explicit PanelDrawing(DrawMode m)
        : mode(m), saved_right(drawing_right), saved_colour(current_colour), saved_mode(current_mode),
          visible(kit_display_page()), soft_pointer(soft_pointer_drawn()) {
        if (soft_pointer) soft_pointer_hide();
        drawing_right = screen_width;
        if (mode == FULL) kit_copy_page(kit_display_box(), 0, 0, 1 - visible, visible);
        if (hercules_display()) {
            current_colour = drawing_colour;
            current_mode = KIT_XOR;
        } else {
            current_colour = menu_colour;
            current_mode = KIT_REPLACE;
        }
        if (mode != TWO_PAGE) set_drawing_page(1 - visible);
    }

    ~PanelDrawing() {
        current_colour = saved_colour;
        current_mode = hercules_display() ? saved_mode : static_cast<uint16_t>(KIT_XOR);
        drawing_right = saved_right;
        if (mode == FULL) kit_copy_page(kit_display_box(), 0, 0, visible, drawing_page);
        if (mode != TWO_PAGE) set_drawing_page(visible);
        if (soft_pointer) soft_pointer_show();
    }
};

// Runs draw on the page drawn on now and then on the other one, and comes
// back to the first.
template <class Draw>
void on_both_pages(Draw draw) {
    int first = drawing_page;
    draw();
    set_drawing_page(1 - first);
    draw();
    set_drawing_page(first);
}

// Copies a rectangle of screen rows and panel columns (not shifted on the
// Hercules display, where the shifted cells still lie inside it) from the
// hidden page to the visible one.  A software pointer drawn there would be
// copied over while still counted as drawn, and its removal would then
// leave its picture behind: it is taken off for the copy.
void copy_to_visible(int top_row, int bottom_row, int left_col, int right_col) {
    if (!panel_shown) return;
    bool soft_pointer = soft_pointer_drawn();
    if (soft_pointer) soft_pointer_hide();
    int visible = kit_display_page();
    int x1 = panel_left() + left_col, x2 = panel_left() + right_col;
    int y1 = screen_height - bottom_row, y2 = screen_height - top_row;
    kit_copy_page(KitBox{static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                         static_cast<int16_t>(y2)},
                  x1, y1, visible, 1 - visible);
    if (soft_pointer) soft_pointer_show();
}

// ---------------------------------------------------------------- zoom label

const char* zoom_label_text() { return zoom == 1.0f ? ZOOM_LABEL : UNZOOM_LABEL; }

// The zoom control at the remembered label place: its box, its two
// separators and the label (colour display).
void draw_zoom_control(const char* text) {
    int row = zoom_label_row - 9, col = zoom_label_col - 1;
    bevel_box(vy(row), col + view_origin_x, 13, 97, 0, 1, BEVEL_RAISED);
    int x1 = col + 25 + view_origin_x, x2 = col + 69 + view_origin_x;
    etched_line(vy(row), x1, vy(row + 11), x1);
    etched_line(vy(row), x2, vy(row + 11), x2);
    small_text(vy(zoom_label_row), zoom_label_col + view_origin_x, text);
}

// ---------------------------------------------------------------- the foot

// The maker's logo (core/logo.cpp) as two bit matrices: the shape, and its
// shadow one pixel down and right in the second colour.
enum { LOGO_BYTES = 3 };

struct LogoLayers {
    uint8_t shape[LOGO_HEIGHT * LOGO_BYTES] = {};
    uint8_t shadow[LOGO_HEIGHT * LOGO_BYTES] = {};
    LogoLayers() {
        for (int r = 0; r < LOGO_HEIGHT; ++r)
            for (int c = 0; c < LOGO_WIDTH; ++c) {
                uint8_t bit = static_cast<uint8_t>(0x80 >> (c & 7));
                if (logo_shape_pixel(r, c)) shape[r * LOGO_BYTES + c / 8] |= bit;
                if (logo_shadow_pixel(r, c)) shadow[r * LOGO_BYTES + c / 8] |= bit;
            }
    }
};
const LogoLayers logo_layers;

// Hercules: the banner is on the screen and must be taken away with the
// next file name.
bool banner_drawn = false;

int foot_row() { return screen_height - 5; }

// Text centred on a panel column: its start moves 3 columns left per
// character (6 columns a character).
void centred_text(int col, const char* text) {
    int n = static_cast<int>(std::strlen(text));
    small_text(vy(foot_row()), vx_plain(col - 3 * n), text);
}

void draw_logo() {
    const KitColours& c = kit_colour_values();
    KitBox bits{0, 0, LOGO_WIDTH - 1, LOGO_HEIGHT - 1};
    KitBox clip = kit_display_box();
    int x = panel_left() + 12;
    int y = 3;  // the bottom row is 3 rows above the screen's last
    uint16_t mode = current_mode;
    kit_draw_matrix(c.entry[8], mode, ALL_PLANES, 0, x, y, logo_layers.shadow, bits, clip);
    kit_draw_matrix(c.entry[1], mode, ALL_PLANES, 0, x, y, logo_layers.shape, bits, clip);
}

void draw_banner() {
    uint16_t colour = current_colour;
    current_colour = kit_colour_values().entry[1];
    centred_text(hercules_display() ? 58 : 62, BANNER);
    current_colour = colour;
    draw_logo();
}

// The part of a DOS path after its last directory separator or drive colon.
const char* base_name(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == ':' || *p == '/') base = p + 1;
    return base;
}

void draw_foot_on_page(const char* name) {
    if (maker_banner_pending) {
        draw_banner();
        return;
    }
    if (hercules_display()) {
        if (banner_drawn)
            draw_banner();
        else
            centred_text(58, shown_file_name);
    } else {
        bevel_box(vy(screen_height - 16), vx_plain(8), 14, 90, 0, 0, BEVEL_RAISED);
    }
    centred_text(58, name);
}

// ---------------------------------------------------------------- palettes

// The cell of the figure palette that shows the current type: -1 when none.
int current_figure_cell() {
    int t = settings.default_type;
    for (int i = 0; i < 4; ++i)
        if (FIXED_TYPES[i] == t) return i;
    for (int i = 0; i < 6; ++i)
        if (settings.recent_types[i] == t) return 4 + i;
    return -1;
}

void highlight_cell(int row, int col) {
    if (hercules_display())
        invert(row + 2, col + 2, 15, 45);
    else
        box(row + 3, col + 4, 14, 41, 0, 1, BEVEL_SUNKEN_WHITE);
}

void draw_figure_palette() {
    box(64, 7, 88, 94, 0, 0, BEVEL_RAISED);
    int lit = current_figure_cell();
    if (lit >= 0) highlight_cell(FIGURE_CELLS[lit][0], FIGURE_CELLS[lit][1]);
    int16_t current = settings.default_type;
    settings.default_type = -1;
    for (int i = 0; i < 10; ++i) {
        int type = i < 4 ? FIXED_TYPES[i] : settings.recent_types[i - 4];
        draw_type_icon(type, vy(FIGURE_CELLS[i][0] + 2), vx(FIGURE_CELLS[i][1] - 6));
    }
    settings.default_type = current;
}

void draw_connector_palette() {
    box(197, 7, 34, 94, 0, 0, BEVEL_RAISED);
    for (int i = 0; i < 4; ++i)
        if (CONNECTOR_KINDS[i] == settings.default_arrows) highlight_cell(CONNECTOR_CELLS[i][0], CONNECTOR_CELLS[i][1]);
    int16_t current = settings.default_arrows;
    settings.default_arrows = -1;
    for (int i = 0; i < 4; ++i)
        draw_connector_icon(CONNECTOR_KINDS[i], vy(CONNECTOR_ICONS[i][0]), vx(CONNECTOR_ICONS[i][1]));
    settings.default_arrows = current;
}

// ---------------------------------------------------------------- the whole panel

void compute_zones() {
    int left = panel_left() + shift();
    for (int i = 0; i < PANEL_ZONE_COUNT; ++i) {
        const ZoneSpec& z = ZONES[i];
        panel_zones[i] = PanelZone{z.row, static_cast<int16_t>(left + z.col), z.height, z.width};
    }
}

void draw_strip() {
    const KitColours& c = kit_colour_values();
    if (hercules_display()) {
        fill_replace(static_cast<uint16_t>(drawing_colour ^ background_colour), 0, 0, screen_height + 1, PANEL_WIDTH);
        fill_replace(menu_colour, 30, 6, screen_height - 14 - 30 + 1, PANEL_WIDTH - 6);
        draw_string(vy(21), vx_plain(27), "T A N O");
        return;
    }
    box(0, 0, screen_height + 1, PANEL_WIDTH, 0, 1, BEVEL_RAISED);
    uint16_t colour = current_colour;
    current_colour = c.entry[8];
    draw_string(vy(22), vx(28), "T A N O");
    current_colour = c.entry[15];
    draw_string(vy(21), vx(26), "T A N O");
    current_colour = colour;
}

void draw_groups() {
    box(32, 5, 13, 97, 0, 1, BEVEL_RAISED);
    label(41, 23, "PREFERENCES");

    box(50, 5, 125, 97, 0, 1, BEVEL_RAISED);
    label(60, 34, "FIGURES");
    separator(152, 6, 152, 100);
    separator(163, 6, 163, 100);
    label(161, 32, "LIBRARY");
    label(172, 25, "PROPERTIES");

    box(183, 5, 71, 97, 0, 1, BEVEL_RAISED);
    label(193, 25, "CONNECTORS");
    separator(231, 6, 231, 100);
    separator(242, 6, 242, 100);
    label(240, 27, "  STYLE");
    label(251, 25, "PROPERTIES");

    box(264, 5, 13, 97, 0, 1, BEVEL_RAISED);
    separator(264, 30, 275, 30);
    separator(264, 74, 275, 74);
    zoom_label_row = 273;
    zoom_label_col = static_cast<int16_t>(panel_left() + shift() + 6);
    label(273, 6, zoom_label_text());

    box(286, 5, 13, 97, 0, 1, BEVEL_RAISED);
    label(295, 29, "MAIN MENU");
    box(302, 5, 13, 46, 0, 1, BEVEL_RAISED);
    box(302, 56, 13, 46, 0, 1, BEVEL_RAISED);
    label(311, 17, "FILE");
    label(311, 65, "PRINT");
    box(318, 5, 13, 46, 0, 1, BEVEL_RAISED);
    box(318, 56, 13, 46, 0, 1, BEVEL_RAISED);
    label(327, 17, "SAVE");
    label(327, 68, "EXIT");
}

bool inside(const PanelZone& z, int row, int col) {
    return row >= z.row && row <= z.row + z.height - 1 && col >= z.col && col <= z.col + z.width - 1;
}

}  // namespace

int panel_left() { return screen_width - PANEL_WIDTH + 1; }

void panel_draw() {
    if (!panel_shown) return;
    compute_zones();
    {
        PanelDrawing drawing(FULL);
        draw_strip();
        draw_groups();
    }
    panel_draw_palette(false);
    panel_copy_figure_palette();
    panel_draw_palette(true);
    panel_copy_connector_palette();
    shown_file_name[0] = 0;
    banner_drawn = false;
    panel_draw_foot();
}

void panel_draw_palette(bool connectors) {
    if (!panel_shown) return;
    PanelDrawing drawing(PALETTE);
    if (connectors)
        draw_connector_palette();
    else
        draw_figure_palette();
}

void panel_copy_figure_palette() { copy_to_visible(63, 152, 9, 103); }

void panel_copy_connector_palette() { copy_to_visible(196, 231, 9, 103); }

// On the Hercules display both labels are written in exclusive-or, which
// takes the one shown away and puts the other in its place.
void panel_update_zoom_label() {
    if (!panel_shown || zoom_label_row == 0) return;
    PanelDrawing drawing(TWO_PAGE);
    const char* text = zoom_label_text();
    on_both_pages([&] {
        if (hercules_display()) {
            const char* other = text == ZOOM_LABEL ? UNZOOM_LABEL : ZOOM_LABEL;
            small_text(vy(zoom_label_row), zoom_label_col + view_origin_x, other);
            small_text(vy(zoom_label_row), zoom_label_col + view_origin_x, text);
        } else {
            draw_zoom_control(text);
        }
    });
}

void panel_draw_foot() {
    if (!panel_shown) return;
    char name[81];
    const char* base = base_name(diagram.file_name);
    size_t length = 0;
    while (length < 80 && base[length]) ++length;
    std::memcpy(name, base, length);
    name[length] = 0;
    {
        PanelDrawing drawing(TWO_PAGE);
        on_both_pages([&] { draw_foot_on_page(name); });
    }
    if (maker_banner_pending) {
        std::strcpy(shown_file_name, BANNER);
        banner_drawn = true;
    } else {
        std::strcpy(shown_file_name, name);
        banner_drawn = false;
    }
}

void panel_toggle() {
    if (panel_shown) {
        panel_shown = 0;
        drawing_right = static_cast<int16_t>(drawing_right + PANEL_WIDTH);
    } else {
        panel_shown = 1;
        drawing_right = static_cast<int16_t>(drawing_right - PANEL_WIDTH);
        panel_draw();
    }
    redraw_view();
}

// Types with a fixed cell (INVISIBLE, BOX, ROUNDED-CORNERED BOX, CIRCLE),
// the label type and negative values have no slot.  With the panel hidden
// only the first four slots take part; a type that the replacement pushes
// out of them and that still shows in a later slot gives that slot the
// replaced type, so that no type shows twice.
void recent_type_use(int type) {
    if (type < 0 || type == INVISIBLE || type == BOX || type == ROUNDED_BOX || type == CIRCLE || type == LABEL)
        return;
    recent_clock = static_cast<int16_t>(recent_clock + 1);
    int16_t* types = settings.recent_types;
    int16_t* stamps = settings.recent_stamps;
    int n = panel_shown ? 6 : 4;
    for (int i = 0; i < n; ++i)
        if (types[i] == type) {
            stamps[i] = recent_clock;
            return;
        }
    int oldest = 0;
    for (int i = 1; i < n; ++i)
        if (stamps[i] < stamps[oldest]) oldest = i;
    int16_t old_type = types[oldest], old_stamp = stamps[oldest];
    types[oldest] = static_cast<int16_t>(type);
    stamps[oldest] = recent_clock;
    for (int i = n; i < 6; ++i)
        if (types[i] == type) {
            types[i] = old_type;
            stamps[i] = old_stamp;
            break;
        }
}

int slot_feature(int type) {
    if (type < 0 || type >= FIGURE_TYPE_COUNT) return 0;
    int code = type + 15;
    return code > 26 ? code - 1 : code;
}

// Unsigned comparisons, as the pointer's screen column can never be negative.
bool pointer_over_panel() {
    return panel_shown && static_cast<uint16_t>(pointer_x - view_origin_x + PANEL_WIDTH) >
                              static_cast<uint16_t>(screen_width);
}

bool pointer_near_panel() {
    return panel_shown && static_cast<uint16_t>(pointer_x - view_origin_x + PANEL_WIDTH + 12) >
                              static_cast<uint16_t>(screen_width);
}

// The first zone that holds the pointer wins (neighbouring cells share a
// pixel).  A slot holding a value that is no figure type (a damaged file)
// runs nothing.
int panel_click() {
    int row = pointer_y - view_origin_y;
    int col = pointer_x - view_origin_x;
    for (int i = 0; i < PANEL_ZONE_COUNT; ++i) {
        if (!inside(panel_zones[i], row, col)) continue;
        int code = ZONES[i].feature;
        if (code < 0) code = slot_feature(settings.recent_types[ZONES[i].slot]);
        return code > 0 ? execute_feature(code) : 0;
    }
    return 0;
}
