// The diagram file: writer, reader (check, load, merge) and the limits of
// the format.
#include "model/diagram_file.h"

#include <cmath>
#include <cstring>

#include "model/objects.h"
#include "platform/dos.h"
#include "platform/memory.h"

// The page geometry follows the loaded settings; it belongs to the print
// set-up, which is not always part of the program being built.
#if __has_include("output/print_setup.h")
#include "output/print_setup.h"
#define TANO_HAVE_PAGE_GEOMETRY 1
#endif

namespace {

// ---------------------------------------------------------------- layout

// The header line: "TANO", the maker's notice, a blank, the version, the end
// mark of DOS text files and a line feed.  Readers look at "TANO" only.
const char HEADER[] = "TANO Diagram file (c) TANO Software, all rights reserved. Version 5.0\x1A\n";

enum : uint8_t { TYPE_INT = 'i', TYPE_BYTE = 'b', TYPE_FLOAT = 'f', TYPE_STRING = 's' };
enum : uint8_t { LONG_LENGTH = 'e' };  // a string length of 100 or more follows as 16 bits
enum : uint8_t { RECORD_OPEN = '{', RECORD_CLOSE = '}' };

// The lock bits in the order of their fields (settings tags 19..25, figure
// tags 22..28).
const uint8_t LOCK_ORDER[7] = {LOCK_VERTICAL_POSITION, LOCK_HORIZONTAL_POSITION, LOCK_HEIGHT, LOCK_WIDTH,
                               LOCK_SELECTION, LOCK_DELETION, LOCK_TEXT};

// The memory the loader needs, in kilobytes, for a file of these counts.
uint32_t load_need_kb(uint32_t figures, uint32_t connectors) {
    return (10000u + 74u * figures + 48u * connectors) / 1024u;
}

// Diagram to view units: value x zoom in double precision, truncated toward
// zero; out-of-range results stop at the ends of the 16-bit range.
int16_t to_view(int16_t value, float zoom) {
    double v = std::trunc(static_cast<double>(value) * static_cast<double>(zoom));
    if (std::isnan(v)) return 0;
    if (v > 32767.0) return 32767;
    if (v < -32768.0) return -32768;
    return static_cast<int16_t>(v);
}

void recompute_view(Figure* f) {
    f->view_top = to_view(f->top, settings.zoom);
    f->view_left = to_view(f->left, settings.zoom);
    f->view_height = to_view(f->height, settings.zoom);
    f->view_width = to_view(f->width, settings.zoom);
}

// ---------------------------------------------------------------- writing

// Bytes go either to memory or, through a buffer, to a DOS stream; a failed
// write is remembered and ends the writing to the stream.
struct Sink {
    std::vector<uint8_t>* memory = nullptr;
    DosFile* file = nullptr;
    uint8_t buffer[4096];
    size_t used = 0;
    bool failed = false;
};

void flush(Sink& s) {
    if (s.file && s.used && !s.failed && dos_fwrite(s.buffer, s.used, s.file) != s.used) s.failed = true;
    s.used = 0;
}

void put(Sink& s, uint8_t byte) {
    if (s.memory) {
        s.memory->push_back(byte);
        return;
    }
    if (s.used == sizeof s.buffer) flush(s);
    s.buffer[s.used++] = byte;
}

void put16(Sink& s, int value) {
    auto v = static_cast<uint16_t>(value);
    put(s, static_cast<uint8_t>(v & 0xFF));
    put(s, static_cast<uint8_t>(v >> 8));
}

void field_int(Sink& s, uint8_t tag, int16_t value) {
    put(s, tag);
    put(s, TYPE_INT);
    put16(s, value);
}

void field_byte(Sink& s, uint8_t tag, uint8_t value) {
    put(s, tag);
    put(s, TYPE_BYTE);
    put(s, value);
}

void field_float(Sink& s, uint8_t tag, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    put(s, tag);
    put(s, TYPE_FLOAT);
    for (int i = 0; i < 4; ++i) put(s, static_cast<uint8_t>(bits >> (8 * i)));
}

// A null string is written with length 0.  A string longer than any reader
// accepts is cut to that length, so that the file stays readable.
void field_string(Sink& s, uint8_t tag, const char* text) {
    size_t length = text ? std::strlen(text) : 0;
    if (length > MAX_FILE_STRING) length = MAX_FILE_STRING;
    put(s, tag);
    put(s, TYPE_STRING);
    if (length < 100) {
        put(s, static_cast<uint8_t>(length));
    } else {
        put(s, LONG_LENGTH);
        put16(s, static_cast<int>(length));
    }
    for (size_t i = 0; i < length; ++i) put(s, static_cast<uint8_t>(text[i]));
    put(s, 0);
}

// The lock-bit fields: each holds its bit, or 0.
void field_locks(Sink& s, uint8_t first_tag, uint8_t locks) {
    for (int i = 0; i < 7; ++i) field_byte(s, static_cast<uint8_t>(first_tag + i), locks & LOCK_ORDER[i]);
}

struct Box {
    int top, left, bottom, right;
};

// The box of the live figures in diagram units; a junction point (an
// INVISIBLE figure with connectors and no text) counts as its centre.
Box figures_box() {
    Box box{32766, 32766, 0, 0};
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        auto* f = static_cast<Figure*>(n->data);
        int top, left, bottom, right;
        if (f->type == INVISIBLE && f->connections > 0 && !f->text) {
            top = bottom = f->top + f->height / 2;
            left = right = f->left + f->width / 2;
        } else {
            top = f->top;
            left = f->left;
            bottom = f->top + f->height - 1;
            right = f->left + f->width - 1;
        }
        if (top < box.top) box.top = top;
        if (left < box.left) box.left = left;
        if (bottom > box.bottom) box.bottom = bottom;
        if (right > box.right) box.right = right;
    }
    return box;
}

