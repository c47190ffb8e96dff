// Start-up, the main event loop and shutdown of the editor.
#pragma once
#include <cstdint>

// Runs the editor with its command line; returns the exit code (always 0).
int tanodraw_main(int argc, char** argv);

// The program's palette for the colour mode, in register order.
extern const uint8_t program_palette[16];

extern uint8_t display_mode;          // 0 before the choice, 16 colour, 3 Hercules
extern uint8_t exit_flag;             // 1 ends the main loop; also the answer of confirmations
// The roles of the mouse buttons as button-mask bits (1 left, 2 right, 4 middle).
extern int16_t select_buttons;        // 2
extern int16_t drag_buttons;          // 1
extern int16_t menu_buttons;          // 4
extern int16_t pending_text_key;      // the key that starts text entry
extern volatile int16_t access_error_count;  // raised by the critical-error handler
extern volatile int16_t output_running;      // cleared by the Ctrl-Break handler

// The interrupt handlers: the critical error counts and fails the DOS call;
// Ctrl-Break stops a running output and is otherwise ignored.
int critical_error_handler(int error_code, int drive);
void ctrl_break_handler();

// The main event loop: one input event per pass until exit_flag is set.
void main_loop();
// Ends connect mode: the flag off, the normal pointer shape back.
void stop_connect_mode();
