// The MIF driver (printer type 3): the diagram as a Maker Interchange
// Format 2.00 text with one portrait letter page, where every figure,
// connector and text line becomes MIF objects and the objects of one
// diagram object share a group.
#include <string>

#include "output/output_driver.h"
#include "output/print_setup.h"

static int16_t group_counter;
static int16_t mif_text_size;  // 1: no size written yet

// A text as the inside of a MIF string (`...'): the two quote characters,
// the backslash, '>' and the tab take MIF's backslash forms; every other
// byte stands as it is.
static std::string mif_string(const char* text) {
    std::string s;
    for (const char* p = text; *p; p++) {
        switch (*p) {
        case '\'': s += "\\q"; break;
        case '`': s += "\\Q"; break;
        case '\\': s += "\\\\"; break;
        case '>': s += "\\>"; break;
        case '\t': s += "\\t"; break;
        default: s += *p; break;
        }
    }
    return s;
}

static void mif_begin_document() {
    scale_x = 0.72f;
    scale_y = 0.96f;
    group_counter = 0;
    output_printf("<MIFFile 2.00>\n<Units Upt >\n<Page\n<PageType BodyPage >\n<PageSize  612.0 pt 792.0 pt>\n"
                  "<PageOrientation Portrait >\n<PageBackground `Default'>\n");
    mif_text_size = 1;
}

static void mif_end_document() { output_printf(">\n"); }

static void mif_object_begin() { group_counter++; }

static void mif_object_end() {
    if (group_counter != 0) output_printf("<Group <ID %d>>\n", (int)group_counter);
}

static void group_line() {
    if (group_counter != 0) output_printf("<GroupID %d>\n", (int)group_counter);
}

// MIF objects carry their own pen width, taken from the line width of the
// diagram object they belong to (72/300 point per unit, as in PostScript).
static void mif_line_width(float width) { pen_width = (float)((double)width * 72 / 300); }

static void mif_line_style(int16_t) {}

static void box_object(const char* name, const char* fill, float x, float y, float w, float h) {
    output_printf("<%s\n", name);
    group_line();
    output_printf("<Pen 0> <Fill %s>\n<PenWidth %2.2f pt>\n", fill, (double)pen_width);
    output_printf("<BRect %4.2f pt %4.2f pt %4.2f pt %4.2f pt>\n", (double)x, (double)y, (double)w, (double)h);
}

static void mif_ellipse(float x, float y, float w, float h) {
    box_object("Ellipse", "15", x, y, w, h);
    output_printf(">\n");
}

static void mif_circle(float x, float y, float w, float h) {
    float d = w < h ? w : h;
    mif_ellipse(x, y, d, d);
}

static void mif_rectangle(float x, float y, float w, float h) {
    box_object("Rectangle", "15", x, y, w, h);
    output_printf(">\n");
}

static void mif_shaded_rectangle(float x, float y, float w, float h) {
    box_object("Rectangle", "5", x, y, w, h);
    output_printf(">\n");
}

static void mif_rounded_rectangle(float x, float y, float w, float h) {
    box_object("RoundRect", "15", x, y, w, h);
    double r = (double)h / 4 < (double)w / 4 ? (double)h / 4 : (double)w / 4;
    output_printf("<Radius %2.2f pt>\n", r);
    output_printf(">\n");
}

static void two_points(double x1, double y1, double x2, double y2) {
    output_printf("<NumPoints 2>\n<Point %4.2f pt %4.2f pt>\n<Point %4.2f pt %4.2f pt>\n", x1, y1, x2, y2);
}

static void mif_line(float x1, float y1, float x2, float y2) {
    output_printf("<PolyLine\n");
    group_line();
    output_printf("<HeadCap Square>\n<TailCap Square>\n");
    two_points(x1, y1, x2, y2);
    output_printf(">\n");
}

// An arrowhead is a polyline from the tip to the shaft end whose tail cap
// is a filled arrow head.
static void mif_arrow(float x, float y, double xs, double ys) {
    output_printf("<PolyLine\n");
    group_line();
    output_printf("<HeadCap Square>\n<TailCap ArrowHead>\n<ArrowStyle <TipAngle 16>\n<BaseAngle 90>\n"
                  "<Length 8.0 pt>\n<HeadType Filled>\n<ScaleHead Yes>\n<ScaleFactor 0.25 pt>>\n");
    two_points(x, y, xs, ys);
    output_printf(">\n");
}

static void mif_arrow_right(float x, float y) { mif_arrow(x, y, (double)x - 8 * (double)scale_x, y); }
static void mif_arrow_left(float x, float y) { mif_arrow(x, y, (double)x + 8 * (double)scale_x, y); }
static void mif_arrow_up(float x, float y) { mif_arrow(x, y, x, (double)y + 8 * (double)scale_y); }
static void mif_arrow_down(float x, float y) { mif_arrow(x, y, x, (double)y - 8 * (double)scale_y); }

static void mif_text(float x, float y, const char* line, int16_t size, int16_t align) {
    output_printf("<TextLine\n");
    output_printf(align == 0 ? "<TLAlignment Center >\n<Angle 0>\n"
                  : align == 1 ? "<TLAlignment Right >\n<Angle 0>\n"
                               : "<TLAlignment Left >\n<Angle 0>\n");
    group_line();
    output_printf("<TLOrigin %4.2f pt %4.2f pt>\n", (double)x, (double)y);
    if (size != mif_text_size) {
        mif_text_size = size;
        output_printf("<Font\n<FFamily `%s'>\n<FSize %d.0 pt>", mif_string(ps_font).c_str(), (int)size);
        output_printf("\n<FPairKern No>>\n");
    }
    output_printf("<String`%s'>\n", mif_string(line).c_str());
    output_printf(">\n");
}

void install_mif_driver() {
    output_driver = OutputDriver{
        mif_end_document,       // 0 out_end_document
        mif_begin_document,     // 1 out_begin_document
        mif_line_width,         // 2 out_line_width
        mif_ellipse,            // 3 out_ellipse
        mif_circle,             // 4 out_circle
        mif_text,               // 5 out_text
        mif_rectangle,          // 6 out_rectangle
        mif_rounded_rectangle,  // 7 out_rounded_rectangle
        mif_shaded_rectangle,   // 8 out_shaded_rectangle
        mif_line,               // 9 out_line
        mif_line_style,         // 10 out_line_style
        mif_arrow_right,        // 11 out_arrow_right
        mif_arrow_left,         // 12 out_arrow_left
        mif_arrow_up,           // 13 out_arrow_up
        mif_arrow_down,         // 14 out_arrow_down
    };
    object_begin_hook = mif_object_begin;
    object_end_hook = mif_object_end;
}