void write_settings(Sink& s, const Box& box) {
    const DiagramSettings& g = settings;
    put(s, RECORD_OPEN);
    put(s, 'G');
    field_int(s, 1, g.view_origin_y);
    field_int(s, 2, g.view_origin_x);
    field_int(s, 3, g.default_type);
    field_int(s, 4, g.default_arrows);
    field_float(s, 6, g.zoom);
    field_int(s, 8, g.zoom_anchor_y);
    field_int(s, 9, g.zoom_anchor_x);
    field_string(s, 10, g.parent_file);
    field_int(s, 11, g.default_font);
    field_int(s, 12, g.text_cell_height);
    field_int(s, 13, g.text_cell_width);
    field_int(s, 14, g.page_origin_y);
    field_int(s, 15, g.page_origin_x);
    field_int(s, 16, g.orientation);
    field_int(s, 17, g.next_id);
    field_int(s, 18, g.default_align);
    field_locks(s, 19, g.default_locks);
    for (int i = 0; i < 4; ++i) field_int(s, static_cast<uint8_t>(26 + i), g.recent_types[i]);
    for (int i = 0; i < 4; ++i) field_int(s, static_cast<uint8_t>(30 + i), g.recent_stamps[i]);
    field_int(s, 34, g.recent_types[4]);
    field_int(s, 35, g.recent_types[5]);
    field_int(s, 38, g.recent_stamps[4]);
    field_int(s, 39, g.recent_stamps[5]);
    field_float(s, 45, g.page_scale);
    field_int(s, 49, g.default_height);
    field_int(s, 50, g.default_width);
    field_float(s, 53, g.margin_left);
    field_float(s, 54, g.margin_right);
    field_float(s, 55, g.margin_bottom);
    field_float(s, 56, g.margin_top);
    field_int(s, 57, static_cast<int16_t>(box.top));
    field_int(s, 58, static_cast<int16_t>(box.left));
    field_int(s, 59, static_cast<int16_t>(box.bottom));
    field_int(s, 60, static_cast<int16_t>(box.right));
    field_int(s, 61, g.next_group);
    put(s, RECORD_CLOSE);
}

void write_figure(Sink& s, const Figure* f) {
    put(s, RECORD_OPEN);
    put(s, 'F');
    field_int(s, 1, f->view_top);
    field_int(s, 2, f->view_left);
    field_int(s, 3, f->view_height);
    field_int(s, 4, f->view_width);
    field_int(s, 5, f->height);
    field_int(s, 6, f->width);
    field_int(s, 7, f->top);
    field_int(s, 8, f->left);
    field_byte(s, 9, f->type);
    field_int(s, 10, f->id);
    field_byte(s, 11, f->arrows_top);
    field_byte(s, 12, f->arrows_bottom);
    field_byte(s, 13, f->arrows_right);
    field_byte(s, 14, f->arrows_left);
    field_string(s, 15, f->exec_command);
    field_string(s, 16, f->explode_file);
    field_string(s, 17, f->text);
    field_byte(s, 18, f->text_lines);
    field_byte(s, 20, f->font);
    field_byte(s, 21, f->text_align);
    field_locks(s, 22, f->locks);
    field_byte(s, 29, f->auto_exec);
    field_byte(s, 30, f->auto_explode);
    field_int(s, 31, f->group);
    field_byte(s, 32, f->group_role);
    field_int(s, 33, f->group_top_gap);
    field_int(s, 34, f->group_left_gap);
    field_int(s, 35, f->group_bottom_gap);
    field_int(s, 36, f->group_right_gap);
    put(s, RECORD_CLOSE);
}

