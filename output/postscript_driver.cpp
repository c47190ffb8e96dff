// The PostScript driver (printer type 2) and Encapsulated PostScript
// (type 7): a one-page program with a prolog of a justified-text procedure,
// two font procedures and an ellipse procedure, a set-up that selects the
// tray, rotates for landscape, moves the origin to the printable area, clips
// to it and applies the reduce/enlarge factor, then one small path per
// drawing operation.
#include <string>

#include "display/view.h"
#include "model/objects.h"
#include "output/output_driver.h"
#include "output/print_setup.h"

// Turns the drawing calls of the output driver into PostScript text, written through
// output_printf. install_postscript_driver records the printer type and fills the output_driver
// table; ps_begin_document must then run before any drawing, because it defines the procedures the
// drawing functions call and sets scale_x and scale_y, which size the arrows. Each shape starts
// its own path with newpath and paints it at once, so shapes do not depend on one another. What
// does carry over between calls is the selected font, line width and dash pattern. ps_end_document
// ejects the page.
static int ps_type;          // 2 or 7
static int16_t ps_text_size;  // 0 none yet, 7 or 11

static void ps_begin_document() {
    scale_x = 0.72f;
    scale_y = 0.96f;
    float paper_w, paper_h;
    // The size stays portrait even for landscape, because the bounding box and the translation
    // before the rotation are given in the unrotated page's coordinates.
    paper_portrait_size(&paper_w, &paper_h);
    output_printf("%%!PS-Adobe-2.0");
    // Continues the first header line, which is why that line was printed without a newline. Paper
    // of 8.5 by 11 inches gives the box 0 0 612 792.
    if (ps_type == PRINTER_EPS)
        output_printf(" EPSF-1.2\n%%%%BoundingBox: 0 0 %.0f %.0f", (double)paper_w * 72, (double)paper_h * 72);
    output_printf("\n%%%%Creator: TANO\n");
    output_printf("%%%%Copyright: (C) the TANODRAW developers\n");
    output_printf("%%%%Pages: 1\n%%%%Orientation: ");
    output_printf("%s", settings.orientation == 1 ? "Landscape" : "Portrait");
    output_printf("\n%%%%EndComments\n\n");
    output_printf("%%%%BeginProlog\n");
    // The text procedure stretches or squeezes the string to a fixed width, ((fsize + 1) * length
    // - 1) * 0.72, by spreading the difference from its natural width over the characters with
    // ashow. Ten small characters take (6 * 10 - 1) * 0.72 = 42.48. Justification 0 centres on the
    // current point, 1 ends there, and other values start there. An empty string is skipped, as it
    // would divide by zero. tdict has room for just the four names defined in it; fsize lives
    // outside.
    output_printf("/tdict 4 dict def\n/text {\n  tdict begin\n  /jst exch def\n  /str  exch def\n"
                  "  /slen str length def\n  slen 0 ne {\n"
                  "  /dwid fsize %d add str length mul %d sub %1.2f mul def\n"
                  "  jst %d eq { dwid 2 div neg 0 rmoveto } if\n  jst %d eq { dwid neg 0 rmoveto } if\n"
                  "  dwid str stringwidth pop sub str length div 0 str ashow\n  } if\n  end\n} def\n",
                  1, 1, 0.72, 0, 1);
    output_printf("/small {\n  /fsize %d def\n  /%s findfont 7 scalefont setfont\n} def\n"
                  "/large {\n  /fsize %d def\n  /%s findfont 11 scalefont setfont\n} def\n",
                  5, ps_font, (int)char_width, ps_font);
    // The ellipse is a unit circle under a scaled matrix. The old matrix is put back before the
    // caller strokes, or the pen would be scaled too and draw lines of uneven width. The eight
    // entries of edict are all used, mtrx included.
    output_printf("/edict 8 dict def\nedict /mtrx matrix put\n/ell { \n  edict begin\n  /eang exch def\n"
                  "  /sang exch def\n  /yrad exch def\n  /xrad exch def\n  /y exch def\n  /x exch def\n"
                  "  /svmtx mtrx currentmatrix def\n  x y translate\n  xrad yrad scale\n"
                  "  0 0 1 sang eang arc\n  svmtx setmatrix\n  end \n} def\n");
    output_printf("%%%%EndProlog\n\n");
    output_printf("%%%%BeginSetup\n");
    // On a printer without this tray operator, stopped catches the error and pop drops its flag.
    if (ps_type == PRINTER_POSTSCRIPT)
        output_printf("{ statusdict begin %s end } stopped pop\n",
                      printer_setup.paper == PAPER_LEDGER ? "11x17tray" : "lettertray");
    // A new document has no font selected, so the first text must select one even if it has the
    // size last used in the previous document.
    ps_text_size = 0;
    // Rotating by 90 degrees turns the page off the left edge of the paper; moving right by the
    // paper's width first brings it back on.
    if (settings.orientation == 1) output_printf("%3.1f 0 translate 90 rotate\n", (double)paper_w * 72);
    output_printf("%4.2f %4.2f translate\n", (double)settings.margin_left * 72, (double)settings.margin_bottom * 72);
    // Margins and clip are set before the scale below, so they stay in true points whatever the
    // reduce/enlarge factor.
    output_printf("0 0 moveto %4.2f 0 rlineto\n0 %4.2f rlineto -%4.2f 0 rlineto closepath clip\n",
                  (double)printable_width_pt, (double)printable_height_pt, (double)printable_width_pt);
    output_printf("%4.2f %4.2f scale\n", (double)settings.page_scale, (double)settings.page_scale);
    output_printf("%%%%EndSetup\n\n%%%%Page: 1 1\n");
}

