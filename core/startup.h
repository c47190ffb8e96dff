// Start-up, the main event loop and shutdown of the editor.
#pragma once

// Runs the editor with its command line; returns the exit code (always 0).
int tanodraw_main(int argc, char** argv);