void write_connector(Sink& s, const Connector* c) {
    put(s, RECORD_OPEN);
    put(s, 'C');
    field_int(s, 1, c->from_id);
    field_int(s, 2, c->to_id);
    field_byte(s, 3, c->arrows);
    field_byte(s, 5, c->orientation);
    field_int(s, 6, c->label_id);
    field_int(s, 7, c->y1);
    field_int(s, 8, c->x1);
    field_int(s, 9, c->y2);
    field_int(s, 10, c->x2);
    field_byte(s, 11, c->lock_horizontal);
    field_byte(s, 12, c->lock_vertical);
    field_byte(s, 13, c->stiff);
    field_byte(s, 14, static_cast<uint8_t>(c->line_style));
    put(s, RECORD_CLOSE);
}

// Numbers the objects, then writes the header, the counts, the settings and
// the live figures and connectors in list order.
void write_all(Sink& s) {
    number_for_file();
    Box box = figures_box();
    for (const char* p = HEADER; *p; ++p) put(s, static_cast<uint8_t>(*p));
    put(s, RECORD_OPEN);
    put(s, '#');
    put16(s, diagram.figures.count);
    put16(s, diagram.connectors.count);
    put(s, RECORD_CLOSE);
    write_settings(s, box);
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n))
        write_figure(s, static_cast<Figure*>(n->data));
    for (ListNode* n = list_next_node(diagram.connectors, nullptr); n; n = list_next_node(diagram.connectors, n))
        write_connector(s, static_cast<Connector*>(n->data));
}

// ---------------------------------------------------------------- reading

// Bytes come from memory or, through a buffer, from a DOS stream.  The
// bytes at hand are next..end; the reader takes a field from them once
// all of its bytes are there.
struct Source {
    const uint8_t* next = nullptr;
    const uint8_t* end = nullptr;
    DosFile* file = nullptr;
    uint8_t buffer[64 * 1024];
};

// Brings at least n bytes to hand (n no more than the buffer holds) unless
// the stream ends first: the bytes not yet taken move to the start of the
// buffer and the rest of it is filled.  A read that gives nothing, or more
// than was asked, ends the stream.
__attribute__((noinline)) void fill(Source& s, size_t n) {
    if (!s.file) return;
    size_t at_hand = static_cast<size_t>(s.end - s.next);
    if (at_hand > 0 && s.next != s.buffer) std::memmove(s.buffer, s.next, at_hand);
    s.next = s.buffer;
    s.end = s.buffer + at_hand;
    while (at_hand < n && s.file) {
        size_t room = sizeof s.buffer - at_hand;
        size_t got = dos_fread(s.buffer + at_hand, room, s.file);
        if (got == 0 || got > room) {
            s.file = nullptr;
            break;
        }
        at_hand += got;
        s.end = s.buffer + at_hand;
    }
}

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

struct Value {
    uint8_t type;
    int16_t i;
    uint8_t b;
    float f;
    char s[MAX_FILE_STRING + 1];
};

enum ValueRead { VALUE_OK, VALUE_END, VALUE_TOO_LONG };

// The type each known tag must carry; 0 for tags that are not read.  A
// field whose type byte differs is skipped.
constexpr uint8_t settings_field_type(int tag) {
    if ((tag >= 1 && tag <= 4) || tag == 8 || tag == 9 || (tag >= 11 && tag <= 18) || (tag >= 26 && tag <= 35) ||
        tag == 38 || tag == 39 || tag == 49 || tag == 50 || (tag >= 57 && tag <= 61))
        return TYPE_INT;
    if (tag == 6 || tag == 45 || (tag >= 53 && tag <= 56)) return TYPE_FLOAT;
    if (tag == 10) return TYPE_STRING;
    if (tag >= 19 && tag <= 25) return TYPE_BYTE;
    return 0;
}

constexpr uint8_t figure_field_type(int tag) {
    if ((tag >= 1 && tag <= 8) || tag == 10 || tag == 31 || (tag >= 33 && tag <= 36)) return TYPE_INT;
    if (tag >= 15 && tag <= 17) return TYPE_STRING;
    if (tag == 9 || (tag >= 11 && tag <= 14) || tag == 18 || (tag >= 20 && tag <= 30) || tag == 32) return TYPE_BYTE;
    return 0;
}

constexpr uint8_t connector_field_type(int tag) {
    if (tag == 1 || tag == 2 || (tag >= 6 && tag <= 10)) return TYPE_INT;
    if (tag == 3 || tag == 5 || (tag >= 11 && tag <= 14)) return TYPE_BYTE;
    return 0;
}

// The same, looked up by the tag byte.
struct FieldTypes {
    uint8_t of[256];
};
constexpr FieldTypes field_types(uint8_t (*type_of)(int)) {
    FieldTypes t{};
    for (int tag = 0; tag < 256; ++tag) t.of[tag] = type_of(tag);
    return t;
}
constexpr FieldTypes SETTINGS_FIELD_TYPES = field_types(settings_field_type);
constexpr FieldTypes FIGURE_FIELD_TYPES = field_types(figure_field_type);
constexpr FieldTypes CONNECTOR_FIELD_TYPES = field_types(connector_field_type);

