// Start-up, the main event loop and shutdown of the editor.
#include "core/startup.h"

#include <cstdio>
#include <cstring>

#include "core/config.h"
#include "core/features.h"
#include "core/panel.h"
#include "core/window_title.h"
#include "display/pointer.h"
#include "display/redraw.h"
#include "display/view.h"
#include "edit/connectors.h"
#include "edit/copy.h"
#include "edit/custom_figures.h"
#include "edit/figure_edit.h"
#include "edit/selection.h"
#include "edit/text_entry.h"
#include "model/file_commands.h"
#include "model/file_menu.h"
#include "model/objects.h"
#include "model/settings_files.h"
#include "output/print_setup.h"
#include "platform/bios.h"
#include "platform/host.h"
#include "platform/interrupts.h"
#include "platform/keyboard.h"
#include "platform/kit.h"
#include "platform/mouse.h"
#include "ui/input.h"
#include "ui/menus.h"
#include "ui/properties.h"

const uint8_t program_palette[16] = {0, 1, 16, 3, 4, 8, 54, 7, 56, 11, 24, 17, 44, 40, 52, 63};

uint8_t display_mode = 0;
uint8_t exit_flag = 0;
int16_t select_buttons = 2;
int16_t drag_buttons = 1;
int16_t menu_buttons = 4;
int16_t pending_text_key = 0;
volatile int16_t access_error_count = 0;
volatile int16_t output_running = 0;

namespace {

// BIOS data area bytes the display choice reads and writes.
const uint16_t BIOS_EGA_INFORMATION = 0x87;
const uint16_t BIOS_VIDEO_MODE = 0x49;

CtrlBreakHandler previous_ctrl_break = nullptr;
CriticalErrorHandler previous_critical_error = nullptr;

// A console message of the console phase, shown at once.
void console(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// The adapter is an active EGA or VGA when bit 3 of the EGA information
// byte is clear and the video BIOS answers with a BH that is not 0xFF, equal
// to bit 1 of that byte, and a BL equal to its bits 5-6.
bool ega_or_vga_present() {
    uint8_t info = bios_data_byte(BIOS_EGA_INFORMATION);
    if (info & 0x08) return false;
    EgaInformation ega = video_bios_ega_information();
    return ega.bh != 0xFF && ega.bh == ((info >> 1) & 1) && ega.bl == ((info >> 5) & 3);
}

// Shows the pointer between passes: the driver's in the colour mode, the
// software pointer in the Hercules mode.
void show_pointer() {
    pointer_show();
    soft_pointer_show();
}

void hide_pointer() {
    pointer_hide();
    soft_pointer_hide();
}

// The screen colours of the display mode, then the user's printer set-up
// and preferences; colours that do not suit the display are corrected.
void set_up_colours() {
    const KitColours& c = kit_colour_values();
    uint16_t foreground;
    if (display_mode == KIT_COLOUR) {
        foreground = c.entry[15];
        background_colour = c.entry[1];
        menu_colour = c.entry[7];
    } else {
        foreground = c.entry[0];
        background_colour = c.entry[7];
        menu_colour = c.entry[7];
    }
    drawing_colour = static_cast<uint16_t>(foreground ^ background_colour);
    load_printer_setup();
    page_geometry_update();  // the page of the printer set-up just loaded
    load_preferences();
    if (display_mode == KIT_HERCULES) {
        auto fits = [&](uint16_t v) { return v == c.entry[0] || v == c.entry[7]; };
        if (!fits(drawing_colour) || !fits(background_colour) || !fits(menu_colour)) {
            drawing_colour = background_colour = menu_colour = c.entry[7];
            save_preferences();
        }
    } else if (menu_colour == c.entry[7]) {
        menu_colour = 0;
    }
}

// Builds the screen and the user interface (after the display mode is set).
void set_up_screen() {
    load_key_bindings();
    set_up_colours();
    // Diagram drawing is exclusive-or in the drawing colour from the start,
    // so that anything drawn before the first full redraw shows.
    current_colour = drawing_colour;
    current_mode = KIT_XOR;
    if (panel_shown) drawing_right = static_cast<int16_t>(screen_width - PANEL_WIDTH);
    for (int16_t& stamp : settings.recent_stamps) stamp = 0;
    build_menus();
    build_file_menus();
    build_figure_library();
    set_view_origin(10000, 10000);
    kit_set_display_page(0);
    set_drawing_page(0);
    clear_screen();
    if (mouse_reset() == -1) {
        mouse_set_row_range(0, screen_height);
        mouse_set_col_range(0, screen_width);
        mouse_set_mickey_ratio(mouse_ratio_x, mouse_ratio_y);
        mouse_wheel_support();  // the wheel's steps then come with every read (wait_event)
    }
    window_icon_install();
    read_pointer();
    zoom_anchor_y = static_cast<int16_t>(pointer_y);
    zoom_anchor_x = static_cast<int16_t>(pointer_x);
    set_pointer_shape(POINTER_NORMAL);
    soft_pointer_show();
}

// Looks the key up in the feature table, in index order, by its code and
// the Ctrl and Alt bits of the shift state (Shift is not part of a
// binding).  Entries without a key never match.  -1 when none matches.
int bound_feature(uint16_t key, int shift_bits) {
    for (int i = 0; i < FEATURE_COUNT; i++) {
        const Feature& f = feature_table[i];
        if (f.key_code != 0 && static_cast<uint16_t>(f.key_code) == key && f.shift_bits == shift_bits) return i;
    }
    return -1;
}

// A key: its feature, or text entry for a printable key that is not bound.
// Enter and the characters from the blank to "z" start text entry, except
// "^"; keys without a scan code (Alt plus keypad digits) never do.
void handle_key() {
    uint16_t key = read_key();
    int shift_bits = shift_state() & 12;
    int code = bound_feature(key, shift_bits);
    if (code >= 0) {
        execute_feature(code);
        return;
    }
    uint8_t c = static_cast<uint8_t>(key & 0xFF);
    bool has_scan = (key >> 8) != 0;
    if (has_scan && (c == 13 || (c >= 32 && c <= 122 && c != '^'))) {
        pending_text_key = static_cast<int16_t>(key);
        insert_text();
    }
}

// The drag button in the drawing area.
void handle_drag_button() {
    uint8_t shifts = shift_state();
    if (connect_mode) {
        connect_feature();
    } else if (scroll_while_held()) {
        // At a border the button scrolled the view while it was held.
    } else if (shifts & SHIFT_ALT) {
        quick_copy();
    } else if (shifts & SHIFT_CTRL) {
        if (!size_interactive()) split_connector_at_pointer(1);
    } else if (drag_selection(0) == 0 && list_count(diagram.selected_figures) == 0 &&
               list_count(diagram.selected_connectors) == 0) {
        create_by_drag();
    }
}

// A change of the buttons; the first matching case wins, so that a button
// with two roles acts in the order panel, select, drag, menu.  A release
// matches no case.
void handle_buttons() {
    uint16_t b = pointer_buttons;
    if (b != 0 && pointer_over_panel()) {
        if (scroll_while_held()) return;
        if (connect_mode) stop_connect_mode();
        panel_click();
    } else if (b & select_buttons) {
        if (connect_mode) stop_connect_mode();
        if (shift_state() & SHIFT_CTRL) select_all();
        else click_select();
    } else if (b & drag_buttons) {
        handle_drag_button();
    } else if (b & menu_buttons) {
        if (connect_mode) stop_connect_mode();
        execute_feature(FEATURE_MAIN_MENU);
    }
}

}  // namespace

int critical_error_handler(int, int) {
    access_error_count = static_cast<int16_t>(access_error_count + 1);
    return 3;
}

void ctrl_break_handler() {
    if (output_running) output_running = 0;
}

void stop_connect_mode() {
    connect_mode = 0;
    bool drawn = soft_pointer_drawn();
    soft_pointer_hide();
    set_pointer_shape(POINTER_NORMAL);
    if (drawn) soft_pointer_show();
}

// One event per pass.  Between passes the pointer is shown; while an event
// is handled it is hidden.  Motions are taken inside the wait: the first one
// replaces the maker's banner at the foot of the panel by the file name.
// A quit request of the host acts as the Exit feature.
void main_loop() {
    while (!exit_flag) {
        show_pointer();
        EventKind event;
        bool quit = false;
        main_loop_waiting = 1;
        for (;;) {
            event = wait_event(!auto_scroll, false);
            if (event != MOTION) break;
            if (host_take_quit_request()) {
                quit = true;
                break;
            }
            if (maker_banner_pending) {
                maker_banner_pending = 0;
                hide_pointer();
                panel_draw_foot();
                show_pointer();
            }
        }
        main_loop_waiting = 0;
        hide_pointer();
        if (maker_banner_pending) {
            maker_banner_pending = 0;
            panel_draw_foot();
        }
        if (quit) {
            request_exit();
        } else if (event == KEY) {
            handle_key();
        } else {
            handle_buttons();
        }
    }
}

// The console phase (the file name, the configuration, the mouse and the
// display), the graphics phase and shutdown.  Every ending of the console
// phase prints its message and returns 0 before any window opens.
int tanodraw_main(int argc, char** argv) {
    if (argc > 1) {
        const char* argument = argv[1];
        if (!is_valid_path(argument)) {
            console("Filename invalid or exceeds allowed length.\n");
            return 0;
        }
        std::strncpy(diagram.file_name, argument, MAX_PATH_LENGTH);
        diagram.file_name[MAX_PATH_LENGTH] = 0;
        for (char* c = diagram.file_name; *c; c++)
            if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 32);
        if (!force_extension(diagram.file_name, "TNO")) {
            console("Invalid parameter, extension must be .TNO\n");
            return 0;
        }
        if (!is_valid_path(diagram.file_name)) {
            console("Filename invalid or exceeds allowed length.\n");
            return 0;
        }
    }

