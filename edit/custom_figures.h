// Custom figures (groups of figures that act as one) and the Figure Library.
#pragma once

// Feature Make Custom Figure.
int make_custom_figure();
// Feature Decompose Custom Figure.
int decompose_custom_figure();
// Features Custom #1 to #8: inserts library figure n (1 to 8).
int insert_custom(int n);
// Feature Figure Library: the menu of all figure types and library figures.
int figure_library();

// Menu availability: more than one figure is selected; and those figures
// are the members of one custom figure.
int make_custom_available();
int decompose_available();
