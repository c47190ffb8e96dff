// The page outline and the page boundary.
#include "edit/page_layout.h"

#include "display/redraw.h"
#include "display/view.h"
#include "model/objects.h"
#include "output/print_setup.h"

namespace {

// Kit line type of the page outline (pattern 0xE4E4, dash-dot).
const int PAGE_LINE_TYPE = 3;

}  // namespace

void draw_page_outline(int top, int left, int height, int width) {
    draw_patterned_frame(drawing_colour, top, left, height, width, PAGE_LINE_TYPE);
}

void draw_page_boundary() {
    if (settings.page_origin_y == 0)
        return;
    int16_t height = 0, width = 0;
    page_size_in_view(&height, &width);
    const double z = zoom;
    draw_page_outline(static_cast<int>(z * settings.page_origin_y - 1.0),
                      static_cast<int>(z * settings.page_origin_x - 1.0), height + 2, width + 2);
}
