// The PDF driver (printer type 11): a one-page PDF document made with
// cairo, the page of the PostScript driver (paper, orientation, margins,
// the printable area clipped, the reduce/enlarge factor), lines that
// continue one another as one path, and every text line real text in
// DejaVu Sans, spaced to the width the screen gives it, so that text tools
// find every text of the diagram.
#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "output/output_driver.h"
#include "output/print_setup.h"
#include "output/vector_page.h"

namespace {

// One piece of a path, kept until its batch is drawn: a move, a line, the
// close of a subpath, a circular arc either way round, or a whole ellipse.
struct PathPiece {
    enum Kind : uint8_t { MOVE, LINE, CLOSE, ARC, ARC_NEGATIVE, ELLIPSE } kind;
    double a, b, c, d, e;  // x, y; or centre x, y, radius, angles; or centre x, y, radii
};
using Path = std::vector<PathPiece>;

// Everything drawn in the ink is collected and drawn in a few large
// operations: the lines of one width and dash pattern as one path, the
// arrowheads as one filled path, the texts of one size as one run of
// glyphs.  Ink over ink looks the same in any order, so only a shaded
// rectangle, which covers what lies under it, makes the collection be
// drawn first.
struct Strokes {
    double width;
    int16_t style;
    Path path;
};
struct Glyphs {
    std::string utf8;
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_text_cluster_t> clusters;
};

struct PdfState {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    VectorPage page;
    PageInks inks;
    cairo_scaled_font_t* fonts[2] = {nullptr, nullptr};  // small (7) and large (11)

    double width = 1;   // the line width in points
    int16_t style = 0;  // the dash pattern: 0 solid, 1 dashed, 2 dotted
    std::vector<Strokes> strokes;
    Path fills;
    Glyphs texts[2];

