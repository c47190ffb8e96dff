// The SVG driver (printer type 10): one SVG 1.1 document of the page, sized
// in points, with the printable area clipped and the reduce/enlarge factor
// applied as the PostScript set-up does.  Lines that continue one another
// become one path, rectangles and arrowheads paths, ellipses and circles
// their own elements, and every text line a real <text> of a sans-serif
// font, spaced to the width the screen gives it.  Each diagram object is one
// group; a figure's group carries its hypertext command and link as data-
// attributes, and a connector's group holds its label.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/objects.h"
#include "platform/codepage.h"
#include "output/output_driver.h"
#include "output/print_setup.h"
#include "output/vector_page.h"

namespace {

struct SvgState {
    VectorPage page;
    char ink[8], shade[8];
    std::string out;  // written at the end of every object

    // The path being drawn: lines that start where the last one ended.
    bool path_open = false;
    bool path_closed = false;  // the path ends with Z: a next line needs its L
    std::string path;
    double path_x = 0, path_y = 0, start_x = 0, start_y = 0;

    double width = 1;     // stroke width, drawing units
    int16_t style = 0;    // dash pattern: 0 solid, 1 dashed, 2 dotted

    // The object's group, opened by its first drawing.
    bool in_object = false, group_open = false;
    double group_width = 1;
    const Figure* label = nullptr;  // the object, when it is a connector's label

    // Labels are written inside their connector's group: their groups wait
    // here, in the order they were drawn.
    std::vector<std::pair<const Figure*, std::string>> labels;
    std::unordered_map<const Figure*, size_t> label_index;
};
SvgState svg;

// A number with at most two decimals, without trailing zeros.
void put_number(std::string& out, double v) {
    if (!std::isfinite(v) || std::fabs(v) > 1e12) v = 0;
    long long n = std::llround(v * 100.0);
    char text[32];
    char* end = text + sizeof text;
    char* p = end;
    const bool negative = n < 0;
    if (negative) n = -n;
    const int fraction = (int)(n % 100);
    if (fraction != 0) {
        if (fraction % 10) *--p = (char)('0' + fraction % 10);
        *--p = (char)('0' + fraction / 10);
        *--p = '.';
    }
    long long whole = n / 100;
    do {
        *--p = (char)('0' + whole % 10);
        whole /= 10;
    } while (whole);
    if (negative) *--p = '-';
    out.append(p, (size_t)(end - p));
}

void put_pair(std::string& out, double x, double y) {
    put_number(out, x);
    out += ' ';
    put_number(out, y);
}

// Text or an attribute value: the five XML specials as entities, every
// other byte as its code page 437 character.
void put_text(std::string& out, const char* text) {
    for (const unsigned char* p = (const unsigned char*)text; *p; p++) {
        switch (*p) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            if (*p >= 0x20 && *p < 0x7F)
                out += (char)*p;
            else
                append_utf8(out, cp437_character(*p));
            break;
        }
    }
}

void colour_text(char* out, uint32_t rgb) {
    std::snprintf(out, 8, "#%06x", (unsigned)(rgb & 0xFFFFFF));
}

// A y of the output layer (upwards from the bottom of the printable area)
// as the drawing's y (downwards from its top).
double flip(double y) { return svg.page.drawing_height - y; }

// The object's group, with the stroke width of its first drawing and the
// figure's hypertext strings.
void open_group() {
    if (!svg.in_object || svg.group_open) return;
    svg.group_open = true;
    svg.group_width = svg.width;
    svg.out += "<g stroke-width=\"";
    put_number(svg.out, svg.width);
    svg.out += '"';
    const Figure* f = output_object_figure;
    if (f && f->type != LABEL) {
        if (f->exec_command && f->exec_command[0]) {
            svg.out += " data-exec=\"";
            put_text(svg.out, f->exec_command);
            svg.out += '"';
        }
        if (f->explode_file && f->explode_file[0]) {
            svg.out += " data-explode=\"";
            put_text(svg.out, f->explode_file);
            svg.out += '"';
        }
    }
    svg.out += ">\n";
}

