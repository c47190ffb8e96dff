// Child programs.  run_program finds the program as DOS does (the name as
// given when it has an extension, else NAME.COM then NAME.EXE; a bare name
// then in each folder of PATH) and runs the host program it names: a
// NAME.EXE or NAME.COM is the host executable NAME.  The command interpreter
// (COMSPEC, or any COMMAND.COM) is the host shell ($SHELL, else /bin/sh):
// "/c text" becomes "-c text", and no tail at all an interactive shell.
//
// The arguments are joined by blanks into a DOS command tail (at most 127
// characters) and split again into words; a word that is a DOS path (with a
// drive, with a backslash, or naming an existing entry of the current
// directory) reaches the host program as the host path.  The command text
// given to the interpreter is the user's own and is passed unchanged.  The
// child starts in the host folder of the DOS current directory and has the
// terminal the program was started from; the display backend is suspended
// while it runs.  A program started without a terminal (its standard input
// is none, as from a desktop launcher) runs such a child in a terminal
// window of its own (x-terminal-emulator -e, else xterm -e) when the window
// backend shows a display and one of those exists; otherwise the child's
// input is at end of file and its output is discarded, so that an
// interactive shell ends at once.
#include "platform/dos_host.h"
#include "platform/dos_internal.h"
#include "platform/host.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace dos_internal;

namespace {

constexpr size_t MAX_TAIL = 127;

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string last_component(const std::string& path) {
    size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool is_interpreter(const std::string& name) {
    std::string base = upper(last_component(name));
    if (base == "COMMAND.COM" || base == "COMMAND") return true;
    const char* comspec = std::getenv("COMSPEC");
    return comspec && *comspec && upper(comspec) == upper(name);
}

std::string host_shell() {
    const char* shell = std::getenv("SHELL");
    if (shell && shell[0] == '/' && access(shell, X_OK) == 0) return shell;
    return "/bin/sh";
}

bool regular_file(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Finds the program a DOS name stands for; 0 with its host path, or a DOS
// error (2 when there is no such program).
int find_program(const std::string& name, std::string* host) {
    std::string component = last_component(name);
    bool bare = name.find_first_of("\\/:") == std::string::npos;
    // The drive is asked once (a drive that is not ready raises its critical
    // error here); the tries below then go quietly.
    DosPath where;
    if (int error = parse_path(name.c_str(), &where)) return error;
    std::vector<std::string> tries;
    if (component.find('.') != std::string::npos) {
        tries.push_back(name);
    } else {
        tries.push_back(name + ".COM");
        tries.push_back(name + ".EXE");
    }
    for (const std::string& t : tries) {
        Resolved r;
        DosPath parsed;
        if (parse_path(t.c_str(), &parsed, true) != 0) continue;
        if (resolve(parsed, false, &r) == 0 && !r.is_directory && regular_file(r.host)) {
            *host = r.host;
            return 0;
        }
    }
    if (!bare) return DOS_E_FILE_NOT_FOUND;
    const char* path = std::getenv("PATH");
    if (!path) return DOS_E_FILE_NOT_FOUND;
    std::string base;
    std::string wanted = executable_extension(component, &base) ? base : component;
    std::string folders = path;
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string folder = folders.substr(start, end - start);
        start = end + 1;
        if (folder.empty() || folder[0] != '/') continue;
        if (find_host_executable(folder, "/", wanted, host)) return 0;
    }
    return DOS_E_FILE_NOT_FOUND;
}

// The host form of one word of a command tail.
std::string host_word(const std::string& word) {
    if (word.empty() || word[0] == '/' || word[0] == '-') return word;
    bool drive = word.size() >= 2 && std::isalpha(static_cast<unsigned char>(word[0])) && word[1] == ':';
    bool path_like = drive || word.find('\\') != std::string::npos;
    DosPath parsed;
    if (parse_path(word.c_str(), &parsed, true) != 0) return word;
    Resolved r;
    if (resolve(parsed, path_like, &r) != 0) return word;
    return r.host;
}

std::vector<std::string> split_words(const std::string& tail) {
    std::vector<std::string> words;
    std::string word;
    for (size_t i = 0; i <= tail.size(); ++i) {
        if (i == tail.size() || tail[i] == ' ' || tail[i] == '\t') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += tail[i];
        }
    }
    return words;
}

// The host folder of the DOS current directory, where the child starts.
std::string current_host_folder() {
    DosPath parsed;
    Resolved r;
    if (parse_path(".", &parsed, true) != 0 || resolve(parsed, false, &r) != 0) return std::string();
    return r.host;
}

// Where a child that takes the terminal gets its console.
enum class ChildConsole { TERMINAL, TERMINAL_WINDOW, NONE };

bool executable_on_path(const char* name, std::string* host) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string folder = folders.substr(start, end - start);
        start = end + 1;
        if (folder.empty() || folder[0] != '/') continue;
        std::string full = folder + "/" + name;
        if (access(full.c_str(), X_OK) == 0 && regular_file(full)) {
            *host = full;
            return true;
        }
    }
    return false;
}

// The terminal the program was started from, else a terminal window when
// the window backend shows a display, else none; *terminal receives the
// terminal program for a window.
ChildConsole child_console(std::string* terminal) {
    if (isatty(STDIN_FILENO)) return ChildConsole::TERMINAL;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    bool display = (x && *x) || (wayland && *wayland);
    if (display && std::strcmp(host_backend().name, "sdl") == 0 &&
        (executable_on_path("x-terminal-emulator", terminal) || executable_on_path("xterm", terminal)))
        return ChildConsole::TERMINAL_WINDOW;
    return ChildConsole::NONE;
}

