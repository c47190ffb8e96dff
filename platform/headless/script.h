// The headless script: its lines read into a list of plain steps.  Compound
// lines (type, click, drag) become several steps, each keeping its line
// number for messages.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum ScriptStepKind : uint8_t {
    STEP_KEY,         // scan, keypad, modifiers (SHIFT_LEFT, SHIFT_CTRL, SHIFT_ALT)
    STEP_MOVE,        // row, col
    STEP_PRESS,       // button (mouse driver bit)
    STEP_RELEASE,     // button
    STEP_HOLD,        // modifiers (one shift key bit), on
    STEP_SCROLL_LOCK, // on
    STEP_BREAK,
    STEP_WAIT,        // ms
    STEP_SHOT,        // file
    STEP_WHEEL,       // steps (positive down, towards the user)
};

struct ScriptStep {
    ScriptStepKind kind;
    int line;
    uint8_t scan = 0;
    bool keypad = false;
    uint8_t modifiers = 0;
    int row = 0, col = 0;
    uint16_t button = 0;
    bool on = false;
    uint32_t ms = 0;
    int steps = 0;
    std::string file;
};

// Parses the whole script text.  On a bad line returns false with a
// message "line N: ..." in *error.
bool script_parse(const std::string& text, std::vector<ScriptStep>* steps, std::string* error);

// The key of a script key name ("f2", "alt+s", "kp*", "A", "?"), as make
// code, keypad flag and the Shift/Ctrl/Alt bits it needs.  False for an
// unknown name.
bool script_key(const std::string& name, uint8_t* scan, bool* keypad, uint8_t* modifiers);
