// Code page 437, the PC's character set, and the host's Unicode: the
// keyboard turns the characters of the host's layout into code page 437
// codes, and the window's title goes the other way.
#pragma once
#include <cstdint>
#include <string>

// The Unicode character of a code: the printable ASCII codes 32 to 126 are
// themselves, codes 128 to 255 the accented letters, signs, Greek letters and
// box pieces of code page 437; 0 for the control codes and 127.
uint32_t cp437_to_unicode(uint8_t code);

// The code of a Unicode character in code page 437; 0 when it has none.
uint8_t cp437_from_unicode(uint32_t character);

// Text in code page 437 as UTF-8; codes without a character become '?'.
std::string utf8_from_cp437(const char* text);

// Reads one character of UTF-8 text at *text and moves past it; false at
// the end of the text.  A malformed sequence reads as U+FFFD and moves one
// byte on.
bool utf8_next(const char** text, uint32_t* character);
