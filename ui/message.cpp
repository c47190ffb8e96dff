// The message box.
#include "ui/message.h"

#include <cstring>

#include "core/controls.h"
#include "display/pointer.h"
#include "display/redraw.h"
#include "display/view.h"
#include "ui/input.h"

// Opens a popup one text line high at the pointer, writes the text beside an
// OK button, and waits: motions light the button while the pointer is over
// it; any key (an extended key taken whole) or any button change closes the
// box, wherever the pointer is.  The screen under the box is restored and
// the pointer stays where it is.  Called, like every handler, with the
// pointer hidden; returns with it hidden.  The software pointer is taken off
// before the screen is saved and before it is restored, so that no stale
// copy of it comes back.
void show_message(const char* text) {
    int n = static_cast<int>(std::strlen(text));
    int16_t top = static_cast<int16_t>(pointer_y - 12);
    int16_t left = static_cast<int16_t>(pointer_x + 5);
    soft_pointer_hide();
    popup_open(top, left, 15, n * (char_width + 1) - 1 + 34, "");
    PushButton ok;
    pushbutton_create(&ok, top + 10, left + 2, "OK ", 0, 13);
    // The text in the foreground colour.  On the colour display the popup
    // draws in replace mode, where that is the foreground itself (the
    // drawing colour XOR the background).  On the Hercules display drawing
    // stays exclusive-or, as for the panel's texts and the popup's title,
    // and there the drawing colour is what shows over the box; the
    // foreground itself would leave every pixel as it was.
    uint16_t saved_colour = current_colour, saved_mode = current_mode;
    if (hercules_display()) {
        current_colour = drawing_colour;
        current_mode = KIT_XOR;
    } else {
        current_colour = static_cast<uint16_t>(drawing_colour ^ background_colour);
    }
    draw_string(top + 15, left + 34, text);
    current_colour = saved_colour;
    current_mode = saved_mode;

    beep();
    pointer_show();
    soft_pointer_show();
    wait_buttons_released(true, false);
    for (;;) {
        EventKind event = wait_event(true, false);
        if (event == MOTION) {
            pointer_hide();
            pushbutton_track(&ok);
            pointer_show();
            continue;
        }
        if (event == KEY) {
            if (read_console_char() == 0) read_console_char();
        }
        break;
    }
    pointer_hide();
    soft_pointer_hide();
    popup_close(false);
}
