// The PC clock.  Real time comes from the host; virtual time (headless runs)
// starts at noon and moves only when a delay or an idle poll advances it, so
// a run gives the same readings every time and waiting costs nothing.
#include "platform/clock.h"

#include <chrono>
#include <ctime>

#include "platform/host.h"

namespace {

bool virtual_time = false;
uint64_t virtual_ms = 0;  // since the program started
constexpr uint64_t VIRTUAL_START_OF_DAY_MS = 12ull * 3600 * 1000;
constexpr uint64_t MS_PER_DAY = 24ull * 3600 * 1000;

std::chrono::steady_clock::time_point start_time() {
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}

// Milliseconds since midnight.
uint64_t ms_of_day() {
    if (virtual_time) {
        host_poll();  // a program that only watches the clock still lets time pass
        return (VIRTUAL_START_OF_DAY_MS + virtual_ms) % MS_PER_DAY;
    }
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return (static_cast<uint64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 +
           static_cast<uint64_t>(ms);
}

}  // namespace

uint32_t clock_hundredths() { return static_cast<uint32_t>(ms_of_day() / 10); }

// The BIOS timer runs at 1193182 / 65536 ticks a second.
uint32_t clock_ticks() { return static_cast<uint32_t>(ms_of_day() * 1193182ull / 65536ull / 1000ull); }

uint64_t clock_monotonic_ms() {
    if (virtual_time) return virtual_ms;
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_time())
            .count());
}

// Waits ms milliseconds, pumping host events and presenting meanwhile, so
// that the window stays alive and keys typed during the delay are kept.
// In virtual time each pump advances the clock by what it was asked to wait.
void clock_delay_ms(uint32_t ms) {
    uint64_t end = clock_monotonic_ms() + ms;
    for (;;) {
        uint64_t now = clock_monotonic_ms();
        if (now >= end) break;
        uint64_t left = end - now;
        host_present_if_changed();
        host_pump(static_cast<uint32_t>(left < 10 ? left : 10));
    }
}

void clock_set_virtual(bool on) { virtual_time = on; }

bool clock_is_virtual() { return virtual_time; }

void clock_advance_ms(uint32_t ms) { virtual_ms += ms; }