// The stroke width and dashes of an element where they differ from its
// group's.
void put_stroke() {
    const double around = svg.group_open ? svg.group_width : 1.0;
    if (std::fabs(svg.width - around) > 1e-9) {
        svg.out += " stroke-width=\"";
        put_number(svg.out, svg.width);
        svg.out += '"';
    }
    if (svg.style == 1) svg.out += " stroke-dasharray=\"6\"";
    if (svg.style == 2) svg.out += " stroke-dasharray=\"1 3\"";
}

void flush_path() {
    if (!svg.path_open) return;
    svg.path_open = false;
    open_group();
    svg.out += "<path d=\"";
    svg.out += svg.path;
    svg.out += '"';
    put_stroke();
    svg.out += "/>\n";
}

// Begins an element that is not part of the pending path.
void element() {
    flush_path();
    open_group();
}

void write_out() {
    output_write(svg.out.data(), svg.out.size());
    svg.out.clear();
}

// ---------------------------------------------------------------- the operations

void svg_begin_document() {
    scale_x = 0.72f;
    scale_y = 0.96f;
    svg.page = vector_page();
    const PageInks inks = page_inks();
    char paper[8];
    colour_text(paper, inks.paper);
    colour_text(svg.ink, inks.ink);
    colour_text(svg.shade, inks.shade);
    svg.out.clear();
    svg.path_open = false;
    svg.width = 1;
    svg.style = 0;
    svg.in_object = svg.group_open = false;
    svg.label = nullptr;
    svg.labels.clear();
    svg.label_index.clear();

    const VectorPage& p = svg.page;
    std::string& o = svg.out;
    o += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
    put_number(o, p.width);
    o += "pt\" height=\"";
    put_number(o, p.height);
    o += "pt\" viewBox=\"0 0 ";
    put_pair(o, p.width, p.height);
    o += "\">\n<desc>Written by TANODRAW</desc>\n<defs><clipPath id=\"printable-area\"><rect x=\"";
    put_number(o, p.area_left);
    o += "\" y=\"";
    put_number(o, p.area_top);
    o += "\" width=\"";
    put_number(o, p.area_width);
    o += "\" height=\"";
    put_number(o, p.area_height);
    o += "\"/></clipPath></defs>\n<rect width=\"";
    put_number(o, p.width);
    o += "\" height=\"";
    put_number(o, p.height);
    o += "\" fill=\"";
    o += paper;
    o += "\"/>\n<g clip-path=\"url(#printable-area)\">\n<g transform=\"translate(";
    put_pair(o, p.area_left, p.area_top);
    o += ") scale(";
    put_number(o, p.scale);
    o += ")\" fill=\"none\" stroke=\"";
    o += svg.ink;
    o += "\" stroke-width=\"1\" font-family=\"DejaVu Sans, sans-serif\" xml:space=\"preserve\">\n";
    write_out();
}

void svg_end_document() {
    flush_path();
    // Labels whose connector drew nothing.
    for (auto& label : svg.labels) svg.out += label.second;
    svg.labels.clear();
    svg.label_index.clear();
    svg.out += "</g>\n</g>\n</svg>\n";
    write_out();
}

void svg_object_begin() {
    flush_path();
    write_out();
    svg.in_object = true;
    svg.group_open = false;
    const Figure* f = output_object_figure;
    svg.label = f && f->type == LABEL ? f : nullptr;
}

void svg_object_end() {
    flush_path();
    const Connector* c = output_object_connector;
    if (c && c->label) {
        auto at = svg.label_index.find(c->label);
        if (at != svg.label_index.end()) {
            svg.out += svg.labels[at->second].second;
            svg.labels[at->second].second.clear();
            svg.label_index.erase(at);
        }
    }
    if (svg.group_open) svg.out += "</g>\n";
    svg.in_object = svg.group_open = false;
    if (svg.label && !svg.out.empty()) {
        svg.label_index[svg.label] = svg.labels.size();
        svg.labels.emplace_back(svg.label, std::move(svg.out));
        svg.out.clear();
    }
    svg.label = nullptr;
    write_out();
}

