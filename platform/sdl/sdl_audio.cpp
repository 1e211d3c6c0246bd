// The shared SDL audio device. It is opened by either output and renders,
// every buffer, the synthesizer and then the effect voices.
//
// MIDI messages carry the moment they are due. A model of the stream's
// clock maps those moments onto sample frames, one buffer plus a margin
// later, so that every message sounds at its own moment and not on a
// buffer boundary. The model is when the device asks for each frame, and
// it holds still: the callbacks' times are noisy (a callback runs late on
// a busy machine; a sound server asks for data early now and then), and
// every move of the model would move the notes placed after it. It moves
// only for what lasts: a stream whose callbacks all keep one other pace
// for a few buffers (it lost time in an underrun, or started late, or its
// server now holds more of it), and a device clock that drifts, followed a
// little at a time. The latency's margin covers callbacks that run early.
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <cmath>
#include <mutex>

#include "platform/sdl/sdl_realtime.h"
#include "platform/timer.h"

namespace {

// What the latency covers beyond one buffer, in seconds: a tick's moment
// lies up to one timer period (1 ms) before the timer event that sends
// it, and the timer thread may wake late: well under a millisecond at a
// real-time priority, 16 ms at the 99th percentile on a busy machine
// without one. Music has nothing to keep pace with but itself, so the
// margin is generous.
constexpr double latency_margin = 0.030;

// Callbacks further than this from the model (seconds, either way) may
// mean the stream's pace changed for good...
constexpr double clock_resync = 0.002;
// ...and it did when this many callbacks in a row are that far at one
// steady pace (within clock_steady of each other). A callback held up
// once is followed by quicker ones catching up, each a buffer less late:
// not a steady pace.
constexpr int clock_resync_callbacks = 4;
constexpr double clock_steady = 0.0005;
// Callbacks over which the model looks for a device clock that drifts
// from the timer clock: when two windows in a row have their earliest
// callback on the same side of the model and further than clock_deadband,
// it moves toward them by at most clock_drift_step (seconds). 0.2 ms a
// 128-buffer window (1.4 s) is about 150 parts per million, more than any
// sound card drifts; the dead band keeps a server that asks early now and
// then, or a busy machine that runs callbacks late, from moving it.
constexpr int clock_window_callbacks = 128;
constexpr double clock_deadband = 0.001;
constexpr double clock_drift_step = 0.0002;

// A try that failed is not repeated within this many seconds: the title
// binds its twelve effects at once, and one try serves them all.
constexpr double retry_after = 0.25;

std::mutex device_lock;  // opening and closing
SDL_AudioDeviceID device = 0;
double failed_at = -1;  // sdl_audio_clock seconds of the last failed try

// Stream clock model; touched by the render only (and by a restart while
// no render runs).
struct StreamClock {
    int synced;
    double origin;  // the moment frame 0 is asked for, as the model has it
    unsigned long long frames;
    int run_count;  // callbacks in a row further than clock_resync, one side
    double run_min, run_max;
    int window_count;
    double window_min;   // the earliest callback (as an origin) in this window
    double last_window;  // the last window's, minus the model's origin then
};
StreamClock stream = {};

void follow_device(double observed) {
    StreamClock& c = stream;
    if (!c.synced) {
        c.synced = 1;
        c.origin = observed;
        return;
    }
    const double off = observed - c.origin;
    if (std::fabs(off) > clock_resync) {
        const int same_side = c.run_count > 0 && (off > 0) == (c.run_min > c.origin);
        if (!same_side ||
            std::fmax(c.run_max, observed) - std::fmin(c.run_min, observed) > clock_steady) {
            c.run_count = 0;
            c.run_min = c.run_max = observed;
        }
        c.run_min = std::fmin(c.run_min, observed);
        c.run_max = std::fmax(c.run_max, observed);
        if (++c.run_count == clock_resync_callbacks) {
            c.origin = c.run_min;
            c.run_count = 0;
            c.window_count = 0;
            c.last_window = 0;
        }
    } else {
        c.run_count = 0;
    }
    if (c.window_count == 0 || observed < c.window_min) c.window_min = observed;
    if (++c.window_count == clock_window_callbacks) {
        const double level = c.window_min - c.origin;
        if (std::fabs(level) > clock_deadband && std::fabs(c.last_window) > clock_deadband &&
            (level > 0) == (c.last_window > 0)) {
            const double move =
                std::fmin(std::fmin(std::fabs(level), std::fabs(c.last_window)), clock_drift_step);
            c.origin += level > 0 ? move : -move;
        }
        c.last_window = level;
        c.window_count = 0;
    }
}

void device_callback(void*, Uint8* stream_bytes, int bytes) {
    // The render thread is SDL's; it asks for its priority on its first buffer.
    thread_local int asked = 0;
    if (!asked) {
        asked = 1;
        sdl_realtime_thread();
    }
    sdl_audio_render(reinterpret_cast<float*>(stream_bytes), bytes / int(2 * sizeof(float)),
                     sdl_audio_clock());
}

void close_locked() {
    if (device) {
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    device = 0;
}

}  // namespace

double sdl_audio_clock() { return double(timer_clock_us()) * 1e-6; }

double sdl_audio_latency() {
    return double(sdl_audio_buffer_frames) / sdl_audio_rate + latency_margin;
}

void sdl_audio_restart_clock() {
    stream = StreamClock{};
    sdl_midi_restart();
}

void sdl_audio_render(float* out, int frames, double now) {
    follow_device(now - double(stream.frames) / sdl_audio_rate);
    const double first_frame_time =
        stream.origin + double(stream.frames) / sdl_audio_rate - sdl_audio_latency();
    stream.frames += unsigned(frames);

    sdl_midi_render(out, frames, first_frame_time);
    sdl_sound_mix(out, frames);
    for (int i = 0; i < 2 * frames; ++i) {
        if (out[i] > 1.0f) out[i] = 1.0f;
        if (out[i] < -1.0f) out[i] = -1.0f;
    }
}

int sdl_audio_open() {
    std::lock_guard<std::mutex> hold(device_lock);
    if (device) {
        if (SDL_GetAudioDeviceStatus(device) != SDL_AUDIO_STOPPED) return 1;
        close_locked();  // the system took it away: open it afresh
    }
    const double now = sdl_audio_clock();
    if (failed_at >= 0 && now - failed_at < retry_after) return 0;
    failed_at = now;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    SDL_AudioSpec want = {};
    SDL_AudioSpec have = {};
    want.freq = sdl_audio_rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = sdl_audio_buffer_frames;
    want.callback = device_callback;
    // No changes allowed: SDL converts to whatever the hardware takes, so
    // the render always sees this very format.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    failed_at = -1;
    sdl_audio_restart_clock();
    SDL_PauseAudioDevice(device, 0);
    return 1;
}

int sdl_audio_running() {
    std::lock_guard<std::mutex> hold(device_lock);
    return device && SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_PLAYING;
}

void sdl_audio_close() {
    std::lock_guard<std::mutex> hold(device_lock);
    close_locked();
    failed_at = -1;
}
