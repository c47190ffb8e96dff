// The pointer as the program drives it: the driver's pointer in the colour
// mode (show and hide around every drawing), the program's own 9 x 13
// exclusive-or software pointer in the Hercules mode, and the three shapes.
#pragma once
#include <cstdint>

enum PointerShape : uint8_t { POINTER_NORMAL = 0, POINTER_BUSY = 1, POINTER_CONNECT = 2 };

void pointer_show();                   // colour mode: mouse driver function 1
void pointer_hide();                   // colour mode: mouse driver function 2
void set_pointer_shape(PointerShape shape);
PointerShape current_pointer_shape();
// Hercules mode: draws (or, drawn a second time, removes) the software
// pointer at the pointer position on the display page, unless suppressed.
void soft_pointer_toggle();
extern uint8_t soft_pointer_suppress;  // the software pointer is not drawn while not 0

// Hercules mode, by state: draw the software pointer when it is not drawn,
// remove it when it is.  Both do nothing in the colour mode or while
// suppressed.  A drawn pointer is removed where it was drawn, with the shape
// it was drawn with, whatever moved or changed since.
void soft_pointer_show();
void soft_pointer_hide();
bool soft_pointer_drawn();
