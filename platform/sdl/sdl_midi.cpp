// MIDI output through an embedded synthesizer with a General MIDI
// SoundFont, rendered into the shared audio stream. Messages are queued
// with the moment they are due and applied inside the render at the frame
// that moment maps to, so the song's rhythm survives both the buffering
// and a sender that ran late.
//
// The synthesizer starts a note only where one of its 64-frame blocks
// begins, so it runs at twice the stream's rate: its blocks then begin
// every 0.67 ms instead of every 1.33 ms, which halves how far a note can
// land from its moment. A half-band filter brings its sound down to the
// stream's rate.
#include <fluidsynth.h>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/midi_out.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_realtime.h"
#include "platform/sdl/sdl_soundfont.h"
#include "platform/sdl/sdl_video.h"
#include "platform/timer.h"

struct MidiOutDevice {
    int open;
    // How much later than its moment each of its messages is played
    // (microseconds, on the timer's clock): the time its song waited for
    // the synthesizer and the stream to be ready, so that its notes keep
    // their distances. Under queue_lock.
    uint64_t late_us;
};

namespace {

// The synthesizer's output gain: the instruments sit well below full scale.
constexpr double synth_gain = 0.6;
constexpr int synth_rate = sdl_synth_rate;
constexpr int synth_oversampling = synth_rate / sdl_audio_rate;
static_assert(synth_rate == synth_oversampling * sdl_audio_rate, "a whole step down");

// A message that could not be played at its moment (the sender was held up
// longer than the latency covers) goes where the stream is, and the ones
// queued behind it follow at least this fraction of their distance apart,
// never on top of each other: a backlog plays at up to ten times the
// song's pace until it is back on time, as the sequencer itself catches up
// at most ten ticks a timer event.
constexpr double catch_up_pace = 10.0;

enum QueuedKind {
    QueuedNothing = 0,  // a long message let go of by a reset
    QueuedShort = 1,
    QueuedSysex = 2,
    QueuedSystemReset = 3,  // a newly opened device starts from the GM defaults
    QueuedNotesOff = 4,     // midi_out_reset
    QueuedSoundsOff = 5,    // midi_out_close
};

struct QueuedMessage {
    uint64_t due_us;  // timer_clock_us
    const MidiOutDevice* device;
    // A long message's own bytes (after 0xF0, without the final 0xF7): the
    // sender keeps them until it resets the device, which lets go of them.
    const unsigned char* sysex;
    uint32_t sysex_length;
    uint32_t message;
    uint8_t kind;
};

enum { queue_capacity = 4096 };

// Held to push, to let go of a device's messages, and by the render while
// it takes and applies one message (never while it renders sound).
SdlSharedLock queue_lock;
QueuedMessage queue[queue_capacity];
int queue_head = 0, queue_size = 0;

std::mutex synth_setup_lock;
fluid_settings_t* settings = nullptr;
std::atomic<fluid_synth_t*> synth{nullptr};

enum { device_capacity = 8 };
MidiOutDevice devices[device_capacity];

// The render's own state (the render thread only).
double last_place = 0, last_due = 0;  // the last message applied: where, and its moment
int placed_any = 0;
// 1 until a new stream's clock has settled with the synthesizer in: what is
// sent meanwhile waits in the queue (see release_waiting_song).
int song_waits = 1;

// Half-band low-pass for the step down to the stream's rate: a windowed
// sinc (Kaiser, beta 8) cut at a quarter of the synthesizer's rate, flat
// to about 20 kHz and 80 dB down past 28 kHz.
enum { halfband_taps = 63, halfband_history = halfband_taps - 1 };
constexpr double halfband_beta = 8.0;
float halfband[halfband_taps];
// The synthesizer's sound for one chunk of the stream, after the filter's
// history: a chunk is at most chunk_frames stream frames.
enum { chunk_frames = 1024, synth_chunk = chunk_frames * synth_oversampling };
float synth_left[halfband_history + synth_chunk];
float synth_right[halfband_history + synth_chunk];

double bessel_i0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

void make_halfband() {
    const double pi = std::acos(-1.0);
    const int centre = halfband_history / 2;
    double sum = 0;
    for (int n = 0; n < halfband_taps; ++n) {
        const int m = n - centre;
        const double ideal = m == 0 ? 0.5 : std::sin(pi * m / 2) / (pi * m);
        const double r = double(m) / centre;
        const double window =
            bessel_i0(halfband_beta * std::sqrt(1 - r * r)) / bessel_i0(halfband_beta);
        halfband[n] = float(ideal * window);
        sum += halfband[n];
    }
    for (float& h : halfband) h = float(h / sum);  // unity gain at 0 Hz
}

// A message for the queue; `late` says whether it keeps to the device's
// song (played late_us after its moment) or is due at its very moment.
void push(const MidiOutDevice* device, uint8_t kind, uint32_t message, uint64_t due_us,
          const unsigned char* sysex = nullptr, uint32_t n = 0, int late = 1) {
    const uint64_t due = due_us == midi_out_now ? timer_clock_us() : due_us;
    std::lock_guard<SdlSharedLock> hold(queue_lock);
    if (queue_size == queue_capacity) return;  // a flood beyond any song: dropped
    QueuedMessage& q = queue[(queue_head + queue_size) % queue_capacity];
    q.due_us = due + (late ? device->late_us : 0);
    q.device = device;
    q.kind = kind;
    q.message = message;
    q.sysex = sysex;
    q.sysex_length = n;
    queue_size += 1;
}

// A reset lets go of the long messages of `device` not played yet: their
// bytes may be freed as soon as it returns. A close lets go of every
// message of the device not played yet.
void let_go_of_messages(const MidiOutDevice* device, int all) {
    std::lock_guard<SdlSharedLock> hold(queue_lock);
    for (int i = 0; i < queue_size; ++i) {
        QueuedMessage& q = queue[(queue_head + i) % queue_capacity];
        if (q.device == device && (all || q.kind == QueuedSysex)) {
            q.kind = QueuedNothing;
            q.sysex = nullptr;
        }
    }
}

// Makes the synthesizer, or tries again when it could not be made before.
// It is never destroyed.
// The synthesizer's settings, made once on the thread that opens the MIDI
// output: making them asks the sound library's own drivers about the
// system's audio devices, which must not run beside the audio device's own
// opening on another thread.
int make_settings() {
    std::lock_guard<std::mutex> hold(synth_setup_lock);
    if (settings) return 1;
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
        fluid_set_log_function(level, nullptr, nullptr);
    settings = new_fluid_settings();
    if (!settings) return 0;
    fluid_settings_setnum(settings, "synth.sample-rate", synth_rate);
    fluid_settings_setnum(settings, "synth.gain", synth_gain);
    make_halfband();
    return 1;
}

int make_synth() {
    std::lock_guard<std::mutex> hold(synth_setup_lock);
    if (synth.load()) return 1;
    if (!settings) return 0;
    const char* soundfont = sdl_soundfont_path();
    if (!soundfont) return 0;
    fluid_synth_t* made = new_fluid_synth(settings);
    if (!made) return 0;
    if (fluid_synth_sfload(made, soundfont, 1) == FLUID_FAILED) {
        delete_fluid_synth(made);
        return 0;
    }
    synth.store(made);
    // Reading the SoundFont freed its parsing lists, thousands of small
    // blocks, in this thread's own heap: the pages they leave empty go back
    // to the system now rather than stay with the process (about 2 MB).
    malloc_trim(0);
    return 1;
}

// Reading the SoundFont takes tens of milliseconds: it is read on a thread
// of its own, once the game's first frame is out (or after this long
// without one). Messages sent meanwhile wait in the queue (see
// release_waiting_song).
constexpr int synth_wait_for_first_frame_ms = 300;
std::atomic<int> synth_loading{0};
std::mutex synth_loader_lock;
struct SynthLoader {
    std::thread thread;
    ~SynthLoader() {
        if (thread.joinable()) thread.join();
    }
} synth_loader;

// The synthesizer is in, or could not be made: then nothing can play what
// waited, and it goes, so that a later try that succeeds does not play a
// stale song.
void synth_arrived() {
    if (!synth.load()) {
        std::lock_guard<SdlSharedLock> hold(queue_lock);
        queue_size = 0;
    }
    synth_loading.store(0);
}

// A song begins only once the synthesizer is in and the new stream's clock
// has settled (its first half second): a note placed on a clock still
// settling would move against the notes after it. The messages that waited
// then move later together, so that the song's first is due `now` and
// plays after the usual latency, as if it had just been sent; every
// message its device sends from then on keeps that distance. Only a song
// that waited moves: a device's opening reset alone leaves every moment as
// it is.
void release_waiting_song(uint64_t now) {
    std::lock_guard<SdlSharedLock> hold(queue_lock);
    int first_note = -1;
    for (int i = 0; i < queue_size && first_note < 0; ++i) {
        const QueuedMessage& q = queue[(queue_head + i) % queue_capacity];
        if (q.kind == QueuedShort || q.kind == QueuedSysex) first_note = i;
    }
    if (first_note < 0) return;
    const uint64_t first_due = queue[(queue_head + first_note) % queue_capacity].due_us;
    if (first_due >= now) return;
    const uint64_t waited = now - first_due;
    for (MidiOutDevice& d : devices)
        if (d.open) d.late_us += waited;
    for (int i = 0; i < queue_size; ++i) queue[(queue_head + i) % queue_capacity].due_us += waited;
}

// 1 when the synthesizer is there or on its way; 0 without a SoundFont.
// A try that failed (the loader ended with no synthesizer) is made again.
int start_synth() {
    if (synth.load()) return 1;
    if (!sdl_soundfont_path()) return 0;
    std::lock_guard<std::mutex> hold(synth_loader_lock);
    if (synth_loading.load()) return 1;
    if (synth_loader.thread.joinable()) synth_loader.thread.join();
    if (synth.load()) return 1;
    if (!make_settings()) return 0;
    synth_loading.store(1);
    synth_loader.thread = std::thread([] {
        sdl_video_wait_first_present(synth_wait_for_first_frame_ms);
        make_synth();
        synth_arrived();
    });
    return 1;
}

void apply(fluid_synth_t* s, const QueuedMessage& q) {
    switch (q.kind) {
        case QueuedNothing:
            return;
        case QueuedSysex:
            fluid_synth_sysex(s, reinterpret_cast<const char*>(q.sysex), int(q.sysex_length),
                              nullptr, nullptr, nullptr, 0);
            return;
        case QueuedSystemReset:
            fluid_synth_system_reset(s);
            return;
        case QueuedNotesOff:
            fluid_synth_all_notes_off(s, -1);
            return;
        case QueuedSoundsOff:
            fluid_synth_all_sounds_off(s, -1);
            return;
        default:
            break;
    }
    const int status = int(q.message & 0xFF);
    const int channel = status & 0x0F;
    const int d1 = int(q.message >> 8 & 0x7F);
    const int d2 = int(q.message >> 16 & 0x7F);
    switch (status & 0xF0) {
        case 0x80:
            fluid_synth_noteoff(s, channel, d1);
            break;
        case 0x90:
            if (d2)
                fluid_synth_noteon(s, channel, d1, d2);
            else
                fluid_synth_noteoff(s, channel, d1);
            break;
        case 0xA0:
            fluid_synth_key_pressure(s, channel, d1, d2);
            break;
        case 0xB0:
            fluid_synth_cc(s, channel, d1, d2);
            break;
        case 0xC0:
            fluid_synth_program_change(s, channel, d1);
            break;
        case 0xD0:
            fluid_synth_channel_pressure(s, channel, d1);
            break;
        case 0xE0:
            fluid_synth_pitch_bend(s, channel, d1 | d2 << 7);
            break;
        default:
            break;  // system messages: nothing for the synthesizer
    }
}

// Synthesizer frames [from, to) of the chunk, after the filter's history.
void render_synth(fluid_synth_t* s, int from, int to) {
    if (to > from)
        fluid_synth_write_float(s, to - from, synth_left + halfband_history + from, 0, 1,
                                synth_right + halfband_history + from, 0, 1);
}

// Filters the chunk down to `frames` stream frames and keeps the history.
void step_down(float* out, int frames) {
    for (int i = 0; i < frames; ++i) {
        const float* l = synth_left + synth_oversampling * i;
        const float* r = synth_right + synth_oversampling * i;
        float left = 0, right = 0;
        for (int k = 0; k < halfband_taps; ++k) {
            left += halfband[k] * l[k];
            right += halfband[k] * r[k];
        }
        out[2 * i] = left;
        out[2 * i + 1] = right;
    }
    const int used = synth_oversampling * frames;
    std::memmove(synth_left, synth_left + used, sizeof(float) * halfband_history);
    std::memmove(synth_right, synth_right + used, sizeof(float) * halfband_history);
}

// One chunk: the messages whose place falls inside it, each at its own
// synthesizer frame, then the step down.
void render_chunk(fluid_synth_t* s, float* out, int frames, double first_frame_time) {
    const int total = frames * synth_oversampling;
    int done = 0;
    for (;;) {
        QueuedMessage head;
        {
            std::lock_guard<SdlSharedLock> hold(queue_lock);
            // What a close or a reset let go of takes no place.
            while (queue_size && queue[queue_head].kind == QueuedNothing) {
                queue_head = (queue_head + 1) % queue_capacity;
                queue_size -= 1;
            }
            if (!queue_size) break;
            head = queue[queue_head];
        }
        const double due = double(head.due_us) * 1e-6;
        double place = due;
        if (placed_any && due < last_place)  // behind a backlog: keep apart
            place = last_place + std::fmax(0, due - last_due) / catch_up_pace;
        const double at = std::floor((place - first_frame_time) * synth_rate + 0.5);
        if (at >= total) break;
        const int frame = at < done ? done : int(at);
        render_synth(s, done, frame);
        done = frame;
        {
            std::lock_guard<SdlSharedLock> hold(queue_lock);
            apply(s, queue[queue_head]);
            queue_head = (queue_head + 1) % queue_capacity;
            queue_size -= 1;
        }
        last_place = first_frame_time + double(frame) / synth_rate;
        last_due = due;
        placed_any = 1;
    }
    render_synth(s, done, total);
    step_down(out, frames);
}

}  // namespace

