// The records of a diagram (figures, connectors, labels), the ObjectList ring
// that holds every collection of them, the six lists of the open diagram and
// its diagram-wide settings.  Records and strings live in DOS memory
// (platform/memory.h); the lists never own the objects they hold.
#pragma once
#include <cstdint>

// ---------------------------------------------------------------- lists

struct ListNode {
    ListNode* next;
    void* data;
};

// A ring of nodes: tail->next is the head.  An all-zero header is a valid
// empty list.
struct ObjectList {
    int16_t count;
    ListNode* tail;
    ListNode* cursor;  // node last returned by the walk; null when no walk is under way
};

void* list_first(ObjectList& list);
void* list_next(ObjectList& list);
ListNode* list_next_node(ObjectList& list, ListNode* node);
int list_push_front(ObjectList& list, void* object);  // 0 ok, 1 no memory
int list_append(ObjectList& list, void* object);      // 0 ok, 1 no memory
int list_remove(ObjectList& list, void* object);      // 0 removed, 1 absent
int16_t list_count(const ObjectList& list);
void list_clear(ObjectList& list);

// ---------------------------------------------------------------- records

enum FigureType : uint8_t {
    INVISIBLE = 0, BOX = 1, SOLID_BOX = 2, DOUBLE_LINED_BOX = 3, SOLID_DOUBLE_LINED_BOX = 4,
    ELLIPSE = 5, DOCUMENT = 6, SHADOWED_BOX = 7, DIAMOND = 8, ROUNDED_BOX = 9,
    PARALLELOGRAM = 10, CIRCLE = 11, LABEL = 12, BOX_DOUBLE_SIDES = 13, BARRED_ROUNDED_BOX = 14,
    TWO_LINES = 15, PUNCHED_CARD = 16, HEXAGON = 17, QUADRILATERAL = 18, SLANT_TOPPED_BOX = 19,
    HOME_PLATE = 20, SLD0 = 21, SLD7 = 28
};
enum { FIGURE_TYPE_COUNT = 29 };

// Lock bits of Figure::locks.
enum : uint8_t {
    LOCK_VERTICAL_POSITION = 1, LOCK_HORIZONTAL_POSITION = 2, LOCK_HEIGHT = 4, LOCK_WIDTH = 8,
    LOCK_DELETION = 16, LOCK_SELECTION = 32, LOCK_TEXT = 64
};

// list_state values.
enum : uint8_t { STATE_LIVE = 0, STATE_DELETED = 1, STATE_TEMPORARY = 255 };

struct Figure {
    int16_t drag_offset_y, drag_offset_x;
    uint8_t selected;
    uint8_t type;        // FigureType
    uint8_t text_align;  // 0 centre, 1 right, 2 left
    uint8_t arrows_top, arrows_bottom, arrows_right, arrows_left;
    uint8_t text_lines;
    uint8_t list_state;
    uint8_t highlighted;
    uint8_t font;        // 0 large, 1 small
    int16_t id;
    int16_t group_top_gap, group_bottom_gap, group_left_gap, group_right_gap;
    int16_t group;
    int16_t height, width, top, left;  // diagram geometry
    char* text;          // lines separated by carriage return (13); null when empty
    char* exec_command;
    char* explode_file;
    int16_t view_top, view_left, view_height, view_width;  // view geometry
    uint8_t locks;
    uint8_t auto_exec;
    uint8_t auto_explode;
    uint8_t move_mark_a, move_mark_b;
    uint8_t connections;
    uint8_t group_role;  // 0 ordinary, 1 invisible member, 2 group frame
};

// A connector's text label is a Figure of type LABEL.
using Label = Figure;

struct Connector {
    int16_t from_id, to_id;
    uint8_t arrows;  // 0 none, 1 at `to`, 2 at `from`, 3 both
    uint8_t list_state;
    uint8_t lock_horizontal;
    uint8_t lock_vertical;
    uint8_t stiff;
    uint8_t orientation;  // 1 from above to, 2 below, 3 left of, 4 right of
    int16_t label_id;
    uint8_t selected;
    int16_t y1, x1, y2, x2;  // drawn line, view units
    Figure* from;
    Figure* to;
    Figure* label;
    int16_t line_style;  // 0 solid, 1 and 2 broken
    uint8_t move_mark_a, move_mark_b;
};

// ---------------------------------------------------------------- the diagram

struct DiagramSettings {
    int16_t view_origin_y, view_origin_x;
    float zoom;
    int16_t zoom_anchor_y, zoom_anchor_x;
    char parent_file[81];
    int16_t default_type;
    int16_t default_arrows;
    int16_t default_font;
    int16_t default_align;
    uint8_t default_locks;
    int16_t default_height, default_width;
    int16_t text_cell_height, text_cell_width;
    int16_t page_origin_y, page_origin_x;
    int16_t orientation;
    float page_scale;
    float margin_left, margin_right, margin_top, margin_bottom;
    int16_t recent_types[6];
    int16_t recent_stamps[6];
    int16_t next_id;
    int16_t next_group;
    int16_t default_line_style;
    uint8_t default_lock_horizontal, default_lock_vertical, default_stiff;
};

struct Diagram {
    ObjectList figures;
    ObjectList selected_figures;
    ObjectList deleted_figures;
    ObjectList connectors;
    ObjectList selected_connectors;
    ObjectList deleted_connectors;
    char file_name[81];  // "TANO.TNO" at start
    uint8_t modified;
    uint8_t read_only;
};

extern Diagram diagram;
extern DiagramSettings settings;

// Start values of the settings (zoom_anchor excepted, which start-up sets).
void reset_diagram_settings(DiagramSettings& s);

// ---------------------------------------------------------------- operations

Figure* new_figure();
Connector* new_connector(Figure* from, Figure* to, int arrows, int line_style);
Connector* blank_connector();
void attach_label(Figure* label, Connector* connector);
void detach_label(Connector* connector);
void count_end(Figure* figure);
void uncount_end(Figure* figure);
void refresh_ids(Connector* connector);
void shift_ids(Connector* connector, int n);
void free_figure(Figure* figure);
void free_connector(Connector* connector);

// Replaces one of a figure's strings with a fresh copy (empty becomes null);
// false when memory is exhausted (the old string is kept).  These only store:
// they neither draw nor resize.  store_figure_text also recounts text_lines.
bool store_figure_text(Figure* figure, const char* text);
bool store_figure_string(char*& field, const char* value);
// 0 for a null or empty text, else 1 plus the number of carriage returns.
int16_t count_text_lines(const char* text);

void number_for_file();   // group numbers dense, ids 1.., connector ids refreshed
// Rebuilds from/to/label of the live connectors that are not linked yet and
// counts their ends; drops those with a missing end and unclaimed labels.
void link_after_load();
