// The editor's window on the host's desktop: its title names the diagram,
// "NAME.TNO - TANODRAW", with "*" before the name while the diagram has
// unsaved changes, and its icon is the maker's logo of the command panel.
// These are the host's; the program's own screen does not change.
#pragma once

// Tells the host the title when the diagram's file name or its modified
// flag changed since the last call.  Every wait for input calls it, so the
// title follows Open, Save, Clear and every change in any loop.
void window_title_update();

// The title for a diagram path and modified flag (into title, which holds
// size characters): the file name without its directory.
void window_title_text(const char* path, bool modified, char* title, int size);

// Hands the program's icon (the panel's logo, as the desktop entry shows
// it) to the host as the window's icon, WINDOW_ICON_SIZE pixels square.
enum { WINDOW_ICON_SIZE = 64 };
void window_icon_install();
