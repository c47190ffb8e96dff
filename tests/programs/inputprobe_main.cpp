// inputprobe [ask|pause]: a small program that shows what it receives from the
// keyboard and the mouse, for the tests of the backends.
//
// It enters the colour mode (the Hercules mode when the BIOS reports no
// EGA, as with TANODRAW_DISPLAY=hercules), shows the mouse pointer and
// writes one line to stdout (flushed) per event:
//
//   ready                          the display is open; input is awaited
//   key CCCC flags FF              a BIOS key code and the shift flags, hex
//   buttons B at ROW COL flags FF  the button mask changed (decimal mask)
//   move ROW COL                   the pointer moved
//   wheel N                        the mouse wheel turned N steps (positive towards the user)
//   time H                         after the key t: clock_hundredths()
//   asked                          a quit request, answered with a question
//   bye                            the program ends
//
// On screen: every button press leaves a 5 x 5 yellow mark (Hercules: lit)
// centred on the pointer; a press and release at different places join them
// with a light green line (lit); the last key code is written at the top
// left in white.  The key b sounds the warning tone.
//
// Esc (or Ctrl+Esc) ends the program, and so does a quit request (the
// window's close button, the end of a headless script).  With the argument
// "ask" a quit request asks "Quit? (y/n)" instead and ends only on y; with
// "pause" the program ends after a pause of one second.
#include <cstdio>
#include <cstring>

#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/kit.h"
#include "platform/mouse.h"
#include "platform/speaker.h"

namespace {

int width = 0, height = 0;
bool hercules = false;

uint16_t colour(int entry) { return kit_colour_values().entry[entry]; }

// Screen row to kit y (the kit counts from the bottom).
int16_t kit_y(int row) { return static_cast<int16_t>(height - 1 - row); }

KitBox whole_screen() { return kit_display_box(); }

void mark(int row, int col) {
    KitBox box{static_cast<int16_t>(col - 2), kit_y(row + 2), static_cast<int16_t>(col + 2), kit_y(row - 2)};
    mouse_hide();
    kit_fill_box(colour(14), KIT_REPLACE, 0xFFFF, box);
    mouse_show();
}

void join(int row1, int col1, int row2, int col2) {
    KitBox line{static_cast<int16_t>(col1), kit_y(row1), static_cast<int16_t>(col2), kit_y(row2)};
    mouse_hide();
    kit_draw_line_clipped(colour(10), KIT_REPLACE, 0xFFFF, 0, line, whole_screen());
    mouse_show();
}

void show_key(uint16_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "key %04X", code);
    mouse_hide();
    kit_fill_box(colour(0), KIT_REPLACE, 0xFFFF, KitBox{0, kit_y(12), 100, kit_y(0)});
    kit_draw_string(colour(15), KIT_REPLACE, 0xFFFF, 0, 2, kit_y(10), text, whole_screen());
    mouse_show();
}

// The BIOS reports an active EGA/VGA when bit 3 of the EGA information byte
// is clear and the video BIOS answers the EGA information call.
bool ega_present() {
    uint8_t info = bios_data_byte(0x87);
    EgaInformation ega = video_bios_ega_information();
    return !(info & 0x08) && ega.bh != 0xFF && ega.bh == ((info >> 1) & 1) && ega.bl == ((info >> 5) & 3);
}

// Asks "Quit? (y/n)" and waits for the answer.
bool confirm_quit() {
    std::printf("asked\n");
    std::fflush(stdout);
    mouse_hide();
    kit_fill_box(colour(0), KIT_REPLACE, 0xFFFF, KitBox{200, kit_y(170), 330, kit_y(150)});
    kit_draw_string(colour(15), KIT_REPLACE, 0xFFFF, 0, 210, kit_y(164), "Quit? (y/n)", whole_screen());
    mouse_show();
    return (bios_read_key() & 0xFF) == 'y';
}

}  // namespace

int main(int argc, char** argv) {
    bool ask = argc > 1 && std::strcmp(argv[1], "ask") == 0;
    bool pause = argc > 1 && std::strcmp(argv[1], "pause") == 0;
    host_select_backend();
    if (mouse_reset() != -1) {
        std::printf("no mouse\n");
        return 0;
    }
    hercules = !ega_present();
    int type = hercules ? kit_init_hercules() : kit_init_colour();
    if (type == KIT_NO_DISPLAY) {
        std::printf("no graphics\n");
        return 0;
    }
    if (hercules) bios_set_data_byte(0x49, 6);
    KitBox screen = kit_display_box();
    width = screen.x2 + 1;
    height = screen.y2 + 1;
    mouse_reset();
    mouse_set_col_range(0, static_cast<int16_t>(width - 1));
    mouse_set_row_range(0, static_cast<int16_t>(height - 1));
    mouse_wheel_support();
    mouse_show();
    // The state every later report is measured against is taken before the
    // probe says it is ready: input that comes after "ready" is reported,
    // never taken silently as the starting state.
    MouseState last = mouse_read();
    MouseState press = last;
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        if (host_take_quit_request()) {
            if (pause) clock_delay_ms(1000);
            if (!ask || confirm_quit()) break;
        }
        if (bios_key_available()) {
            uint16_t code = bios_read_key();
            std::printf("key %04X flags %02X\n", code, bios_shift_flags());
            show_key(code);
            if (code == 0x3062) speaker_tone(6500, 100);
            if (code == 0x1474) std::printf("time %u\n", static_cast<unsigned>(clock_hundredths()));
            std::fflush(stdout);
            if (code == 0x011B) break;
            continue;
        }
        MouseState now = mouse_read();
        if (now.col != last.col || now.row != last.row) {
            std::printf("move %d %d\n", now.row, now.col);
        }
        if (now.wheel != 0) std::printf("wheel %d\n", now.wheel);
        if (now.buttons != last.buttons) {
            std::printf("buttons %u at %d %d flags %02X\n", now.buttons, now.row, now.col, bios_shift_flags());
            if (now.buttons & ~last.buttons) {
                mark(now.row, now.col);
                press = now;
            } else if (now.buttons == 0 && (now.row != press.row || now.col != press.col)) {
                join(press.row, press.col, now.row, now.col);
            }
        }
        std::fflush(stdout);
        last = now;
    }
    mouse_hide();
    kit_restore_text_display();
    mouse_reset();
    std::printf("bye\n");
    return 0;
}
