/*
 * Starts child processes and collects their output through a pipe or a file, and builds on that to
 * run an X server, a window manager and small tools. A Child owns its process and its pipe end:
 * start fills them in, the readers drain the pipe through a shared buffer, and the destructor
 * kills and closes what is left. The server is started first, because its display name is what the
 * window manager and the keyboard tool are given.
 */
#include "tests/support/x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

// Clamped at 0 because poll takes a negative timeout as wait for ever.
int ms_left(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// The full path of a program found through PATH, or "".
std::string find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty PATH entry stands for the current folder.
        std::string full = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (access(full.c_str(), X_OK) == 0) return full;
    }
    return "";
}

// The test's environment with the given variables set (or, with an empty
// value, removed), as NAME=VALUE strings.
std::vector<std::string> environment_with(const std::vector<std::pair<std::string, std::string>>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        // Inherited entries with a changed name are dropped here, and the loop below adds back
        // those with a value, which is how an empty value removes a variable.
        bool changed = std::any_of(changes.begin(), changes.end(), [&](const auto& c) { return c.first == name; });
        if (!changed) env.push_back(entry);
    }
    for (const auto& c : changes)
        if (!c.second.empty()) env.push_back(c.first + "=" + c.second);
    return env;
}

Child::~Child() { kill_now(); }

