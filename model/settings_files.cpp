// The user's settings files: their byte layouts, where they are found, and
// the checks that keep a damaged file from putting values into the program
// that it cannot use.
#include "model/settings_files.h"

#include <cstring>
#include <initializer_list>

#include "core/features.h"
#include "core/panel.h"
#include "display/redraw.h"
#include "model/file_commands.h"
#include "output/print_setup.h"
#include "platform/dos.h"
#include "ui/input.h"
#include "ui/message.h"
#include "ui/properties.h"

void (*settings_message)(const char* text) = show_message;

namespace {

const char KEY_FILE[] = "TANO.KEY";
const char PREFERENCES_FILE[] = "TANO.PRF";
const char PRINTER_FILE[] = "TANO.PRT";

// ---------------------------------------------------------------- fields

// Writes fields one after another into a buffer.
struct Writer {
    uint8_t* out;
    size_t at;
    void byte(uint8_t v) { out[at++] = v; }
    void int16(int16_t v) {
        uint16_t u = static_cast<uint16_t>(v);
        byte(static_cast<uint8_t>(u & 0xFF));
        byte(static_cast<uint8_t>(u >> 8));
    }
    void real(float v) {
        uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        for (int shift = 0; shift < 32; shift += 8) byte(static_cast<uint8_t>(u >> shift));
    }
};

// Reads fields one after another from the bytes a file held; a field that
// the bytes do not hold whole is not read, and neither is any after it.
struct Reader {
    const uint8_t* bytes;
    size_t size;
    size_t at;
    bool has(size_t width) const { return at + width <= size; }
    bool byte(uint8_t* v) {
        if (!has(1)) return false;
        *v = bytes[at++];
        return true;
    }
    bool int16(int16_t* v) {
        if (!has(2)) return false;
        *v = static_cast<int16_t>(static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)));
        at += 2;
        return true;
    }
    bool real(float* v) {
        if (!has(4)) return false;
        uint32_t u = 0;
        for (int i = 3; i >= 0; --i) u = (u << 8) | bytes[at + static_cast<size_t>(i)];
        std::memcpy(v, &u, sizeof u);
        at += 4;
        return true;
    }
};

// A field read into value only when the file holds it and ok accepts it.
// False at the end of the bytes, so that the caller stops.
template <typename T, typename Check>
bool take(Reader& r, bool (Reader::*read)(T*), T* value, Check ok) {
    T v{};
    if (!(r.*read)(&v)) return false;
    if (ok(v)) *value = v;
    return true;
}

bool is_flag(uint8_t v) { return v <= 1; }
// A flag of the preferences: the file's byte when it is 0 or 1.
bool take_flag(Reader& r, uint8_t* flag) { return take(r, &Reader::byte, flag, is_flag); }
// The colour values of the graphics kit: 16 in the colour mode, two of them
// on the Hercules display (start-up corrects the colours that do not suit
// the display).
bool take_colour(Reader& r, uint16_t* colour) {
    int16_t v = 0;
    if (!r.int16(&v)) return false;
    if (v >= 0 && v <= 15) *colour = static_cast<uint16_t>(v);
    return true;
}
bool is_shift_bits(int16_t v) { return v == 0 || v == 4 || v == 8 || v == 12; }

// ---------------------------------------------------------------- files

// The bytes of a settings file, at most size of them: the user directory's
// copy, or the installation's when the user has none.  -1 when neither
// can be opened.
long read_settings_file(const char* name, uint8_t* bytes, size_t size) {
    char path[2 * MAX_PATH_LENGTH + 16];
    home_read_path(path, sizeof path, name);
    DosFile* f = dos_fopen(path, "rb");
    if (!f) return -1;
    size_t n = dos_fread(bytes, size, f);
    dos_fclose(f);
    return static_cast<long>(n);
}

// Replaces the user directory's copy with the bytes; the message when that
// fails (the old file is then as it was).
void write_settings_file(const char* name, const uint8_t* bytes, size_t size, const char* message) {
    char path[2 * MAX_PATH_LENGTH + 16];
    home_path(path, sizeof path, name, true);
    if (dos_replace_file(path, bytes, size, 0) != 0 && settings_message) settings_message(message);
}

}  // namespace

// ---------------------------------------------------------------- TANO.KEY

size_t format_key_bindings(uint8_t out[KEY_FILE_SIZE]) {
    Writer w{out, 0};
    for (const Feature& f : feature_table) {
        w.int16(f.shift_bits);
        w.int16(f.key_code);
    }
    return w.at;
}

// A record whose shift bits are not a binding's (0, 4, 8, 12) leaves its
// entry's binding whole, key included.  A file cut inside a record still
// gives the shift bits that it holds.
void take_key_bindings(const uint8_t* bytes, size_t size) {
    Reader r{bytes, size, 0};
    for (Feature& f : feature_table) {
        int16_t shift_bits = 0, key_code = 0;
        if (!r.int16(&shift_bits)) return;
        bool ok = is_shift_bits(shift_bits);
        if (ok) f.shift_bits = shift_bits;
        if (!r.int16(&key_code)) return;
        if (ok) f.key_code = key_code;
    }
}

