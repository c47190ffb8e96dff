// The PC speaker: timer channel 2 divides 1193182 Hz; the backend makes the
// square wave (or nothing, where the host has no audio).  Every tone started
// is also a "beep" line of the host log.
#include "platform/speaker.h"

#include "platform/clock.h"
#include "platform/host.h"

namespace {
constexpr uint32_t TIMER_HZ = 1193182;
// A click is the shortest sound the backend makes: one millisecond of a
// high square wave.
constexpr uint32_t CLICK_HZ = 4000;
constexpr uint32_t CLICK_MS = 1;
}

void speaker_on(uint16_t divisor) {
    uint32_t hz = TIMER_HZ / (divisor == 0 ? 65536u : divisor);  // a divisor of 0 counts 65536
    host_log("beep");
    host_backend().tone(hz == 0 ? 1 : hz);
}

void speaker_off() { host_backend().tone(0); }

void speaker_tone(uint16_t divisor, uint32_t duration_ms) {
    speaker_on(divisor);
    clock_delay_ms(duration_ms);
    speaker_off();
}

void speaker_click() {
    host_log("click");
    host_backend().tone(CLICK_HZ);
    clock_delay_ms(CLICK_MS);
    host_backend().tone(0);
}
