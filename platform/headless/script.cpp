// Reading the headless script.  Every line is checked before the program
// starts, so a typing mistake in a test script shows at once with its line
// number instead of as a puzzling run.
#include "platform/headless/script.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

#include "platform/keyboard.h"

namespace {

// Last make code key_of_char tries, inclusive. A key above it can be reached only through
// NAMED_KEYS or, like space, by its own case.
constexpr int LAST_PRINTING_SCAN = 0x35;  // '/'

// Names are stored in lower case because script_key lowers what it is given before comparing. The
// keypad flag tells apart keys that share a make code: "del" and "kp." both carry SCAN_DEL.
struct NamedKey {
    const char* name;
    uint8_t scan;
    bool keypad;
};

// Keys with names; the cursor keys are the grey ones.
constexpr NamedKey NAMED_KEYS[] = {
    {"esc", SCAN_ESC, false},        {"enter", SCAN_ENTER, false}, {"tab", SCAN_TAB, false},
    {"backspace", SCAN_BACKSPACE, false}, {"space", SCAN_SPACE, false},
    {"up", SCAN_UP, false},          {"down", SCAN_DOWN, false},   {"left", SCAN_LEFT, false},
    {"right", SCAN_RIGHT, false},    {"home", SCAN_HOME, false},   {"end", SCAN_END, false},
    {"pgup", SCAN_PGUP, false},      {"pgdn", SCAN_PGDN, false},   {"ins", SCAN_INS, false},
    {"del", SCAN_DEL, false},        {"kp*", SCAN_KP_STAR, true},  {"kp+", SCAN_KP_PLUS, true},
    {"kp-", SCAN_KP_MINUS, true},    {"kp.", SCAN_DEL, true},      {"kp0", 0x52, true},
    {"kp1", 0x4F, true},             {"kp2", 0x50, true},          {"kp3", 0x51, true},
    {"kp4", 0x4B, true},             {"kp5", 0x4C, true},          {"kp6", 0x4D, true},
    {"kp7", 0x47, true},             {"kp8", 0x48, true},          {"kp9", 0x49, true},
    {"f1", 0x3B, false},             {"f2", 0x3C, false},          {"f3", 0x3D, false},
    {"f4", 0x3E, false},             {"f5", 0x3F, false},          {"f6", 0x40, false},
    {"f7", 0x41, false},             {"f8", 0x42, false},          {"f9", 0x43, false},
    {"f10", 0x44, false},            {"f11", SCAN_F11, false},     {"f12", SCAN_F12, false},
};

// The key of the US layout that types character c: its make code and
// whether it needs Shift.  Searches the BIOS codes of the main block itself
// (make codes up to '/', never the keypad), unshifted first, so that the
// script and the keyboard can never disagree.
bool key_of_char(char c, uint8_t* scan, uint8_t* modifiers) {
    // The space bar's make code, 0x39 on a PC keyboard, lies beyond LAST_PRINTING_SCAN, so the
    // search below would not find it.
    if (c == ' ') {
        *scan = SCAN_SPACE;
        *modifiers = 0;
        return true;
    }
    // Only printable ASCII goes on to the search, so a tab or an accented letter inside a type
    // text makes its line fail. Where char is signed, bytes from 0x80 up are negative and fail the
    // first test.
    if (c < 0x21 || c > 0x7E) return false;
    // The whole unshifted pass comes before the shifted one: 'a' is found with flags 0, 'A' only
    // in the second pass, with SHIFT_LEFT.
    for (uint8_t flags : {uint8_t{0}, uint8_t{SHIFT_LEFT}}) {
        for (int s = 1; s <= LAST_PRINTING_SCAN; ++s) {
            uint16_t code = bios_key_code(static_cast<uint8_t>(s), false, flags);
            // The low byte of a BIOS key code is the character. Keys without one have 0 there and
            // cannot match, as c is at least 0x21 here.
            if (code != 0 && (code & 0xFF) == static_cast<uint8_t>(c)) {
                *scan = static_cast<uint8_t>(s);
                *modifiers = flags;
                return true;
            }
        }
    }
    return false;
}

// Accepts a decimal number that fills the whole text and lies in lo..hi, both included. On failure
// *value is left as it was.
bool parse_int(const std::string& text, long lo, long hi, long* value) {
    if (text.empty()) return false;
    // strtol sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would reject a good number.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // *end catches both "12x", where conversion stops at the x, and "x", where it never starts.
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    *value = v;
    return true;
}

// One bit per button, so the runner can combine them: left and right held together give 3.
// Matching is exact; callers lower the text first.
bool parse_button(const std::string& text, uint16_t* button) {
    if (text == "left") *button = 1;
    else if (text == "right") *button = 2;
    else if (text == "middle") *button = 4;
    else return false;
    return true;
}

bool parse_on_off(const std::string& text, bool* on) {
    if (text == "on") *on = true;
    else if (text == "off") *on = false;
    else return false;
    return true;
}

// Works on a copy, so callers can still quote the script's own spelling in messages. The cast is
// needed because tolower is undefined for negative char values.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The text between the quotes of a type line, with \" and \\ unescaped.
bool parse_quoted(const std::string& rest, std::string* text) {
    size_t open = rest.find_first_not_of(" \t");
    if (open == std::string::npos || rest[open] != '"') return false;
    text->clear();
    for (size_t i = open + 1; i < rest.size(); ++i) {
        char c = rest[i];
        // A backslash before any other character stands for itself: "a\n" between the quotes types
        // a, a backslash and n.
        if (c == '\\' && i + 1 < rest.size() && (rest[i + 1] == '"' || rest[i + 1] == '\\')) {
            text->push_back(rest[++i]);
        } else if (c == '"') {
            // Only blanks may follow the closing quote. The \r is allowed because getline leaves
            // it on the lines of a CR LF script.
            return rest.find_first_not_of(" \t\r", i + 1) == std::string::npos;
        } else {
            text->push_back(c);
        }
    }
    return false;
}

// Together with MAX_DRAG_STEPS this keeps the drag arithmetic in range: a difference of at most
// 65534 times 1000 steps still fits a 32-bit long.
constexpr long MAX_COORDINATE = 32767;
// One day, 86400000 ms, which fits the uint32_t that a wait step stores.
constexpr long MAX_WAIT_MS = 24L * 3600 * 1000;
// The error texts in parse_line spell out this limit and MAX_WHEEL_STEPS as digits, so they have
// to change along with the constants.
constexpr long MAX_DRAG_STEPS = 1000;
constexpr long DEFAULT_DRAG_STEPS = 4;
constexpr long MAX_WHEEL_STEPS = 127;

// One line into steps; false with the reason in *why.
bool parse_line(const std::string& raw, int line, std::vector<ScriptStep>* steps, std::string* why) {
    std::istringstream in(raw);
    std::string command;
    in >> command;
    // A # starts a comment only at the beginning of the first word; further along the line it is
    // ordinary argument text.
    if (command.empty() || command[0] == '#') return true;
    command = lower(command);
    std::vector<std::string> args;
    std::string rest;
    // type and shot work from rest, where spacing and case survive; the other commands use args,
    // whose splitting also drops a trailing \r.
    std::getline(in, rest);
    {
        std::istringstream words(rest);
        std::string word;
        while (words >> word) args.push_back(word);
    }
    // Steps made from one script line all carry its number, so a character of a type line or a
    // motion of a drag is reported under that line.
    auto step = [line](ScriptStepKind kind) {
        ScriptStep s{};
        s.kind = kind;
        s.line = line;
        return s;
    };
    auto coordinate = [&](const std::string& text, int* value) {
        long v;
        if (!parse_int(text, -MAX_COORDINATE, MAX_COORDINATE, &v)) {
            *why = "bad coordinate '" + text + "'";
            return false;
        }
        *value = static_cast<int>(v);
        return true;
    };
    auto expect = [&](size_t lo, size_t hi) {
        if (args.size() >= lo && args.size() <= hi) return true;
        *why = "wrong number of arguments for '" + command + "'";
        return false;
    };

    if (command == "key") {
        if (!expect(1, 1)) return false;
        ScriptStep s = step(STEP_KEY);
        if (!script_key(args[0], &s.scan, &s.keypad, &s.modifiers)) {
            *why = "unknown key name '" + args[0] + "'";
            return false;
        }
        steps->push_back(s);
    } else if (command == "type") {
        std::string text;
        if (!parse_quoted(rest, &text)) {
            *why = "type needs one text in double quotes";
            return false;
        }
        // One key step per character, with Shift in the modifiers where needed; an empty text adds
        // none. Steps pushed before a bad character stay in *steps, but the false result makes
        // headless_start end the process before they run.
        for (char c : text) {
            ScriptStep s = step(STEP_KEY);
            if (!key_of_char(c, &s.scan, &s.modifiers)) {
                *why = "cannot type character code " + std::to_string(static_cast<unsigned char>(c));
                return false;
            }
            steps->push_back(s);
        }
    } else if (command == "move") {
        if (!expect(2, 2)) return false;
        ScriptStep s = step(STEP_MOVE);
        if (!coordinate(args[0], &s.row) || !coordinate(args[1], &s.col)) return false;
        steps->push_back(s);
    } else if (command == "press" || command == "release") {
        if (!expect(1, 1)) return false;
        ScriptStep s = step(command == "press" ? STEP_PRESS : STEP_RELEASE);
        if (!parse_button(lower(args[0]), &s.button)) {
            *why = "unknown button '" + args[0] + "'";
            return false;
        }
        steps->push_back(s);
    } else if (command == "click" || command == "drag") {
        bool drag = command == "drag";
        // A drag has the button, four coordinates and perhaps a step count; a click has the button
        // and two coordinates.
        if (!(drag ? expect(5, 6) : expect(3, 3))) return false;
        uint16_t button;
        if (!parse_button(lower(args[0]), &button)) {
            *why = "unknown button '" + args[0] + "'";
            return false;
        }
        // Press and release carry no position and act wherever the pointer is, so the move must
        // come first. As separate steps, they let the program read the mouse in between.
        ScriptStep move = step(STEP_MOVE);
        if (!coordinate(args[1], &move.row) || !coordinate(args[2], &move.col)) return false;
        ScriptStep press = step(STEP_PRESS);
        press.button = button;
        ScriptStep release = step(STEP_RELEASE);
        release.button = button;
        steps->push_back(move);
        steps->push_back(press);
        if (drag) {
            int row2, col2;
            if (!coordinate(args[3], &row2) || !coordinate(args[4], &col2)) return false;
            long n = DEFAULT_DRAG_STEPS;
            if (args.size() == 6 && !parse_int(args[5], 1, MAX_DRAG_STEPS, &n)) {
                *why = "bad number of drag steps '" + args[5] + "' (1 to 1000)";
                return false;
            }
            // Starts at 1 because the move above already stands on the first point. Multiplying
            // before dividing makes i == n land exactly on the second: X from 10 to 20 in 4 steps
            // gives 12, 15, 17, 20, whereas dividing first would stop at 18.
            for (long i = 1; i <= n; ++i) {
                ScriptStep m = step(STEP_MOVE);
                m.row = move.row + static_cast<int>((row2 - move.row) * i / n);
                m.col = move.col + static_cast<int>((col2 - move.col) * i / n);
                steps->push_back(m);
            }
        }
        steps->push_back(release);
    } else if (command == "wheel") {
        if (!expect(1, 2)) return false;
        std::string way = lower(args[0]);
        if (way != "up" && way != "down") {
            *why = "wheel takes up or down, not '" + args[0] + "'";
            return false;
        }
        long n = 1;
        if (args.size() == 2 && !parse_int(args[1], 1, MAX_WHEEL_STEPS, &n)) {
            *why = "bad number of wheel steps '" + args[1] + "' (1 to 127)";
            return false;
        }
        ScriptStep s = step(STEP_WHEEL);
        // Down is positive and up negative: "wheel up 3" stores -3.
        s.steps = static_cast<int>(way == "down" ? n : -n);
        steps->push_back(s);
    } else if (command == "hold") {
        if (!expect(2, 2)) return false;
        ScriptStep s = step(STEP_HOLD);
        std::string which = lower(args[0]);
        if (which == "ctrl") s.modifiers = SHIFT_CTRL;
        else if (which == "alt") s.modifiers = SHIFT_ALT;
        else if (which == "shift") s.modifiers = SHIFT_LEFT;
        else {
            *why = "hold takes ctrl, alt or shift, not '" + args[0] + "'";
            return false;
        }
        if (!parse_on_off(lower(args[1]), &s.on)) {
            *why = "hold needs on or off";
            return false;
        }
        steps->push_back(s);
    } else if (command == "scrolllock") {
        if (!expect(1, 1)) return false;
        ScriptStep s = step(STEP_SCROLL_LOCK);
        if (!parse_on_off(lower(args[0]), &s.on)) {
            *why = "scrolllock needs on or off";
            return false;
        }
        steps->push_back(s);
    } else if (command == "break") {
        if (!expect(0, 0)) return false;
        steps->push_back(step(STEP_BREAK));
    } else if (command == "wait") {
        if (!expect(1, 1)) return false;
        ScriptStep s = step(STEP_WAIT);
        long ms;
        // A wait of 0 is accepted; its end time is then already reached at the next idle poll.
        if (!parse_int(args[0], 0, MAX_WAIT_MS, &ms)) {
            *why = "bad wait time '" + args[0] + "'";
            return false;
        }
        s.ms = static_cast<uint32_t>(ms);
        steps->push_back(s);
    } else if (command == "shot") {
        size_t first = rest.find_first_not_of(" \t");
        // Inner spaces belong to the file name, but a \r from a CR LF script must not end up in
        // it.
        size_t last = rest.find_last_not_of(" \t\r");
        if (first == std::string::npos) {
            *why = "shot needs a file name";
            return false;
        }
        ScriptStep s = step(STEP_SHOT);
        s.file = rest.substr(first, last - first + 1);
        steps->push_back(s);
    } else {
        *why = "unknown command '" + command + "'";
        return false;
    }
    return true;
}

}  // namespace

