// The output device layer: one device-independent walk of the diagram that
// turns every figure, text line, connector and arrowhead into a few drawing
// operations in page coordinates and calls the installed driver for each.
// The PostScript, HP-GL, MIF, SVG and PDF drivers only format the
// operations into their languages.  Raster printers and the PNG picture do
// not use this layer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/startup.h"

struct DosFile;
struct Figure;
struct Connector;

// The operations of one output language.  Every coordinate and size is in
// points (1/72 inch) of the device's coordinate system: y grows upwards
// from the bottom of the printable area for all drivers but MIF, whose y
// grows downwards from the top of the page.
struct OutputDriver {
    void (*out_end_document)();                                    // 0
    void (*out_begin_document)();                                  // 1
    void (*out_line_width)(float width);                           // 2: width in 1/300 inch
    void (*out_ellipse)(float x, float y, float w, float h);       // 3: (x, y) the box's top-left
    void (*out_circle)(float x, float y, float w, float h);        // 4
    void (*out_text)(float x, float y, const char* line, int16_t size, int16_t align);
                                                                   // 5: (x, y) on the base line;
                                                                   //    size 11 large, 7 small;
                                                                   //    align 0 centre, 1 right, 2 left
    void (*out_rectangle)(float x, float y, float w, float h);     // 6
    void (*out_rounded_rectangle)(float x, float y, float w, float h);  // 7
    void (*out_shaded_rectangle)(float x, float y, float w, float h);   // 8: filled light, outlined
    void (*out_line)(float x1, float y1, float x2, float y2);      // 9
    void (*out_line_style)(int16_t style);                         // 10: connector line_style 0, 1, 2
    void (*out_arrow_right)(float x, float y);                     // 11: tip on a figure's left side
    void (*out_arrow_left)(float x, float y);                      // 12: tip on a right side
    void (*out_arrow_up)(float x, float y);                        // 13: tip on a bottom side
    void (*out_arrow_down)(float x, float y);                      // 14: tip on a top side
};
extern OutputDriver output_driver;

// ---------------------------------------------------------------- output state

// The output the print command opened.  The drivers' bytes reach it in
// pieces of some kilobytes: output_flush hands on those that wait, and
// print_document does so before it returns.
extern DosFile* output_stream;
// Set instead of output_stream, the document is appended to this string
// (used where no stream is wanted, such as measuring the drivers).
extern std::string* output_capture;

// The printed page in view units at zoom 1.0: its top-left corner and size.
extern int16_t printed_origin_y, printed_origin_x;
extern int16_t printed_height, printed_width;
// Points per view unit across and down; every driver's out_begin_document
// sets them to 0.72 and 0.96.
extern float scale_x, scale_y;
// The line width and style last sent; 0 (the device's own start state) at
// the beginning of every document.
extern int16_t last_line_width, last_line_style;
// The current point of a path, in points.
extern float current_point_x, current_point_y;
// The pen width in points that the PostScript and HP-GL line widths set and
// the MIF objects carry; 3.0 at start.
extern float pen_width;

// output_running (the start-up code's) is 1 while printing runs; the
// Ctrl-Break handler clears it, which stops the walk between two objects.

// Before every object the walk reads and discards a waiting key through
// this; null (for a program without a keyboard) skips it.
extern void (*output_discard_key)();
void discard_waiting_key();  // the editor's: key_waiting, then read_key

// ---------------------------------------------------------------- drivers

// True for the printer types that have a vector output driver (2, 3, 4, 6,
// 7, 8, 9, and the SVG and PDF files 10 and 11).
bool output_driver_exists(int printer_type);
// Fills output_driver for the printer type and sets the dialect of the
// driver; false (and nothing installed) for the types without a driver.
bool install_output_driver(int printer_type);

// The HP-GL dialect of the installed type: HP-GL/2 instructions, whole
// coordinates, and the level of the older language.
extern int16_t hpgl2, integer_coords, hpgl_level;

void install_postscript_driver(int printer_type);  // 2 PostScript, 7 EPS
void install_hpgl_driver(int printer_type);        // 4, 6, 8, 9
void install_mif_driver();                         // 3
void install_svg_driver();                         // 10
void install_pdf_driver();                         // 11

// The file types (SVG, PDF, PNG) draw black on white, as printed, or, while
// this is set (the exporter's --colour), in the screen's colours: the
// background colour and the drawing colour through the palette.
extern uint8_t output_in_colour;

// The document: clears the sent line width and style, begins the document,
// sets output_running, walks the figures and then the connectors, and ends
// the document (also after a break).
void output_diagram();

// ---------------------------------------------------------------- the layer's operations
// All positions are view positions relative to the printed page (the view
// coordinate less printed_origin_y / printed_origin_x), except that
// output_figure, output_connector and output_text take the records as they
// are.

void output_figure(Figure* figure);
void output_connector(Connector* connector);
void output_text(Figure* figure);

void move_to(int row, int col);
void line_to(int row, int col);
void emit_line(int row1, int col1, int row2, int col2);

enum BoxKind : int {
    BOX_ELLIPSE = 0, BOX_CIRCLE = 1, BOX_RECTANGLE = 2, BOX_ROUNDED_RECTANGLE = 3, BOX_SHADED_RECTANGLE = 4
};
void emit_box(int kind, int top, int left, int height, int width);

void use_line_width(int16_t width);
void use_line_style(int16_t style);

// Around every diagram object; the MIF and SVG drivers group the pieces of
// an object (their hooks are installed with them).
void object_begin();
void object_end();
extern void (*object_begin_hook)();
extern void (*object_end_hook)();
// The object the walk is at, for the hooks: the figure or the connector
// being output (the other one null); both null between objects.
extern const Figure* output_object_figure;
extern const Connector* output_object_connector;

// Converts a view position relative to the printed page, and a view size,
// into points of the installed driver.
void position_to_point(int row, int col, float* x, float* y);
void size_to_points(int height, int width, float* w, float* h);

// ---------------------------------------------------------------- writing, for the drivers

void output_write(const char* bytes, size_t count);
// Hands the bytes that wait on to output_stream.
void output_flush();

// Writes as printf(format, ...) writes.  The drivers' conversions (%d, %s,
// %% and %W.Pf with up to three decimals) are formatted without the C
// library.
void output_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
