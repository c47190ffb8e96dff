// The command panel: the strip of 108 columns at the right of the screen with
// the figure and connector palettes, the zoom control and the buttons that
// run features; its foot shows the diagram's file name.
//
// Panel positions are screen pixels (rows from the top, columns from the
// screen's left side); the pointer and the drawing operations use view
// coordinates, the screen position plus the view origin.
#pragma once
#include <cstdint>

enum { PANEL_WIDTH = 108, PANEL_ZONE_COUNT = 27 };

// One clickable rectangle of the panel, in screen pixels.
struct PanelZone {
    int16_t row, col, height, width;
};

extern uint8_t panel_shown;           // 1 at start
extern uint8_t maker_banner_pending;  // 1 until the main loop's first event

// The zones in the order panel_click tests them; computed by each full
// drawing of the panel.
extern PanelZone panel_zones[PANEL_ZONE_COUNT];
// Counts the uses of figure types (not stored with the diagram).
extern int16_t recent_clock;
// Where the zoom control's label was written by the last full drawing (0, 0
// before the panel was first drawn).
extern int16_t zoom_label_row, zoom_label_col;
// The file name last written at the foot of the panel.
extern char shown_file_name[81];

// The panel's first screen column, screen_width - 107: drawing_right + 1
// while the panel is shown (the panel is drawn and hit there either way).
int panel_left();

// Draws the whole panel on both display pages when it is shown,
// recomputing the zones; does nothing otherwise.
void panel_draw();
// Redraws the figure palette (false) or the connector palette (true) on the
// hidden page with the highlight on the current type or arrow kind; nothing
// while the panel is hidden.
void panel_draw_palette(bool connectors);
// Copy the figure or connector cells from the hidden page to the visible one.
void panel_copy_figure_palette();
void panel_copy_connector_palette();
// Rewrites the zoom control's label after the zoom changed; nothing while the
// panel is hidden or before it was first drawn.  On the Hercules display
// the label is drawn in exclusive-or and each call exchanges the label shown
// for the other one; the zoom change calls it once each time the zoom
// reaches or leaves 1.0.
void panel_update_zoom_label();
// Rewrites the foot of the panel (maker banner or file name) on both pages.
void panel_draw_foot();
// Feature Right Menu On/Off: hides or shows the panel and redraws the view.
void panel_toggle();
// The figure type became the current type: its slot is restamped, or it
// replaces the least recently used slot.
void recent_type_use(int type);

// The feature of the figure slot holding a type: type + 15, one less above
// 26 (type 12, which has no feature, gives 26); 0 for a value that is no
// figure type.
int slot_feature(int type);

// The pointer lies in the panel's columns (and the panel is shown).
bool pointer_over_panel();
// The same, with a band of 12 columns to the left of the panel.
bool pointer_near_panel();
// Runs the feature of the zone under the pointer and returns its result;
// 0 when there is none.
int panel_click();