// Strips modifier prefixes, then tries the named keys, then a single character. The outputs are
// written only on success.
bool script_key(const std::string& given, uint8_t* scan, bool* keypad, uint8_t* modifiers) {
    // Lowering also affects single letters: "key A" presses plain a, and a capital needs
    // "shift+a".
    std::string name = lower(given);
    uint8_t mods = 0;
    // Repeats until a pass strips nothing, so prefixes may come in any order: "alt+ctrl+del" loses
    // alt+ in the first pass and ctrl+ in the second.
    for (bool stripped = true; stripped;) {
        stripped = false;
        for (auto [prefix, bit] : {std::pair<const char*, uint8_t>{"shift+", SHIFT_LEFT},
                                   {"ctrl+", SHIFT_CTRL},
                                   {"alt+", SHIFT_ALT}}) {
            std::string p = prefix;
            // The name must be longer than the prefix, so something is left to look up: "ctrl++"
            // becomes "+", while "ctrl+" alone stays whole and is rejected as unknown.
            if (name.size() > p.size() && name.compare(0, p.size(), p) == 0) {
                name.erase(0, p.size());
                mods |= bit;
                stripped = true;
            }
        }
    }
    for (const NamedKey& k : NAMED_KEYS) {
        if (name == k.name) {
            *scan = k.scan;
            *keypad = k.keypad;
            *modifiers = mods;
            return true;
        }
    }
    // The character may need Shift itself, which is added to the prefixes: "ctrl+?" yields Ctrl
    // and left Shift.
    uint8_t char_mods = 0;
    if (name.size() != 1 || !key_of_char(name[0], scan, &char_mods)) return false;
    *keypad = false;
    *modifiers = static_cast<uint8_t>(mods | char_mods);
    return true;
}

// Appends to *steps without clearing it and stops at the first bad line, leaving the steps of the
// lines before it in place.
bool script_parse(const std::string& text, std::vector<ScriptStep>* steps, std::string* error) {
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines count too, so the number in a message matches what an editor
        // shows.
        ++line;
        std::string why;
        if (!parse_line(raw, line, steps, &why)) {
            *error = "line " + std::to_string(line) + ": " + why;
            return false;
        }
    }
    // A script without commands is valid and gives no steps; the runner then requests the quit at
    // its first idle poll.
    return true;
}
