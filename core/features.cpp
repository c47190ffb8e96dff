// The table of features with its default bindings and names, the execution
// of a feature with its Scroll Lock announcement, the figure-type features
// and the pictures of the figure types.
#include "core/features.h"

#include <cstring>

#include "core/controls.h"
#include "core/dos_commands.h"
#include "core/panel.h"
#include "core/startup.h"
#include "display/pointer.h"
#include "display/shapes.h"
#include "display/view.h"
#include "edit/align.h"
#include "edit/connector_features.h"
#include "edit/connectors.h"
#include "edit/custom_figures.h"
#include "edit/delete_paste.h"
#include "edit/figure_edit.h"
#include "edit/hypertext.h"
#include "edit/join_fit.h"
#include "edit/page_layout.h"
#include "edit/text_entry.h"
#include "model/file_commands.h"
#include "model/objects.h"
#include "output/print_setup.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "ui/input.h"
#include "ui/menus.h"
#include "ui/properties.h"

// Raises exit_flag and returns normally: nothing is torn down here, and the caller of the feature
// gets 0 and carries on until the flag is acted on.
int exit_at_once() {
    exit_flag = 1;
    return 0;
}

namespace {

// ---------------------------------------------------------------- handlers taking an argument

template <int DIRECTION>
int scroll_feature() {
    // The table holds handlers without parameters, so the argument is a template parameter: each
    // direction used in the table becomes a function of its own with the direction fixed at
    // compile time.
    return scroll_by_arrow(DIRECTION);
}

// CODE is the feature code, not the figure type, and has to equal the index of the table row it
// stands in. Row 27 with type_feature<27> sets type 13; with another number the row would set the
// type of another feature.
template <int CODE>
int type_feature() {
    // The table uses codes 15 to 42 here, the range for which feature_figure_type gives a real
    // type, so its -1 does not reach set_figure_type.
    set_figure_type(feature_figure_type(CODE));
    return 0;
}

// KIND counts from 0, so the rows 43 to 46 pass their code less 43: row 45, Connector <-, passes
// 2.
template <int KIND>
int connector_feature() {
    return connector_kind_feature(KIND);
}

// The vertical step comes first: <1, 0> is Page Down and <0, -1> is Page Left. Swapping the two
// would turn a move down into a move to the right.
template <int DY, int DX>
int page_feature() {
    return page_move(DY, DX);
}

// N counts from 1, unlike the connector kinds: row 110 passes 1 and row 117 passes 8.
template <int N>
int custom_feature() {
    return insert_custom(N);
}

// Adapts print_feature to the handler signature; the feature's result is 0 whatever happens in the
// call.
int print_handler() {
    print_feature();
    return 0;
}

int panel_toggle_handler() {
    panel_toggle();
    return 0;
}

}  // namespace

// ---------------------------------------------------------------- the default table

