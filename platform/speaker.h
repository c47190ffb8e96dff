// The PC speaker through timer channel 2: a square wave of 1193182 / divisor
// Hz.  Silent and harmless where the host has no audio.
#pragma once
#include <cstdint>

void speaker_on(uint16_t divisor);
void speaker_off();
// speaker_on, a delay of duration_ms, speaker_off.
void speaker_tone(uint16_t divisor, uint32_t duration_ms);
// One toggle of the speaker cone: a click, not a tone (the signal of a
// growth that a lock refuses while text is typed).  Logged as "click".
void speaker_click();
