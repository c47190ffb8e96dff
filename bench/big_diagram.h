// The large diagram of the export benchmarks: figures of every type with
// two lines of text, close enough for all to fall on one printed page,
// joined in a ring by as many connectors.  Up to 10,000 figures they are
// 100 to a row; more are packed into the same 100 rows, so that all of
// them are printed.
#pragma once
#include <cstdio>

#include "model/objects.h"

inline void build_big_diagram(int figures) {
    reset_diagram_settings(settings);
    const int per_row = figures > 10000 ? figures / 100 : 100;
    const int step = 600 / per_row;
    Figure* previous = nullptr;
    for (int i = 0; i < figures; i++) {
        Figure* f = new_figure();
        int type = 1 + i % 28;
        f->type = (uint8_t)(type == LABEL ? BOX : type);
        f->top = f->view_top = (int16_t)(settings.page_origin_y + (i / per_row) * 7);
        f->left = f->view_left = (int16_t)(settings.page_origin_x + (i % per_row) * step);
        f->height = f->view_height = 40;
        f->width = f->view_width = 120;
        f->font = (uint8_t)(i % 2);
        char text[32];
        std::snprintf(text, sizeof text, "Figure %d\rline two", i);
        store_figure_text(f, text);
        if (previous) {
            Connector* c = new_connector(previous, f, 1 + i % 3, i % 3);
            c->orientation = (uint8_t)(1 + i % 4);
        }
        previous = f;
    }
    // The last connector closes the ring.
    Connector* c = new_connector(previous, static_cast<Figure*>(list_first(diagram.figures)), 3, 0);
    c->orientation = 3;
}