// The width in points (72/300 point per unit, as in PostScript).
void svg_line_width(float width) {
    flush_path();
    svg.width = (double)width * 72 / 300;
    pen_width = (float)svg.width;
}

void svg_line_style(int16_t style) {
    flush_path();
    svg.style = style == 1 || style == 2 ? style : 0;
}

void svg_line(float x1, float y1, float x2, float y2) {
    const double X1 = x1, Y1 = flip(y1), X2 = x2, Y2 = flip(y2);
    if (svg.path_open && X1 == svg.path_x && Y1 == svg.path_y) {
        if (X2 == svg.start_x && Y2 == svg.start_y) {
            svg.path += " Z";
            svg.path_closed = true;
        } else {
            svg.path += svg.path_closed ? " L" : " ";
            put_pair(svg.path, X2, Y2);
            svg.path_closed = false;
        }
    } else {
        flush_path();
        svg.path_open = true;
        svg.path_closed = false;
        svg.path.clear();
        svg.path += 'M';
        put_pair(svg.path, X1, Y1);
        svg.path += " L";
        put_pair(svg.path, X2, Y2);
        svg.start_x = X1;
        svg.start_y = Y1;
    }
    svg.path_x = X2;
    svg.path_y = Y2;
}

// The box path from the top-left corner: right, down, left, closed.
void box_path(float x, float y, float w, float h, const char* fill) {
    element();
    svg.out += "<path d=\"M";
    put_pair(svg.out, x, flip(y));
    svg.out += " h";
    put_number(svg.out, w);
    svg.out += " v";
    put_number(svg.out, h);
    svg.out += " h";
    put_number(svg.out, -(double)w);
    svg.out += " Z\"";
    if (fill) {
        svg.out += " fill=\"";
        svg.out += fill;
        svg.out += '"';
    }
    put_stroke();
    svg.out += "/>\n";
}

void svg_rectangle(float x, float y, float w, float h) { box_path(x, y, w, h, nullptr); }

void svg_shaded_rectangle(float x, float y, float w, float h) { box_path(x, y, w, h, svg.shade); }

void svg_ellipse(float x, float y, float w, float h) {
    const double rx = std::fabs((double)w / 2), ry = std::fabs((double)h / 2);
    if (rx == 0 || ry == 0) return;
    element();
    svg.out += "<ellipse cx=\"";
    put_number(svg.out, (double)x + (double)w / 2);
    svg.out += "\" cy=\"";
    put_number(svg.out, flip((double)y - (double)h / 2));
    svg.out += "\" rx=\"";
    put_number(svg.out, rx);
    svg.out += "\" ry=\"";
    put_number(svg.out, ry);
    svg.out += '"';
    put_stroke();
    svg.out += "/>\n";
}

void svg_circle(float x, float y, float w, float h) {
    const double d = w < h ? w : h;
    const double r = std::fabs(d / 2);
    if (r == 0) return;
    element();
    svg.out += "<circle cx=\"";
    put_number(svg.out, (double)x + d / 2);
    svg.out += "\" cy=\"";
    put_number(svg.out, flip((double)y - d / 2));
    svg.out += "\" r=\"";
    put_number(svg.out, r);
    svg.out += '"';
    put_stroke();
    svg.out += "/>\n";
}

// The PostScript driver's outline: from the middle of the top side round
// the four corners, each rounded with a quarter of the smaller side.
void svg_rounded_rectangle(float x, float y, float w, float h) {
    const double X = x, Y = y, W = w, H = h;
    const double r = H / 4 < W / 4 ? H / 4 : W / 4;
    const double corners[4][4] = {
        {X, Y, X, Y - H / 2},
        {X, Y - H + 1, X + W / 2, Y - H + 1},
        {X + W - 1, Y - H + 1, X + W - 1, Y - H / 2},
        {X + W - 1, Y, X + W / 2, Y},
    };
    element();
    double cx = X + W / 2, cy = flip(Y);
    svg.out += "<path d=\"M";
    put_pair(svg.out, cx, cy);
    for (const auto& c : corners) {
        CornerArc a = corner_arc(cx, cy, c[0], flip(c[1]), c[2], flip(c[3]), r);
        svg.out += " L";
        put_pair(svg.out, a.tx1, a.ty1);
        if (a.arc) {
            svg.out += " A";
            put_pair(svg.out, a.r, a.r);
            svg.out += a.clockwise ? " 0 0 1 " : " 0 0 0 ";
            put_pair(svg.out, a.tx2, a.ty2);
        }
        cx = a.tx2;
        cy = a.ty2;
    }
    svg.out += " Z\"";
    put_stroke();
    svg.out += "/>\n";
}