enum Record { NO_RECORD, SETTINGS_RECORD, FIGURE_RECORD, CONNECTOR_RECORD };

struct Reader {
    Source src;
    bool merge = false;
    bool check = false;
    MergePlace place{0, 0};
    // Merging: offsets and what the file says about itself.
    int id_offset = 0;
    int group_offset = 0;
    float file_zoom = 0.0f;
    int file_next_id = 0;
    int file_next_group = 0;
    int box[4] = {0, 0, 0, 0};  // top, left, bottom, right
    int offset_y = 0, offset_x = 0;
    // The record being read.
    Record record = NO_RECORD;
    Figure* figure = nullptr;
    Connector* connector = nullptr;
    // What the count record says and what the file holds.
    bool counted = false;
    uint32_t counted_figures = 0, counted_connectors = 0;
    uint32_t seen_figures = 0, seen_connectors = 0;
    int max_file_id = 0;  // the largest figure id the file names
    bool cut = false;     // the file ends inside a record
    Value value;
};

// The offset that centres the merged figures on the place, keeping their
// box inside the diagram limits.
void compute_placement(Reader& r) {
    int top = r.box[0], left = r.box[1], bottom = r.box[2], right = r.box[3];
    int hh = (bottom - top) / 2, hw = (right - left) / 2;
    int py = r.place.y, px = r.place.x;
    if (py < hh + 100) py = hh + 100;
    if (px < hw + 100) px = hw + 100;
    if (py > 14500 - hh) py = 14500 - hh;
    if (px > 14500 - hw) px = 14500 - hw;
    r.offset_y = py - top - hh;
    r.offset_x = px - left - hw;
}

void store_settings(Reader& r, int tag, const Value& v) {
    DiagramSettings& g = settings;
    if (r.merge) {
        switch (tag) {
        case 6: r.file_zoom = v.f; break;
        case 17: r.file_next_id = v.i; break;
        case 57: case 58: case 59: r.box[tag - 57] = v.i; break;
        case 60: r.box[3] = v.i; compute_placement(r); break;
        case 61: r.file_next_group = v.i; break;
        default: break;
        }
        return;
    }
    switch (tag) {
    case 1: g.view_origin_y = v.i; break;
    case 2: g.view_origin_x = v.i; break;
    case 3: g.default_type = v.i; break;
    case 4: g.default_arrows = v.i; break;
    case 6: g.zoom = v.f; break;
    case 8: g.zoom_anchor_y = v.i; break;
    case 9: g.zoom_anchor_x = v.i; break;
    case 10: {
        size_t length = std::strlen(v.s);
        if (length > sizeof g.parent_file - 1) length = sizeof g.parent_file - 1;
        std::memcpy(g.parent_file, v.s, length);
        g.parent_file[length] = 0;
        break;
    }
    case 11: g.default_font = v.i; break;
    case 12: g.text_cell_height = v.i; break;
    case 13: g.text_cell_width = v.i; break;
    case 14: g.page_origin_y = v.i; break;
    case 15: g.page_origin_x = v.i; break;
    case 16: g.orientation = v.i; break;
    case 17: g.next_id = v.i; break;
    case 18: g.default_align = v.i; break;
    case 19: case 20: case 21: case 22: case 23: case 24: case 25:
        if (v.b) g.default_locks |= LOCK_ORDER[tag - 19];
        break;
    case 26: case 27: case 28: case 29: g.recent_types[tag - 26] = v.i; break;
    case 30: case 31: case 32: case 33: g.recent_stamps[tag - 30] = v.i; break;
    case 34: case 35: g.recent_types[tag - 30] = v.i; break;
    case 38: case 39: g.recent_stamps[tag - 34] = v.i; break;
    case 45: g.page_scale = v.f; break;
    case 49: g.default_height = v.i; break;
    case 50: g.default_width = v.i; break;
    case 53: g.margin_left = v.f; break;
    case 54: g.margin_right = v.f; break;
    case 55: g.margin_bottom = v.f; break;
    case 56: g.margin_top = v.f; break;
    case 61: g.next_group = v.i; break;
    default: break;
    }
}

// After the last geometry field of a merged figure: rescale it to the
// diagram's zoom (at zoom 1.0 the view geometry is the master) and move it
// to its place.
void place_merged_figure(Reader& r, Figure* f) {
    if (r.file_zoom != 0.0f && r.file_zoom != settings.zoom) {
        if (r.file_zoom == 1.0f) {
            f->top = f->view_top;
            f->left = f->view_left;
            f->height = f->view_height;
            f->width = f->view_width;
        }
        recompute_view(f);
    }
    if (r.offset_y != 0 || r.offset_x != 0) {
        f->top = static_cast<int16_t>(f->top + r.offset_y);
        f->left = static_cast<int16_t>(f->left + r.offset_x);
        recompute_view(f);
    }
}

