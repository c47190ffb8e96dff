// Joining connectors through junction points, fitting figures to their
// text, and placing the printed page on the diagram.
#pragma once

// Feature Join.
int join_feature();
// Feature Fit.
int fit_feature();
// Feature Re-page (Adjust page).
int repage_feature();
// The page moves: Page Down (1, 0), Page Up (-1, 0), Page Right (0, 1),
// Page Left (0, -1).
int page_move(int dy, int dx);
