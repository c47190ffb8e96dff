// The PC clock: time of day and BIOS ticks, and delays.  Under the headless
// backend the clock is virtual: it advances only by delays and idle polls, so
// waiting costs no real time in tests.
#pragma once
#include <cstdint>

uint32_t clock_hundredths();        // time of day in hundredths of a second
uint32_t clock_ticks();             // BIOS timer ticks (18.2 a second) since midnight
void clock_delay_ms(uint32_t ms);   // waits, keeping the host display alive
uint64_t clock_monotonic_ms();      // milliseconds since the program started

// For the headless backend: virtual time.
void clock_set_virtual(bool on);
bool clock_is_virtual();
void clock_advance_ms(uint32_t ms);