// Constant data, in place before any code of the program runs.
Feature feature_table[FEATURE_COUNT] = {
    /*   0 */ {BIND_CTRL, 0x011B, exit_at_once},
    /*   1 Main Menu */ {BIND_ALT, 0x3920, main_menu_feature},
    /*   2 Scroll Down */ {0, 0x5000, scroll_feature<SCROLL_DOWN>},
    /*   3 Scroll Up */ {0, 0x4800, scroll_feature<SCROLL_UP>},
    /*   4 Scroll Left */ {0, 0x4B00, scroll_feature<SCROLL_LEFT>},
    /*   5 Scroll Right */ {0, 0x4D00, scroll_feature<SCROLL_RIGHT>},
    /*   6 Connect */ {0, 0x3C00, connect_feature},
    /*   7 Foreground Color */ {BIND_ALT, 0x2100, foreground_colour_feature},
    /*   8 Background Color */ {BIND_ALT, 0x3000, background_colour_feature},
    /*   9 Menu Color */ {BIND_ALT, 0x3200, menu_colour_feature},
    /*  10 DOS Shell */ {BIND_ALT, 0x2000, dos_shell},
    /*  11 Zoom In */ {0, 0x4900, zoom_in},
    /*  12 Zoom Out */ {0, 0x5100, zoom_out},
    /*  13 Zoom */ {0, 0x4F00, zoom_toggle},
    /*  14 Delete */ {0, 0x5300, delete_feature},
    /*  15 .. 26: FigureTypes 0 .. 11 */
    {0, 0, type_feature<15>}, {0, 0, type_feature<16>}, {0, 0, type_feature<17>}, {0, 0, type_feature<18>},
    {0, 0, type_feature<19>}, {0, 0, type_feature<20>}, {0, 0, type_feature<21>}, {0, 0, type_feature<22>},
    {0, 0, type_feature<23>}, {0, 0, type_feature<24>}, {0, 0, type_feature<25>}, {0, 0, type_feature<26>},
    /*  27 .. 42: FigureTypes 13 .. 28 */
    {0, 0, type_feature<27>}, {0, 0, type_feature<28>}, {0, 0, type_feature<29>}, {0, 0, type_feature<30>},
    {0, 0, type_feature<31>}, {0, 0, type_feature<32>}, {0, 0, type_feature<33>}, {0, 0, type_feature<34>},
    {0, 0, type_feature<35>}, {0, 0, type_feature<36>}, {0, 0, type_feature<37>}, {0, 0, type_feature<38>},
    {0, 0, type_feature<39>}, {0, 0, type_feature<40>}, {0, 0, type_feature<41>}, {0, 0, type_feature<42>},
    /*  43 .. 46 Connector --, ->, <-, <> */
    {0, 0, connector_feature<0>}, {0, 0, connector_feature<1>}, {0, 0, connector_feature<2>},
    {0, 0, connector_feature<3>},
    /*  47 File Menu */ {0, 0, file_menu_feature},
    /*  48 Figure Library */ {0, 0, figure_library},
    /*  49 Miscellaneous Features Menu */ {0, 0, misc_menu_feature},
    /*  50 Re-page */ {0, 0, repage_feature},
    /*  51 Reserved */ {0, 0, nullptr},
    /*  52 Size */ {0, 0, size_feature},
    /*  53 Fit */ {0, 0, fit_feature},
    /*  54 Exec */ {0, 0, exec_feature},
    /*  55 Explode */ {0, 0, explode_feature},
    /*  56 Parent */ {0, 0, parent_feature},
    /*  57 Hypertext Program */ {0, 0, hypertext_dialog},
    /*  58 Insert Text */ {0, 0x5200, insert_text},
    /*  59 Straighten */ {0, 0x3D00, straighten_feature},
    /*  60 Undelete or Paste */ {BIND_ALT, 0x1600, undelete_or_paste_feature},
    /*  61 Copy */ {BIND_ALT, 0x2E00, copy_feature},
    /*  62 Align */ {BIND_ALT, 0x1E00, align_feature},
    /*  63 Label */ {BIND_ALT, 0x2600, label_feature},
    /*  64 Delete Label */ {0, 0, delete_label_feature},
    /*  65 View */ {0, 0x372A, view_overview},
    /*  66 Figure Properties */ {0, 0x4300, figure_properties},
    /*  67 Connector Properties */ {0, 0x4400, connector_properties},
    /*  68 Exit */ {BIND_ALT, 0x2D00, exit_feature},
    /*  69 .. 78 Reserved */
    {0, 0, nullptr}, {0, 0, nullptr}, {0, 0, nullptr}, {0, 0, nullptr}, {0, 0, nullptr},
    {0, 0, nullptr}, {0, 0, nullptr}, {0, 0, nullptr}, {0, 0, nullptr}, {0, 0, nullptr},
    /*  79 Save */ {BIND_ALT, 0x1F00, save_feature},
    /*  80 Save As */ {0, 0, save_as_feature},
    /*  81 Write */ {BIND_ALT, 0x1100, write_feature},
    /*  82 Revert Menu */ {0, 0, revert_menu_feature},
    /*  83 Revert */ {0, 0, revert_feature},
    /*  84 Reserved: the cancelling item of the confirmations */ {0, 0, nullptr},
    /*  85 Clear */ {0, 0, clear_feature},
    /*  86 Open */ {BIND_ALT, 0x1800, open_feature},
    /*  87 Import */ {0, 0, import_feature},
    /*  88 Print */ {BIND_ALT, 0x1900, print_handler},
    /*  89 About */ {BIND_ALT, 0x1700, about_feature},
    /*  90 Help */ {0, 0x3B00, help_feature},
    /*  91 Save & Exit */ {0, 0, save_and_exit_feature},
    /*  92 Discard */ {0, 0, discard_feature},
    /*  93 Page Down */ {0, 0x4200, page_feature<1, 0>},
    /*  94 Page Up */ {0, 0x4100, page_feature<-1, 0>},
    /*  95 Page Left */ {0, 0x3F00, page_feature<0, -1>},
    /*  96 Page Right */ {0, 0x4000, page_feature<0, 1>},
    /*  97 Right Menu On/Off */ {BIND_ALT, 0x1300, panel_toggle_handler},
    /*  98, 99 Reserved */ {0, 0, nullptr}, {0, 0, nullptr},
    /* 100 Choose Feature */ {0, 0x4E2B, choose_feature},
    /* 101 Set Key */ {BIND_ALT, 0x2500, set_key},
    /* 102 Goto Home */ {0, 0x4700, goto_home},
    /* 103 Preferences */ {0, 0x4A2D, preferences},
    /* 104 File Properties */ {0, 0, file_properties_feature},
    /* 105 Join */ {BIND_ALT, 0x2400, join_feature},
    /* 106 Reserved */ {0, 0, nullptr},
    /* 107 Change Line Style */ {0, 0, line_style_feature},
    /* 108 Make Custom Figure */ {0, 0, make_custom_figure},
    /* 109 Decompose Custom Figure */ {0, 0, decompose_custom_figure},
    /* 110 .. 117 Custom #1 .. #8 */
    {0, 0, custom_feature<1>}, {0, 0, custom_feature<2>}, {0, 0, custom_feature<3>}, {0, 0, custom_feature<4>},
    {0, 0, custom_feature<5>}, {0, 0, custom_feature<6>}, {0, 0, custom_feature<7>}, {0, 0, custom_feature<8>},
};

