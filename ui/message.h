// The modal message box through which every error and warning is shown.
#pragma once

// Shows text in a small box at the pointer with an "OK " button, beeps, and
// returns when the user has pressed any key or changed any mouse button.
void show_message(const char* text);
