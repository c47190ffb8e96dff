// The HP-GL driver for four printer types: HP-GL/2 inside a PCL 5 printer
// (type 4), an HP-GL/2 plotter (6) and two older HP-GL plotters (8 and 9).
// One set of operations serves all four; three dialect values chosen per
// type decide which instructions are written and how coordinates look.
#include <cstring>
#include <string>

#include "model/objects.h"
#include "output/output_driver.h"
#include "output/print_setup.h"

// The dialect.  hpgl2: the HP-GL/2 instructions and every optional feature
// are used.  integer_coords: coordinates as whole numbers.  hpgl_level
// (without hpgl2): fill types at most 1, the rectangle instructions at most
// 3, filled arrowheads at most 4 but not 3.
int16_t hpgl2;
int16_t integer_coords;
int16_t hpgl_level;

static int hpgl_type;
// The plot's extent in user units and the relative character sizes.
static float plot_width, plot_height;
static float small_width, small_height, large_width, large_height;

// Every coordinate instruction has a format with two decimals and one with
// whole numbers.
static const char* coords(const char* decimals, const char* whole) { return integer_coords ? whole : decimals; }

static void hpgl_begin_document() {
    scale_x = 0.72f;
    scale_y = 0.96f;
    float paper_w, paper_h;
    paper_portrait_size(&paper_w, &paper_h);
    double hw = (double)paper_w - 0.1 - 0.1;
    double hh = (double)paper_h - 0.5 - 0.5;
    static const char pcl_prefix[] = "\x1b" "E\x1b*p0x0Y\x1b%1B";  // reset, cursor 0,0, HP-GL/2 at the cursor
    if (hpgl_type == PRINTER_PCL5_HPGL2) output_write(pcl_prefix, sizeof pcl_prefix - 1);
    if (hpgl2) output_printf("BP");
    output_printf("IN");
    if (hpgl2) output_printf("PS%.0f,%.0f", hh * 1016, hw * 1016);
    output_printf("SP1");
    if (hpgl2) {
        output_printf("WU0TD1FT");
    } else if (hpgl_level <= 1) {
        output_printf("FT");
    }
    double ml = settings.margin_left, mr = settings.margin_right;
    double mt = settings.margin_top, mb = settings.margin_bottom;
    if (settings.orientation == 1) {
        output_printf("RO90");
        if (hpgl2)
            output_printf("IR%.1f,%.1f,%.1f,%.1f", (ml - 0.5) / hh * 100, (mb - 0.1) / hw * 100,
                          (1 - (mr - 0.5) / hh) * 100, (1 - (mt - 0.1) / hw) * 100);
    } else if (hpgl2) {
        output_printf("IR%.1f,%.1f,%.1f,%.1f", (ml - 0.1) / hw * 100, (mb - 0.5) / hh * 100,
                      (1 - (mr - 0.1) / hw) * 100, (1 - (mt - 0.5) / hh) * 100);
    }
    plot_width = printable_width_pt;
    plot_height = printable_height_pt;
    if (settings.page_scale != 1.0f) {
        plot_width = (float)((double)printable_width_pt / (double)settings.page_scale);
        plot_height = (float)((double)printable_height_pt / (double)settings.page_scale);
    }
    output_printf("SC0,%.0f,0,%.0f", (double)plot_width, (double)plot_height);
    small_width = (float)(288 / (double)plot_width);
    small_height = (float)(453.6 / (double)plot_height);
    large_width = (float)(384 / (double)plot_width);
    large_height = (float)(756 / (double)plot_height);
}

static void hpgl_end_document() {
    output_printf("PUSP0PG;");
    static const char pcl_suffix[] = "\x1b%0A\x0c";  // back to PCL, eject the page
    if (hpgl_type == PRINTER_PCL5_HPGL2) output_write(pcl_suffix, sizeof pcl_suffix - 1);
}

static void hpgl_line_width(float width) {
    double mm = (double)width * 0.0846666667 * (double)settings.page_scale * 1.5;
    pen_width = (float)mm;
    if (hpgl2) output_printf("PW%.2f", mm);
}

