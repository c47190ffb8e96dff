// make_demo: builds the demonstration diagram with the program's own records
// and writes it with the program's own writer.
//
//   make_demo FILE      writes the diagram to FILE (a host path), e.g.
//                       make_demo data/DEMO.TNO
//
// The diagram shows every figure type, four rows of seven, each with its name
// and its alignment as text, in the large and the small font and in the
// three alignments; connectors of the four arrow kinds in the three line
// styles, two of them with labels; two connectors that share the arrowhead
// on one side of a figure; a path that bends and branches through junction
// points; and the two hypertext marks.  It lies inside the first printed
// page, whose boundary is shown.
#include <cstdio>
#include <cstring>
#include <vector>

#include "display/shapes.h"
#include "edit/connectors.h"
#include "model/diagram_file.h"
#include "model/objects.h"

namespace {

const int TOP = 10040;    // first row of figures, diagram units
const int LEFT = 10036;   // first column
const int ROW_PITCH = 140;
const int COLUMN_PITCH = 104;
const int HEIGHT = 44;
const int WIDTH = 80;

// The figure types in the order of the gallery, their names, fonts (0
// large, 1 small) and alignments (0 centre, 1 right, 2 left); the pointed
// and notched shapes keep their text away from the point.
struct Entry {
    int type;
    const char* name;
    int font, align;
};
const Entry gallery[28] = {
    {1, "Box", 0, 0},      {2, "Solid", 1, 1},     {3, "Double", 0, 2},  {4, "Solid 2", 1, 0},
    {5, "Ellipse", 0, 0},  {6, "Document", 1, 2},  {7, "3-D box", 0, 1}, {8, "Diamond", 1, 0},
    {9, "Rounded", 0, 2},  {10, "Slanted", 1, 0},  {11, "Circle", 0, 0}, {13, "Sides", 1, 2},
    {14, "Barred", 0, 1},  {15, "2 lines", 1, 0},  {16, "Card", 0, 2},   {17, "Hexagon", 1, 0},
    {18, "Quad", 0, 0},    {19, "Slant", 1, 1},    {20, "Home", 1, 0},   {21, "SLD0", 1, 2},
    {0, "Invisible", 0, 0}, {22, "SLD1", 1, 2},    {23, "SLD2", 0, 2},   {24, "SLD3", 1, 2},
    {25, "SLD4", 0, 1},    {26, "SLD5", 1, 1},     {27, "SLD6", 0, 1},   {28, "SLD7", 1, 1},
};
const char* const align_words[3] = {"centre", "right", "left"};

// Places a figure at a diagram box; at zoom 1.0 the view geometry is the
// same.
void place(Figure* f, int top, int left, int height, int width) {
    f->top = f->view_top = static_cast<int16_t>(top);
    f->left = f->view_left = static_cast<int16_t>(left);
    f->height = f->view_height = static_cast<int16_t>(height);
    f->width = f->view_width = static_cast<int16_t>(width);
}

bool set_text(Figure* f, const char* text) {
    if (!store_figure_text(f, text))
        return false;
    f->text_lines = static_cast<uint8_t>(count_text_lines(f->text));
    return true;
}

// A figure of the gallery at row r, column k, grown to its text where the
// text needs more room, and kept round when it is a circle (centred on its
// place either way).
Figure* gallery_figure(int r, int k) {
    const Entry& e = gallery[r * 7 + k];
    Figure* f = new_figure();
    if (!f)
        return nullptr;
    f->type = static_cast<uint8_t>(e.type);
    f->font = static_cast<uint8_t>(e.font);
    f->text_align = static_cast<uint8_t>(e.align);
    char text[40];
    std::snprintf(text, sizeof text, "%s\r%s", e.name, align_words[f->text_align]);
    if (!set_text(f, text))
        return nullptr;
    int16_t h = HEIGHT, w = WIDTH;
    FigureSize need = text_box_size(f);
    if (need.height > h)
        h = need.height;
    if (need.width > w)
        w = need.width;
    if (e.type == CIRCLE)
        keep_circle_round(&h, &w);
    int top = TOP + r * ROW_PITCH + (HEIGHT - h) / 2;
    int left = LEFT + k * COLUMN_PITCH + (WIDTH - w) / 2;
    place(f, top, left, h, w);
    return f;
}

// A junction point centred on (y, x), the size the connect operation gives
// one at zoom 1.0.
Figure* junction(int y, int x) {
    Figure* f = new_figure();
    if (!f)
        return nullptr;
    f->type = INVISIBLE;
    place(f, y - 2, x - 3, 4, 6);
    return f;
}

// A label of the given text on a connector, placed on its midpoint by the
// routing.
bool label(Connector* c, const char* text) {
    Figure* l = new_figure();
    if (!l)
        return false;
    l->type = LABEL;
    l->font = 1;
    l->text_align = 0;
    if (!set_text(l, text))
        return false;
    FigureSize size = text_box_size(l);
    place(l, 0, 0, size.height, size.width);
    attach_label(l, c);
    route_connector(c);
    return true;
}

bool build() {
    Figure* grid[4][7];
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 7; ++k)
            if (!(grid[r][k] = gallery_figure(r, k)))
                return false;
    // Hypertext: a command on the first box, a link under the document.
    if (!store_figure_string(grid[0][0]->exec_command, "dir") ||
        !store_figure_string(grid[0][5]->explode_file, "DEMO.TNO"))
        return false;

