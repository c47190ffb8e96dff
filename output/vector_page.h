// What the SVG and PDF drivers share: the page they draw (the paper after
// the orientation, the printable area at the margins, the reduce/enlarge
// factor, y counted downwards), the inks, the width the screen gives a text
// line, and the corner arcs of the rounded rectangle.
//
// The drivers receive points with y growing upwards from the bottom of the
// printable area, in units that the reduce/enlarge factor scales (as the
// PostScript set-up does).  Both file formats count y downwards from the
// top, so a y becomes drawing_height - y: the drawing's own coordinates,
// in which the printable area's top-left corner is (0, 0).
#pragma once
#include <cstddef>
#include <cstdint>

struct VectorPage {
    double width, height;            // the paper in points, landscape when the orientation is
    double area_left, area_top;      // the printable area's top-left corner, points from the paper's
    double area_width, area_height;  // the printable area in points
    double scale;                    // drawing units to points: the reduce/enlarge factor
    double drawing_height;           // the printable area's height in drawing units
};
// From the page geometry and the diagram's page settings.
VectorPage vector_page();

// The three colours of the page as 0xRRGGBB: the paper, the lines and
// texts, and the fill of a shaded rectangle (a tenth of the ink over the
// paper; the light grey of print).  White, black and 90 % grey unless
// output_in_colour asks for the screen's colours.
struct PageInks {
    uint32_t paper, ink, shade;
};
PageInks page_inks();

// The width in points of a text line of that many characters as the screen
// shows it, in the large (size 11) or small font: each character one cell
// and its gap, less the last gap, 0.72 point per view unit.
double screen_text_width(int16_t size, size_t characters);
// How far left of its anchor a line of that width starts: half of it
// centred (0), all of it right-aligned (1), nothing left-aligned (2).
double text_start_offset(int16_t align, double width);

// A corner of a path rounded with a radius, in y-down coordinates: from the
// current point (x0, y0) towards the corner (x1, y1) and on towards (x2,
// y2), the line stops at the tangent point (tx1, ty1) and an arc of radius
// r around (cx, cy) turns to (tx2, ty2), where the path goes on.  An arc
// that turns clockwise on the page (y down) has clockwise set.  When the
// lines do not make a corner (a zero radius, a point repeated, one straight
// line) there is no arc: the path goes to the corner.
struct CornerArc {
    bool arc;
    double tx1, ty1, tx2, ty2;
    double cx, cy, r;
    double start_angle, end_angle;  // radians, from the centre to the two tangent points
    bool clockwise;
};
CornerArc corner_arc(double x0, double y0, double x1, double y1, double x2, double y2, double r);