static void hpgl_line_style(int16_t style) {
    if (style == 1) {
        output_printf("LT2,%.2f", (double)settings.page_scale);
    } else if (style == 2) {
        output_printf("LT2,%.2f", (double)settings.page_scale * 0.3);
    } else {
        output_printf("LT");
    }
}

static void pen_up(double x, double y) { output_printf(coords("PU%.2f,%.2f", "PU%.0f,%.0f"), x, y); }

static void hpgl_line(float x1, float y1, float x2, float y2) {
    pen_up(x1, y1);
    output_printf(coords("PD%.2f,%.2f", "PD%.0f,%.0f"), (double)x2, (double)y2);
}

static void hpgl_rectangle(float x, float y, float w, float h) {
    double X = x, Y = y, W = w, H = h;
    pen_up(X, Y - H);
    if (hpgl2 || hpgl_level <= 3) {
        output_printf(coords("ER%.2f,%.2f", "ER%.0f,%.0f"), W, H);
    } else {
        output_printf(coords("PD%.2f,%.2f,%.2f,%.2f,%.2f,%.2f,%.2f,%.2f", "PD%.0f,%.0f,%.0f,%.0f,%.0f,%.0f,%.0f,%.0f"),
                      X, Y, X + W, Y, X + W, Y - H, X, Y - H);
    }
}

static void hpgl_shaded_rectangle(float x, float y, float w, float h) {
    if (hpgl2 || hpgl_level <= 1) output_printf("FT10,15");
    hpgl_rectangle(x, y, w, h);
    if (hpgl2 || hpgl_level <= 3) output_printf(coords("RR%.2f,%.2f", "RR%.0f,%.0f"), (double)w, (double)h);
    if (hpgl2 || hpgl_level <= 1) output_printf("FT");
}

// Four sides, each followed by a quarter arc round the next corner.
static void hpgl_rounded_rectangle(float x, float y, float w, float h) {
    double X = x, W = w, H = h;
    double r = H / 4 < W / 4 ? H / 4 : W / 4;
    double yb = (double)y - H + 1;
    double yt = yb + H - 1;
    double xr = X + W - 1;
    const char* side = coords("PU%.2f,%.2fPDPA%.2f,%.2fAA%.2f,%.2f,90", "PU%.0f,%.0fPDPA%.0f,%.0fAA%.0f,%.0f,90");
    pen_up(X + r, yb);
    output_printf("PD");
    output_printf(side, X + r, yb, xr - r, yb, xr - r, yb + r);
    output_printf(side, xr, yb + r, xr, yt - r, xr - r, yt - r);
    output_printf(side, xr - r, yt, X + r, yt, X + r, yt - r);
    output_printf(side, X, yt - r, X, yb + r, X + r, yb + r);
}

static void hpgl_circle(float x, float y, float w, float h) {
    double r = (double)w / 2 < (double)h / 2 ? (double)w / 2 : (double)h / 2;
    pen_up((double)x + r, (double)y - r);
    output_printf("CI%.0f", r);
}

// A circle in a vertically stretched user unit is the ellipse.
static void hpgl_ellipse(float x, float y, float w, float h) {
    pen_up((double)x + (double)w / 2, (double)y - (double)h / 2);
    output_printf("SC0,%.0f,0,%.0f", (double)plot_width, (double)plot_height * (double)w / (double)h);
    output_printf("CI%.0f", (double)w / 2);
    output_printf("SC0,%.0f,0,%.0f", (double)plot_width, (double)plot_height);
}

// A label ends at the ETX character, so an ETX inside the line is left out.
static void hpgl_text(float x, float y, const char* line, int16_t size, int16_t align) {
    output_printf(align == 0 ? "LO4" : align == 1 ? "LO7" : "LO1");
    pen_up(x, y);
    if (size == 7) {
        output_printf("SR%.2f,%.2f", (double)small_width, (double)small_height);
    } else {
        output_printf("SR%.2f,%.2f", (double)large_width, (double)large_height);
    }
    std::string label;
    for (const char* p = line; *p; p++)
        if (*p != '\x03') label += *p;
    output_printf("LB%s\x03", label.c_str());
}