    struct Link {
        int r1, k1, r2, k2, arrows, style;
        const char* label;
    };
    const Link links[] = {
        {0, 0, 1, 0, 1, 0, "yes"},  // ->, solid, labelled
        {1, 0, 2, 0, 1, 0, "no"},
        {0, 1, 1, 1, 2, 1, nullptr},  // <-, dashed
        {0, 2, 1, 2, 3, 2, nullptr},  // <>, dotted
        {0, 3, 1, 3, 0, 0, nullptr},  // --, solid
        {0, 6, 1, 6, 1, 1, nullptr},
        {1, 1, 2, 2, 1, 0, nullptr},  // these two share the arrowhead on the quadrilateral's top
        {1, 2, 2, 2, 1, 2, nullptr},
        {2, 0, 3, 0, 1, 2, nullptr},
        {2, 3, 3, 3, 3, 1, nullptr},
        {2, 5, 3, 5, 2, 0, nullptr},
        {3, 0, 3, 1, 1, 0, nullptr},  // side by side: right side to left side
        {3, 4, 3, 5, 0, 2, nullptr},
    };
    for (const Link& l : links) {
        Connector* c = new_connector(grid[l.r1][l.k1], grid[l.r2][l.k2], l.arrows, l.style);
        if (!c || (l.label && !label(c, l.label)))
            return false;
    }

    // A path that bends through two junction points and branches at the
    // first: barred box -> j1 -> j2 -> SLD0, and j1 -> home plate.
    Figure* from = grid[1][4];
    int y = from->top + from->height + (ROW_PITCH - HEIGHT) / 2;
    Figure* j1 = junction(y, from->left + from->width / 2);
    Figure* j2 = junction(y, grid[2][5]->left + grid[2][5]->width / 2);
    if (!j1 || !j2 || !new_connector(from, j1, 0, 0) || !new_connector(j1, j2, 0, 0) ||
        !new_connector(j2, grid[2][5], 1, 0) || !new_connector(j1, grid[2][4], 1, 1))
        return false;
    return true;
}

// The arrowhead counts are working values of the screen; the file keeps
// them at 0.
void clear_arrow_counts() {
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        Figure* f = static_cast<Figure*>(n->data);
        f->arrows_top = f->arrows_bottom = f->arrows_left = f->arrows_right = 0;
    }
}

void free_diagram() {
    while (Connector* c = static_cast<Connector*>(list_first(diagram.connectors)))
        free_connector(c);
    while (Figure* f = static_cast<Figure*>(list_first(diagram.figures)))
        free_figure(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo FILE\n");
        return 2;
    }
    reset_diagram_settings(settings);
    settings.zoom_anchor_y = 10175;
    settings.zoom_anchor_x = 10320;
    std::strcpy(diagram.file_name, "DEMO.TNO");
    bool built = build();
    std::vector<uint8_t> bytes;
    if (built) {
        clear_arrow_counts();
        write_diagram_bytes(bytes);
    }
    free_diagram();
    if (!built) {
        std::fprintf(stderr, "make_demo: out of memory\n");
        return 1;
    }
    FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