void sdl_midi_restart() {
    placed_any = 0;
    song_waits = 1;
}

int sdl_midi_wait_for_synth(int timeout_ms) {
    for (int waited = 0; synth_loading.load() && waited < timeout_ms; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return synth.load() != nullptr && !synth_loading.load();
}

void sdl_midi_render(float* out, int frames, double first_frame_time, int clock_settled) {
    if (synth_loading.load()) {
        std::memset(out, 0, sizeof(float) * 2 * size_t(frames));
        return;
    }
    fluid_synth_t* s = synth.load();
    if (!s) {
        // No synthesizer could be made: what is sent is let go of as it
        // falls due, as a device that plays nothing would.
        {
            std::lock_guard<SdlSharedLock> hold(queue_lock);
            if (!synth_loading.load()) queue_size = 0;  // a new try queues for itself
        }
        std::memset(out, 0, sizeof(float) * 2 * size_t(frames));
        return;
    }
    if (song_waits && clock_settled) {
        release_waiting_song(uint64_t((first_frame_time + sdl_audio_latency()) * 1e6 + 0.5));
        song_waits = 0;
    }
    for (int from = 0; from < frames; from += chunk_frames) {
        const int n = frames - from < chunk_frames ? frames - from : chunk_frames;
        if (song_waits) {
            // The synthesizer sounds on (what it was playing when the
            // stream began again); no message is applied yet.
            render_synth(s, 0, n * synth_oversampling);
            step_down(out + 2 * from, n);
        } else {
            render_chunk(s, out + 2 * from, n, first_frame_time + double(from) / sdl_audio_rate);
        }
    }
}

int midi_out_open(MidiOutDevice** device) {
    *device = nullptr;
    if (!sdl_audio_open() || !start_synth()) return 0;
    {
        std::lock_guard<SdlSharedLock> hold(queue_lock);
        for (MidiOutDevice& d : devices) {
            if (d.open) continue;
            d.open = 1;
            d.late_us = 0;
            *device = &d;
            break;
        }
    }
    if (!*device) return 0;
    push(*device, QueuedSystemReset, 0, midi_out_now);
    return 1;
}

void midi_out_short(MidiOutDevice* device, uint32_t message, uint64_t due_us) {
    if (device) push(device, QueuedShort, message, due_us);
}

void midi_out_prepare(MidiOutDevice*, MidiLongMessage* message) { message->flags |= 1; }

void midi_out_long(MidiOutDevice* device, MidiLongMessage* message, uint64_t due_us) {
    if (!device || !message->data || message->length < 2 || message->data[0] != 0xF0) return;
    uint32_t n = message->length - 1;  // without 0xF0
    if (message->data[message->length - 1] == 0xF7) n -= 1;
    push(device, QueuedSysex, 0, due_us, message->data + 1, n);
}

void midi_out_reset(MidiOutDevice* device) {
    if (!device) return;
    let_go_of_messages(device, 0);
    push(device, QueuedNotesOff, 0, midi_out_now);
}

// The song stops now: what its device sent that has not sounded yet (up to
// the latency, and the time the song waited to begin) is let go of, and
// its sounds end at this very moment, so that the next song, which begins
// on time, does not wait behind the rest of this one.
void midi_out_close(MidiOutDevice* device) {
    if (!device) return;
    let_go_of_messages(device, 1);
    push(device, QueuedSoundsOff, 0, midi_out_now, nullptr, 0, 0);
    std::lock_guard<SdlSharedLock> hold(queue_lock);
    device->open = 0;
}
