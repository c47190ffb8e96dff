// Code page 437, the PC's character set, and the host's Unicode: the
// keyboard turns the characters of the host's layout into code page 437
// codes, and the window's title and the documents that carry real text (SVG
// and PDF) go the other way.
#pragma once
#include <cstdint>
#include <string>

// The Unicode character of every code as the PC's screen shows it: the
// codes 1 to 31 and 127 are its graphic characters (a smiling face, the card
// suits, arrows, the house), 0 is 0.
uint32_t cp437_character(uint8_t code);

// The Unicode character of a code as text: the printable ASCII codes 32 to 126 are
// themselves, codes 128 to 255 the accented letters, signs, Greek letters and
// box pieces of code page 437; 0 for the control codes and 127.
uint32_t cp437_to_unicode(uint8_t code);

// The code of a Unicode character in code page 437; 0 when it has none.
uint8_t cp437_from_unicode(uint32_t character);

// Appends the UTF-8 bytes of a Unicode character (up to U+FFFF).
void append_utf8(std::string& out, uint32_t character);

// Text in code page 437 as UTF-8; codes without a character become '?'.
std::string utf8_from_cp437(const char* text);

// The text of a document as UTF-8, one character per byte as the screen
// shows it (cp437_character): a byte above 127 from an old or damaged
// file, or a control byte, becomes its code page character rather than an
// invalid document.
std::string utf8_of_cp437_document_text(const char* text);

// Reads one character of UTF-8 text at *text and moves past it; false at
// the end of the text.  A malformed sequence reads as U+FFFD and moves one
// byte on.
bool utf8_next(const char** text, uint32_t* character);
