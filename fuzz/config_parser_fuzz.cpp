// Feeds arbitrary bytes to the configuration reader as the user's TANO.CFG.
// Every malformed line waits for a key on the console: the keyboard here
// types one whenever the program waits, alternately Enter and F1 (an
// extended key, two console bytes), so each report gets its answer.
// Checked: no key or half key is left behind, every setting stays within
// its field, and reading the same file again gives the same settings (the
// reader keeps nothing from one file to the next).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/config.h"
#include "core/startup.h"
#include "output/print_setup.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/keyboard.h"

namespace {

std::string folder_path;  // the user directory of this run
std::string config_path;  // host path of TANO.CFG in it
unsigned answers = 0;     // keys typed so far
bool typing = false;      // keys are typed while the reader runs

// The keyboard of this run: a key appears whenever the program waits for one.
void type_when_waited_for(uint32_t) {
    if (typing && keyboard_buffer_count() == 0) keyboard_push_code(answers++ % 2 ? 0x3B00 : 0x1C0D);
}

const HostBackend fuzz_backend = {
    "fuzz",
    [](int, int) { return true; },
    [] {},
    type_when_waited_for,
    [] {},
    [] {},
    [] {},
    [](uint32_t) {},
};

// Every setting of the file at its default.
void reset_settings() {
    mouse_ratio_x = 4;
    mouse_ratio_y = 8;
    scroll_step_x = 40;
    scroll_step_y = 20;
    screens_per_arrow = 0.33f;
    backup_enabled = 0;
    std::strcpy(backup_extension, "bak");
    help_program[0] = 0;
    editor_program[0] = 0;
    std::memset(custom_files, 0, sizeof custom_files);
    custom_count = 0;
    std::strcpy(ps_font, "Courier");
    hpgl_test = 0;
    select_buttons = 2;
    drag_buttons = 1;
    menu_buttons = 4;
}

// What the file set, to compare two readings.
struct Settings {
    int16_t ratio_x, ratio_y, step_x, step_y, test, select, drag, menu, custom;
    float arrow;
    uint8_t backup;
    char extension[4], help[81], editor[81], font[sizeof ps_font], custom_files[CUSTOM_FILES_MAX][81];
};

Settings snapshot() {
    Settings s;
    std::memset(&s, 0, sizeof s);
    s.ratio_x = mouse_ratio_x;
    s.ratio_y = mouse_ratio_y;
    s.step_x = scroll_step_x;
    s.step_y = scroll_step_y;
    s.test = hpgl_test;
    s.select = select_buttons;
    s.drag = drag_buttons;
    s.menu = menu_buttons;
    s.custom = custom_count;
    s.arrow = screens_per_arrow;
    s.backup = backup_enabled;
    std::memcpy(s.extension, backup_extension, sizeof s.extension);
    std::memcpy(s.help, help_program, sizeof s.help);
    std::memcpy(s.editor, editor_program, sizeof s.editor);
    std::memcpy(s.font, ps_font, sizeof s.font);
    std::memcpy(s.custom_files, custom_files, sizeof s.custom_files);
    return s;
}

bool same(const Settings& a, const Settings& b) {
    // The float is compared by value: the reader never makes a NaN.
    return a.ratio_x == b.ratio_x && a.ratio_y == b.ratio_y && a.step_x == b.step_x && a.step_y == b.step_y &&
           a.test == b.test && a.select == b.select && a.drag == b.drag && a.menu == b.menu && a.custom == b.custom &&
           a.arrow == b.arrow && a.backup == b.backup && std::memcmp(a.extension, b.extension, sizeof a.extension) == 0 &&
           std::memcmp(a.help, b.help, sizeof a.help) == 0 && std::memcmp(a.editor, b.editor, sizeof a.editor) == 0 &&
           std::memcmp(a.font, b.font, sizeof a.font) == 0 &&
           std::memcmp(a.custom_files, b.custom_files, sizeof a.custom_files) == 0;
}

bool fits(const char* text, size_t size, size_t longest) { return std::memchr(text, 0, size) && std::strlen(text) <= longest; }

bool is_button(int16_t b) { return b == 1 || b == 2 || b == 4; }

// Reads the file once from the defaults and checks what it left.
Settings read_and_check() {
    reset_settings();
    typing = true;
    read_configuration();
    typing = false;
    if (keyboard_buffer_count() != 0 || dos_char_waiting()) std::abort();
    if (custom_count < 0 || custom_count > CUSTOM_FILES_MAX) std::abort();
    for (int i = 0; i < custom_count; i++) {
        if (!fits(custom_files[i], sizeof custom_files[i], 80)) std::abort();
        for (const char* c = custom_files[i]; *c; c++)
            if (*c >= 'a' && *c <= 'z') std::abort();
    }
    if (!fits(backup_extension, sizeof backup_extension, 3) || !fits(help_program, sizeof help_program, 80) ||
        !fits(editor_program, sizeof editor_program, 80) || !fits(ps_font, sizeof ps_font, 49))
        std::abort();
    if (backup_enabled > 1) std::abort();
    if (!is_button(select_buttons) || !is_button(drag_buttons) || !is_button(menu_buttons)) std::abort();
    if (!(screens_per_arrow >= -1000.0f && screens_per_arrow <= 1000.0f)) std::abort();
    return snapshot();
}

// The user directory goes when the fuzzer ends.
void remove_folder() {
    std::remove(config_path.c_str());
    rmdir(folder_path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/tano_config_fuzz_XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    folder_path = folder;
    config_path = folder_path + "/TANO.CFG";
    std::atexit(remove_folder);
    // The folder is drive D:, so that finding the file lists only the folder.
    setenv("TANODRAW_DRIVE_D", folder, 1);
    setenv("TANOUSER", "D:\\", 1);
    unsetenv("TANOHOME");
    // The reports of malformed lines would flood the fuzzer's output.
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    host_set_backend(&fuzz_backend);
    dos_reinitialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(config_path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    keyboard_clear();
    Settings first = read_and_check();
    Settings second = read_and_check();
    if (!same(first, second)) std::abort();
    return 0;
}
