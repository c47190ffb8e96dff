// The page of the SVG and PDF drivers.
#include "output/vector_page.h"

#include <cmath>

#include "display/redraw.h"
#include "display/view.h"
#include "model/objects.h"
#include "output/output_driver.h"
#include "output/print_setup.h"
#include "platform/kit.h"

VectorPage vector_page() {
    VectorPage p;
    p.width = (double)paper_width * 72;
    p.height = (double)paper_height * 72;
    p.area_left = (double)settings.margin_left * 72;
    p.area_top = (double)settings.margin_top * 72;
    p.area_width = printable_width_pt;
    p.area_height = printable_height_pt;
    p.scale = settings.page_scale;
    // A factor of 0 or less (a damaged file) would make the page singular.
    if (!(p.scale > 0)) p.scale = 1.0;
    p.drawing_height = (double)printable_height_pt / p.scale;
    return p;
}

// The colour a screen colour value shows: through the palette registers on
// the colour display; lit pixels white on black on the Hercules display.
static uint32_t shown_rgb(uint16_t value) {
    if (hercules_display()) return (value & 15) ? 0xFFFFFF : 0x000000;
    return kit_ega_rgb(kit_palette_registers()[value & 15]);
}

PageInks page_inks() {
    PageInks inks{0xFFFFFF, 0x000000, 0xE6E6E6};
    if (output_in_colour) {
        inks.paper = shown_rgb(background_colour);
        inks.ink = shown_rgb((uint16_t)(drawing_colour ^ background_colour));
        uint32_t shade = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            unsigned paper = (inks.paper >> shift) & 0xFF, ink = (inks.ink >> shift) & 0xFF;
            shade |= (uint32_t)std::lround(paper * 0.9 + ink * 0.1) << shift;
        }
        inks.shade = shade;
    }
    return inks;
}

double screen_text_width(int16_t size, size_t characters) {
    const int cell = size == 11 ? char_width : 5;
    return ((double)(cell + 1) * (double)characters - 1) * 0.72;
}

double text_start_offset(int16_t align, double width) {
    if (align == 0) return width / 2;
    if (align == 1) return width;
    return 0;
}

CornerArc corner_arc(double x0, double y0, double x1, double y1, double x2, double y2, double r) {
    CornerArc a{};
    a.tx1 = a.tx2 = x1;
    a.ty1 = a.ty2 = y1;
    const double ux = x1 - x0, uy = y1 - y0, vx = x2 - x1, vy = y2 - y1;
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    if (!(r > 0) || lu == 0 || lv == 0) return a;
    const double cross = (ux * vy - uy * vx) / (lu * lv);
    const double dot = (ux * vx + uy * vy) / (lu * lv);
    if (std::fabs(cross) < 1e-12) return a;
    // The angle the path turns by; the tangent points lie r * tan(turn / 2)
    // before and after the corner.
    const double turn = std::atan2(std::fabs(cross), dot);
    const double d = r * std::tan(turn / 2);
    a.arc = true;
    a.r = r;
    a.tx1 = x1 - ux / lu * d;
    a.ty1 = y1 - uy / lu * d;
    a.tx2 = x1 + vx / lv * d;
    a.ty2 = y1 + vy / lv * d;
    // The centre lies r from the first tangent point, on the side the path
    // turns to.
    a.clockwise = cross > 0;
    const double nx = a.clockwise ? -uy / lu : uy / lu, ny = a.clockwise ? ux / lu : -ux / lu;
    a.cx = a.tx1 + nx * r;
    a.cy = a.ty1 + ny * r;
    a.start_angle = std::atan2(a.ty1 - a.cy, a.tx1 - a.cx);
    a.end_angle = std::atan2(a.ty2 - a.cy, a.tx2 - a.cx);
    return a;
}