static void ps_end_document() { output_printf("showpage\n%%%%EOF\n"); }

static void ps_line_width(float width) {
    // The width counts in 1/300 inch: 3 becomes 0.72 points.
    double p = (double)width * 72 / 300;
    pen_width = (float)p;
    output_printf("%4.2f setlinewidth\n", p);
}

static void ps_line_style(int16_t style) {
    // The closing bracket comes from the format, so any style other than 1 or 2 gives an empty
    // array, a solid line.
    output_printf("%s] 0 setdash\n", style == 1 ? "[6" : style == 2 ? "[1 3" : "[");
}

static void ps_ellipse(float x, float y, float w, float h) {
    // y grows upwards and (x, y) is the top-left corner, so the centre lies at y - h / 2.
    output_printf("newpath %4.2f %4.2f %4.2f %4.2f 0 360 ell\n", (double)x + (double)w / 2, (double)y - (double)h / 2,
                  (double)w / 2, (double)h / 2);
    output_printf("stroke\n");
}

static void ps_circle(float x, float y, float w, float h) {
    // The smaller side is the diameter, and the circle keeps to the top-left corner of its box
    // rather than its centre.
    float d = w < h ? w : h;
    ps_ellipse(x, y, d, d);
}

// A text line as a PostScript string: parentheses and backslashes are
// escaped with a backslash; every other byte stands as it is.
static void ps_text(float x, float y, const char* line, int16_t size, int16_t align) {
    if (size != ps_text_size) {
        ps_text_size = size;
        output_printf(size == 11 ? "large\n" : "small\n");
    }
    std::string escaped;
    for (const char* p = line; *p; p++) {
        if (*p == '(' || *p == ')' || *p == '\\') escaped += '\\';
        escaped += *p;
    }
    // The moveto must come first, since the text procedure works from the current point.
    output_printf("%4.2f %4.2f moveto\n(%s) %d text\n", (double)x, (double)y, escaped.c_str(), (int)align);
}

static void ps_box_path(float x, float y, float w, float h) {
    output_printf("newpath\n%4.2f %4.2f moveto\n", (double)x, (double)y);
    output_printf("%4.2f 0 rlineto\n0 %4.2f rlineto\n%4.2f 0 rlineto\nclosepath\n", (double)w, -(double)h,
                  -(double)w);
}

static void ps_rectangle(float x, float y, float w, float h) {
    ps_box_path(x, y, w, h);
    output_printf("stroke\n");
}

static void ps_shaded_rectangle(float x, float y, float w, float h) {
    ps_box_path(x, y, w, h);
    // fill uses up the path; gsave and grestore bring it back for the outline.
    output_printf("gsave .9 setgray fill grestore\n");
    output_printf("0 setgray\n");
    output_printf("stroke\n");
}

