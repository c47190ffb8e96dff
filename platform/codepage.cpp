// Code page 437 and Unicode.
#include "platform/codepage.h"

namespace {

// The characters of codes 128 to 255, sixteen to a line.
constexpr uint16_t UPPER_HALF[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80 Ç ü é â ä à å ç
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88 ê ë è ï î ì Ä Å
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90 É æ Æ ô ö ò û ù
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98 ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0 á í ó ú ñ Ñ ª º
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8 ¿ ⌐ ¬ ½ ¼ ¡ « »
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0 shades and box pieces
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8 ... blocks
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0 α ß Γ π Σ σ µ τ
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8 Φ Θ Ω δ ∞ φ ε ∩
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0 ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8 ° ∙ · √ ⁿ ² ■ nbsp
};

void append_utf8(std::string* out, uint32_t c) {
    if (c < 0x80) {
        out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (c >> 6)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xE0 | (c >> 12)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

uint32_t cp437_to_unicode(uint8_t code) {
    if (code >= 0x80) return UPPER_HALF[code - 0x80];
    if (code >= 0x20 && code < 0x7F) return code;
    return 0;
}

uint8_t cp437_from_unicode(uint32_t character) {
    if (character >= 0x20 && character < 0x7F) return static_cast<uint8_t>(character);
    if (character < 0xA0) return 0;
    for (int i = 0; i < 128; ++i)
        if (UPPER_HALF[i] == character) return static_cast<uint8_t>(0x80 + i);
    return 0;
}

std::string utf8_from_cp437(const char* text) {
    std::string out;
    for (const char* p = text; p && *p; ++p) {
        uint32_t c = cp437_to_unicode(static_cast<uint8_t>(*p));
        append_utf8(&out, c ? c : '?');
    }
    return out;
}

bool utf8_next(const char** text, uint32_t* character) {
    const auto* p = reinterpret_cast<const unsigned char*>(*text);
    if (!p || !*p) return false;
    int extra = 0;
    uint32_t c = p[0];
    if (c >= 0xF8) {
        extra = -1;
    } else if (c >= 0xF0) {
        extra = 3;
        c &= 0x07;
    } else if (c >= 0xE0) {
        extra = 2;
        c &= 0x0F;
    } else if (c >= 0xC2 && c < 0xE0) {
        extra = 1;
        c &= 0x1F;
    } else if (c >= 0x80) {
        extra = -1;
    }
    for (int i = 1; i <= extra; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            extra = -1;
            break;
        }
        c = c << 6 | (p[i] & 0x3F);
    }
    if (extra < 0) {
        *character = 0xFFFD;
        *text += 1;
        return true;
    }
    *character = c;
    *text += 1 + extra;
    return true;
}