// An id of the file as the diagram holds it: moved past the diagram's own
// ids when merging.  One that would pass the largest id (a file whose ids
// the check let through, changed since) becomes 0, which links nothing.
int16_t merged_id(const Reader& r, int16_t id) {
    int merged = id + r.id_offset;
    return merged > MAX_DIAGRAM_FIGURES ? 0 : static_cast<int16_t>(merged);
}

// false when a string could not be stored for want of memory.
bool store_figure(Reader& r, Figure* f, int tag, const Value& v) {
    switch (tag) {
    case 1: f->view_top = v.i; break;
    case 2: f->view_left = v.i; break;
    case 3: f->view_height = v.i; break;
    case 4: f->view_width = v.i; break;
    case 5: f->height = v.i; break;
    case 6: f->width = v.i; break;
    case 7: f->top = v.i; break;
    case 8:
        f->left = v.i;
        if (r.merge) place_merged_figure(r, f);
        break;
    case 9: f->type = v.b; break;
    case 10: f->id = merged_id(r, v.i); break;
    case 11: f->arrows_top = v.b; break;
    case 12: f->arrows_bottom = v.b; break;
    case 13: f->arrows_right = v.b; break;
    case 14: f->arrows_left = v.b; break;
    case 15: return store_figure_string(f->exec_command, v.s);
    case 16: return store_figure_string(f->explode_file, v.s);
    case 17: return store_figure_string(f->text, v.s);
    case 18: f->text_lines = v.b; break;
    case 20: f->font = v.b; break;
    case 21: f->text_align = v.b; break;
    case 22: case 23: case 24: case 25: case 26: case 27: case 28:
        if (tag == 22) f->locks = 0;
        if (v.b) f->locks |= LOCK_ORDER[tag - 22];
        break;
    case 29: f->auto_exec = v.b; break;
    case 30: f->auto_explode = v.b; break;
    case 31: f->group = static_cast<int16_t>(v.i != 0 ? v.i + r.group_offset : 0); break;
    case 32: f->group_role = v.b; break;
    case 33: f->group_top_gap = v.i; break;
    case 34: f->group_left_gap = v.i; break;
    case 35: f->group_bottom_gap = v.i; break;
    case 36: f->group_right_gap = v.i; break;
    default: break;
    }
    return true;
}

void store_connector(Reader& r, Connector* c, int tag, const Value& v) {
    switch (tag) {
    case 1: c->from_id = merged_id(r, v.i); break;
    case 2: c->to_id = merged_id(r, v.i); break;
    case 3: c->arrows = v.b; break;
    case 5: c->orientation = v.b; break;
    case 6: c->label_id = v.i != 0 ? merged_id(r, v.i) : 0; break;
    case 7: c->y1 = v.i; break;
    case 8: c->x1 = v.i; break;
    case 9: c->y2 = v.i; break;
    case 10: c->x2 = v.i; break;
    case 11: c->lock_horizontal = v.b; break;
    case 12: c->lock_vertical = v.b; break;
    case 13: c->stiff = v.b; break;
    case 14: c->line_style = v.b; break;
    default: break;
    }
}

bool is_figure_type(int type) { return type >= 0 && type < FIGURE_TYPE_COUNT; }
bool is_offered_type(int type) { return is_figure_type(type) && type != LABEL; }

// Values that the rest of the program uses to choose among a fixed number of
// cases (shapes, arrow kinds, fonts, zoom levels) are brought back into
// their ranges, so that a damaged file cannot lead anything astray; a
// well-formed file is left as it is.
void tidy_settings() {
    DiagramSettings start{};
    reset_diagram_settings(start);
    DiagramSettings& g = settings;
    if (!(g.zoom > 0.08f && g.zoom < 2.0f)) g.zoom = 1.0f;
    if (!std::isfinite(g.page_scale) || g.page_scale <= 0.0f) g.page_scale = start.page_scale;
    float* margins[4] = {&g.margin_left, &g.margin_right, &g.margin_top, &g.margin_bottom};
    for (float* m : margins)
        if (!std::isfinite(*m)) *m = 0.5f;
    if (!is_offered_type(g.default_type)) g.default_type = start.default_type;
    if (g.default_arrows < 0 || g.default_arrows > 3) g.default_arrows = start.default_arrows;
    if (g.default_font < 0 || g.default_font > 1) g.default_font = start.default_font;
    if (g.default_align < 0 || g.default_align > 2) g.default_align = start.default_align;
    if (g.orientation < 0 || g.orientation > 1) g.orientation = start.orientation;
    for (int i = 0; i < 6; ++i)
        if (!is_offered_type(g.recent_types[i])) g.recent_types[i] = start.recent_types[i];
}

