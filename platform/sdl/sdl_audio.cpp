// The shared SDL audio device. It is opened by either output and renders,
// every buffer, the synthesizer and then the effect voices.
//
// MIDI messages carry the moment they are due. A model of the stream's
// clock maps those moments onto sample frames, one buffer plus a margin
// later, so that every message sounds at its own moment and not on a
// buffer boundary. The model is the earliest the device has ever asked for
// each frame: a callback that runs late changes nothing (only one that
// runs early moves the model, at once, so no message misses its buffer);
// a stream that lost time for good (an underrun, a device that started
// late) is followed once every callback keeps the same later pace; a
// device clock that drifts is followed a little at a time.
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

// A callback later than the model by more than this (seconds) may mean
// the stream lost time for good...
constexpr double clock_resync = 0.005;
// ...and it did when this many callbacks in a row are that late at one
// steady pace (within clock_steady of each other). A callback held up
// once is followed by quicker ones catching up, each a buffer less late:
// not a steady pace.
constexpr int clock_resync_callbacks = 4;
constexpr double clock_steady = 0.001;
// Callbacks over which the model looks for a device clock slower than the
// timer clock, and the most it moves for one such window (seconds): 0.2
// ms a 128-buffer window (1.4 s) is about 150 parts per million, more
// than any sound card drifts. The window is long so that on a busy machine,
// where many callbacks run late, it still holds one that ran on time and
// the model does not creep after the late ones.
constexpr int clock_window_callbacks = 128;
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
    double origin;  // the moment frame 0 was asked for, as the model has it
    unsigned long long frames;
    double window_min;  // the earliest origin seen in this window
    int window_count;
    int late_count;  // callbacks in a row later than clock_resync
    double late_min, late_max;
};
StreamClock stream = {};

void follow_device(double observed) {
    StreamClock& c = stream;
    if (!c.synced) {
        c.synced = 1;
        c.origin = observed;
        return;
    }
    if (observed < c.origin) {
        c.origin = observed;
        c.late_count = 0;
    } else if (observed - c.origin > clock_resync) {
        if (c.late_count == 0 || observed < c.late_min) c.late_min = observed;
        if (c.late_count == 0 || observed > c.late_max) c.late_max = observed;
        c.late_count += 1;
        if (c.late_max - c.late_min > clock_steady) {
            c.late_count = 1;
            c.late_min = c.late_max = observed;
        } else if (c.late_count == clock_resync_callbacks) {
            c.origin = c.late_min;
            c.late_count = 0;
        }
    } else {
        c.late_count = 0;
    }
    if (c.window_count == 0 || observed < c.window_min) c.window_min = observed;
    if (++c.window_count == clock_window_callbacks) {
        if (c.window_min > c.origin)
            c.origin += std::fmin(c.window_min - c.origin, clock_drift_step);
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
