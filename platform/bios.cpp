// The BIOS data area (segment 0x40) and the video BIOS's EGA information
// call.  The adapter is an EGA/VGA colour card with 256 KB unless
// TANODRAW_DISPLAY=hercules, which makes the machine one without EGA BIOS.
// The keyboard flags (0x17) and the timer count (0x6C) are the live values.
#include "platform/bios.h"

#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/keyboard.h"

namespace {

constexpr uint16_t KEYBOARD_FLAGS = 0x17;
constexpr uint16_t VIDEO_MODE = 0x49;
constexpr uint16_t SCREEN_COLUMNS = 0x4A;
constexpr uint16_t TIMER_COUNT = 0x6C;
constexpr uint16_t TEXT_ROWS = 0x84;
constexpr uint16_t CHARACTER_HEIGHT = 0x85;
constexpr uint16_t EGA_INFORMATION = 0x87;

// EGA information byte: bit 1 monochrome, bit 3 adapter not active,
// bits 5-6 memory size code (3: 256 KB).
constexpr uint8_t EGA_COLOUR_256K = 0x60;
constexpr uint8_t EGA_NOT_ACTIVE = 0x08;

uint8_t data[256];
bool initialised = false;
bool hercules = false;  // the machine's card, read once from the environment

// The data area as the BIOS leaves it at boot: 80 x 25 text in colour (mode
// 3) with the EGA, or monochrome text (mode 7) on the Hercules card.
void initialise() {
    if (initialised) return;
    initialised = true;
    std::memset(data, 0, sizeof data);
    const char* display = std::getenv("TANODRAW_DISPLAY");
    hercules = display && std::strcmp(display, "hercules") == 0;
    data[VIDEO_MODE] = hercules ? 7 : 3;
    data[SCREEN_COLUMNS] = 80;
    data[TEXT_ROWS] = 24;
    data[CHARACTER_HEIGHT] = 14;
    data[EGA_INFORMATION] = hercules ? EGA_NOT_ACTIVE : EGA_COLOUR_256K;
}

}  // namespace

uint8_t bios_data_byte(uint16_t offset) {
    initialise();
    if (offset == KEYBOARD_FLAGS) return bios_shift_flags();
    if (offset >= TIMER_COUNT && offset < TIMER_COUNT + 4) {
        uint32_t ticks = clock_ticks();
        return static_cast<uint8_t>(ticks >> (8 * (offset - TIMER_COUNT)));
    }
    if (offset >= sizeof data) return 0;
    return data[offset];
}

void bios_set_data_byte(uint16_t offset, uint8_t value) {
    initialise();
    if (offset == KEYBOARD_FLAGS) {
        keyboard_set_shift_flags(value);
        return;
    }
    if (offset >= sizeof data) return;
    data[offset] = value;
}

// Interrupt 0x10, AH 0x12, BL 0x10.  A machine without EGA BIOS leaves BL
// as it was (0x10) and BH as the caller set it (0xFF by convention).
EgaInformation video_bios_ega_information() {
    initialise();
    if (hercules) return EgaInformation{0xFF, 0x10};
    uint8_t info = data[EGA_INFORMATION];
    return EgaInformation{static_cast<uint8_t>((info >> 1) & 1), static_cast<uint8_t>((info >> 5) & 3)};
}
