// The view: the window the screen shows onto the diagram plane, the zoom
// factor and the rules that keep the window inside the diagram area; the
// drawing primitives every other module uses, in view coordinates; the
// program's own pixel routines (exclusive-or ellipse, 5 x 7 text); and the
// view features (zoom in and out, the zoom toggle, the overview, Goto Home,
// scrolling by the arrow keys).
//
// Three coordinate systems, all signed 16-bit, always written (y, x):
//   diagram units  the figures' top/left/height/width, independent of zoom;
//   view units     diagram units x zoom, truncated toward zero; the pointer,
//                  hit tests and all drawing use them;
//   screen pixels  view coordinate - view origin; row 0 is the top.
// The graphics kit counts y upwards from the bottom: kit y = screen_height -
// screen row, kit x = screen column.
#pragma once
#include <cstdint>

#include "model/objects.h"
#include "platform/kit.h"

// ---------------------------------------------------------------- view state

// The origin, the zoom and the zoom anchor are saved with the diagram; they
// live in the diagram settings and these names refer to those fields.
extern int16_t& view_origin_y;  // view coordinate at the top-left corner of the screen
extern int16_t& view_origin_x;
extern float& zoom;             // view units per diagram unit
extern int16_t& zoom_anchor_y;  // diagram-unit point that stayed fixed in the last zoom change
extern int16_t& zoom_anchor_x;

constexpr float zoom_step = 1.5f;  // factor of one zoom-in step
extern float last_zoom;            // level the zoom toggle returns to; 0 = not chosen yet
extern uint8_t zoom_about_centre;  // next zoom change keeps the screen centre fixed
extern uint8_t screen_redrawn;     // set by every full or outline redraw

// Numbers of the bottom row and of the rightmost column (349 and 639 on a
// 640 x 350 display): the kit's display box y2 and x2, not counts.
extern int16_t screen_height;
extern int16_t screen_width;

// The rightmost screen column of the drawing area: screen_width - 108 while
// the command panel is shown, else screen_width.  The command panel sets it;
// the clip box of every primitive and own pixel routine follows it directly,
// so changing it is all that "resetting the clipping" takes.
extern int16_t drawing_right;

// Display-mode constants, set with the display mode at start-up: the pixel
// aspect factors that keep shapes round, and the width of a screen-font
// character minus one (text advances char_width + 1 pixels).
extern float cols_per_row;  // 18/13 colour, 5/3 Hercules
extern float rows_per_col;  // 13/18 colour, 0.6 Hercules
extern int16_t char_width;  // 7 colour, 8 Hercules

// Drawing state: the colour and kit mode the primitives and the own pixel
// routines draw with, and the page they draw on.  Diagram drawing uses the
// drawing colour (foreground XOR background) in exclusive-or; popups switch
// to the menu colour in replace mode and back.
extern uint16_t current_colour;
extern uint16_t current_mode;  // KIT_XOR (3, the start value) or KIT_REPLACE (0)
extern int16_t drawing_page;   // 0 or 1

// Sets the display-mode constants and takes the screen size from the kit's
// display box (drawing_right becomes screen_width).  display_mode is the
// kit display type: KIT_COLOUR (16) or KIT_HERCULES (3).
void set_display_mode_constants(int display_mode);
// True when the kit runs the Hercules monochrome mode.
bool hercules_display();

// ---------------------------------------------------------------- origin and page

// Stores the origin for the primitives and the own pixel routines.  Does not
// redraw; callers redraw and refresh the pointer position.
void set_view_origin(int16_t y, int16_t x);
// Makes page p (0 or 1) the page the kit and the own pixel routines draw on.
void set_drawing_page(int p);

// ---------------------------------------------------------------- primitives
// All take view coordinates, draw in current_colour and current_mode and clip
// to the drawing area (screen rows 0..screen_height, columns 0..drawing_right).

// Solid line, both end points included.
void draw_line(int y1, int x1, int y2, int x2);
// style 1: kit line type 4; 2: type 2; 11: type 7; 4: the user pattern
// (type 9) in replace mode with colour foreground XOR background (the grid);
// any other style: solid.
void draw_styled_line(int y1, int x1, int y2, int x2, int style);
// Lines from point to point through (y0, x0), (y1, x1), ... ending at the
// first y value 0.  Each segment is followed by a dot on its end point, so in
// a closed path (last point equal to the first) every vertex is drawn once
// under exclusive-or.
void draw_path(int y0, int x0, ...);
// The same for n points held as y, x pairs in points[0 .. 2n-1].
void draw_path_points(const int16_t* points, int n);
// Rectangle outline whose four sides share no pixel.
void draw_frame(int top, int left, int height, int width);
// Solid rectangle; with width < 2 a vertical line of height + 1 pixels.
void fill_area(int top, int left, int height, int width);
// Rectangle outline in a kit line type: corner dots and patterned sides.
void draw_patterned_frame(uint16_t colour, int top, int left, int height, int width, int line_type);
// The text insertion mark: a 7 x 3 triangle whose bottom row lies 12 rows
// below y and whose left column is x.
void draw_caret(int y, int x);
// Exclusive-or ellipse by the program's own pixel routine (circles: rx = ry).
void draw_ellipse(int cx, int cy, int rx, int ry);
// Text in the program's own 5 x 7 font: the glyphs' bottom row on row y,
// the first glyph's left column on x, 6 columns per character.
void small_text(int y, int x, const char* text);
// Text in the kit's screen font: the base row on y, the first character's
// left column on x, char_width + 1 columns per character.
void draw_string(int y, int x, const char* text);
// Fill the drawing area / the whole screen with the background colour in
// replace mode.
void clear_drawing_area();
void clear_screen();

// ---------------------------------------------------------------- zoom and view features

// The one operation that changes zoom.  An origin of 0 means "compute it";
// an explicit origin is installed unclamped.  Ends with a full redraw.
void set_zoom(float new_zoom, int16_t origin_y, int16_t origin_x);

// Scroll directions of scroll_by_arrow (the features Scroll Down, Up, Left
// and Right).
enum ScrollDirection : int { SCROLL_DOWN = 2, SCROLL_UP = 3, SCROLL_LEFT = 4, SCROLL_RIGHT = 5 };

// The view features; each returns 0.
int zoom_in();
int zoom_out();
int zoom_toggle();
int view_overview();
int goto_home();
int scroll_by_arrow(int direction);

// Availability tests for menus and the command panel.
bool can_zoom_in();
bool can_zoom_out();
bool is_zoomed();

// ---------------------------------------------------------------- limits

// The view limits of the diagram area at the current zoom: trunc(100 x zoom)
// and trunc(14500 x zoom), the lowest and highest view coordinate the screen
// may show.
int16_t view_low_limit();
int16_t view_high_limit();
