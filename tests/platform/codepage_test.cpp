// Code page 437 and Unicode: every code's character and back, the letters
// European keyboards type, UTF-8 read and written.
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CodePage, EveryPrintableCodeHasItsOwnCharacterAndComesBack) {
    for (int code = 0; code < 256; ++code) {
        uint32_t c = cp437_to_unicode(static_cast<uint8_t>(code));
        if (code < 0x20 || code == 0x7F) {
            EXPECT_EQ(c, 0u) << code;
            continue;
        }
        ASSERT_NE(c, 0u) << code;
        EXPECT_EQ(cp437_from_unicode(c), code) << std::hex << c;
    }
}

TEST(CodePage, LettersOfEuropeanKeyboards) {
    struct Case {
        uint32_t character;
        uint8_t code;
    };
    const Case cases[] = {
        {'z', 'z'},     {0xE4, 0x84},  // ä
        {0xC4, 0x8E},   {0xF6, 0x94},  // Ä ö
        {0xFC, 0x81},   {0xDC, 0x9A},  // ü Ü
        {0xDF, 0xE1},   {0xE9, 0x82},  // ß é
        {0xE8, 0x8A},   {0xE0, 0x85},  // è à
        {0xE7, 0x87},   {0xF9, 0x97},  // ç ù
        {0xE2, 0x83},   {0xF1, 0xA4},  // â ñ
        {0xB5, 0xE6},   {0xA3, 0x9C},  // µ £
        {0xB0, 0xF8},   {0xA7, 0},     // ° and §, which code page 437 lacks
        {0x20AC, 0},    {0x00, 0},     // € and NUL
        {0x0A, 0},      {0xFFFD, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(cp437_from_unicode(c.character), c.code) << std::hex << c.character;
}

TEST(CodePage, Utf8BothWays) {
    EXPECT_EQ(utf8_from_cp437("*CHART.TNO - TANODRAW"), "*CHART.TNO - TANODRAW");
    EXPECT_EQ(utf8_from_cp437("\x84\xE1\x01"), "\xC3\xA4\xC3\x9F?");
    EXPECT_EQ(utf8_from_cp437("\xC4\xDB"), "\xE2\x94\x80\xE2\x96\x88");  // ─ █

    const char* text = "z\xC3\xA4y\xE2\x82\xAC\xF0\x9F\x98\x80\xC3";
    std::u32string read;
    uint32_t c = 0;
    while (utf8_next(&text, &c)) read.push_back(c);
    EXPECT_EQ(read, (std::u32string{'z', 0xE4, 'y', 0x20AC, 0x1F600, 0xFFFD}));
    const char* bad = "\x80\xC3\x28";
    read.clear();
    while (utf8_next(&bad, &c)) read.push_back(c);
    EXPECT_EQ(read, (std::u32string{0xFFFD, 0xFFFD, '('}));
}

// Documents show every byte as the screen does: the control bytes and 127
// as the PC's graphic characters, which text and the keyboard never take.
TEST(CodePage, DocumentTextShowsTheGraphicCharacters) {
    EXPECT_EQ(cp437_character(0x01), 0x263Au);  // smiling face
    EXPECT_EQ(cp437_character(0x7F), 0x2302u);  // house
    EXPECT_EQ(cp437_character(0), 0u);
    EXPECT_EQ(cp437_to_unicode(0x01), 0u);
    EXPECT_EQ(cp437_from_unicode(0x263A), 0);
    for (int code = 0x20; code < 0x100; ++code) {
        uint8_t c = static_cast<uint8_t>(code);
        if (code != 0x7F) {
            EXPECT_EQ(cp437_character(c), cp437_to_unicode(c)) << code;
        }
    }
    EXPECT_EQ(utf8_of_cp437_document_text("A\x01\x7F\x84"), "A\xE2\x98\xBA\xE2\x8C\x82\xC3\xA4");
    EXPECT_EQ(utf8_of_cp437_document_text(""), "");
}

}  // namespace