// A text line on its base line at the anchor, as wide as the screen shows
// it (the renderer spaces the letters to that length).
void svg_text(float x, float y, const char* line, int16_t size, int16_t align) {
    const size_t length = std::strlen(line);
    if (length == 0) return;
    element();
    svg.out += "<text x=\"";
    put_number(svg.out, x);
    svg.out += "\" y=\"";
    put_number(svg.out, flip(y));
    svg.out += size == 11 ? "\" font-size=\"11\"" : "\" font-size=\"7\"";
    svg.out += align == 0 ? " text-anchor=\"middle\"" : align == 1 ? " text-anchor=\"end\"" : "";
    svg.out += " textLength=\"";
    put_number(svg.out, screen_text_width(size, length));
    svg.out += "\" lengthAdjust=\"spacing\" fill=\"";
    svg.out += svg.ink;
    svg.out += "\" stroke=\"none\">";
    put_text(svg.out, line);
    svg.out += "</text>\n";
}

// A filled triangle from the tip to the two base corners, then the shaft.
void arrow(float x, float y, double x1, double y1, double x2, double y2, double xs, double ys) {
    element();
    svg.out += "<path d=\"M";
    put_pair(svg.out, x, flip(y));
    svg.out += " L";
    put_pair(svg.out, x1, flip(y1));
    svg.out += ' ';
    put_pair(svg.out, x2, flip(y2));
    svg.out += " Z\" fill=\"";
    svg.out += svg.ink;
    svg.out += "\" stroke=\"none\"/>\n";
    svg_line(x, y, (float)xs, (float)ys);
}

void svg_arrow_right(float x, float y) {
    double X = x, Y = y, sx = scale_x, sy = scale_y;
    arrow(x, y, X - 5 * sx, Y + 2 * sy, X - 5 * sx, Y - 2 * sy, X - 8 * sx, Y);
}

void svg_arrow_left(float x, float y) {
    double X = x, Y = y, sx = scale_x, sy = scale_y;
    arrow(x, y, X + 5 * sx, Y + 2 * sy, X + 5 * sx, Y - 2 * sy, X + 8 * sx, Y);
}

void svg_arrow_down(float x, float y) {
    double X = x, Y = y, sx = scale_x, sy = scale_y;
    arrow(x, y, X + 3 * sx, Y + 5 * sy, X - 3 * sx, Y + 5 * sy, X, Y + 8 * sy);
}

void svg_arrow_up(float x, float y) {
    double X = x, Y = y, sx = scale_x, sy = scale_y;
    arrow(x, y, X + 3 * sx, Y - 5 * sy, X - 3 * sx, Y - 5 * sy, X, Y - 8 * sy);
}

}  // namespace

void install_svg_driver() {
    output_driver = OutputDriver{
        svg_end_document,       // 0 out_end_document
        svg_begin_document,     // 1 out_begin_document
        svg_line_width,         // 2 out_line_width
        svg_ellipse,            // 3 out_ellipse
        svg_circle,             // 4 out_circle
        svg_text,               // 5 out_text
        svg_rectangle,          // 6 out_rectangle
        svg_rounded_rectangle,  // 7 out_rounded_rectangle
        svg_shaded_rectangle,   // 8 out_shaded_rectangle
        svg_line,               // 9 out_line
        svg_line_style,         // 10 out_line_style
        svg_arrow_right,        // 11 out_arrow_right
        svg_arrow_left,         // 12 out_arrow_left
        svg_arrow_up,           // 13 out_arrow_up
        svg_arrow_down,         // 14 out_arrow_down
    };
    object_begin_hook = svg_object_begin;
    object_end_hook = svg_object_end;
}
