// The speaker's square wave through an SDL audio device of its own, opened
// apart from the window so that a host without sound still shows it.
#pragma once
#include <cstdint>

// Starts a square wave of hz (0 stops it).  Opens the device on the first
// tone; when the device cannot be opened, every tone is silently dropped.
void sdl_audio_tone(uint32_t hz);
// Called from every pump: closes the device after a few seconds of silence,
// so that an idle program keeps no audio thread busy.
void sdl_audio_idle();
// Closes the device and the audio subsystem.
void sdl_audio_shutdown();