// Runs argv[0] (a host path) with argv and waits; the exit code, or -1 with
// the DOS error when it could not be started.  A child that takes the
// terminal (suspend) gets its console by child_console.
int spawn_and_wait(const std::vector<std::string>& given_args, bool suspend) {
    flush_all_writes();  // the child reads the files as the program wrote them
    std::vector<std::string> args = given_args;
    ChildConsole console = ChildConsole::TERMINAL;
    std::string terminal;
    if (suspend) console = child_console(&terminal);
    if (console == ChildConsole::TERMINAL_WINDOW) {
        args.insert(args.begin(), "-e");
        args.insert(args.begin(), terminal);
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The child gets the program's environment without the headless
    // backend's script and log: a child built on this platform must not
    // replay the same script or write into the same log.
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "TANODRAW_SCRIPT=", 16) == 0 || std::strncmp(*e, "TANODRAW_LOG=", 13) == 0) continue;
        envp.push_back(*e);
    }
    envp.push_back(nullptr);
    std::string folder = current_host_folder();
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return fail_minus1(DOS_E_TOO_MANY_FILES);
    if (suspend) host_backend().suspend();
    // A Ctrl+C typed while the child runs is the child's: the program does
    // not see it (it is held back and dropped when the child has ended).
    sigset_t interrupt, previous;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(SIG_BLOCK, &interrupt, &previous);
    pid_t pid = fork();
    if (pid < 0) {
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        close(report[0]);
        close(report[1]);
        if (suspend) host_backend().resume();
        return fail_minus1(DOS_E_NOT_ENOUGH_MEMORY);
    }
    if (pid == 0) {
        signal(SIGPIPE, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        if (!folder.empty() && chdir(folder.c_str()) != 0) {
            // The current directory is gone: the child starts where the program is.
        }
        if (console == ChildConsole::NONE) {
            int none = open("/dev/null", O_RDWR);
            if (none >= 0) {
                dup2(none, STDIN_FILENO);
                dup2(none, STDOUT_FILENO);
                dup2(none, STDERR_FILENO);
                if (none > STDERR_FILENO) close(none);
            }
        }
        execve(argv[0], argv.data(), envp.data());
        int err = errno;
        ssize_t ignored = write(report[1], &err, sizeof err);
        (void)ignored;
        _exit(127);
    }
    close(report[1]);
    int err = 0;
    ssize_t got;
    while ((got = read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&pending, SIGINT) && !sigismember(&previous, SIGINT)) {
        struct timespec now = {0, 0};
        sigtimedwait(&interrupt, nullptr, &now);
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (suspend) host_backend().resume();
    if (got == static_cast<ssize_t>(sizeof err)) {
        switch (err) {
        case ENOENT: return fail_minus1(DOS_E_FILE_NOT_FOUND);
        case ENOMEM:
        case E2BIG: return fail_minus1(DOS_E_NOT_ENOUGH_MEMORY);
        case ENOEXEC: return fail_minus1(DOS_E_INVALID_FORMAT);
        default: return fail_minus1(DOS_E_ACCESS_DENIED);
        }
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return fail_minus1(DOS_E_GENERAL_FAILURE);
}

int run(int wait_mode, const char* name, const char* const* arguments, bool suspend) {
    if (!name || !*name) return fail_minus1(DOS_E_FILE_NOT_FOUND);
    std::string tail;
    if (arguments && arguments[0]) {
        for (const char* const* a = arguments + 1; *a; ++a) {
            if (!tail.empty()) tail += ' ';
            tail += *a;
        }
    }
    std::string line = "run " + std::string(name);
    if (!tail.empty()) line += " " + tail;
    host_log(line.c_str());
    if (wait_mode != DOS_P_WAIT) return fail_minus1(DOS_E_INVALID_FUNCTION);
    if (tail.size() > MAX_TAIL) return fail_minus1(DOS_E_INVALID_FORMAT);
    std::vector<std::string> args;
    if (is_interpreter(name)) {
        args.push_back(host_shell());
        size_t start = tail.find_first_not_of(" \t");
        if (start != std::string::npos) {
            if (tail.size() >= start + 2 && tail[start] == '/' && (tail[start + 1] == 'c' || tail[start + 1] == 'C')) {
                size_t text = start + 2;
                if (text < tail.size() && (tail[text] == ' ' || tail[text] == '\t')) ++text;
                args.push_back("-c");
                args.push_back(tail.substr(text));
            } else {
                for (const std::string& w : split_words(tail)) args.push_back(host_word(w));
            }
        }
    } else {
        std::string host;
        if (int error = find_program(name, &host)) return fail_minus1(error);
        args.push_back(host);
        for (const std::string& w : split_words(tail)) args.push_back(host_word(w));
    }
    return spawn_and_wait(args, suspend);
}

}  // namespace

int run_program(int wait_mode, const char* name, const char* const* arguments) {
    return run(wait_mode, name, arguments, true);
}

// Runs a command line through the interpreter with "/c"; the display stays
// as it is (no suspension), as for the program's quiet commands.
int run_command(const char* command_line) {
    if (!command_line) return fail_minus1(DOS_E_INVALID_FUNCTION);
    const char* comspec = std::getenv("COMSPEC");
    const char* interpreter = comspec && *comspec ? comspec : "COMMAND.COM";
    std::string text = std::string("/c ") + command_line;
    const char* arguments[] = {interpreter, text.c_str(), nullptr};
    return run(DOS_P_WAIT, interpreter, arguments, false);
}
