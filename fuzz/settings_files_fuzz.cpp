// Feeds arbitrary bytes to the three settings readers as the user's
// TANO.KEY, TANO.PRF and TANO.PRT (the same bytes for each, read from the
// start values).  Checked: every value read is within its range (the shift
// bits of a binding, the colours of the kit, flags 0 or 1, the grid size 16
// or 32, a printer line, a known printer type and paper, a custom size the
// set-up dialog accepts, a port of at most 80 characters without a line
// end); reading the same files again gives the same values; and what the
// savers then write has the size of its layout and reads back as the same
// values.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/features.h"
#include "core/panel.h"
#include "display/redraw.h"
#include "model/settings_files.h"
#include "output/print_setup.h"
#include "platform/dos.h"
#include "ui/properties.h"

namespace {

std::string folder_path;  // the user directory of this run

const char* const NAMES[] = {"TANO.KEY", "TANO.PRF", "TANO.PRT"};

std::string host_path(const char* name) { return folder_path + "/" + name; }

void write_host_file(const char* name, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(host_path(name).c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

long host_file_size(const char* name) {
    struct stat st;
    if (stat(host_path(name).c_str(), &st) != 0) return -1;
    return static_cast<long>(st.st_size);
}

// The values the three files hold, side by side.
struct Values {
    Feature bindings[FEATURE_COUNT];
    uint16_t colours[3];
    uint8_t flags[13];
    int16_t grid;
    PrinterSetup printer;
};

uint8_t* const FLAGS[13] = {&end_connect_mode, &panel_shown, &auto_scroll,      &auto_align, &create_centered,
                            &auto_deselect,    &outline_scroll, &end_text_on_move, &show_grid, &snap_centers,
                            &snap_sides,       &auto_lock,   &show_invisible};

Values snapshot() {
    Values v;
    std::memset(&v, 0, sizeof v);
    std::memcpy(v.bindings, feature_table, sizeof v.bindings);
    v.colours[0] = drawing_colour;
    v.colours[1] = background_colour;
    v.colours[2] = menu_colour;
    for (int i = 0; i < 13; ++i) v.flags[i] = *FLAGS[i];
    v.grid = grid_size;
    std::memset(&v.printer, 0, sizeof v.printer);
    v.printer.printer_index = printer_setup.printer_index;
    v.printer.printer_type = printer_setup.printer_type;
    v.printer.paper = printer_setup.paper;
    v.printer.custom_width = printer_setup.custom_width;
    v.printer.custom_height = printer_setup.custom_height;
    std::memcpy(v.printer.port, printer_setup.port, std::strlen(printer_setup.port) + 1);
    return v;
}

bool same(const Values& a, const Values& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The start values of the program (the colours of the colour display).
void reset_values() {
    reset_feature_bindings();
    drawing_colour = 14;
    background_colour = 1;
    menu_colour = 0;
    const uint8_t start[13] = {1, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0};
    for (int i = 0; i < 13; ++i) *FLAGS[i] = start[i];
    grid_size = 32;
    printer_setup.printer_index = 0;
    printer_setup.printer_type = 2;
    printer_setup.paper = 0;
    printer_setup.custom_width = 8.5f;
    printer_setup.custom_height = 11.0f;
    printer_setup.port[0] = 0;
}

void load_all() {
    load_key_bindings();
    load_printer_setup();
    load_preferences();
}

void check_ranges() {
    for (const Feature& f : feature_table)
        if (f.shift_bits != 0 && f.shift_bits != 4 && f.shift_bits != 8 && f.shift_bits != 12) std::abort();
    if (drawing_colour > 15 || background_colour > 15 || menu_colour > 15) std::abort();
    for (uint8_t* flag : FLAGS)
        if (*flag > 1) std::abort();
    if (grid_size != 16 && grid_size != 32) std::abort();
    const PrinterSetup& p = printer_setup;
    if (p.printer_index < 0 || p.printer_index >= PRINTER_LIST_MAX || !printer_type_known(p.printer_type) ||
        p.paper < 0 || p.paper >= PAPER_COUNT)
        std::abort();
    if (!(p.custom_width >= 1.5f && p.custom_width <= 17.0f && p.custom_height >= 1.5f && p.custom_height <= 17.0f))
        std::abort();
    if (!std::memchr(p.port, 0, sizeof p.port) || std::strlen(p.port) > 80 || std::strchr(p.port, '\n'))
        std::abort();
}

void remove_folder() {
    for (const char* name : NAMES) std::remove(host_path(name).c_str());
    rmdir(folder_path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // In memory where the host has it: every save flushes its file and
    // folder to the disk.
    char folder[] = "/dev/shm/tano_settings_fuzz_XXXXXX";
    char fallback[] = "/tmp/tano_settings_fuzz_XXXXXX";
    const char* made = mkdtemp(folder);
    if (!made) made = mkdtemp(fallback);
    if (!made) std::abort();
    folder_path = made;
    std::atexit(remove_folder);
    // The folder is drive D:, the user's folder and the installation both.
    setenv("TANODRAW_DRIVE_D", made, 1);
    setenv("TANOUSER", "D:\\", 1);
    setenv("TANOHOME", "D:\\", 1);
    dos_reinitialize();
    // A save that fails here is a fault of the savers.
    settings_message = [](const char*) { std::abort(); };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const char* name : NAMES) write_host_file(name, data, size);
    reset_values();
    load_all();
    check_ranges();
    const Values first = snapshot();
    reset_values();
    load_all();
    if (!same(first, snapshot())) std::abort();

    save_key_bindings();
    save_preferences();
    save_printer_setup();
    if (host_file_size("TANO.KEY") != static_cast<long>(KEY_FILE_SIZE) ||
        host_file_size("TANO.PRF") != static_cast<long>(PREFERENCES_FILE_SIZE) ||
        host_file_size("TANO.PRT") != static_cast<long>(PRINTER_FILE_NUMBERS + std::strlen(printer_setup.port)))
        std::abort();
    // The saved files hold every value: read from other values, they give
    // the same ones (an empty port keeps the one it had, which is empty).
    reset_values();
    load_all();
    if (!same(first, snapshot())) std::abort();
    return 0;
}
