// Running other programs as children of the editor.
#include "core/dos_commands.h"

#include <cstdio>
#include <cstring>

#include "core/config.h"
#include "core/panel.h"
#include "core/startup.h"
#include "display/pointer.h"
#include "display/redraw.h"
#include "display/view.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/kit.h"
#include "platform/mouse.h"
#include "ui/input.h"

namespace {

const char DEFAULT_INTERPRETER[] = "c:\\command.com";
// BIOS data area byte of the video mode.
const uint16_t BIOS_VIDEO_MODE = 0x49;

}  // namespace

// A COMSPEC that does not fit the buffer is not cut (a cut path would name
// another program): the default interpreter is used instead.
void command_interpreter(char* buffer) {
    const char* comspec = dos_getenv("COMSPEC");
    if (!comspec || !comspec[0] || std::strlen(comspec) > INTERPRETER_BUFFER - 1) comspec = DEFAULT_INTERPRETER;
    std::memcpy(buffer, comspec, std::strlen(comspec) + 1);
}

// The console streams stay open through the graphics phase, so that the
// child finds the terminal the editor was started from; what is left of
// reopening the console is to flush them.  The software pointer is taken
// off first: the text display takes the pages with it.
void leave_graphics() {
    std::fflush(stdout);
    std::fflush(stderr);
    soft_pointer_hide();
    kit_restore_text_display();
    mouse_reset();
}

// The pages come back empty from the initialisation; the page the program
// shows is made the shown one again before the panel and the view are
// drawn on it.  The reset leaves the driver's pointer hidden, as the
// caller had it.
void return_to_graphics() {
    std::fflush(stdout);
    int type = display_mode == KIT_HERCULES ? kit_init_hercules() : kit_init_colour();
    if (type == KIT_HERCULES) bios_set_data_byte(BIOS_VIDEO_MODE, 6);
    if (display_mode == KIT_COLOUR) kit_set_palette(program_palette, 16);
    kit_set_display_page(display_page);
    set_drawing_page(display_page);

    mouse_reset();
    mouse_set_row_range(0, screen_height);
    mouse_set_col_range(0, screen_width);
    mouse_set_mickey_ratio(mouse_ratio_x, mouse_ratio_y);
    read_pointer();
    zoom_anchor_y = static_cast<int16_t>(pointer_y);
    zoom_anchor_x = static_cast<int16_t>(pointer_x);
    // The reset gave the driver its default arrow: the shape in use again.
    set_pointer_shape(current_pointer_shape());

    soft_pointer_show();
    panel_draw();
    redraw_view();
}

int dos_shell() {
    char interpreter[INTERPRETER_BUFFER];
    command_interpreter(interpreter);
    leave_graphics();
    const char* arguments[] = {interpreter, nullptr};
    run_program(DOS_P_WAIT, interpreter, arguments);
    return_to_graphics();
    return 0;
}
