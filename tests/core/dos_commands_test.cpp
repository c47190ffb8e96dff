// Running other programs: the command interpreter's path from COMSPEC (a
// value too long for its buffer refused), and DOS Shell on both displays:
// the graphics end, the shell runs (a script standing in for the host shell
// writes a marker), the display comes back in the same mode with the
// program's palette, the panel and the view exactly as before, the pointer
// read anew, and modified as it was; a shell that cannot be started gives
// the screen back the same way.
#include "tests/display/screen_fixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/dos_commands.h"
#include "core/startup.h"
#include "display/pointer.h"
#include "platform/dos.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "ui/properties.h"

using namespace screen_fixture;

namespace {

std::vector<std::string> events;

const HostBackend recording_backend = {
    "recording",
    [](int, int) {
        events.push_back("open");
        return true;
    },
    [] { events.push_back("close"); },
    [](uint32_t) {},
    [] {},
    [] { events.push_back("suspend"); },
    [] { events.push_back("resume"); },
    [](uint32_t) {},
};

// Sets or (with null) removes an environment variable, and makes the DOS
// layer read the environment again.
void set_env(const char* name, const char* value) {
    if (value) setenv(name, value, 1);
    else unsetenv(name);
    dos_reinitialize();
}

// Restores an environment variable when the test ends.
struct SavedEnv {
    std::string name;
    bool was_set;
    std::string value;
    explicit SavedEnv(const char* n) : name(n), was_set(std::getenv(n) != nullptr), value(was_set ? std::getenv(n) : "") {}
    ~SavedEnv() { set_env(name.c_str(), was_set ? value.c_str() : nullptr); }
};

TEST(CommandInterpreter, ComspecOrTheDefault) {
    SavedEnv saved("COMSPEC");
    std::string longest(81, 'A'), too_long(82, 'A');
    struct Case {
        const char* comspec;
        std::string want;
    } cases[] = {
        {nullptr, "c:\\command.com"},
        {"C:\\DOS\\COMMAND.COM", "C:\\DOS\\COMMAND.COM"},
        {"", "c:\\command.com"},
        {longest.c_str(), longest},
        {too_long.c_str(), "c:\\command.com"},
    };
    for (const Case& c : cases) {
        set_env("COMSPEC", c.comspec);
        char buffer[INTERPRETER_BUFFER + 16];
        std::memset(buffer, 'x', sizeof buffer);
        command_interpreter(buffer);
        EXPECT_EQ(std::string(buffer), c.want) << (c.comspec ? c.comspec : "(not set)");
        EXPECT_EQ(buffer[INTERPRETER_BUFFER], 'x') << "nothing is written past the buffer";
    }
}

class DosShell : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        start_display(GetParam());
        display_mode = static_cast<uint8_t>(GetParam() ? KIT_HERCULES : KIT_COLOUR);
        if (!GetParam()) kit_set_palette(program_palette, 16);
        host_set_backend(&recording_backend);
        events.clear();
        dir = scratch_dir(std::string("dos_shell_") + (GetParam() ? "hercules" : "colour"));
        marker = dir + "/marker";
        panel_shown = 1;
        drawing_right = static_cast<int16_t>(screen_width - PANEL_WIDTH);
        show_grid = 1;
        set_view_origin(1000, 1000);
        panel_draw();
        redraw_view();
        mouse_host_position(100, 60);
        read_pointer();
        pointer_hide();
        soft_pointer_hide();  // as the main loop calls a feature
    }
    void TearDown() override {
        show_grid = 0;
        panel_shown = 0;
        display_mode = 0;
    }
    // A shell script that writes its marker (with the number of its
    // arguments) and ends.
    void use_shell(const std::string& body) {
        std::string script = dir + "/shell.sh";
        write_file(script, body);
        chmod(script.c_str(), 0755);
        set_env("SHELL", script.c_str());
    }
    Page screen() { return snapshot(kit_display_page()); }

    SavedEnv saved_shell{"SHELL"}, saved_comspec{"COMSPEC"};
    std::string dir, marker;
};

INSTANTIATE_TEST_SUITE_P(BothDisplays, DosShell, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param_info) {
                             return param_info.param ? std::string("Hercules") : std::string("Colour");
                         });

TEST_P(DosShell, TheShellRunsAndTheScreenComesBackAsItWas) {
    set_env("COMSPEC", nullptr);
    use_shell("#!/bin/sh\necho \"ran $#\" > '" + marker + "'\n");
    Page before = screen();
    std::vector<uint8_t> palette(kit_palette_registers(), kit_palette_registers() + 16);
    int page = kit_display_page();
    for (uint8_t modified : {0, 1}) {
        diagram.modified = modified;
        events.clear();
        std::remove(marker.c_str());
        EXPECT_EQ(dos_shell(), 0);
        EXPECT_EQ(read_file(marker), "ran 0\n") << "the interpreter runs as an interactive shell";
        EXPECT_EQ(events, (std::vector<std::string>{"close", "suspend", "resume", "open"}));
        EXPECT_EQ(diagram.modified, modified);
        EXPECT_EQ(kit_display_type(), GetParam() ? KIT_HERCULES : KIT_COLOUR);
        EXPECT_EQ(std::vector<uint8_t>(kit_palette_registers(), kit_palette_registers() + 16), palette);
        if (!GetParam()) {  // on the Hercules display a redraw flips the pages
            EXPECT_EQ(kit_display_page(), page);
        }
        // The reset put the pointer in the middle of the screen; it is read.
        EXPECT_EQ(pointer_y, view_origin_y + kit_height() / 2);
        EXPECT_EQ(pointer_x, view_origin_x + kit_width() / 2);
        EXPECT_EQ(zoom_anchor_y, static_cast<int16_t>(pointer_y));
        EXPECT_FALSE(mouse_pointer_visible()) << "the pointer stays hidden for the main loop";
        soft_pointer_hide();
        EXPECT_EQ(screen(), before);
        mouse_host_position(100, 60);
        read_pointer();
    }
}

// An interpreter that cannot be started: the screen simply comes back.
TEST_P(DosShell, AShellThatCannotStartGivesTheScreenBack) {
    set_env("COMSPEC", nullptr);
    use_shell("not a program\n");
    Page before = screen();
    EXPECT_EQ(dos_shell(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"close", "suspend", "resume", "open"}));
    soft_pointer_hide();
    EXPECT_EQ(screen(), before);
}

}  // namespace