    read_configuration();
    page_geometry_update();

    if (!mouse_vector_present() || mouse_reset() != -1) {
        console("\n\n\nCannot detect mouse.  Please check that a compatible\n");
        console("mouse is connected and has a properly configured driver.\n");
        return 0;
    }
    mouse_reset();

    bool colour = ega_or_vga_present();
    int kit_type = colour ? kit_init_colour() : kit_init_hercules();
    if (kit_type == 0) {
        console("\n\n\nCould not initialize graphics.\n");
        return 0;
    }
    display_mode = static_cast<uint8_t>(colour ? KIT_COLOUR : KIT_HERCULES);
    set_display_mode_constants(display_mode);
    if (display_mode == KIT_HERCULES) bios_set_data_byte(BIOS_VIDEO_MODE, 6);

    previous_ctrl_break = set_ctrl_break_handler(ctrl_break_handler);
    previous_critical_error = set_critical_error_handler(critical_error_handler);
    // Nothing goes to the console from here on.  The stream stays open so
    // that child programs still find the terminal they were started from.
    std::fflush(stdout);

    set_up_screen();
    if (display_mode == KIT_COLOUR) kit_set_palette(program_palette, 16);

    if (open_diagram(diagram.file_name)) main_loop();

    kit_restore_text_display();
    mouse_reset();
    set_ctrl_break_handler(previous_ctrl_break);
    set_critical_error_handler(previous_critical_error);
    return 0;
}