namespace {

// The default bindings, kept before a key file or Set Key changes the table.
struct DefaultBindings {
    // Whole rows are kept, handlers as well as bindings, so a reset is one block copy and the
    // layout must stay that of feature_table.
    Feature entry[FEATURE_COUNT];
    // This constructor runs at start-up, when feature_table already holds its constant values. The
    // byte copy is valid because Feature has only integers and a function pointer; a member with a
    // constructor of its own would rule it out.
    DefaultBindings() { std::memcpy(entry, feature_table, sizeof entry); }
};
// Static objects of other source files may be constructed before this one, so bindings must not be
// changed or reset from such a constructor: the copy would then hold the changed values, or still
// be empty.
const DefaultBindings default_bindings;

// ---------------------------------------------------------------- names

const char* const FEATURE_NAMES[FEATURE_COUNT] = {
    "",
    "1   Main Menu",
    "2   Scroll Down",
    "3   Scroll Up",
    "4   Scroll Left",
    "5   Scroll Right",
    "6   Connect",
    "7   Foreground Color",
    "8   Background Color",
    "9   Menu Color",
    "10  DOS Shell",
    "11  Zoom In",
    "12  Zoom Out",
    "13  Zoom",
    "14  Delete",
    "15  Type: INVISIBLE",
    "16  Type: BOX",
    "17  Type: SOLID BOX",
    "18  Type: DOUBLE-LINED BOX",
    "19  Type: SOLID DOUBLE-LINED BOX",
    "20  Type: ELLIPSE (OVAL)",
    "21  Type: DOCUMENT",
    "22  Type: 3-D (SHADOWED) BOX",
    "23  Type: DIAMOND",
    "24  Type: ROUNDED-CORNERED BOX",
    "25  Type: PARALLELOGRAM",
    "26  Type: CIRCLE",
    "27  Type: BOX - DOUBLE LINES ON SIDES",
    "28  Type: BARRED ROUNDED-CORNERED BOX",
    "29  Type: TWO LINES (ABOVE AND BELOW)",
    "30  Type: PUNCHED CARD",
    "31  Type: HEXAGON",
    "32  Type: QUADRILATERAL",
    "33  Type: SLANT-TOPPED BOX",
    "34  Type: HOME PLATE",
    "35  Type: SLD0",
    "36  Type: SLD1",
    "37  Type: SLD2",
    "38  Type: SLD3",
    "39  Type: SLD4",
    "40  Type: SLD5",
    "41  Type: SLD6",
    "42  Type: SLD7",
    "43  Connector --",
    "44  Connector ->",
    "45  Connector <-",
    "46  Connector <>",
    "47  File Menu",
    "48  Figure Library",
    "49  Miscellaneous Features Menu",
    "50  Re-page (Adjust page)",
    "51  Reserved",
    "52  Size",
    "53  Fit",
    "54  Exec",
    "55  Explode",
    "56  Parent",
    "57  Hypertext Program",
    "58  Insert Text",
    "59  Straighten",
    "60  Undelete or Paste",
    "61  Copy",
    "62  Align",
    "63  Label",
    "64  Delete Label",
    "65  View",
    "66  Figure Properties",
    "67  Connector Properties",
    "68  Exit",
    "69  Reserved",
    "70  Reserved",
    "71  Reserved",
    "72  Reserved",
    "73  Reserved",
    "74  Reserved",
    "75  Reserved",
    "76  Reserved",
    "77  Reserved",
    "78  Reserved",
    "79  Save",
    "80  Save As",
    "81  Write",
    "82  Revert Menu",
    "83  Revert",
    "84  Reserved",
    "85  Clear",
    "86  Open",
    "87  Import",
    "88  Print",
    "89  About",
    "90  Help",
    "91  Save & Exit",
    "92  Discard",
    "93  Page Down",
    "94  Page Up",
    "95  Page Left",
    "96  Page Right",
    "97  Right Menu On/Off",
    "98  Reserved",
    "99  Reserved",
    "100 Choose Feature",
    "101 Set Key",
    "102 Goto Home",
    "103 Preferences",
    "104 File Properties",
    "105 Join",
    "106 Reserved",
    "107 Change Line Style",
    "108 Make Custom Figure",
    "109 Decompose Custom Figure",
    "110 Custom #1",
    "111 Custom #2",
    "112 Custom #3",
    "113 Custom #4",
    "114 Custom #5",
    "115 Custom #6",
    "116 Custom #7",
    "117 Custom #8",
};

// ---------------------------------------------------------------- the announcement

const uint32_t ANNOUNCEMENT_MS = 2000;

// The feature's name in a small popup next to the pointer for two seconds;
// the pointer goes back where it was when the popup closes.
void announce(int code) {
    // The corner is worked out once and places both the popup and the name inside it. With the
    // pointer at row 100, column 200, the popup is asked for at row 76, column 205, and the name
    // goes to row 106, column 210.
    int16_t top = static_cast<int16_t>(pointer_y - 24);
    int16_t left = static_cast<int16_t>(pointer_x + 5);
    // The longest names, such as that of code 27, have 37 characters, so the width is 37
    // characters and 36 pixels of margin. A longer name in FEATURE_NAMES needs a larger count
    // here.
    popup_open(top, left, 30, 37 * char_width + 36, "Executing feature:                  ");
    draw_string(top + 30, left + 5, feature_name(code));
    // The wait blocks: the handler starts only after these two seconds, and after the popup has
    // closed, so it finds the screen without the popup.
    clock_delay_ms(ANNOUNCEMENT_MS);
    popup_close(true);
}

}  // namespace

