// The PC speaker as a square wave.  The tone is one shared frequency that
// the audio callback reads; the callback keeps the wave's phase, so changing
// the frequency never restarts the wave.
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <atomic>

namespace {

constexpr int SAMPLE_RATE = 44100;
constexpr int BUFFER_SAMPLES = 512;  // about 12 ms of latency
constexpr int16_t AMPLITUDE = 6000;  // well below full scale: a beep, not a blast
constexpr uint64_t CLOSE_AFTER_MS = 3000;

struct Audio {
    bool subsystem_up = false;
    bool failed = false;            // the host has no usable audio: stay silent
    SDL_AudioDeviceID device = 0;
    int rate = SAMPLE_RATE;         // the rate the device actually runs at
    uint64_t silent_since = 0;      // SDL ticks when the last tone stopped
    std::atomic<uint32_t> hz{0};
    uint32_t phase = 0;             // audio thread only: position in the period, 2^32 = one period
};

Audio audio;

// Fills one buffer with the current square wave: the upper half of each
// period high, the lower half low.  Tones above half the sample rate cannot
// be represented and are silent (they are beyond hearing anyway).
void fill(void*, Uint8* stream, int len) {
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    int count = len / static_cast<int>(sizeof(int16_t));
    uint32_t hz = audio.hz.load(std::memory_order_relaxed);
    if (hz == 0 || hz >= static_cast<uint32_t>(audio.rate / 2)) {
        for (int i = 0; i < count; ++i) out[i] = 0;
        return;
    }
    uint32_t step = static_cast<uint32_t>((static_cast<uint64_t>(hz) << 32) / static_cast<uint64_t>(audio.rate));
    for (int i = 0; i < count; ++i) {
        out[i] = (audio.phase & 0x80000000u) ? static_cast<int16_t>(-AMPLITUDE) : AMPLITUDE;
        audio.phase += step;
    }
}

// Opens the audio device, once the first tone asks for it.  Any failure
// marks audio as unavailable for the rest of the run.
bool open_device() {
    if (audio.device != 0) return true;
    if (audio.failed) return false;
    if (!audio.subsystem_up) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            audio.failed = true;
            return false;
        }
        audio.subsystem_up = true;
    }
    SDL_AudioSpec want{};
    want.freq = SAMPLE_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = BUFFER_SAMPLES;
    want.callback = fill;
    SDL_AudioSpec have{};
    audio.phase = 0;
    audio.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (audio.device == 0) {
        audio.failed = true;
        return false;
    }
    audio.rate = have.freq > 0 ? have.freq : SAMPLE_RATE;
    SDL_PauseAudioDevice(audio.device, 0);
    return true;
}

}  // namespace

void sdl_audio_tone(uint32_t hz) {
    if (hz == 0) {
        if (audio.hz.exchange(0) != 0) audio.silent_since = SDL_GetTicks64();
        return;
    }
    if (!open_device()) return;
    audio.hz.store(hz);
}

void sdl_audio_idle() {
    if (audio.device == 0 || audio.hz.load() != 0) return;
    if (SDL_GetTicks64() - audio.silent_since < CLOSE_AFTER_MS) return;
    SDL_CloseAudioDevice(audio.device);
    audio.device = 0;
}

void sdl_audio_shutdown() {
    audio.hz.store(0);
    if (audio.device != 0) SDL_CloseAudioDevice(audio.device);
    audio.device = 0;
    if (audio.subsystem_up) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio.subsystem_up = false;
}
