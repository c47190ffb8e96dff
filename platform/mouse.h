// The mouse driver (interrupt 0x33): the functions the program calls, with
// the driver's show counter and pointer shape, plus the host side through
// which a backend reports the real pointer.
//
// Positions are screen pixels from the top-left corner (column, row).  Button
// mask: bit 0 left, bit 1 right, bit 2 middle.  When the driver is absent
// (TANODRAW_MOUSE=none) reset answers 0, every read gives position 0 and
// buttons 0, and the other calls do nothing.
//
// The wheel, as the wheel extension of DOS mouse drivers has it: function
// 0x11 tells whether the driver has one and switches wheel counting on; from
// then on function 3 also reports in BH how many steps the wheel turned
// since the last read (positive towards the user, that is down).  Before the
// check, and with a driver without the extension (TANODRAW_MOUSE=nowheel),
// BH is always 0.
#pragma once
#include <cstdint>

struct MouseState {
    uint16_t buttons;
    int16_t col;       // CX
    int16_t row;       // DX
    int8_t wheel = 0;  // BH: wheel steps since the last read, positive towards the user
};

bool mouse_vector_present();  // interrupt 0x33 vector is not null
int16_t mouse_reset();        // 0: -1 (0xFFFF) when a mouse is present, else 0; hides the pointer (counter -1)
void mouse_show();            // 1: counter up (never above 0); the pointer shows at 0
void mouse_hide();            // 2: counter down
MouseState mouse_read();      // 3: position and buttons
void mouse_set_position(int16_t col, int16_t row);                  // 4
void mouse_set_col_range(int16_t min_col, int16_t max_col);         // 7
void mouse_set_row_range(int16_t min_row, int16_t max_row);         // 8
// 9: hot spot and 32 words: 16 screen-mask words then 16 pointer-mask words
// (bit 15 leftmost), combined as screen AND then pointer XOR.
void mouse_set_pointer_shape(int16_t hot_col, int16_t hot_row, const uint16_t masks[32]);
void mouse_set_mickey_ratio(int16_t horizontal, int16_t vertical);  // 15
// 0x11: true when the driver has a wheel; wheel counting is on from then.
bool mouse_wheel_support();

// For the presenter: whether the driver shows its pointer (counter 0, mouse
// present, not Hercules), where, and its shape.
bool mouse_pointer_visible();
void mouse_pointer_shape(int16_t* hot_col, int16_t* hot_row, uint16_t masks[32]);
void mouse_pointer_position(int* col, int* row);

// For the backends: the host pointer moved (absolute screen pixels, clamped to
// the ranges) or the buttons changed.
void mouse_host_position(int col, int row);
void mouse_host_buttons(uint16_t mask);
// The wheel turned by steps (positive towards the user); counted only by a
// driver with the wheel extension.
void mouse_host_wheel(int steps);
// Number of function-3 reads so far (the headless backend waits for one after
// each mouse step, so that the program has seen it).
uint32_t mouse_read_count();
// True once after the program placed the pointer (function 4), with the new
// position, so that a backend with a real pointer can move it there too.
bool mouse_take_program_move(int* col, int* row);