// The triangle from the two base corners back to the tip, filled where the
// dialect allows, then the shaft.
static void hpgl_arrow(float x, float y, double x1, double y1, double x2, double y2, double xs, double ys) {
    pen_up(x, y);
    if (hpgl2 || (hpgl_level <= 4 && hpgl_level != 3)) {
        output_printf(coords("PM0PD%.2f,%.2f,%.2f,%.2f,%.2f,%.2fPM2FP", "PM0PD%.0f,%.0f,%.0f,%.0f,%.0f,%.0fPM2FP"), x1,
                      y1, x2, y2, (double)x, (double)y);
    } else {
        output_printf(coords("PD%.2f,%.2f,%.2f,%.2f,%.2f,%.2f", "PD%.0f,%.0f,%.0f,%.0f,%.0f,%.0f"), x1, y1, x2, y2,
                      (double)x, (double)y);
    }
    hpgl_line(x, y, (float)xs, (float)ys);
}

static void hpgl_arrow_right(float x, float y) {
    double X = x, Y = y, sx = scale_x, sy = scale_y;
    hpgl_arrow(x, y, X - 5 * sx, Y + 3 * sy, X - 5 * sx, Y - 3 * sy, X - 8 * sx, Y);
}

static void hpgl_arrow_left(float x, float y) {
    double X = x, Y = y, sx = scale_x, sy = scale_y;
    hpgl_arrow(x, y, X + 5 * sx, Y + 3 * sy, X + 5 * sx, Y - 3 * sy, X + 8 * sx, Y);
}

static void hpgl_arrow_down(float x, float y) {
    double X = x, Y = y, sx = scale_x, sy = scale_y;
    hpgl_arrow(x, y, X + 3 * sx, Y + 5 * sy, X - 3 * sx, Y + 5 * sy, X, Y + 8 * sy);
}

static void hpgl_arrow_up(float x, float y) {
    double X = x, Y = y, sx = scale_x, sy = scale_y;
    hpgl_arrow(x, y, X + 3 * sx, Y - 5 * sy, X - 3 * sx, Y - 5 * sy, X, Y - 8 * sy);
}

// Types 4 and 6 speak HP-GL/2 with decimal coordinates; 8 and 9 the older
// language with whole coordinates at levels 1 and 5.  The HP-GL/2 types
// keep the level the configuration gave, which they do not use.
void install_hpgl_driver(int printer_type) {
    hpgl_type = printer_type;
    if (printer_type == PRINTER_HPGL_FIRST || printer_type == PRINTER_HPGL_SECOND) {
        hpgl2 = 0;
        integer_coords = 1;
        hpgl_level = printer_type == PRINTER_HPGL_FIRST ? 1 : 5;
    } else {
        hpgl2 = 1;
        integer_coords = 0;
        hpgl_level = hpgl_test;
    }
    output_driver = OutputDriver{
        hpgl_end_document,       // 0 out_end_document
        hpgl_begin_document,     // 1 out_begin_document
        hpgl_line_width,         // 2 out_line_width
        hpgl_ellipse,            // 3 out_ellipse
        hpgl_circle,             // 4 out_circle
        hpgl_text,               // 5 out_text
        hpgl_rectangle,          // 6 out_rectangle
        hpgl_rounded_rectangle,  // 7 out_rounded_rectangle
        hpgl_shaded_rectangle,   // 8 out_shaded_rectangle
        hpgl_line,               // 9 out_line
        hpgl_line_style,         // 10 out_line_style
        hpgl_arrow_right,        // 11 out_arrow_right
        hpgl_arrow_left,         // 12 out_arrow_left
        hpgl_arrow_up,           // 13 out_arrow_up
        hpgl_arrow_down,         // 14 out_arrow_down
    };
}