// Bindings set by a key file or by Set Key are lost with this copy, as it overwrites all 118 rows.
void reset_feature_bindings() { std::memcpy(feature_table, default_bindings.entry, sizeof feature_table); }

int execute_feature(int code) {
    // Checked before the announcement, so that a bad code neither opens a popup nor waits. The 0
    // returned looks the same as a handler's own 0, so a caller cannot tell the two apart.
    if (code < 0 || code >= FEATURE_COUNT) return 0;
    // The lock is read afresh at each call, so switching it takes effect with the next feature.
    // Code 0 is left out because the announcement would hold up an exit meant to be immediate.
    if (code != FEATURE_EXIT_AT_ONCE && (shift_state() & SHIFT_SCROLL_LOCK)) announce(code);
    return execute_feature_unannounced(code);
}

int execute_feature_unannounced(int code) {
    // The range is tested again because callers also come here directly, without passing through
    // execute_feature.
    if (code < 0 || code >= FEATURE_COUNT) return 0;
    int (*handler)() = feature_table[code].handler;
    // Reserved rows have a null handler. This is how the cancelling item of a confirmation, code
    // 84, works: choosing it runs nothing and gives 0.
    return handler ? handler() : 0;
}

// The result is a constant string of the program and never null, so it can be drawn without a test
// and must not be freed or changed.
const char* feature_name(int code) {
    if (code < 1 || code >= FEATURE_COUNT) return "";
    return FEATURE_NAMES[code];
}

