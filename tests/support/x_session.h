// Real-window tests: child processes with deadlines, a private Xvfb server
// and screenshots of the X screen.  Every wait has a deadline, so a test can
// fail but never hang; deadlines are generous, since only a failing run
// reaches them.
//
// What the tests driving a window rely on:
// - The programs take Ctrl and Alt from the shift state of the moment they
//   read a key, as the BIOS keeps it.  A chord typed and let go at once
//   ("xdotool key ctrl+Escape") can be over before a busy program reads its
//   key, which is then a plain key: hold the modifier ("keydown") until the
//   program has acted or reported, then let it go ("keyup").
// - Input is sent only after the program said it is ready, or after what
//   it shows proves it is; then the test waits for the effect itself (a
//   report, a title, a file, the picture), never for a time.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using Clock = std::chrono::steady_clock;

// Milliseconds until the deadline, 0 when it has passed.
int ms_left(Clock::time_point deadline);

// The full path of a program found through PATH, or "".
std::string find_program(const std::string& name);

// The test's environment with the given variables set (or, with an empty
// value, removed), as NAME=VALUE strings.
std::vector<std::string> environment_with(const std::vector<std::pair<std::string, std::string>>& changes);

// A child process whose standard output (and, when asked, standard error)
// the test reads, killed when the object goes away.
struct Child {
    pid_t pid = -1;
    int out = -1;
    std::string pending;  // read but not yet taken as lines

    ~Child();
    // Starts argv[0] (a full path) with env in the folder cwd (none: the
    // test's).  keep_fd, when not -1, becomes descriptor 3 of the child.
    // out_file, when given, receives stdout and stderr instead of the pipe;
    // otherwise stderr joins the pipe when with_stderr is set and stays the
    // test's own when not.  Standard input is /dev/null.
    bool start(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& cwd = "",
               int keep_fd = -1, const std::string& out_file = "", bool with_stderr = true);
    // The next line of output, waiting until the deadline; false at the end
    // of the output or when the time is up.
    bool read_line(std::string* line, Clock::time_point deadline);
    // All remaining output until the child closes it; false when the
    // deadline came first.
    bool read_all(std::string* text, Clock::time_point deadline);
    // The exit status once the output has ended; -1 when it was killed by a
    // signal.
    int wait_exit();
    void kill_now();
};

// Runs a program to its end (at most timeout_ms) and gives its standard
// output and exit status (-1 when it did not end in time).  Its standard
// error stays the test's, so it never mixes into the output.
int run(const std::vector<std::string>& argv, const std::vector<std::string>& env, std::string* output,
        int timeout_ms = 20000);

// A private Xvfb server: it picks a free display number itself and writes
// it to the descriptor given by -displayfd once it accepts clients.
struct XServer {
    Child process;
    std::string display;  // ":N"
    std::string log;

    bool start(const std::string& xvfb, const std::string& dir);
    std::string log_text() const;
};

// The keyboard layout of the server (setxkbmap LAYOUT); false when
// setxkbmap is missing or refuses it.  The server keeps it while it runs
// (it is started with -noreset).
bool set_keyboard_layout(const std::string& display, const std::string& layout);

// A window manager on the server, for what only a desktop's window manager
// does (a window's full screen): evilwm, a minimal one.  start returns once
// it has announced itself on the root window; false when it is missing.
struct WindowManager {
    Child process;
    bool start(const std::string& display);
};

// A screenshot of the X screen as 0xRRGGBB pixels.
struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFFu;
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// Parses a binary PPM (P6, maxval 255).
bool parse_ppm(const std::string& data, Screenshot* shot);
