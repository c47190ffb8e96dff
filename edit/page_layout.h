// The printed page on the diagram: the dash-dot outline of a page, the page
// boundary the view shows while page boundaries are on, Re-page (the user
// places the page outline and, where the printer allows it, sizes it to set
// the reduce/enlarge factor) and the page moves that visit the pages of a
// diagram larger than one sheet.
#pragma once

// The dash-dot rectangle (kit line type 3) of a page at a view box, drawn in
// exclusive-or so that drawing it twice removes it.
void draw_page_outline(int top, int left, int height, int width);

// The page boundary of the view: the page outline one view unit outside the
// page whose top-left corner is the diagram's page origin and whose size is
// the printed page's size in view units; nothing while page boundaries are
// off (page origin row 0).
void draw_page_boundary();

// Feature Re-page (Adjust page): zooms out until the page fits in half the
// screen, lets the user move the page outline over the diagram (a key or a
// button places it, Esc cancels) and, for printers whose reduce/enlarge
// factor may change, drag its bottom-right corner to set the factor.  The
// page boundaries are on after a placement; a cancel puts the page origin
// and the view back.  Also run by the page layout dialog's ADJUST PAGE.
int repage_feature();

// The page moves: the page boundary shifts by one page height (dy) or width
// (dx) in diagram units when the shifted page stays inside the diagram
// area; nothing while page boundaries are off.  Page Down (1, 0), Page Up
// (-1, 0), Page Right (0, 1), Page Left (0, -1).
int page_move(int dy, int dx);
