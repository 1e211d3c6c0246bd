#pragma once
// The one SDL audio device the MIDI output and the sound output share, and
// what its callback renders: the synthesizer with the MIDI messages due in
// the buffer placed at their own sample offsets, then the effect voices.

// The stream: 48000 frames a second, two float channels (left, right).
constexpr int sdl_audio_rate = 48000;
// The synthesizer renders at twice the stream's rate: it starts notes only
// where its 64-frame blocks begin, and at 96 kHz those are 0.67 ms apart.
constexpr int sdl_synth_rate = 2 * sdl_audio_rate;
// Frames per device buffer: 512 frames are 10.7 ms, short enough that an
// effect starts within a frame of the game (16.7 ms) of its cue.
constexpr int sdl_audio_buffer_frames = 512;

// Opens the device, or opens it again when the system took it away (the
// sound server went, the card was unplugged). Every call tries again while
// there is none (calls within a quarter second of a failed try share it):
// the music does at each start and each loop, the effects at each title
// start. 1 while it runs.
int sdl_audio_open();
// 1 while the device is open and the system still plays it.
int sdl_audio_running();
// Closes the device (tests and tools: the disk driver's file is complete
// afterwards); the next sdl_audio_open opens it again.
void sdl_audio_close();

// Seconds on the timer clock (timer_clock_us): the moments the MIDI
// messages are due at.
double sdl_audio_clock();
// Renders `frames` interleaved stereo frames of the buffer whose callback
// runs at `now` (sdl_audio_clock seconds). The device callback calls this;
// the timing benchmarks call it directly at a pace of their own.
void sdl_audio_render(float* out, int frames, double now);
// Seconds from the moment a MIDI message is due to the moment its sample
// is handed to the device: one buffer, plus the time a timer thread may
// wake late and still be in time.
double sdl_audio_latency();
// Forgets the stream clock, as for a newly opened device.
void sdl_audio_restart_clock();

// sdl_midi.cpp: renders the synthesizer over out (silence without one),
// applying each queued message at the frame its moment maps to; frame 0 of
// the buffer stands for the moment `first_frame_time`. Until the stream's
// clock has settled for the first time (clock_settled 0), no message is
// applied: a song waits for it.
void sdl_midi_render(float* out, int frames, double first_frame_time, int clock_settled);
// sdl_midi.cpp: forgets where the last message went (a new stream); called
// while no render runs.
void sdl_midi_restart();
// sdl_midi.cpp: waits up to timeout_ms for the synthesizer that the first
// MIDI output opened is reading its SoundFont for; 1 once it is in. For
// tests that place messages by their moments from the first one on.
int sdl_midi_wait_for_synth(int timeout_ms);
// sdl_sound.cpp: adds the sounding voices into out.
void sdl_sound_mix(float* out, int frames);