void tidy_figure(Figure* f) {
    if (!is_figure_type(f->type)) f->type = BOX;
    if (f->text_align > 2) f->text_align = 0;
    if (f->font > 1) f->font = 1;
    if (f->group_role > 2) f->group_role = 0;
    int16_t lines = count_text_lines(f->text);
    f->text_lines = static_cast<uint8_t>(lines > 255 ? 255 : lines);
}

void tidy_connector(Connector* c) {
    if (c->arrows > 3) c->arrows = 0;
    if (c->orientation > 4) c->orientation = 0;
    if (c->line_style < 0 || c->line_style > 2) c->line_style = 0;
}

// Gives the live figures the ids 1, 2, ... in list order and their
// connectors the new ids of their ends (they are linked already).
void number_live_figures() {
    int16_t id = 1;
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n))
        static_cast<Figure*>(n->data)->id = id++;
    for (ListNode* n = list_next_node(diagram.connectors, nullptr); n; n = list_next_node(diagram.connectors, n))
        refresh_ids(static_cast<Connector*>(n->data));
    settings.next_id = id;
}

// The end of a load or merge: the counters that follow the file, the page
// geometry, the links between the objects, and every figure's view geometry
// from its diagram geometry.  next_id and next_group are kept above every
// id and group of the live figures whatever the file claimed (the deleted
// figures are numbered after an open, and lie below the counters the merge
// started from).
void finish_load(Reader& r) {
    if (r.merge) {
        settings.next_id = static_cast<int16_t>(r.file_next_id + r.id_offset);
        settings.next_group = static_cast<int16_t>(r.file_next_group + r.group_offset + 1);
    } else {
        tidy_settings();
    }
#ifdef TANO_HAVE_PAGE_GEOMETRY
    page_geometry_update();
#endif
    link_after_load();
    int max_id = 0, max_group = 0;
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        auto* f = static_cast<Figure*>(n->data);
        tidy_figure(f);
        recompute_view(f);
        if (f->id > max_id) max_id = f->id;
        if (f->group > max_group) max_group = f->group;
    }
    for (ListNode* n = list_next_node(diagram.connectors, nullptr); n; n = list_next_node(diagram.connectors, n))
        tidy_connector(static_cast<Connector*>(n->data));
    if (r.merge) {
        // Whatever the file says, the counters never go back.
        if (max_id < r.id_offset) max_id = r.id_offset;
        if (max_group < r.group_offset) max_group = r.group_offset;
    }
    if (settings.next_id <= max_id && max_id < 32767) settings.next_id = static_cast<int16_t>(max_id + 1);
    if (settings.next_group < max_group) settings.next_group = static_cast<int16_t>(max_group);
    if (!r.merge) {
        // The deleted figures that the open keeps are numbered from next_id
        // on; when a file's counter or ids leave no room for them, the loaded
        // figures are numbered densely, as the next save would number them.
        int deleted = list_count(diagram.deleted_figures);
        if (settings.next_id + deleted > MAX_DIAGRAM_FIGURES + 1) {
            if (max_id + deleted <= MAX_DIAGRAM_FIGURES) settings.next_id = static_cast<int16_t>(max_id + 1);
            else number_live_figures();
        }
    }
}

// The check pass's verdict on memory: the estimate for the larger of the
// counts the file declares and the records it holds.
int memory_verdict(const Reader& r) {
    uint32_t figures = r.counted_figures > r.seen_figures ? r.counted_figures : r.seen_figures;
    uint32_t connectors = r.counted_connectors > r.seen_connectors ? r.counted_connectors : r.seen_connectors;
    return load_need_kb(figures, connectors) > dos_free_kb() ? READ_NO_MEMORY : READ_OK;
}

// The check pass's verdict on the format's limits: the figures and
// connectors the file holds beside those the diagram keeps (all of them when
// merging, the deleted ones when opening), and, when merging, the file's
// ids moved past the diagram's own.
int room_verdict(const Reader& r) {
    long figures = list_count(diagram.deleted_figures);
    long connectors = list_count(diagram.deleted_connectors);
    if (r.merge) {
        figures += list_count(diagram.figures);
        connectors += list_count(diagram.connectors);
        if (figures + r.max_file_id > MAX_DIAGRAM_FIGURES) return READ_TOO_MANY;
    }
    if (figures + static_cast<long>(r.seen_figures) > MAX_DIAGRAM_FIGURES) return READ_TOO_MANY;
    if (connectors + static_cast<long>(r.seen_connectors) > MAX_DIAGRAM_CONNECTORS) return READ_TOO_MANY;
    return READ_OK;
}

// Whether the diagram may take one more figure (or connector) while
// loading, should the file have grown since its check.
bool room_for_figure() {
    return list_count(diagram.figures) + list_count(diagram.deleted_figures) < MAX_DIAGRAM_FIGURES;
}

bool room_for_connector() {
    return list_count(diagram.connectors) + list_count(diagram.deleted_connectors) < MAX_DIAGRAM_CONNECTORS;
}