static void ps_rounded_rectangle(float x, float y, float w, float h) {
    double X = x, Y = y, W = w, H = h;
    double r = H / 4 < W / 4 ? H / 4 : W / 4;
    // arcto takes the corner, a point on the next side and the radius, and leaves four numbers on
    // the stack, hence the pops. The path runs from the middle of the top edge by way of the left
    // side.
    const char* arc = "%4.2f %4.2f %4.2f %4.2f %4.2f arcto\n4 {pop} repeat\n";
    output_printf("newpath\n%4.2f %4.2f moveto\n", X + W / 2, Y);
    output_printf(arc, X, Y, X, Y - H / 2, r);
    output_printf(arc, X, Y - H + 1, X + W / 2, Y - H + 1, r);
    output_printf(arc, X + W - 1, Y - H + 1, X + W - 1, Y - H / 2, r);
    output_printf(arc, X + W - 1, Y, X + W / 2, Y, r);
    output_printf("closepath\n");
    output_printf("stroke\n");
}

static void ps_line(float x1, float y1, float x2, float y2) {
    output_printf("newpath\n%4.2f %4.2f moveto\n", (double)x1, (double)y1);
    output_printf("%4.2f %4.2f lineto\n", (double)x2, (double)y2);
    output_printf("stroke\n");
}

// A filled triangle from the tip to the two base corners, then the shaft.
static void ps_arrow(float x, float y, double x1, double y1, double x2, double y2, double xs, double ys) {
    output_printf("newpath\n%4.2f %4.2f moveto\n", (double)x, (double)y);
    output_printf("%4.2f %4.2f lineto\n", x1, y1);
    output_printf("%4.2f %4.2f lineto\n", x2, y2);
    output_printf("closepath fill\n");
    ps_line(x, y, (float)xs, (float)ys);
}

static void ps_arrow_right(float x, float y) {
    double X = x, Y = y, sx = scale_x, sy = scale_y;
    // With the scales set at the start, the head reaches back 5 * 0.72 = 3.6 and the shaft 5.76
    // from the tip.
    ps_arrow(x, y, X - 5 * sx, Y + 2 * sy, X - 5 * sx, Y - 2 * sy, X - 8 * sx, Y);
}

static void ps_arrow_left(float x, float y) {
    double X = x, Y = y, sx = scale_x, sy = scale_y;
    ps_arrow(x, y, X + 5 * sx, Y + 2 * sy, X + 5 * sx, Y - 2 * sy, X + 8 * sx, Y);
}

static void ps_arrow_down(float x, float y) {
    double X = x, Y = y, sx = scale_x, sy = scale_y;
    // The base lies above the tip, at larger y, so the arrow points down.
    ps_arrow(x, y, X + 3 * sx, Y + 5 * sy, X - 3 * sx, Y + 5 * sy, X, Y + 8 * sy);
}

static void ps_arrow_up(float x, float y) {
    double X = x, Y = y, sx = scale_x, sy = scale_y;
    ps_arrow(x, y, X + 3 * sx, Y - 5 * sy, X - 3 * sx, Y - 5 * sy, X, Y - 8 * sy);
}

void install_postscript_driver(int printer_type) {
    ps_type = printer_type;
    // The entries are matched by position. The four arrows share one signature, so a swapped pair
    // would still compile; note that up stands before down here.
    output_driver = OutputDriver{
        ps_end_document,       // 0 out_end_document
        ps_begin_document,     // 1 out_begin_document
        ps_line_width,         // 2 out_line_width
        ps_ellipse,            // 3 out_ellipse
        ps_circle,             // 4 out_circle
        ps_text,               // 5 out_text
        ps_rectangle,          // 6 out_rectangle
        ps_rounded_rectangle,  // 7 out_rounded_rectangle
        ps_shaded_rectangle,   // 8 out_shaded_rectangle
        ps_line,               // 9 out_line
        ps_line_style,         // 10 out_line_style
        ps_arrow_right,        // 11 out_arrow_right
        ps_arrow_left,         // 12 out_arrow_left
        ps_arrow_up,           // 13 out_arrow_up
        ps_arrow_down,         // 14 out_arrow_down
    };
}
