// Test support for the drawing of diagrams: figures placed at a view box at
// zoom 1.0, connectors between them, the demonstration diagram loaded from
// data/, the diagram emptied again, and pixel sets of a page in view
// coordinates.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "display/view.h"
#include "model/diagram_file.h"
#include "model/objects.h"
#include "platform/kit.h"
#include "tests/support/paths.h"

namespace diagram_fixture {

// A live figure of a type at a box (diagram and view geometry alike, as at
// zoom 1.0), optionally with a text.
inline Figure* add_figure(int type, int top, int left, int height, int width, const char* text = nullptr,
                          int font = 1, int align = 0) {
    Figure* f = new_figure();
    EXPECT_NE(f, nullptr);
    if (!f)
        return nullptr;
    f->type = static_cast<uint8_t>(type);
    f->font = static_cast<uint8_t>(font);
    f->text_align = static_cast<uint8_t>(align);
    f->top = f->view_top = static_cast<int16_t>(top);
    f->left = f->view_left = static_cast<int16_t>(left);
    f->height = f->view_height = static_cast<int16_t>(height);
    f->width = f->view_width = static_cast<int16_t>(width);
    if (text) {
        EXPECT_TRUE(store_figure_text(f, text));
        f->text_lines = static_cast<uint8_t>(count_text_lines(f->text));
    }
    return f;
}

// Frees every object of the diagram, live and deleted (what that draws on
// the page does not matter to the next test, which starts afresh).
inline void free_diagram() {
    while (Connector* c = static_cast<Connector*>(list_first(diagram.deleted_connectors)))
        free_connector(c);
    while (Figure* f = static_cast<Figure*>(list_first(diagram.deleted_figures)))
        free_figure(f);
    while (Connector* c = static_cast<Connector*>(list_first(diagram.connectors)))
        free_connector(c);
    while (Figure* f = static_cast<Figure*>(list_first(diagram.figures)))
        free_figure(f);
    list_clear(diagram.selected_figures);
    list_clear(diagram.selected_connectors);
}

// Loads data/DEMO.TNO into the (empty) diagram.
inline void load_demo() {
    std::ifstream in(source_path("data/DEMO.TNO"), std::ios::binary);
    ASSERT_TRUE(in.good());
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(read_diagram_bytes(bytes.data(), bytes.size(), false, false), READ_OK);
}

// The view position (y, x) of every pixel of a page that differs from
// background.
using Pixel = std::pair<int, int>;
inline std::set<Pixel> drawn(int page, uint8_t background) {
    std::set<Pixel> out;
    const uint8_t* p = kit_page_pixels(page);
    for (int row = 0; row < kit_height(); ++row)
        for (int col = 0; col < kit_width(); ++col)
            if (p[row * kit_width() + col] != background)
                out.insert({row + view_origin_y, col + view_origin_x});
    return out;
}

// Whether the pixel at view position (y, x) of a page differs from
// background.
inline bool is_drawn(int page, uint8_t background, int y, int x) {
    int row = y - view_origin_y, col = x - view_origin_x;
    if (row < 0 || col < 0 || row >= kit_height() || col >= kit_width())
        return false;
    return kit_page_pixels(page)[row * kit_width() + col] != background;
}

}  // namespace diagram_fixture
