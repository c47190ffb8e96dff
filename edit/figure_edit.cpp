// Creating, moving and sizing figures.
#include "edit/figure_edit.h"

#include "display/shapes.h"
#include "model/objects.h"

void create_by_drag() {}

bool size_interactive() { return false; }

int drag_selection(int) { return 0; }

int size_feature() { return 0; }

// Until sizing by the rules of the figure's text and the grid is in place,
// only the type changes here: the figure is erased, takes the type and is
// drawn again; its size stays.
void resize_figure(Figure* f, bool, int new_type, int, int) {
    if (!f || new_type < 0 || f->group != 0 || new_type == f->type) return;
    draw_figure(f);
    f->type = static_cast<uint8_t>(new_type);
    draw_figure(f);
}
