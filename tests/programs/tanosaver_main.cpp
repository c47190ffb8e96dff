// tanosaver: saves a diagram with the editor's own Save, over and over, for
// the tests that kill a save part-way or run two editors on one file.  Drive
// D: is the folder given; the diagram's file is D:\CHART.TNO; backup copies
// are on (CHART.BAK); no window, and the clock is virtual, so that nothing
// but the saves themselves takes time.
//
//   tanosaver crash FOLDER REFS FIGURES [KILL_AT]
//       A diagram of FIGURES figures in two versions, A and B (their files
//       written to REFS/A.TNO and REFS/B.TNO), saved in turn for ever.  After
//       the first save it writes "ready", and after the second the host
//       calls it made ("calls N" and their names).  With KILL_AT, the next save kills the process at
//       its KILL_AT-th host call; should it have fewer, the program ends
//       with status 3.
//   tanosaver write FOLDER NAME SAVES
//       Opens D:\CHART.TNO, adds a figure of the text NAME, writes the file
//       its saves will write to FOLDER/../NAME.REF, says "ready" and waits
//       for a line on its standard input; then saves SAVES times, answering
//       yes whenever Save asks whether to overwrite a file changed on disk,
//       and ends by writing "questions N".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/config.h"
#include "display/redraw.h"
#include "display/view.h"
#include "model/diagram_file.h"
#include "model/file_commands.h"
#include "model/objects.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/kit.h"

namespace {

// No window, no input, and waits that cost nothing.
bool quiet_open(int, int) { return true; }
void quiet_nothing() {}
void quiet_pump(uint32_t) {}
void quiet_tone(uint32_t) {}
const HostBackend QUIET = {"quiet", quiet_open, quiet_nothing, quiet_pump, quiet_nothing,
                           quiet_nothing, quiet_nothing, quiet_tone};

void start(const char* folder) {
    setenv("TANODRAW_DRIVE_D", folder, 1);
    setenv("TANOUSER", "D:\\", 1);
    dos_reinitialize();
    host_set_backend(&QUIET);
    clock_set_virtual(true);
    kit_on_open = nullptr;
    kit_on_close = nullptr;
    kit_init_colour();
    set_display_mode_constants(KIT_COLOUR);
    const KitColours& c = kit_colour_values();
    background_colour = c.entry[1];
    drawing_colour = static_cast<uint16_t>(c.entry[15] ^ background_colour);
    current_colour = drawing_colour;
    current_mode = KIT_XOR;
    drawing_right = screen_width;
    set_drawing_page(0);
    backup_enabled = 1;
    std::strcpy(diagram.file_name, "D:\\CHART.TNO");
    file_message = [](const char* text) {
        std::fprintf(stdout, "message %s\n", text);
        std::fflush(stdout);
    };
}

Figure* add_figure(int16_t top, int16_t left, const char* text) {
    Figure* f = new_figure();
    if (!f) std::exit(4);
    f->top = f->view_top = top;
    f->left = f->view_left = left;
    f->height = f->view_height = 40;
    f->width = f->view_width = 120;
    store_figure_text(f, text);
    return f;
}

void write_host_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) std::exit(5);
}

void say(const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int crash_loop(const char* folder, const std::string& refs, int figures, int kill_at) {
    start(folder);
    char text[32];
    for (int i = 0; i < figures; ++i) {
        std::snprintf(text, sizeof text, "figure %d", i);
        add_figure(static_cast<int16_t>(1000 + (i / 50) * 60), static_cast<int16_t>(1000 + (i % 50) * 140), text);
    }
    Figure* first = static_cast<Figure*>(list_first(diagram.figures));
    // Version B differs in length and in content from version A.
    auto version = [first](int v) {
        store_figure_text(first, v ? "the second version, a little longer" : "first");
        settings.view_origin_x = static_cast<int16_t>(v ? 10016 : 10000);
    };
    for (int v = 0; v < 2; ++v) {
        version(v);
        std::vector<uint8_t> bytes;
        write_diagram_bytes(bytes);
        write_host_file(refs + (v ? "/B.TNO" : "/A.TNO"), bytes);
    }
    for (long n = 0;; ++n) {
        version(static_cast<int>(n % 2));
        diagram.modified = 1;
        if (n == 1) dos_test_count_host_calls();
        if (n == 1 && kill_at > 0) dos_test_fail_host_call(kill_at, 0);
        if (!save_diagram_as(diagram.file_name)) return 6;
        if (n == 0) say("ready");
        if (n == 1) {
            if (kill_at > 0) return 3;
            std::string line = "calls " + std::to_string(dos_test_host_call_count());
            for (int i = 1; i <= dos_test_host_call_count(); ++i) line += std::string(" ") + dos_test_host_call_name(i);
            dos_test_host_calls_off();
            say(line.c_str());
        }
    }
}

int questions = 0;

int write_loop(const char* folder, const char* name, int saves) {
    start(folder);
    file_question = [](const char*) {
        ++questions;
        return true;
    };
    if (!open_diagram("D:\\CHART.TNO")) return 7;
    add_figure(5000, 5000, name);
    std::vector<uint8_t> bytes;
    write_diagram_bytes(bytes);
    write_host_file(std::string(folder) + "/../" + name + ".REF", bytes);
    say("ready");
    char go[16];
    if (!std::fgets(go, sizeof go, stdin)) return 8;
    for (int i = 0; i < saves; ++i) {
        diagram.modified = 1;
        if (!save_diagram_as("D:\\CHART.TNO")) return 9;
    }
    char line[32];
    std::snprintf(line, sizeof line, "questions %d", questions);
    say(line);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::strcmp(argv[1], "crash") == 0)
        return crash_loop(argv[2], argv[3], std::atoi(argv[4]), argc > 5 ? std::atoi(argv[5]) : 0);
    if (argc == 5 && std::strcmp(argv[1], "write") == 0) return write_loop(argv[2], argv[3], std::atoi(argv[4]));
    std::fputs("usage: tanosaver crash FOLDER REFS FIGURES [KILL_AT] | write FOLDER NAME SAVES\n", stderr);
    return 2;
}
