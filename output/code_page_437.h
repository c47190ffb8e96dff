// The text of the diagram as Unicode for the file types that carry real
// text (SVG and PDF): every byte is a character of the PC's code page 437,
// so a byte above 127 from an old or damaged file, or a control byte,
// becomes its code page character rather than an invalid document.
#pragma once
#include <cstdint>
#include <string>

// The Unicode character of a code page 437 byte; the bytes below 32 and
// 127 are the PC's graphic characters (a smiling face, the card suits,
// arrows, the house), byte 0 is 0.
uint32_t cp437_character(unsigned char byte);

// Appends the UTF-8 bytes of a Unicode character.
void append_utf8(std::string& out, uint32_t character);

// The text as UTF-8, one character per byte.
std::string cp437_to_utf8(const char* text);