int feature_figure_type(int code) {
    if (code < FEATURE_FIRST_TYPE || code > FEATURE_LAST_TYPE) return -1;
    // Type 12, the label, has no feature of its own, so the offset changes by one after it: code
    // 26 gives 11, code 27 gives 13 and code 42 gives 28.
    return code <= 26 ? code - 15 : code - 14;
}

int figure_type_feature(int type) {
    // The label has to be turned away here: the formula below would give 12 + 14 = 26, which is
    // already the feature of type 11.
    if (type < 0 || type >= FIGURE_TYPE_COUNT || type == LABEL) return -1;
    // The inverse of feature_figure_type, with the same step at the label: 11 gives 26 and 13
    // gives 27. A change to one of the two formulas needs the matching change in the other.
    return type <= 11 ? type + 15 : type + 14;
}

// ---------------------------------------------------------------- setting the figure type

// The figure palette of the command panel is drawn before the change and
// after it: on the Hercules display, where it is drawn in exclusive-or, the
// first drawing takes the old picture away.  The palette is drawn on the
// hidden page and its cells are then copied to the visible one.
void set_figure_type(int type) {
    // Set before anything else, so the diagram counts as modified even when no figure takes the
    // type.
    diagram.modified = 1;
    // The answer is kept in a variable so that the show below matches a hide made here; a pointer
    // that was not drawn, or is away from the panel, is left alone. Drawing the palette under a
    // software pointer would spoil the picture around it.
    bool hide = pointer_near_panel() && soft_pointer_drawn();
    if (hide) soft_pointer_hide();
    panel_draw_palette(false);
    // The current type and the recent types both change between the two drawings. Moving either
    // change above the first drawing would make that drawing differ from the picture on the
    // screen, and exclusive-or would leave remains of it.
    settings.default_type = static_cast<int16_t>(type);
    recent_type_use(type);
    panel_draw_palette(false);
    panel_copy_figure_palette();
    if (hide) soft_pointer_show();

    // Without a selection the type goes to the figure in text entry, if there is one and it is no
    // label. This path returns early and so skips the deselection at the end.
    if (list_count(diagram.selected_figures) == 0) {
        Figure* f = text_entry_figure;
        // The figure's present width and height are handed back as the new size, so the call asks
        // for a change of type alone.
        if (f && f->type != LABEL) resize_figure(f, false, type, f->view_width, f->view_height);
        return;
    }
    // A null node asks for the first one. The next node is looked up from n after the body has
    // run, so resize_figure must leave n in the selection.
    for (ListNode* n = list_next_node(diagram.selected_figures, nullptr); n;
         n = list_next_node(diagram.selected_figures, n)) {
        auto* f = static_cast<Figure*>(n->data);
        // A nonzero group marks a member of a custom figure, which keeps its type even when
        // selected.
        if (f->group == 0) resize_figure(f, false, type, f->view_width, f->view_height);
    }
    // Runs once, after the walk, because it may change the very list the loop steps through.
    deselect_after_operation();
}