// The single pass over the file.  The check reads the whole file without
// creating anything, so that a file the load would refuse is refused before
// the diagram changes.
int read_all(Reader& r) {
    // The bytes at hand, kept in locals while the loop runs; at_hand(n)
    // says whether n of them are there, fetching more when fewer are.
    Source& src = r.src;
    const uint8_t* p = src.next;
    const uint8_t* e = src.end;
    auto at_hand = [&src, &p, &e](size_t n) {
        if (static_cast<size_t>(e - p) >= n) return true;
        src.next = p;
        fill(src, n);
        p = src.next;
        e = src.end;
        return static_cast<size_t>(e - p) >= n;
    };
    if (!at_hand(4) || std::memcmp(p, "TANO", 4) != 0) return READ_IMPROPER_FORMAT;
    p += 4;
    if (r.merge && !r.check) {
        // The merged ids follow the diagram's own; when the counter has run
        // ahead of them, the diagram is numbered densely first, as a save
        // would number it, so that the check's verdict on the ids holds.
        long own = list_count(diagram.figures) + list_count(diagram.deleted_figures);
        if (settings.next_id - 1 > own) number_for_file();
        r.id_offset = settings.next_id - 1;
        r.group_offset = settings.next_group;
    }

    int result = READ_OK;
    for (;;) {
        if (!at_hand(1)) {
            r.cut = r.record != NO_RECORD;
            break;
        }
        int byte = *p++;
        if (r.record == NO_RECORD) {
            if (byte != RECORD_OPEN) continue;
            if (!at_hand(1)) {
                r.cut = true;
                break;
            }
            int letter = *p++;
            if (letter == 'G') {
                r.record = SETTINGS_RECORD;
                if (!r.check && !r.merge) settings.default_locks = 0;
            } else if (letter == 'F') {
                ++r.seen_figures;
                if (!r.check && !room_for_figure()) {
                    result = READ_TOO_MANY;
                    break;
                }
                if (!r.check && !(r.figure = new_figure())) {
                    result = READ_NO_MEMORY;
                    break;
                }
                r.record = FIGURE_RECORD;
            } else if (letter == 'C') {
                ++r.seen_connectors;
                if (!r.check && !room_for_connector()) {
                    result = READ_TOO_MANY;
                    break;
                }
                if (!r.check && !(r.connector = blank_connector())) {
                    result = READ_NO_MEMORY;
                    break;
                }
                r.record = CONNECTOR_RECORD;
            } else if (letter == '#') {
                if (!at_hand(4)) {
                    r.cut = true;
                    break;
                }
                int figures = le16(p);
                int connectors = le16(p + 2);
                p += 4;
                r.counted = true;
                r.counted_figures = static_cast<uint32_t>(figures);
                r.counted_connectors = static_cast<uint32_t>(connectors);
                if (r.check && memory_verdict(r) != READ_OK) return READ_NO_MEMORY;
            }
            continue;
        }
        if (byte == RECORD_CLOSE) {
            r.record = NO_RECORD;
            r.figure = nullptr;
            r.connector = nullptr;
            continue;
        }
        // A field: its tag, its type byte and the value of that type; a
        // type byte not in the table has no value.  A string is read into a
        // buffer of 1000 characters plus the terminator; its length must fit
        // in it.  The check reads no string's characters.
        int tag = byte;
        ValueRead got = VALUE_END;
        int type = 0;
        if (at_hand(1)) {
            type = *p++;
            Value& v = r.value;
            v.type = static_cast<uint8_t>(type);
            got = VALUE_OK;
            switch (type) {
            case TYPE_INT:
                if (!at_hand(2)) {
                    got = VALUE_END;
                    break;
                }
                v.i = static_cast<int16_t>(le16(p));
                p += 2;
                break;
            case TYPE_BYTE:
                if (!at_hand(1)) {
                    got = VALUE_END;
                    break;
                }
                v.b = *p++;
                break;
            case TYPE_FLOAT: {
                if (!at_hand(4)) {
                    got = VALUE_END;
                    break;
                }
                uint32_t bits = static_cast<uint32_t>(le16(p)) | static_cast<uint32_t>(le16(p + 2)) << 16;
                std::memcpy(&v.f, &bits, sizeof bits);
                p += 4;
                break;
            }
            case TYPE_STRING: {
                if (!at_hand(1)) {
                    got = VALUE_END;
                    break;
                }
                size_t length = *p++;
                if (length == LONG_LENGTH) {
                    if (!at_hand(2)) {
                        got = VALUE_END;
                        break;
                    }
                    length = le16(p);
                    p += 2;
                }
                if (length > MAX_FILE_STRING) {
                    got = VALUE_TOO_LONG;
                    break;
                }
                if (!at_hand(length + 1)) {  // the characters and the terminator
                    got = VALUE_END;
                    break;
                }
                if (!r.check) {
                    std::memcpy(v.s, p, length);
                    v.s[length] = 0;
                }
                p += length + 1;
                break;
            }
            default:
                break;
            }
        }
        if (got == VALUE_TOO_LONG) {
            result = READ_IMPROPER_FORMAT;
            break;
        }
        if (got == VALUE_END) {
            r.cut = true;
            break;
        }
        if (r.check) {
            if (r.record == FIGURE_RECORD && tag == 10 && type == TYPE_INT && r.value.i > r.max_file_id)
                r.max_file_id = r.value.i;
            continue;
        }
        if (r.record == SETTINGS_RECORD) {
            if (SETTINGS_FIELD_TYPES.of[tag] == type) store_settings(r, tag, r.value);
        } else if (r.record == FIGURE_RECORD) {
            if (FIGURE_FIELD_TYPES.of[tag] == type && !store_figure(r, r.figure, tag, r.value)) {
                result = READ_NO_MEMORY;
                break;
            }
        } else if (r.record == CONNECTOR_RECORD) {
            if (CONNECTOR_FIELD_TYPES.of[tag] == type) store_connector(r, r.connector, tag, r.value);
        }
    }

    if (r.check) {
        if (result != READ_OK) return result;
        if (int verdict = memory_verdict(r)) return verdict;
        return room_verdict(r);
    }
    finish_load(r);
    // A file that ends before the objects it declares, or inside a record,
    // was cut short or lost records: what it held is loaded, and the caller
    // is told.
    bool missing = r.counted && (r.seen_figures < r.counted_figures || r.seen_connectors < r.counted_connectors);
    if (result == READ_OK && (r.cut || missing)) result = READ_PARTIAL;
    return result;
}

