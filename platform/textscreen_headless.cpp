// The text display without a terminal: keys come from the script named by
// TANODRAW_SCRIPT and "shot FILE" writes a text dump of the screen.  The
// script lines it reads (the others, for the mouse, are passed over):
//
//   # comment
//   key NAME            a BIOS key by name: letters, digits and printable
//                       characters as themselves, f1-f12, esc, enter, tab,
//                       backspace, space, up, down, left, right, home, end,
//                       pgup, pgdn, ins, del, kp*, kp+, kp-, kp0-kp9, with
//                       the prefixes shift+, ctrl+, alt+ (any case)
//   type "TEXT"         each character as a key (\" and \\ inside)
//   hold ctrl|alt|shift on|off
//   break               Ctrl+Break
//   wait MS             virtual time passes
//   shot FILE           the text dump (see textscreen_dump)
//
// Lines run when the program asks for a key, up to the next key, so a shot
// shows the screen as the program left it before waiting.  A Ctrl-Break
// check between keys runs the break and shot lines that come next, so that
// a break can reach a program at work and a shot can show its screen then.  A line that
// cannot be read is reported on stderr with its number and passed over.
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/interrupts.h"
#include "platform/keyboard.h"
#include "platform/textscreen_internal.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

namespace {

FILE* script = nullptr;
int line_number = 0;
std::deque<uint16_t> keys;  // keys of a "type" line not yet taken
uint8_t held = 0;           // shift flags held by "hold"
bool told_to_quit = false;

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void complain(const std::string& line, const char* why) {
    std::fprintf(stderr, "script line %d: %s: %s\n", line_number, why, line.c_str());
}

// The make code of a named key, and whether it is a keypad key.
bool named_scan(const std::string& name, uint8_t* scan, bool* keypad) {
    static const struct {
        const char* name;
        uint8_t scan;
        bool keypad;
    } names[] = {
        {"esc", SCAN_ESC, false},      {"enter", SCAN_ENTER, false}, {"tab", SCAN_TAB, false},
        {"backspace", SCAN_BACKSPACE, false}, {"space", SCAN_SPACE, false}, {"up", SCAN_UP, false},
        {"down", SCAN_DOWN, false},    {"left", SCAN_LEFT, false},   {"right", SCAN_RIGHT, false},
        {"home", SCAN_HOME, false},    {"end", SCAN_END, false},     {"pgup", SCAN_PGUP, false},
        {"pgdn", SCAN_PGDN, false},    {"ins", SCAN_INS, false},     {"del", SCAN_DEL, false},
        {"kp*", SCAN_KP_STAR, true},   {"kp+", SCAN_KP_PLUS, true},  {"kp-", SCAN_KP_MINUS, true},
        {"kp0", SCAN_INS, true},       {"kp1", SCAN_END, true},      {"kp2", SCAN_DOWN, true},
        {"kp3", SCAN_PGDN, true},      {"kp4", SCAN_LEFT, true},     {"kp5", SCAN_KP5, true},
        {"kp6", SCAN_RIGHT, true},     {"kp7", SCAN_HOME, true},     {"kp8", SCAN_UP, true},
        {"kp9", SCAN_PGUP, true},      {"f11", SCAN_F11, false},     {"f12", SCAN_F12, false},
    };
    for (const auto& n : names) {
        if (name == n.name) {
            *scan = n.scan;
            *keypad = n.keypad;
            return true;
        }
    }
    if (name.size() >= 2 && name[0] == 'f' && std::isdigit(static_cast<unsigned char>(name[1]))) {
        int n = std::atoi(name.c_str() + 1);
        if (n >= 1 && n <= 10 && name == "f" + std::to_string(n)) {
            *scan = static_cast<uint8_t>(SCAN_F1 + n - 1);
            *keypad = false;
            return true;
        }
    }
    if (name.size() == 1) {
        uint16_t code = textscreen_char_key(static_cast<unsigned char>(name[0]));
        if (code) {
            *scan = static_cast<uint8_t>(code >> 8);
            *keypad = false;
            return true;
        }
    }
    return false;
}

// The BIOS code of "key NAME"; 0 when the name or the combination has none.
uint16_t key_code(const std::string& text) {
    std::string name = lower(text);
    uint8_t flags = held;
    for (;;) {
        if (name.compare(0, 6, "shift+") == 0 && name.size() > 6) {
            flags |= SHIFT_LEFT;
            name = name.substr(6);
        } else if (name.compare(0, 5, "ctrl+") == 0 && name.size() > 5) {
            flags |= SHIFT_CTRL;
            name = name.substr(5);
        } else if (name.compare(0, 4, "alt+") == 0 && name.size() > 4) {
            flags |= SHIFT_ALT;
            name = name.substr(4);
        } else {
            break;
        }
    }
    // A printable character typed as itself is the key that types it; key
    // names are case-insensitive, so a letter is its unshifted key (as in
    // the window's scripts) and Shift is asked for with shift+.
    if (text.size() == 1 && flags == 0) return textscreen_char_key(static_cast<unsigned char>(name[0]));
    uint8_t scan;
    bool keypad;
    if (!named_scan(name, &scan, &keypad)) return 0;
    return bios_key_code(scan, keypad, flags);
}

bool quoted_text(const std::string& rest, std::string* text) {
    size_t open = rest.find('"');
    if (open == std::string::npos) return false;
    text->clear();
    for (size_t i = open + 1; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '\\' && i + 1 < rest.size()) {
            *text += rest[++i];
        } else if (c == '"') {
            return true;
        } else {
            *text += c;
        }
    }
    return false;
}

