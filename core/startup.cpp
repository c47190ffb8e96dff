// Start-up, the main event loop and shutdown of the editor.
#include "core/startup.h"

const uint8_t program_palette[16] = {0, 1, 16, 3, 4, 8, 54, 7, 56, 11, 24, 17, 44, 40, 52, 63};

uint8_t display_mode = 0;
uint8_t exit_flag = 0;
int16_t select_buttons = 2;
int16_t drag_buttons = 1;
int16_t menu_buttons = 4;
int16_t pending_text_key = 0;
volatile int16_t access_error_count = 0;
volatile int16_t output_running = 0;

void (*main_loop_trace)(const char* action, int value) = nullptr;

int critical_error_handler(int, int) {
    access_error_count = static_cast<int16_t>(access_error_count + 1);
    return 3;
}

void ctrl_break_handler() {
    if (output_running) output_running = 0;
}

// Until the start-up sequence is linked in the editor only starts and ends.
void main_loop() {}
void stop_connect_mode() {}
int tanodraw_main(int, char**) { return 0; }