int read_from(Source& src, bool merge, bool check, MergePlace place) {
    // The reader is large (its buffers); it lives on the heap of the host,
    // outside the diagram's memory.
    auto* r = new Reader;
    r->src.next = src.next;
    r->src.end = src.end;
    r->src.file = src.file;
    r->merge = merge;
    r->check = check;
    r->place = place;
    int result = read_all(*r);
    delete r;
    return result;
}

}  // namespace

void write_diagram_bytes(std::vector<uint8_t>& out) {
    auto* s = new Sink;
    s->memory = &out;
    write_all(*s);
    delete s;
}

bool write_diagram_stream(DosFile* file) {
    if (!file || !diagram_within_limits()) return false;
    auto* s = new Sink;
    s->file = file;
    write_all(*s);
    flush(*s);
    bool written = !s->failed && !dos_ferror(file);
    delete s;
    return written;
}

bool write_diagram(const char* dos_path) {
    if (!dos_path || !diagram_within_limits()) return false;
    DosFile* file = dos_replace_open(dos_path, "wb", DOS_REPLACE_READ_ONLY_TOO);
    if (!file) return false;
    if (!write_diagram_stream(file)) {
        dos_replace_abandon(file);
        return false;
    }
    return dos_replace_commit(file, nullptr) == 0;
}

const char* const MSG_TOO_MANY_OBJECTS = "Too many objects for one diagram";

const char* read_result_message(int result) {
    switch (result) {
    case READ_OK: return "";
    case READ_NO_MEMORY: return "Not enough memory to load file";
    case READ_TOO_MANY: return MSG_TOO_MANY_OBJECTS;
    case READ_PARTIAL: return "Only part of file loaded - read-only";
    default: return "File is improper format for load";
    }
}

bool make_room_for(long figures, long connectors) {
    long own = list_count(diagram.figures) + list_count(diagram.deleted_figures);
    if (figures < 0 || connectors < 0 || own + figures > MAX_DIAGRAM_FIGURES) return false;
    if (list_count(diagram.connectors) + list_count(diagram.deleted_connectors) + connectors > MAX_DIAGRAM_CONNECTORS)
        return false;
    if (settings.next_id - 1 + figures > MAX_DIAGRAM_FIGURES) number_for_file();
    return true;
}

bool diagram_within_limits() {
    long figures = list_count(diagram.figures) + list_count(diagram.deleted_figures);
    int16_t connectors = list_count(diagram.connectors);
    return list_count(diagram.figures) >= 0 && list_count(diagram.deleted_figures) >= 0 &&
           figures <= MAX_DIAGRAM_FIGURES && connectors >= 0 && connectors <= MAX_DIAGRAM_CONNECTORS;
}

int read_diagram_bytes(const uint8_t* data, size_t size, bool merge, bool check, MergePlace place) {
    Source src;
    src.next = data;
    src.end = data ? data + size : data;
    return read_from(src, merge, check, place);
}

int read_diagram(DosFile* file, bool merge, bool check, MergePlace place) {
    if (!file) return READ_IMPROPER_FORMAT;
    Source src;
    src.file = file;
    return read_from(src, merge, check, place);
}