// Runs script lines until one gives keys; false at the end of the script.
// For a Ctrl-Break check (breaks_only) it runs only the break and shot
// lines that come next and leaves the first other line for later.
bool next_keys(bool breaks_only = false) {
    char buffer[1024];
    for (;;) {
        long start_of_line = script ? std::ftell(script) : -1;
        if (!script || !std::fgets(buffer, sizeof buffer, script)) break;
        ++line_number;
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        line = line.substr(start);
        size_t space = line.find_first_of(" \t");
        std::string command = lower(line.substr(0, space));
        size_t argument = space == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", space);
        std::string rest = argument == std::string::npos ? "" : line.substr(argument);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
        if (breaks_only && command != "break" && command != "shot") {
            std::fseek(script, start_of_line, SEEK_SET);
            --line_number;
            return false;
        }
        if (command == "key") {
            uint16_t code = key_code(rest);
            if (!code) {
                complain(line, "no such key");
                continue;
            }
            keys.push_back(code);
            return true;
        } else if (command == "type") {
            std::string text;
            if (!quoted_text(rest, &text)) {
                complain(line, "the text must be in double quotes");
                continue;
            }
            for (char c : text) {
                uint16_t code = textscreen_char_key(static_cast<unsigned char>(c));
                if (code) keys.push_back(code);
            }
            if (!keys.empty()) return true;
        } else if (command == "hold") {
            std::string which = lower(rest.substr(0, rest.find(' ')));
            bool on = lower(rest).find(" on") != std::string::npos;
            uint8_t bit = which == "ctrl" ? SHIFT_CTRL : which == "alt" ? SHIFT_ALT : which == "shift" ? SHIFT_LEFT : 0;
            if (!bit) complain(line, "hold what");
            held = on ? (held | bit) : (held & ~bit);
        } else if (command == "break") {
            raise_ctrl_break();
        } else if (command == "wait") {
            char* end = nullptr;
            unsigned long ms = std::strtoul(rest.c_str(), &end, 10);
            if (end == rest.c_str()) complain(line, "wait how long");
            else clock_advance_ms(static_cast<uint32_t>(ms > 3600000UL ? 3600000UL : ms));
        } else if (command == "shot") {
            if (rest.empty() || !textscreen_dump(rest.c_str())) {
                complain(line, "cannot write the shot");
                continue;
            }
            host_log(("shot " + rest).c_str());
        } else if (command == "move" || command == "press" || command == "release" || command == "click" ||
                   command == "drag" || command == "scrolllock") {
            // The text display has no mouse.
        } else {
            complain(line, "unknown command");
        }
    }
    return false;
}

bool headless_open() {
    const char* path = std::getenv("TANODRAW_SCRIPT");
    script = path ? std::fopen(path, "r") : nullptr;
    if (!script) {
        std::fprintf(stderr, "Cannot read the script %s\n", path ? path : "");
        return false;
    }
    line_number = 0;
    keys.clear();
    held = 0;
    told_to_quit = false;
    // The script is this display's alone: no window backend reads it too.
    host_set_backend(&host_null_backend());
    clock_set_virtual(true);
    return true;
}

void headless_close() {
    if (script) std::fclose(script);
    script = nullptr;
    keys.clear();
}

void headless_present() {}

bool headless_key_available() {
    return !keys.empty() || next_keys();
}

// Takes the next key of the script.  At its end the program is told once to
// quit (and answered Esc); asked again, the run ends.
bool headless_read_key(uint16_t* code, int) {
    if (keys.empty() && !next_keys()) {
        if (!told_to_quit) {
            told_to_quit = true;
            host_request_quit();
            *code = 0x011B;
            return true;
        }
        host_log("script-end");
        std::exit(0);
    }
    *code = keys.front();
    keys.pop_front();
    return true;
}

void headless_nothing() {}

void headless_check_break() {
    if (keys.empty()) next_keys(true);
}

const TextBackend HEADLESS = {"headless", headless_open, headless_close, headless_present, headless_key_available,
                              headless_read_key, headless_nothing, headless_nothing, headless_check_break};

}  // namespace

const TextBackend& textscreen_headless_backend() {
    return HEADLESS;
}