void load_key_bindings() {
    uint8_t bytes[KEY_FILE_SIZE];
    long n = read_settings_file(KEY_FILE, bytes, sizeof bytes);
    if (n >= 0) take_key_bindings(bytes, static_cast<size_t>(n));
}

void save_key_bindings() {
    uint8_t bytes[KEY_FILE_SIZE];
    size_t n = format_key_bindings(bytes);
    write_settings_file(KEY_FILE, bytes, n, "Could not save key definitions to disk");
}

// ---------------------------------------------------------------- TANO.PRF

size_t format_preferences(uint8_t out[PREFERENCES_FILE_SIZE]) {
    Writer w{out, 0};
    w.int16(static_cast<int16_t>(drawing_colour));
    w.int16(static_cast<int16_t>(background_colour));
    w.int16(static_cast<int16_t>(menu_colour));
    for (uint8_t flag : {end_connect_mode, panel_shown, auto_scroll, auto_align, create_centered, auto_deselect,
                         outline_scroll, end_text_on_move, show_grid, snap_centers, snap_sides})
        w.byte(flag);
    w.int16(grid_size);
    w.byte(auto_lock);
    w.byte(show_invisible);
    return w.at;
}

void take_preferences(const uint8_t* bytes, size_t size) {
    Reader r{bytes, size, 0};
    if (!take_colour(r, &drawing_colour) || !take_colour(r, &background_colour) || !take_colour(r, &menu_colour))
        return;
    for (uint8_t* flag : {&end_connect_mode, &panel_shown, &auto_scroll, &auto_align, &create_centered,
                          &auto_deselect, &outline_scroll, &end_text_on_move, &show_grid, &snap_centers, &snap_sides})
        if (!take_flag(r, flag)) return;
    if (!take(r, &Reader::int16, &grid_size, [](int16_t v) { return v == 16 || v == 32; })) return;
    if (!take_flag(r, &auto_lock)) return;
    take_flag(r, &show_invisible);
}

void load_preferences() {
    uint8_t bytes[PREFERENCES_FILE_SIZE];
    long n = read_settings_file(PREFERENCES_FILE, bytes, sizeof bytes);
    if (n >= 0) take_preferences(bytes, static_cast<size_t>(n));
}

void save_preferences() {
    uint8_t bytes[PREFERENCES_FILE_SIZE];
    size_t n = format_preferences(bytes);
    write_settings_file(PREFERENCES_FILE, bytes, n, "Could not save preferences to disk");
}

// ---------------------------------------------------------------- TANO.PRT

size_t format_printer_setup(uint8_t out[PRINTER_FILE_MAX]) {
    Writer w{out, 0};
    w.int16(printer_setup.printer_index);
    w.int16(printer_setup.printer_type);
    w.int16(printer_setup.paper);
    w.real(printer_setup.custom_width);
    w.real(printer_setup.custom_height);
    for (size_t i = 0; i < PRINTER_PORT_LENGTH && printer_setup.port[i]; ++i) w.byte(static_cast<uint8_t>(printer_setup.port[i]));
    return w.at;
}

// The printer index is a line of a printer list (which has room for 512),
// the type one this program knows, the paper one of the table, and the
// custom size one the set-up dialog accepts.  The port is the rest of the
// file up to a line end (which is not kept) and at most 80 characters;
// with no character left for it the port stays as it was.
void take_printer_setup(const uint8_t* bytes, size_t size) {
    Reader r{bytes, size, 0};
    auto custom_size = [](float v) { return v >= 1.5f && v <= 17.0f; };
    if (!take(r, &Reader::int16, &printer_setup.printer_index,
              [](int16_t v) { return v >= 0 && v < PRINTER_LIST_MAX; }) ||
        !take(r, &Reader::int16, &printer_setup.printer_type, [](int16_t v) { return printer_type_known(v); }) ||
        !take(r, &Reader::int16, &printer_setup.paper, [](int16_t v) { return v >= 0 && v < PAPER_COUNT; }) ||
        !take(r, &Reader::real, &printer_setup.custom_width, custom_size) ||
        !take(r, &Reader::real, &printer_setup.custom_height, custom_size))
        return;
    if (!r.has(1)) return;
    char port[PRINTER_PORT_LENGTH + 1];
    size_t n = 0;
    while (n < PRINTER_PORT_LENGTH && r.has(1) && r.bytes[r.at] != '\n') port[n++] = static_cast<char>(r.bytes[r.at++]);
    bool line_end = r.has(1) && r.bytes[r.at] == '\n';
    if (line_end && n > 0 && port[n - 1] == '\r') n--;  // the carriage return of a DOS line end
    port[n] = 0;
    std::memcpy(printer_setup.port, port, n + 1);
}

void load_printer_setup() {
    uint8_t bytes[PRINTER_FILE_MAX];
    long n = read_settings_file(PRINTER_FILE, bytes, sizeof bytes);
    if (n >= 0) take_printer_setup(bytes, static_cast<size_t>(n));
}

void save_printer_setup() {
    uint8_t bytes[PRINTER_FILE_MAX];
    size_t n = format_printer_setup(bytes);
    write_settings_file(PRINTER_FILE, bytes, n, "Could not save printer set-up to disk");
}
