// make_library: builds the figure library shipped with the program, each
// figure from the program's own records, made a custom figure by the
// program's own Make Custom Figure and written by the program's own writer.
//
//   make_library FOLDER   writes the library files into FOLDER (a host
//                         path), e.g. make_library data
//
// The shipped TANO.CFG names the files by CUSTOM lines in the order of the
// table below, so that they are Custom #1 to #8 and the Figure Library's
// last eight items.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "display/shapes.h"
#include "edit/connectors.h"
#include "edit/custom_figures.h"
#include "edit/selection.h"
#include "model/diagram_file.h"
#include "model/objects.h"

namespace {

// Where every library figure is built, diagram units; an inserted figure
// is centred on the pointer whatever its place in the file.
const int TOP = 1000;
const int LEFT = 1000;

// Places a figure at a diagram box; at zoom 1.0 the view geometry is the
// same.
void place(Figure* f, int top, int left, int height, int width) {
    f->top = f->view_top = static_cast<int16_t>(top);
    f->left = f->view_left = static_cast<int16_t>(left);
    f->height = f->view_height = static_cast<int16_t>(height);
    f->width = f->view_width = static_cast<int16_t>(width);
}

enum Font { LARGE = 0, SMALL = 1 };
enum Align { CENTRE = 0, LEFT_ALIGNED = 2 };

// A figure of a type at a box relative to (TOP, LEFT), grown about its
// centre where its text needs more room and kept round when it is a circle.
Figure* figure(int type, int top, int left, int height, int width, const char* text = nullptr, int font = LARGE,
               int align = CENTRE) {
    Figure* f = new_figure();
    if (!f) return nullptr;
    f->type = static_cast<uint8_t>(type);
    f->font = static_cast<uint8_t>(font);
    f->text_align = static_cast<uint8_t>(align);
    if (text) {
        if (!store_figure_text(f, text)) return nullptr;
        f->text_lines = static_cast<uint8_t>(count_text_lines(f->text));
    }
    int16_t h = static_cast<int16_t>(height), w = static_cast<int16_t>(width);
    FigureSize need = text_box_size(f);
    if (need.height > h) h = need.height;
    if (need.width > w) w = need.width;
    if (type == CIRCLE) keep_circle_round(&h, &w);
    place(f, TOP + top + (height - h) / 2, LEFT + left + (width - w) / 2, h, w);
    return f;
}

// A junction point centred on (y, x) relative to (TOP, LEFT), the size the
// connect operation gives one at zoom 1.0.
Figure* junction(int y, int x) {
    Figure* f = new_figure();
    if (!f) return nullptr;
    f->type = INVISIBLE;
    place(f, TOP + y - 2, LEFT + x - 3, 4, 6);
    return f;
}

// A chain of plain lines through junction points at the given places.
bool polyline(std::initializer_list<std::pair<int, int>> points) {
    Figure* previous = nullptr;
    for (const auto& p : points) {
        Figure* j = junction(p.first, p.second);
        if (!j || (previous && !new_connector(previous, j, 0, 0))) return false;
        previous = j;
    }
    return true;
}

// A diamond with the question and the two ways out named yes (below) and
// no (right).
bool decision() {
    return figure(DIAMOND, 0, 0, 56, 112, "Decide?") && figure(INVISIBLE, 58, 62, 17, 33, "yes", SMALL) &&
           figure(INVISIBLE, 10, 114, 17, 27, "no", SMALL);
}

// A document in front of the visible edges of two more behind it.
bool document_stack() {
    return polyline({{15, 8}, {8, 8}, {8, 103}, {55, 103}, {55, 96}}) &&
           polyline({{7, 16}, {0, 16}, {0, 111}, {47, 111}, {47, 104}}) &&
           figure(DOCUMENT, 16, 0, 48, 96, "Documents");
}

// A cylinder: the top and bottom ellipses, the two sides, the name.
bool database() {
    return figure(ELLIPSE, 0, 0, 20, 100) && figure(ELLIPSE, 60, 0, 20, 100) && polyline({{10, 0}, {70, 0}}) &&
           polyline({{10, 100}, {70, 100}}) && figure(INVISIBLE, 30, 11, 22, 79, "Database");
}

// The heading of a process over three lanes.
bool swimlanes() {
    return figure(BOX, 0, 0, 24, 360, "Process") && figure(BOX, 24, 0, 24, 120, "Lane 1") &&
           figure(BOX, 24, 120, 24, 120, "Lane 2") && figure(BOX, 24, 240, 24, 120, "Lane 3");
}

// A stick figure: the head, the body through the shoulders to the hips,
// the arms, the legs and the name.
bool actor() {
    Figure* head = figure(CIRCLE, 0, 16, 20, 27);
    Figure* shoulders = junction(30, 29);
    Figure* hips = junction(50, 29);
    if (!head || !shoulders || !hips || !new_connector(head, shoulders, 0, 0) || !new_connector(shoulders, hips, 0, 0))
        return false;
    for (int side : {11, 47}) {
        Figure* hand = junction(42, side);
        if (!hand || !new_connector(shoulders, hand, 0, 0)) return false;
    }
    for (int side : {13, 45}) {
        Figure* foot = junction(72, side);
        if (!foot || !new_connector(hips, foot, 0, 0)) return false;
    }
    return figure(INVISIBLE, 76, 6, 17, 45, "Actor", SMALL) != nullptr;
}

// A table of a data model: its name over its fields.
bool entity() {
    return figure(BOX, 0, 0, 24, 112, "Entity") && figure(BOX, 24, 0, 40, 112, "id\rname\rvalue", SMALL, LEFT_ALIGNED);
}

// An annotation: an open bracket before the comment.
bool note() {
    return polyline({{0, 12}, {0, 0}, {40, 0}, {40, 12}}) &&
           figure(INVISIBLE, 9, 6, 22, 80, "Comment", LARGE, LEFT_ALIGNED);
}

// A numbered step: the number in a circle joined to the step's box.
bool step() {
    Figure* number = figure(CIRCLE, 2, 0, 28, 38, "1");
    Figure* box = figure(BOX, 0, 60, 32, 96, "Step");
    return number && box && new_connector(number, box, 0, 0);
}

struct LibraryFile {
    const char* name;
    bool (*build)();
};
const LibraryFile library[] = {
    {"DECIDE.TNO", decision}, {"DOCS.TNO", document_stack}, {"DBASE.TNO", database}, {"LANES.TNO", swimlanes},
    {"ACTOR.TNO", actor},     {"ENTITY.TNO", entity},       {"NOTE.TNO", note},       {"STEP.TNO", step},
};

void free_diagram() {
    while (Connector* c = static_cast<Connector*>(list_first(diagram.connectors))) free_connector(c);
    while (Figure* f = static_cast<Figure*>(list_first(diagram.figures))) free_figure(f);
    list_clear(diagram.selected_figures);
    list_clear(diagram.selected_connectors);
    clear_move_sets();
}

// The arrowhead counts are working values of the screen; the file keeps
// them at 0.
void clear_arrow_counts() {
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        Figure* f = static_cast<Figure*>(n->data);
        f->arrows_top = f->arrows_bottom = f->arrows_left = f->arrows_right = 0;
    }
}