bool Child::start(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& cwd,
                  int keep_fd, const std::string& out_file, bool with_stderr) {
    int pipe_fds[2] = {-1, -1};
    // Close-on-exec keeps these descriptors out of other children; a stray copy of the write end
    // would stop the reader from seeing the end of output. The copy dup2 puts on descriptor 1 does
    // not carry the flag.
    if (out_file.empty() && pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
    int file_fd = -1;
    if (!out_file.empty()) {
        file_fd = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (file_fd < 0) return false;
    }
    // The pointer arrays are built before the fork and point into the caller's strings, so the
    // child has nothing to allocate before execve.
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid = fork();
    if (pid == 0) {
        int target = file_fd >= 0 ? file_fd : pipe_fds[1];
        dup2(target, 1);
        if (file_fd >= 0 || with_stderr) dup2(target, 2);
        if (keep_fd >= 0) dup2(keep_fd, 3);
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0) dup2(devnull, 0);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        // execve returns only on failure. _exit then leaves without running the test's exit
        // handlers or flushing its copied buffers; 127 marks this case and 126 a folder that could
        // not be entered.
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    // The parent must drop its write end, or its reads would not end when the child exits.
    if (pipe_fds[1] >= 0) close(pipe_fds[1]);
    if (file_fd >= 0) close(file_fd);
    out = pipe_fds[0];
    return pid > 0;
}

// Lines already buffered are served first, even after the deadline. A last piece without a newline
// is not returned as a line: it stays in pending, where read_all can still take it.
bool Child::read_line(std::string* line, Clock::time_point deadline) {
    for (;;) {
        size_t nl = pending.find('\n');
        if (nl != std::string::npos) {
            *line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            return true;
        }
        if (out < 0) return false;
        pollfd p{out, POLLIN, 0};
        if (poll(&p, 1, ms_left(deadline)) <= 0) return false;
        char buffer[4096];
        ssize_t n = read(out, buffer, sizeof buffer);
        if (n <= 0) {
            close(out);
            out = -1;
            // Goes round once more; with out now -1 the next pass returns false if no full line is
            // buffered.
            continue;
        }
        pending.append(buffer, static_cast<size_t>(n));
    }
}

bool Child::read_all(std::string* text, Clock::time_point deadline) {
    while (out >= 0) {
        pollfd p{out, POLLIN, 0};
        // On a timeout the text so far stays in pending and *text is untouched.
        if (poll(&p, 1, ms_left(deadline)) <= 0) return false;
        char buffer[65536];
        ssize_t n = read(out, buffer, sizeof buffer);
        if (n <= 0) {
            close(out);
            out = -1;
        } else {
            pending.append(buffer, static_cast<size_t>(n));
        }
    }
    *text = pending;
    pending.clear();
    return true;
}

int Child::wait_exit() {
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    // Forgetting the number keeps the destructor from signalling a process that has since been
    // given it.
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Child::kill_now() {
    if (pid > 0) {
        kill(pid, SIGKILL);
        // Collecting the killed child keeps it from lingering as a zombie.
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    if (out >= 0) close(out);
    out = -1;
}

int run(const std::vector<std::string>& argv, const std::vector<std::string>& env, std::string* output,
        int timeout_ms) {
    // The early returns below rely on this object's destructor to kill a child that ran out of
    // time.
    Child child;
    if (!child.start(argv, env, "", -1, "", false)) return -1;
    std::string text;
    if (!child.read_all(&text, Clock::now() + std::chrono::milliseconds(timeout_ms))) return -1;
    if (output) *output = text;
    return child.wait_exit();
}

bool XServer::start(const std::string& xvfb, const std::string& dir) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    log = dir + "/xvfb.log";
    bool started =
        process.start({xvfb, "-displayfd", "3", "-screen", "0", "1280x1024x24", "-noreset", "-nolisten", "tcp"},
                      environment_with({}), "", fds[1], log);
    // With this end closed, a server that exits without writing a number ends the read at once
    // instead of using up the 30 seconds.
    close(fds[1]);
    // It has no pid, so its destructor only closes the pipe end.
    Child reader;  // reads the display number from the pipe
    reader.out = fds[0];
    std::string number;
    bool ready = started && reader.read_line(&number, Clock::now() + std::chrono::seconds(30));
    if (!ready || number.empty()) return false;
    display = ":" + number;
    return true;
}

std::string XServer::log_text() const {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool parse_ppm(const std::string& data, Screenshot* shot) {
    std::istringstream in(data);
    std::string magic;
    int maxval = 0;
    in >> magic >> shot->width >> shot->height >> maxval;
    // The size limit also bounds the pixel count, to 16384 * 16384 = 268435456.
    if (magic != "P6" || maxval != 255 || shot->width <= 0 || shot->height <= 0 || shot->width > 16384 ||
        shot->height > 16384)
        return false;
    // Exactly one whitespace byte separates the header from the pixels. For "P6\n2 1\n255\n" tellg
    // then gives 11, and two pixels need 11 + 6 = 17 bytes in all.
    in.get();
    size_t count = static_cast<size_t>(shot->width) * static_cast<size_t>(shot->height);
    size_t start = static_cast<size_t>(in.tellg());
    if (data.size() < start + count * 3) return false;
    shot->pixels.resize(count);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data.data()) + start;
    for (size_t i = 0; i < count; ++i, p += 3)
        shot->pixels[i] = static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
    return true;
}

bool set_keyboard_layout(const std::string& display, const std::string& layout) {
    std::string setxkbmap = find_program("setxkbmap");
    if (setxkbmap.empty()) return false;
    std::string out;
    return run({setxkbmap, "-display", display, layout}, environment_with({}), &out) == 0;
}

// evilwm needs a font for its window labels; the server's built-in "fixed"
// serves.  It is ready when the root window names it as the window manager.
bool WindowManager::start(const std::string& display) {
    std::string evilwm = find_program("evilwm"), xprop = find_program("xprop");
    if (evilwm.empty() || xprop.empty()) return false;
    std::vector<std::string> env = environment_with({{"DISPLAY", display}});
    // Nothing reads this output, and an unread pipe could fill up and block the window manager.
    if (!process.start({evilwm, "-fn", "fixed"}, env, "", -1, "/dev/null")) return false;
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
    while (ms_left(deadline) > 0) {
        std::string out;
        // Success needs the window id in the output as well as status 0; otherwise xprop is asked
        // again after 20 ms.
        if (run({xprop, "-root", "_NET_SUPPORTING_WM_CHECK"}, env, &out) == 0 && out.find("window id") != std::string::npos)
            return true;
        usleep(20000);
    }
    return false;
}
