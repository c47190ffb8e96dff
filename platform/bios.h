// BIOS data area bytes and the video BIOS call the program uses to detect
// its display adapter.  The emulated PC has an active EGA/VGA adapter unless
// TANODRAW_DISPLAY=hercules, which makes it report a Hercules card (EGA
// information byte bit 3 set, and function 0x12 answering BH 0xFF, as a
// machine without an EGA BIOS does).
#pragma once
#include <cstdint>

uint8_t bios_data_byte(uint16_t offset);               // segment 0x40
void bios_set_data_byte(uint16_t offset, uint8_t value);

struct EgaInformation {
    uint8_t bh;  // 0 colour, 1 mono; 0xFF when there is no EGA BIOS
    uint8_t bl;  // memory size code 0..3
};
EgaInformation video_bios_ega_information();            // interrupt 0x10, AH 0x12, BL 0x10