// Builds one library figure, makes it a custom figure and returns the
// file's bytes; empty when memory ran out.
std::vector<uint8_t> library_bytes(const LibraryFile& file) {
    reset_diagram_settings(settings);
    settings.zoom_anchor_y = static_cast<int16_t>(TOP);
    settings.zoom_anchor_x = static_cast<int16_t>(LEFT);
    std::strcpy(diagram.file_name, file.name);
    std::vector<uint8_t> bytes;
    if (file.build()) {
        for (ListNode* n = list_next_node(diagram.connectors, nullptr); n; n = list_next_node(diagram.connectors, n))
            route_connector(static_cast<Connector*>(n->data));
        select_all();
        make_custom_figure();
        clear_arrow_counts();
        write_diagram_bytes(bytes);
    }
    free_diagram();
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_library FOLDER\n");
        return 2;
    }
    for (const LibraryFile& file : library) {
        std::vector<uint8_t> bytes = library_bytes(file);
        if (bytes.empty()) {
            std::fprintf(stderr, "make_library: out of memory\n");
            return 1;
        }
        std::string path = std::string(argv[1]) + "/" + file.name;
        FILE* out = std::fopen(path.c_str(), "wb");
        if (!out) {
            std::perror(path.c_str());
            return 1;
        }
        bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        ok = std::fclose(out) == 0 && ok;
        if (!ok) {
            std::perror(path.c_str());
            return 1;
        }
    }
    return 0;
}
