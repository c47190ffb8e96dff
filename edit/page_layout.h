// The printed page on the diagram: the dash-dot outline of a page and the
// page boundary the view shows while page boundaries are on.
#pragma once

// The dash-dot rectangle (kit line type 3) of a page at a view box, drawn in
// exclusive-or so that drawing it twice removes it.
void draw_page_outline(int top, int left, int height, int width);

// The page boundary of the view: the page outline one view unit outside the
// page whose top-left corner is the diagram's page origin and whose size is
// the printed page's size in view units; nothing while page boundaries are
// off (page origin row 0).
void draw_page_boundary();