// ---------------------------------------------------------------- type icons

namespace {

// End points as signed offsets, row before column. One byte is enough for a cell, and negative
// values are in use: the parallelogram reaches 3 columns left of the origin.
struct Segment {
    int8_t y1, x1, y2, x2;
};

// Lines relative to (row + 2, col + 16).
void draw_segments(const Segment* s, int n, int row, int col) {
    // The origin is the top-left corner of a picture 11 rows high and 29 columns wide, so offset
    // (10, 28) lands on (row + 12, col + 44), the bottom right corner of the plain box.
    int y = row + 2, x = col + 16;
    for (int i = 0; i < n; ++i) draw_line(y + s[i].y1, x + s[i].x1, y + s[i].y2, x + s[i].x2);
}

// N is deduced from the array, so lines can be added to a table or removed without a count to keep
// in step.
template <int N>
void segments(const Segment (&s)[N], int row, int col) {
    draw_segments(s, N, row, col);
}

// A quarter arc of the kit around view position (cy, cx), angles in tenths
// of a degree, in the current colour and mode, clipped to the drawing area.
void quarter_arc(int cy, int cx, int radius, int from, int to) {
    // The kit measures rows upwards from the bottom, the view downwards from the top, hence the
    // subtraction: a centre 10 rows below the view's top on a screen 350 high becomes 340. The
    // column needs only the shift by the view's origin.
    kit_draw_arc(current_colour, current_mode, 0xFFFF, cx - view_origin_x, screen_height - (cy - view_origin_y),
                 radius, from, to, KitBox{0, 0, drawing_right, screen_height});
}

// With radius 4 the centres at rows 6 and 8 and columns 20 and 41 give an outline from row 2 to 12
// and column 16 to 45, one column wider than the plain box. Angles run anticlockwise from the
// right, so 900 to 1800 is the upper left corner.
void rounded_box_icon(int r, int c) {
    quarter_arc(r + 6, c + 20, 4, 900, 1800);
    quarter_arc(r + 6, c + 41, 4, 0, 900);
    quarter_arc(r + 8, c + 41, 4, 2700, 3600);
    quarter_arc(r + 8, c + 20, 4, 1800, 2700);
    draw_line(r + 2, c + 21, r + 2, c + 40);
    draw_line(r + 12, c + 21, r + 12, c + 40);
    // The upper arcs end at row 6 and the lower ones start at row 8; these two single points close
    // the sides at row 7.
    draw_line(r + 7, c + 16, r + 7, c + 16);
    draw_line(r + 7, c + 45, r + 7, c + 45);
}

// Only the corners are drawn. Each corner pixel belongs to one of its two lines, because in
// exclusive-or mode a pixel drawn twice would vanish; the tables below mostly split their corners
// the same way.
const Segment INVISIBLE_ICON[] = {{1, 0, 2, 0},  {0, 0, 0, 4},    {9, 0, 8, 0},   {10, 0, 10, 4},
                                  {0, 28, 2, 28}, {0, 27, 0, 24}, {9, 28, 8, 28}, {10, 28, 10, 24}};
const Segment DOCUMENT_ICON[] = {{1, 21, 4, 21}, {4, 27, 4, 22}, {0, 0, 0, 20}, {4, 28, 0, 21},
                                 {10, 28, 5, 28}, {10, 27, 10, 0}, {1, 0, 9, 0}};
// Completes a frame of 9 rows by 26 columns: two rows below it and three columns to its right,
// starting 3 columns in and 2 rows down. Together they fill the usual 11 by 29 without overlapping
// the frame.
const Segment SHADOW_ICON[] = {{9, 3, 9, 25}, {10, 3, 10, 25}, {2, 26, 10, 26}, {2, 27, 10, 27}, {2, 28, 10, 28}};
// The last two entries are single points at the left and right corners, where two sides already
// meet. A third drawing turns the pixel on again in exclusive-or mode and changes nothing in a
// plain mode.
const Segment DIAMOND_ICON[] = {{6, 0, 0, 15}, {6, 29, 0, 15}, {6, 29, 11, 15},
                                {6, 0, 11, 15}, {6, 0, 6, 0},   {6, 29, 6, 29}};
const Segment PARALLELOGRAM_ICON[] = {{0, 3, 0, 30}, {10, -2, 10, 25}, {0, 2, 10, -3}, {0, 31, 10, 26}};
// The bars stop at rows 1 and 9 so that they do not cross the frame's top and bottom lines at rows
// 0 and 10.
const Segment DOUBLE_SIDES_ICON[] = {{1, 3, 9, 3}, {1, 25, 9, 25}};
const Segment TWO_LINES_ICON[] = {{0, 0, 0, 29}, {10, 0, 10, 29}};
const Segment PUNCHED_CARD_ICON[] = {{3, 0, 0, 5}, {0, 6, 0, 29}, {10, 0, 10, 29}, {4, 0, 9, 0}, {1, 29, 9, 29}};
const Segment HEXAGON_ICON[] = {{0, 6, 0, 22},  {0, 23, 5, 28}, {6, 27, 10, 23},
                                {10, 6, 10, 22}, {6, 1, 10, 5},  {0, 5, 5, 0}};
const Segment QUADRILATERAL_ICON[] = {{0, 0, 10, 5}, {0, 28, 10, 23}, {0, 1, 0, 27}, {10, 6, 10, 22}};
const Segment SLANT_TOP_ICON[] = {{3, 0, 0, 28}, {10, 0, 10, 27}, {4, 0, 9, 0}, {1, 28, 10, 28}};
const Segment HOME_PLATE_ICON[] = {{0, 6, 0, 22}, {0, 5, 5, 5}, {0, 23, 5, 23}, {6, 6, 9, 13}, {6, 22, 10, 14}};
// The four SLD shapes have one straight side: on the left here and in SLD2_ICON, on the right in
// SLD4_ICON and SLD6_ICON. The other side is a point in SLD0 and SLD4 and a notch in SLD2 and
// SLD6.
const Segment SLD0_ICON[] = {{0, 0, 0, 22}, {10, 0, 10, 22}, {1, 0, 9, 0}, {0, 23, 5, 28}, {6, 27, 10, 23}};
const Segment SLD2_ICON[] = {{0, 0, 0, 27}, {10, 0, 10, 27}, {1, 0, 9, 0}, {0, 28, 5, 23}, {6, 24, 10, 28}};
const Segment SLD4_ICON[] = {{0, 6, 0, 28}, {10, 6, 10, 28}, {1, 28, 9, 28}, {6, 1, 10, 5}, {0, 5, 5, 0}};
const Segment SLD6_ICON[] = {{0, 1, 0, 28}, {10, 1, 10, 28}, {1, 28, 9, 28}, {0, 0, 5, 5}, {6, 4, 10, 0}};
// The bars stand 3 columns inside the straight side of the SLD shapes: column 3 from the left edge
// 0, column 25 from the right edge 28.
const Segment LEFT_BAR[] = {{1, 3, 9, 3}};
const Segment RIGHT_BAR[] = {{1, 25, 9, 25}};

void draw_picture(int t, int r, int c) {
    switch (t) {
        case INVISIBLE: segments(INVISIBLE_ICON, r, c); break;
        case BOX: draw_frame(r + 2, c + 16, 11, 29); break;
        case SOLID_BOX: fill_area(r + 2, c + 16, 11, 29); break;
        case DOUBLE_LINED_BOX:
            // Inset by 2 on each side, so the size shrinks by 4 both ways: 11 by 29 becomes 7 by
            // 25.
            draw_frame(r + 4, c + 18, 7, 25);
            draw_frame(r + 2, c + 16, 11, 29);
            break;
        case SOLID_DOUBLE_LINED_BOX:
            // The filling starts 2 pixels inside the frame, which leaves a gap of one pixel
            // between them.
            fill_area(r + 4, c + 18, 7, 25);
            draw_frame(r + 2, c + 16, 11, 29);
            break;
        // The centre is given column first, unlike the row-first calls around it. Radii 14 and 5
        // around (c + 30, r + 7) cover columns 16 to 44 and rows 2 to 12, the box's extent.
        case ELLIPSE: draw_ellipse(c + 30, r + 7, 14, 5); break;
        case DOCUMENT: segments(DOCUMENT_ICON, r, c); break;
        case SHADOWED_BOX:
            draw_frame(r + 2, c + 16, 9, 26);
            segments(SHADOW_ICON, r, c);
            break;
        case DIAMOND: segments(DIAMOND_ICON, r, c); break;
        case ROUNDED_BOX: rounded_box_icon(r, c); break;
        case PARALLELOGRAM: segments(PARALLELOGRAM_ICON, r, c); break;
        case CIRCLE: draw_ellipse(c + 31, r + 7, 8, 5); break;
        case BOX_DOUBLE_SIDES:
            segments(DOUBLE_SIDES_ICON, r, c);
            draw_frame(r + 2, c + 16, 11, 29);
            break;
        case BARRED_ROUNDED_BOX:
            // The bar runs from column 17 to 44, just inside the outline's edges at 16 and 45, so
            // it does not draw over them.
            draw_line(r + 5, c + 17, r + 5, c + 44);
            rounded_box_icon(r, c);
            break;
        case TWO_LINES: segments(TWO_LINES_ICON, r, c); break;
        case PUNCHED_CARD: segments(PUNCHED_CARD_ICON, r, c); break;
        case HEXAGON: segments(HEXAGON_ICON, r, c); break;
        case QUADRILATERAL: segments(QUADRILATERAL_ICON, r, c); break;
        case SLANT_TOPPED_BOX: segments(SLANT_TOP_ICON, r, c); break;
        case HOME_PLATE: segments(HOME_PLATE_ICON, r, c); break;
        // Types 21 to 28 are the features SLD0 to SLD7. The even numbered SLD pictures are an
        // outline alone, and the odd one after each is the same outline with a bar at its straight
        // side.
        case 21: segments(SLD0_ICON, r, c); break;
        case 22:
            segments(LEFT_BAR, r, c);
            segments(SLD0_ICON, r, c);
            break;
        case 23: segments(SLD2_ICON, r, c); break;
        case 24:
            segments(LEFT_BAR, r, c);
            segments(SLD2_ICON, r, c);
            break;
        case 25: segments(SLD4_ICON, r, c); break;
        case 26:
            segments(RIGHT_BAR, r, c);
            segments(SLD4_ICON, r, c);
            break;
        case 27: segments(SLD6_ICON, r, c); break;
        case 28:
            segments(RIGHT_BAR, r, c);
            segments(SLD6_ICON, r, c);
            break;
        default: break;  // the label type, and values that are no type, have no picture
    }
}

}  // namespace

void draw_type_icon(int type, int row, int col) {
    draw_picture(type, row, col);
    // The picture itself is already drawn at this point; the tests decide about the brackets
    // alone.
    if (panel_shown || type != settings.default_type || list_count(diagram.selected_figures) != 0) return;
    int r = row, c = col;
    // The brackets sit 5 columns from either edge of a cell 60 wide, at columns 5 and 54. Their
    // arms start one column beside the upright, at 6 and end at 53, so no corner pixel is drawn
    // twice and lost in exclusive-or mode.
    draw_line(r + 1, c + 5, r + 13, c + 5);
    draw_line(r + 1, c + 54, r + 13, c + 54);
    draw_line(r + 1, c + 6, r + 1, c + 8);
    draw_line(r + 13, c + 6, r + 13, c + 8);
    draw_line(r + 1, c + 51, r + 1, c + 53);
    draw_line(r + 13, c + 51, r + 13, c + 53);
}