    // The line last drawn, which the next line may continue.
    Strokes* path = nullptr;
    double path_x = 0, path_y = 0, start_x = 0, start_y = 0;
};
PdfState pdf;

// cairo hands the document over in pieces as it writes it.
cairo_status_t write_piece(void*, const unsigned char* data, unsigned int length) {
    output_write(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void set_rgb(uint32_t rgb) {
    cairo_set_source_rgb(pdf.cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

double flip(double y) { return pdf.page.drawing_height - y; }

// The collection of lines of the current width and dash pattern.
Strokes& strokes() {
    for (Strokes& s : pdf.strokes)
        if (s.width == pdf.width && s.style == pdf.style) return s;
    pdf.strokes.push_back(Strokes{pdf.width, pdf.style, {}});
    pdf.path = nullptr;  // the vector may have moved
    return pdf.strokes.back();
}

void add(Path& path, PathPiece::Kind kind, double a = 0, double b = 0, double c = 0, double d = 0, double e = 0) {
    path.push_back(PathPiece{kind, a, b, c, d, e});
}

void build(const Path& path) {
    cairo_t* cr = pdf.cr;
    cairo_new_path(cr);
    for (const PathPiece& p : path) {
        switch (p.kind) {
        case PathPiece::MOVE: cairo_move_to(cr, p.a, p.b); break;
        case PathPiece::LINE: cairo_line_to(cr, p.a, p.b); break;
        case PathPiece::CLOSE: cairo_close_path(cr); break;
        case PathPiece::ARC: cairo_arc(cr, p.a, p.b, p.c, p.d, p.e); break;
        case PathPiece::ARC_NEGATIVE: cairo_arc_negative(cr, p.a, p.b, p.c, p.d, p.e); break;
        case PathPiece::ELLIPSE:
            // Made in a scaled space; stroked in the page's, so that the
            // line keeps its width all round.
            cairo_save(cr);
            cairo_translate(cr, p.a, p.b);
            cairo_scale(cr, p.c, p.d);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_close_path(cr);
            cairo_restore(cr);
            break;
        }
    }
}

void set_dash(int16_t style) {
    static const double dashed[] = {6}, dotted[] = {1, 3};
    if (style == 1)
        cairo_set_dash(pdf.cr, dashed, 1, 0);
    else if (style == 2)
        cairo_set_dash(pdf.cr, dotted, 2, 0);
    else
        cairo_set_dash(pdf.cr, nullptr, 0, 0);
}

// Draws everything collected.
void draw_collected() {
    cairo_t* cr = pdf.cr;
    for (Strokes& s : pdf.strokes) {
        if (s.path.empty()) continue;
        build(s.path);
        cairo_set_line_width(cr, s.width);
        set_dash(s.style);
        cairo_stroke(cr);
        s.path.clear();
    }
    pdf.path = nullptr;
    if (!pdf.fills.empty()) {
        build(pdf.fills);
        cairo_fill(cr);
        pdf.fills.clear();
    }
    for (int k = 0; k < 2; k++) {
        Glyphs& g = pdf.texts[k];
        if (g.glyphs.empty()) continue;
        cairo_set_scaled_font(cr, pdf.fonts[k]);
        cairo_show_text_glyphs(cr, g.utf8.data(), (int)g.utf8.size(), g.glyphs.data(), (int)g.glyphs.size(),
                               g.clusters.data(), (int)g.clusters.size(), (cairo_text_cluster_flags_t)0);
        g.utf8.clear();
        g.glyphs.clear();
        g.clusters.clear();
    }
}

// ---------------------------------------------------------------- the operations

void pdf_begin_document() {
    scale_x = 0.72f;
    scale_y = 0.96f;
    pdf.page = vector_page();
    pdf.inks = page_inks();
    pdf.width = 1;
    pdf.style = 0;
    pdf.strokes.clear();
    pdf.fills.clear();
    pdf.path = nullptr;
    const VectorPage& p = pdf.page;
    pdf.surface = cairo_pdf_surface_create_for_stream(write_piece, nullptr, p.width, p.height);
    // The document carries no date, so the same diagram always gives the
    // same bytes (as the PostScript does).
    cairo_pdf_surface_set_metadata(pdf.surface, CAIRO_PDF_METADATA_CREATOR, "TANODRAW");
    cairo_pdf_surface_set_metadata(pdf.surface, CAIRO_PDF_METADATA_CREATE_DATE, "");
    pdf.cr = cairo_create(pdf.surface);
    cairo_t* cr = pdf.cr;
    if (pdf.inks.paper != 0xFFFFFF) {
        set_rgb(pdf.inks.paper);
        cairo_paint(cr);
    }
    cairo_rectangle(cr, p.area_left, p.area_top, p.area_width, p.area_height);
    cairo_clip(cr);
    cairo_translate(cr, p.area_left, p.area_top);
    cairo_scale(cr, p.scale, p.scale);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    for (int k = 0; k < 2; k++) {
        cairo_set_font_size(cr, k ? 11 : 7);
        pdf.fonts[k] = cairo_scaled_font_reference(cairo_get_scaled_font(cr));
    }
    set_rgb(pdf.inks.ink);
}

void pdf_end_document() {
    draw_collected();
    cairo_show_page(pdf.cr);
    for (cairo_scaled_font_t*& font : pdf.fonts) {
        cairo_scaled_font_destroy(font);
        font = nullptr;
    }
    cairo_destroy(pdf.cr);
    cairo_surface_finish(pdf.surface);
    cairo_surface_destroy(pdf.surface);
    pdf.cr = nullptr;
    pdf.surface = nullptr;
    pdf.strokes.clear();
}

// The width in points (72/300 point per unit, as in PostScript).
void pdf_line_width(float width) {
    pdf.width = (double)width * 72 / 300;
    pen_width = (float)pdf.width;
    pdf.path = nullptr;
}

void pdf_line_style(int16_t style) {
    pdf.style = style == 1 || style == 2 ? style : 0;
    pdf.path = nullptr;
}

void pdf_line(float x1, float y1, float x2, float y2) {
    const double X1 = x1, Y1 = flip(y1), X2 = x2, Y2 = flip(y2);
    Strokes& s = strokes();
    if (!(pdf.path == &s && X1 == pdf.path_x && Y1 == pdf.path_y)) {
        add(s.path, PathPiece::MOVE, X1, Y1);
        pdf.start_x = X1;
        pdf.start_y = Y1;
    }
    if (X2 == pdf.start_x && Y2 == pdf.start_y)
        add(s.path, PathPiece::CLOSE);
    else
        add(s.path, PathPiece::LINE, X2, Y2);
    pdf.path = &s;
    pdf.path_x = X2;
    pdf.path_y = Y2;
}

// The box from its top-left corner: right, down, left, closed.
void box_path(Path& path, float x, float y, float w, float h) {
    const double X = x, Y = flip(y);
    add(path, PathPiece::MOVE, X, Y);
    add(path, PathPiece::LINE, X + w, Y);
    add(path, PathPiece::LINE, X + w, Y + h);
    add(path, PathPiece::LINE, X, Y + h);
    add(path, PathPiece::CLOSE);
}

void pdf_rectangle(float x, float y, float w, float h) {
    box_path(strokes().path, x, y, w, h);
    pdf.path = nullptr;
}

// The fill covers what was drawn before it: that is drawn first.
void pdf_shaded_rectangle(float x, float y, float w, float h) {
    draw_collected();
    Path fill;
    box_path(fill, x, y, w, h);
    build(fill);
    set_rgb(pdf.inks.shade);
    cairo_fill(pdf.cr);
    set_rgb(pdf.inks.ink);
    pdf_rectangle(x, y, w, h);
}

void ellipse_at(double cx, double cy, double rx, double ry) {
    if (rx == 0 || ry == 0) return;
    add(strokes().path, PathPiece::ELLIPSE, cx, cy, rx, ry);
    pdf.path = nullptr;
}

void pdf_ellipse(float x, float y, float w, float h) {
    ellipse_at((double)x + (double)w / 2, flip((double)y - (double)h / 2), std::fabs((double)w / 2),
               std::fabs((double)h / 2));
}

void pdf_circle(float x, float y, float w, float h) {
    const double d = w < h ? w : h;
    ellipse_at((double)x + d / 2, flip((double)y - d / 2), std::fabs(d / 2), std::fabs(d / 2));
}

// The PostScript driver's outline: from the middle of the top side round
// the four corners, each rounded with a quarter of the smaller side.
void pdf_rounded_rectangle(float x, float y, float w, float h) {
    const double X = x, Y = y, W = w, H = h;
    const double r = H / 4 < W / 4 ? H / 4 : W / 4;
    const double corners[4][4] = {
        {X, Y, X, Y - H / 2},
        {X, Y - H + 1, X + W / 2, Y - H + 1},
        {X + W - 1, Y - H + 1, X + W - 1, Y - H / 2},
        {X + W - 1, Y, X + W / 2, Y},
    };
    Path& path = strokes().path;
    double cx = X + W / 2, cy = flip(Y);
    add(path, PathPiece::MOVE, cx, cy);
    for (const auto& c : corners) {
        CornerArc a = corner_arc(cx, cy, c[0], flip(c[1]), c[2], flip(c[3]), r);
        add(path, PathPiece::LINE, a.tx1, a.ty1);
        // Clockwise on the page is the direction of growing angles in
        // cairo's y-down space.
        if (a.arc)
            add(path, a.clockwise ? PathPiece::ARC : PathPiece::ARC_NEGATIVE, a.cx, a.cy, a.r, a.start_angle,
                a.end_angle);
        cx = a.tx2;
        cy = a.ty2;
    }
    add(path, PathPiece::CLOSE);
    pdf.path = nullptr;
}

// A text line on its base line at the anchor, each character moved on by
// the same amount so that the line is as wide as the screen shows it (the
// PostScript text procedure's rule).
void pdf_text(float x, float y, const char* line, int16_t size, int16_t align) {
    const size_t length = std::strlen(line);
    if (length == 0) return;
    const int k = size == 11 ? 1 : 0;
    const std::string utf8 = utf8_of_cp437_document_text(line);
    const double width = screen_text_width(size, length);
    const double left = (double)x - text_start_offset(align, width), base = flip(y);
    cairo_scaled_font_t* font = pdf.fonts[k];
    cairo_glyph_t* glyphs = nullptr;
    cairo_text_cluster_t* clusters = nullptr;
    int glyph_count = 0, cluster_count = 0;
    cairo_text_cluster_flags_t flags;
    if (cairo_scaled_font_text_to_glyphs(font, left, base, utf8.data(), (int)utf8.size(), &glyphs, &glyph_count,
                                         &clusters, &cluster_count, &flags) == CAIRO_STATUS_SUCCESS) {
        cairo_text_extents_t extents;
        cairo_scaled_font_glyph_extents(font, glyphs, glyph_count, &extents);
        // One glyph per character: the font maps each character alone.
        const double extra = (width - extents.x_advance) / (double)length;
        Glyphs& g = pdf.texts[k];
        for (int i = 0; i < glyph_count; i++) {
            glyphs[i].x += extra * i;
            g.glyphs.push_back(glyphs[i]);
        }
        g.clusters.insert(g.clusters.end(), clusters, clusters + cluster_count);
        g.utf8 += utf8;
    }
    cairo_glyph_free(glyphs);
    cairo_text_cluster_free(clusters);
}

// A filled triangle from the tip to the two base corners, then the shaft.
void arrow(float x, float y, double x1, double y1, double x2, double y2, double xs, double ys) {
    add(pdf.fills, PathPiece::MOVE, x, flip(y));
    add(pdf.fills, PathPiece::LINE, x1, flip(y1));
    add(pdf.fills, PathPiece::LINE, x2, flip(y2));
    add(pdf.fills, PathPiece::CLOSE);
    pdf_line(x, y, (float)xs, (float)ys);
}

void pdf_arrow_right(float x, float y) {
    double X = x, Y = y, sx = scale_x, sy = scale_y;
    arrow(x, y, X - 5 * sx, Y + 2 * sy, X - 5 * sx, Y - 2 * sy, X - 8 * sx, Y);
}

void pdf_arrow_left(float x, float y) {
    double X = x, Y = y, sx = scale_x, sy = scale_y;
    arrow(x, y, X + 5 * sx, Y + 2 * sy, X + 5 * sx, Y - 2 * sy, X + 8 * sx, Y);
}

void pdf_arrow_down(float x, float y) {
    double X = x, Y = y, sx = scale_x, sy = scale_y;
    arrow(x, y, X + 3 * sx, Y + 5 * sy, X - 3 * sx, Y + 5 * sy, X, Y + 8 * sy);
}

void pdf_arrow_up(float x, float y) {
    double X = x, Y = y, sx = scale_x, sy = scale_y;
    arrow(x, y, X + 3 * sx, Y - 5 * sy, X - 3 * sx, Y - 5 * sy, X, Y - 8 * sy);
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// fontconfig, which cairo asks for the font, keeps pieces of its
// configuration and of the patterns it matched without a reference until
// the process ends; the leak checker is told not to report them, nor to
// list them as suppressed.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

void install_pdf_driver() {
    output_driver = OutputDriver{
        pdf_end_document,       // 0 out_end_document
        pdf_begin_document,     // 1 out_begin_document
        pdf_line_width,         // 2 out_line_width
        pdf_ellipse,            // 3 out_ellipse
        pdf_circle,             // 4 out_circle
        pdf_text,               // 5 out_text
        pdf_rectangle,          // 6 out_rectangle
        pdf_rounded_rectangle,  // 7 out_rounded_rectangle
        pdf_shaded_rectangle,   // 8 out_shaded_rectangle
        pdf_line,               // 9 out_line
        pdf_line_style,         // 10 out_line_style
        pdf_arrow_right,        // 11 out_arrow_right
        pdf_arrow_left,         // 12 out_arrow_left
        pdf_arrow_up,           // 13 out_arrow_up
        pdf_arrow_down,         // 14 out_arrow_down
    };
}
