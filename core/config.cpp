#include "core/config.h"

#include <cstdio>
#include <cstring>

#include "core/startup.h"
#include "model/file_commands.h"
#include "output/print_setup.h"
#include "platform/dos.h"
#include "ui/input.h"

int16_t mouse_ratio_x = 4;
int16_t mouse_ratio_y = 8;
int16_t scroll_step_x = 40;
int16_t scroll_step_y = 20;
float screens_per_arrow = 0.33f;
uint8_t backup_enabled = 0;
char backup_extension[4] = "bak";
char help_program[81] = "";
char editor_program[81] = "";
char custom_files[CUSTOM_FILES_MAX][81];
int16_t custom_count = 0;

namespace {

const int END_OF_FILE = -1;
const int CR = 13;
const int LF = 10;
const int CTRL_Z = 26;

// The reader's state between calls of next_entry.
struct EntryReader {
    DosFile* file = nullptr;  // the file being read; null before the first call
    int ch = END_OF_FILE;     // the current character, not yet taken
    int previous = 0;         // the character taken before ch
    int line = 1;             // line of the current character, from 1
    bool at_line_end = true;  // the last entry ended at a line end or the end of the file
};
EntryReader reader;

// Takes the current character and reads the next one; a byte 26 or the end
// of the file ends the file for good.
void advance() {
    if (reader.ch == END_OF_FILE) return;
    reader.previous = reader.ch;
    int c = dos_fgetc(reader.file);
    reader.ch = (c < 0 || c == CTRL_Z) ? END_OF_FILE : c;
}

bool is_blank(int c) { return c == ' ' || c == '\t' || c == CR || c == LF || c == '\v' || c == '\f'; }

// A carriage return ends a line; so does a line feed that does not follow
// one, so that files written with bare line feeds count their lines too.
bool is_line_end(int c) { return c == CR || c == LF; }
bool ends_a_line() { return reader.ch == CR || (reader.ch == LF && reader.previous != CR); }

bool is_keyword_char(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Skips blanks, counting the lines they end.
void skip_blanks() {
    while (reader.ch != END_OF_FILE && is_blank(reader.ch)) {
        if (ends_a_line()) reader.line++;
        advance();
    }
}

// Skips to the line end (not taken) or the end of the file.
void skip_line() {
    while (reader.ch != END_OF_FILE && !is_line_end(reader.ch)) advance();
}

// Appends c to a buffer of CONFIG_TEXT_MAX characters, dropping what does not fit.
void put_char(char* buffer, int& length, int c) {
    if (length < CONFIG_TEXT_MAX) buffer[length++] = static_cast<char>(c);
    buffer[length] = 0;
}

// The console report of a malformed line and the wait for a key (an
// extended key is taken whole).
void report_error() {
    std::printf("Error in configuration file, line %d ignored.\n", reader.line);
    std::printf("<Press a key to continue.>\n");
    std::fflush(stdout);
    if (read_console_char() == 0) read_console_char();
}

// Standard decimal conversion of an integer: leading blanks, an optional
// sign, digits; anything else ends the number; no digits gives 0.  Values
// beyond the 16-bit range are held at its ends.
long to_integer(const char* s) {
    while (is_blank(static_cast<unsigned char>(*s))) s++;
    bool negative = *s == '-';
    if (*s == '-' || *s == '+') s++;
    long n = 0;
    while (*s >= '0' && *s <= '9') {
        if (n < 100000) n = n * 10 + (*s - '0');
        s++;
    }
    if (negative) n = -n;
    if (n > 32767) n = 32767;
    if (n < -32768) n = -32768;
    return n;
}

int16_t to_int16(long n) {
    if (n > 32767) n = 32767;
    if (n < -32768) n = -32768;
    return static_cast<int16_t>(n);
}

// A decimal number with an optional fraction, stored as a 32-bit float.
// Its size is held within 1000 screens so that later products stay finite.
float to_real(const char* s) {
    while (is_blank(static_cast<unsigned char>(*s))) s++;
    bool negative = *s == '-';
    if (*s == '-' || *s == '+') s++;
    double n = 0.0;
    while (*s >= '0' && *s <= '9') {
        if (n < 1e6) n = n * 10.0 + (*s - '0');
        s++;
    }
    if (*s == '.') {
        s++;
        double scale = 0.1;
        while (*s >= '0' && *s <= '9') {
            n += (*s - '0') * scale;
            scale /= 10.0;
            s++;
        }
    }
    if (n > 1000.0) n = 1000.0;
    return static_cast<float>(negative ? -n : n);
}

// Copies at most max characters of value into field (which holds max + 1).
void copy_text(char* field, const char* value, size_t max) {
    size_t n = std::strlen(value);
    if (n > max) n = max;
    std::memcpy(field, value, n);
    field[n] = 0;
}

bool same_text_ignoring_case(const char* a, const char* b) {
    for (; *a && *b; a++, b++) {
        char x = *a, y = *b;
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return *a == *b;
}

// Gives a button bit to the role named by value; other values are ignored.
void assign_role(int16_t button_bit, const char* value) {
    if (same_text_ignoring_case(value, "SELECT")) select_buttons = button_bit;
    else if (same_text_ignoring_case(value, "DRAG")) drag_buttons = button_bit;
    else if (same_text_ignoring_case(value, "MENU")) menu_buttons = button_bit;
}

}  // namespace

// Reads one entry "KEYWORD = value" (see the header).  The reader keeps its
// current character between calls: after an entry it stands on the
// character that ended the value, so that the next call knows whether the
// rest of that line must be skipped.
int next_entry(DosFile* file, char* keyword, char* value) {
    keyword[0] = 0;
    value[0] = 0;
    if (reader.file != file) {
        reader = EntryReader();
        reader.file = file;
        reader.ch = 0;
        advance();
    } else if (!reader.at_line_end) {
        skip_line();
    }
    for (;;) {
        skip_blanks();
        if (reader.ch == END_OF_FILE) break;
        if (reader.ch == ';') {
            skip_line();
            continue;
        }
        bool ok = false;
        if (is_keyword_char(reader.ch)) {
            int length = 0;
            while (reader.ch != END_OF_FILE && is_keyword_char(reader.ch)) {
                put_char(keyword, length, reader.ch);
                advance();
            }
            skip_blanks();
            if (reader.ch == '=') {
                advance();
                skip_blanks();
                ok = reader.ch != END_OF_FILE;
                length = 0;
                if (ok && reader.ch == '"') {
                    advance();
                    if (reader.ch == END_OF_FILE) ok = false;
                    while (ok && reader.ch != END_OF_FILE && !is_line_end(reader.ch) && reader.ch != '"') {
                        put_char(value, length, reader.ch);
                        advance();
                    }
                } else if (ok) {
                    // Unquoted: up to a line end, a space or a tab; the
                    // other blanks belong to the value.
                    while (reader.ch != END_OF_FILE && !is_line_end(reader.ch) && reader.ch != ' ' &&
                           reader.ch != '\t') {
                        put_char(value, length, reader.ch);
                        advance();
                    }
                }
            }
        }
        if (ok) {
            for (char* k = keyword; *k; k++)
                if (*k >= 'a' && *k <= 'z') *k = static_cast<char>(*k - 32);
            reader.at_line_end = reader.ch == END_OF_FILE || is_line_end(reader.ch);
            return 1;
        }
        keyword[0] = 0;
        value[0] = 0;
        report_error();
        if (reader.ch == END_OF_FILE) break;
        skip_line();
    }
    reader = EntryReader();
    return 0;
}

// Stores the value of one keyword into its setting.
void apply_configuration_entry(const char* keyword, const char* value) {
    if (std::strcmp(keyword, "BACKUP") == 0) {
        backup_enabled = to_integer(value) != 0 ? 1 : 0;
    } else if (std::strcmp(keyword, "BACKUP_EXT") == 0) {
        copy_text(backup_extension, value, 3);
    } else if (std::strcmp(keyword, "CUSTOM") == 0) {
        if (custom_count < CUSTOM_FILES_MAX) {
            char* name = custom_files[custom_count++];
            copy_text(name, value, 80);
            for (char* c = name; *c; c++)
                if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 32);
        }
    } else if (std::strcmp(keyword, "HELP") == 0) {
        copy_text(help_program, value, 80);
    } else if (std::strcmp(keyword, "EDITOR") == 0) {
        copy_text(editor_program, value, 80);
    } else if (std::strcmp(keyword, "PSFONT") == 0) {
        copy_text(ps_font, value, 49);
    } else if (std::strcmp(keyword, "SCREENS_PER_ARW") == 0) {
        screens_per_arrow = to_real(value);
    } else if (std::strcmp(keyword, "MOUSE_SENS_HORZ") == 0) {
        mouse_ratio_x = to_int16(2 * to_integer(value));
    } else if (std::strcmp(keyword, "MOUSE_SENS_VERT") == 0) {
        mouse_ratio_y = to_int16(4 * to_integer(value));
    } else if (std::strcmp(keyword, "SCROLL_RATE_HORZ") == 0) {
        scroll_step_x = to_int16(to_integer(value));
    } else if (std::strcmp(keyword, "SCROLL_RATE_VERT") == 0) {
        scroll_step_y = to_int16(to_integer(value));
    } else if (std::strcmp(keyword, "TEST") == 0) {
        hpgl_test = to_int16(to_integer(value));
    } else if (std::strcmp(keyword, "RIGHT_BUTTON") == 0) {
        assign_role(2, value);
    } else if (std::strcmp(keyword, "LEFT_BUTTON") == 0) {
        assign_role(1, value);
    } else if (std::strcmp(keyword, "MIDDLE_BUTTON") == 0) {
        assign_role(4, value);
    }
}

// Reads TANO.CFG from the user directory, or the installed one when the
// user has none, byte for byte.
void read_configuration() {
    char path[160];
    home_read_path(path, sizeof path, "TANO.CFG");
    DosFile* file = dos_fopen(path, "rb");
    if (!file) return;
    char keyword[CONFIG_BUFFER_SIZE];
    char value[CONFIG_BUFFER_SIZE];
    while (next_entry(file, keyword, value)) apply_configuration_entry(keyword, value);
    dos_fclose(file);
}
