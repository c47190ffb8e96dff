// The file commands.
#include "model/file_commands.h"

#include <cstring>

#include "core/startup.h"
#include "model/objects.h"
#include "platform/dos.h"

// Appends text to buffer (of size characters), cutting what does not fit.
static void append(char* buffer, size_t size, const char* text) {
    size_t used = std::strlen(buffer);
    size_t n = std::strlen(text);
    if (used + n + 1 > size) n = size - used - 1;
    std::memcpy(buffer + used, text, n);
    buffer[used + n] = 0;
}

void home_path(char* buffer, size_t size, const char* name, bool user_first) {
    if (size == 0) return;
    buffer[0] = 0;
    const char* directory = user_first ? dos_getenv("TANOUSER") : nullptr;
    if (!directory || !directory[0]) directory = dos_getenv("TANOHOME");
    if (directory && directory[0]) {
        append(buffer, size, directory);
        size_t n = std::strlen(buffer);
        if (n > 0 && buffer[n - 1] != '\\') append(buffer, size, "\\");
    }
    append(buffer, size, name);
}

bool open_diagram(const char* name) {
    std::strncpy(diagram.file_name, name, sizeof diagram.file_name - 1);
    diagram.file_name[sizeof diagram.file_name - 1] = 0;
    diagram.modified = 0;
    diagram.read_only = 0;
    return true;
}

int exit_feature() {
    exit_flag = 1;
    return 0;
}

void request_exit() { exit_feature(); }
