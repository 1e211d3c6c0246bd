// The shared SDL audio device. It is opened by either output and renders,
// every buffer, the synthesizer and then the effect voices.
//
// MIDI messages carry the moment they are due. A model of the stream's
// clock maps those moments onto sample frames, one buffer plus a margin
// later, so that every message sounds at its own moment and not on a
// buffer boundary: a second of the timer clock is a second of frames.
// The model is when the device asks for each frame, and it holds still:
// the callbacks' times are noisy (a callback runs late on a busy machine,
// a sound server asks early now and then), and every move of the model
// would move the notes placed after it. It is set once the device has
// filled its first buffers, is set again the same way when the stream
// lost time (an underrun, or the whole machine stood still: every callback
// from then on comes later by the same amount), and moves otherwise only
// when a device clock that runs a little fast or slow has slipped so far
// that the latency's margin would not cover it much longer. A device
// clock's drift is not chased: the song keeps the distances between its
// notes in the device's own samples, as a player on the device's clock
// would.
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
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

// The first callbacks of a new stream may come at once to fill the
// device's buffers: the model is the earliest of the callbacks after them,
// up to clock_settled.
constexpr int clock_filling = 4;
constexpr int clock_settled = 48;
// Callbacks come in groups of clock_group; the earliest of a group tells
// where the device asks now. The stream may have lost time when that
// earliest one came later than the group before's by more than clock_lost
// (seconds). The model then settles again over clock_settled_again
// callbacks, keeping its place meanwhile: after a loss their earliest is
// the new pace, after a group merely held up (a busy machine) the old one,
// and no note moves for a group that was only late. A callback held up
// once, or a few, is followed by quicker ones catching up to the old pace,
// which keep a group's earliest low. A sound server asks in a pattern of
// its own: PulseAudio takes the stream in blocks of its own size (20 ms)
// while the device renders 512 frames a callback, so how far ahead the
// device asks swings by a whole buffer over 16 callbacks. A group, and a
// settling, spans two such swings (about a third of a second), so that
// its earliest is the swing's lowest every time: a shorter group took
// the swing for lost time and settled again every few groups, and each
// settling moved every later note by up to a millisecond.
constexpr double clock_lost = 0.002;
constexpr int clock_group = 32;
constexpr int clock_settled_again = 32;
// Callbacks in a window: the earliest of each tells where the device asks
// now. When two windows in a row are more than clock_slip from the model,
// it takes the later one's place: 10 ms is a third of the latency's
// margin, and a sound card 50 parts per million off slips that far in
// three minutes.
constexpr int clock_window_callbacks = 128;
constexpr double clock_slip = 0.010;

// A try that failed is not repeated within this many seconds: the title
// binds its twelve effects at once, and one try serves them all.
constexpr double retry_after = 0.25;

std::mutex device_lock;  // opening and closing
SDL_AudioDeviceID device = 0;
double failed_at = -1;  // sdl_audio_clock seconds of the last failed try

// Stream clock model; touched by the render only (and by a restart while
// no render runs).
struct StreamClock {
    int callbacks;  // since the stream started, or since it settled again
    double origin;  // the moment frame 0 is asked for, as the model has it
    int settled;    // 1 once the model has settled for the first time
    double settling;  // the earliest callback of a settling (as an origin)
    unsigned long long frames;
    double recent;  // the earliest callback (as an origin) of the last group
    int group_count;
    double group_min;
    int window_count;
    double window_min;
    int slipped;  // windows in a row further than clock_slip from origin
};
StreamClock stream = {};

void follow_device(double observed) {
    StreamClock& c = stream;
    c.callbacks += 1;
    const int settle = c.settled ? clock_settled_again : clock_settled;
    if (c.callbacks <= settle) {
        // Filling, then settling: the earliest callback after the filling.
        // A new stream has no model yet and follows it as it goes; one
        // that settles again keeps its model until the settling is done,
        // so a held-up group moves no note even for a moment.
        if (c.callbacks == 1 || c.callbacks == clock_filling + 1 || observed < c.settling)
            c.settling = observed;
        // Settled again, the model moves only when the device asks more
        // than clock_lost away from it: nearer, the group was merely held
        // up, and the earliest of the settling differs from the model only
        // by how the swings of the server's pattern fell (a fraction of a
        // millisecond), which would move every later note by as much.
        if (!c.settled || (c.callbacks == settle && std::fabs(c.settling - c.origin) > clock_lost))
            c.origin = c.settling;
        if (c.callbacks == settle) c.settled = 1;
        c.recent = c.origin;
        c.group_count = 0;
        c.window_count = 0;
        c.slipped = 0;
        return;
    }
    if (c.group_count == 0 || observed < c.group_min) c.group_min = observed;
    if (++c.group_count == clock_group) {
        // Against the later of the group before and the model: a group a
        // server asked for early lost the stream nothing, and the pace
        // that follows it is the old one.
        const double before = std::max(c.recent, c.origin);
        c.group_count = 0;
        if (c.group_min - before > clock_lost) {
            // The stream lost time (it ran dry, or the whole machine stood
            // still), or the group was merely held up: the model settles
            // again from the callbacks that follow, and keeps its place
            // until they tell which.
            c.callbacks = 0;
            return;
        }
        c.recent = c.group_min;
    }
    if (c.window_count == 0 || observed < c.window_min) c.window_min = observed;
    if (++c.window_count == clock_window_callbacks) {
        c.slipped = std::fabs(c.window_min - c.origin) > clock_slip ? c.slipped + 1 : 0;
        if (c.slipped == 2) {
            c.origin = c.window_min;
            c.slipped = 0;
        }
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

    sdl_midi_render(out, frames, first_frame_time, stream.settled);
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
