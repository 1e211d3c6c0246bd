// The SDL backend's MIDI output, rendered buffer by buffer by the test on
// a clock of its own (the device is put away after the output opens):
// where in the stream each note begins against the moment it was due,
// however late the callbacks or the sender ran, what a backlog beyond the
// latency does, and system-exclusive messages of any length. The
// synthesizer's calls are counted on their way (tests.cmake wraps them):
// a note begins where the synthesizer had written so many frames.
#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "platform/midi_out.h"
#include "platform/sdl/sdl_audio.h"

extern "C" {
int __real_fluid_synth_noteon(fluid_synth_t* synth, int channel, int key, int velocity);
int __real_fluid_synth_write_float(fluid_synth_t* synth, int len, void* left, int loff, int lincr,
                                   void* right, int roff, int rincr);
int __real_fluid_synth_sysex(fluid_synth_t* synth, const char* data, int len, char* response,
                             int* response_len, int* handled, int dryrun);
int __real_fluid_synth_all_sounds_off(fluid_synth_t* synth, int channel);
}

namespace {

std::atomic<long> synth_frames{0};
std::mutex seen_lock;
std::vector<std::pair<int, long>> notes_seen;  // key, synthesizer frame
std::vector<std::string> sysex_seen;
std::vector<long> sounds_off_seen;  // synthesizer frame

}  // namespace

extern "C" {
int __wrap_fluid_synth_noteon(fluid_synth_t* synth, int channel, int key, int velocity) {
    {
        std::lock_guard<std::mutex> hold(seen_lock);
        notes_seen.push_back({key, synth_frames.load()});
    }
    return __real_fluid_synth_noteon(synth, channel, key, velocity);
}

int __wrap_fluid_synth_write_float(fluid_synth_t* synth, int len, void* left, int loff, int lincr,
                                   void* right, int roff, int rincr) {
    synth_frames += len;
    return __real_fluid_synth_write_float(synth, len, left, loff, lincr, right, roff, rincr);
}

int __wrap_fluid_synth_sysex(fluid_synth_t* synth, const char* data, int len, char* response,
                             int* response_len, int* handled, int dryrun) {
    {
        std::lock_guard<std::mutex> hold(seen_lock);
        sysex_seen.push_back(std::string(data, size_t(len)));
    }
    return __real_fluid_synth_sysex(synth, data, len, response, response_len, handled, dryrun);
}

int __wrap_fluid_synth_all_sounds_off(fluid_synth_t* synth, int channel) {
    {
        std::lock_guard<std::mutex> hold(seen_lock);
        sounds_off_seen.push_back(synth_frames.load());
    }
    return __real_fluid_synth_all_sounds_off(synth, channel);
}
}

namespace {

constexpr double synth_rate = sdl_synth_rate;
constexpr double period = double(sdl_audio_buffer_frames) / sdl_audio_rate;

uint32_t note_on(int key) { return 0x640099u | uint32_t(key) << 8; }  // drums, velocity 100

class SdlMidi : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        ASSERT_EQ(midi_out_open(&device), 1) << "no synthesizer (SoundFont) or audio device";
        // The SoundFont is read on a thread of its own (after the first frame,
        // which a test without a window never shows: at most 0.3 s).
        ASSERT_EQ(sdl_midi_wait_for_synth(5000), 1) << "the SoundFont could not be read";
        sdl_audio_close();  // the test renders the stream itself
        sdl_audio_restart_clock();
        t0 = sdl_audio_clock();
        // A device that asks on time from the first buffer: frame 0 at t0.
        // Its first half second is the stream clock's settling.
        while (buffers < settled) render_buffer(0);
        std::lock_guard<std::mutex> hold(seen_lock);
        notes_seen.clear();
        sysex_seen.clear();
        sounds_off_seen.clear();
    }
    void TearDown() override { midi_out_close(device); }

    // Renders the next buffer as a callback `late` seconds after its time.
    void render_buffer(double late) {
        std::vector<float> out(2 * sdl_audio_buffer_frames);
        if (buffers == 0) base = synth_frames.load();
        sdl_audio_render(out.data(), sdl_audio_buffer_frames, t0 + buffers * period + late);
        buffers += 1;
    }
    // The synthesizer frame, counted from the stream's first, at which a
    // message due at `due` begins on a stream whose origin is `origin`.
    long frame_of(double due, double origin) const {
        return long(std::floor((due - (origin - sdl_audio_latency())) * synth_rate + 0.5));
    }
    std::vector<std::pair<int, long>> notes() {
        std::lock_guard<std::mutex> hold(seen_lock);
        std::vector<std::pair<int, long>> out = notes_seen;
        for (auto& n : out) n.second -= base;
        return out;
    }
    // Renders buffers until the `until`th, the callback of buffer k `late(k)`
    // seconds after its time, and sends each note (keys first_key, first_key
    // + 1, ...) at the first callback at or past its moment plus sender_late
    // (a timer thread that woke that late).
    template <typename Late>
    void send_when_due(const std::vector<double>& due, int until, Late late, int first_key,
                       double sender_late = 0) {
        size_t sent = 0;
        while (buffers < until) {
            const double now = t0 + buffers * period + late(buffers);
            while (sent < due.size() && due[sent] + sender_late <= now) {
                midi_out_short(device, note_on(first_key + int(sent)),
                               uint64_t(std::round(due[sent] * 1e6)));
                sent += 1;
            }
            render_buffer(late(buffers));
        }
    }

    static constexpr int settled = 64;  // buffers, past the stream clock's settling
    MidiOutDevice* device = nullptr;
    double t0 = 0;
    int buffers = 0;
    long base = 0;
};

TEST_F(SdlMidi, NotesBeginAtTheirMomentsHoweverLateTheCallbacksAndTheSenderRun) {
    // Twenty notes at uneven moments, each sent 15 ms after it was due
    // (a timer thread that woke late), on callbacks that run on time or
    // late, once held up for 40 ms and then catching up, and now and then
    // a little early (a sound server asking ahead).
    std::vector<double> due;
    const double from = t0 + buffers * period;
    for (int i = 0; i < 20; ++i) due.push_back(from + 0.040 + 0.0137 * i + 1e-5 * i * i);
    const double lateness[] = {0, 0,     0.003,  -0.0008, 0.008, 0.0005,
                               0, 0.040, 0.0293, 0.0187,  0.008, -0.0006};
    const int start = buffers;
    send_when_due(
        due, start + 60, [&](int k) { return lateness[size_t(k - start) % std::size(lateness)]; },
        40, 0.015);
    const std::vector<std::pair<int, long>> seen = notes();
    ASSERT_EQ(seen.size(), due.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].first, 40 + int(i));
        EXPECT_NEAR(seen[i].second, frame_of(std::round(due[i] * 1e6) * 1e-6, t0), 1);
    }
}

TEST_F(SdlMidi, ABacklogBeyondTheLatencyIsSpreadOutThenPlaysOnTime) {
    for (int k = 0; k < 20; ++k) render_buffer(0);
    const double now = t0 + buffers * period;
    const long stream_at =
        long(buffers) * sdl_audio_buffer_frames * sdl_synth_rate / sdl_audio_rate;
    // Thirty notes 10 ms apart that fell due 400 ms ago and more (the
    // sender was held up), then five that are on time.
    for (int i = 0; i < 30; ++i)
        midi_out_short(device, note_on(30 + i), uint64_t((now - 0.400 + 0.010 * i) * 1e6));
    std::vector<double> on_time;
    for (int j = 0; j < 5; ++j) {
        on_time.push_back(now + 0.200 + 0.020 * j);
        midi_out_short(device, note_on(70 + j), uint64_t(std::round(on_time.back() * 1e6)));
    }
    for (int k = 0; k < 60; ++k) render_buffer(0);
    const std::vector<std::pair<int, long>> seen = notes();
    ASSERT_EQ(seen.size(), 35u);  // none dropped
    // The first goes where the stream was; the rest follow a tenth of their
    // distance apart (1 ms), in order, never on top of each other.
    EXPECT_EQ(seen[0].second, stream_at);
    for (size_t i = 1; i < 30; ++i) {
        EXPECT_EQ(seen[i].first, 30 + int(i));
        EXPECT_NEAR(seen[i].second - seen[i - 1].second, 0.001 * synth_rate, 1) << i;
    }
    for (size_t j = 0; j < 5; ++j)
        EXPECT_NEAR(seen[30 + j].second, frame_of(std::round(on_time[j] * 1e6) * 1e-6, t0), 1) << j;
}

TEST_F(SdlMidi, TheBuffersANewStreamFillsAtOnceDoNotSetItsClock) {
    // A device opened afresh asks for its first buffers at once, each 5 ms
    // before the pace it keeps from then on.
    sdl_audio_restart_clock();
    buffers = 0;
    t0 = sdl_audio_clock();
    for (int k = 0; k < 4; ++k) render_buffer(-0.005);
    while (buffers < settled) render_buffer(0);
    const double due = t0 + buffers * period + 0.100;
    midi_out_short(device, note_on(60), uint64_t(std::round(due * 1e6)));
    for (int k = 0; k < 20; ++k) render_buffer(0);
    const std::vector<std::pair<int, long>> seen = notes();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].second, frame_of(std::round(due * 1e6) * 1e-6, t0), 1);
}

TEST_F(SdlMidi, AStreamThatLostTimeIsFollowedOnceSettledAndOneThatSlippedFarAtLast) {
    // An underrun: from now on every callback comes 25 ms later, followed
    // once a whole group of callbacks came that late and the stream has
    // settled again (two thirds of a second at most). Then the sound
    // server holds 35 ms more of the stream: every callback comes that much
    // earlier, which is followed only once it lasts.
    const struct {
        double shift;  // against t0
        int buffers;   // rendered at that pace before the note is sent
        double origin;
    } steps[] = {{0.025, 8, t0}, {0.025, 72, t0 + 0.025}, {-0.010, 300, t0 - 0.010}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.shift);
        {
            std::lock_guard<std::mutex> hold(seen_lock);
            notes_seen.clear();
        }
        for (int k = 0; k < step.buffers; ++k) render_buffer(step.shift);
        const double due = t0 + buffers * period + 0.100;
        midi_out_short(device, note_on(50), uint64_t(std::round(due * 1e6)));
        for (int k = 0; k < 20; ++k) render_buffer(step.shift);
        const std::vector<std::pair<int, long>> seen = notes();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_NEAR(seen[0].second, frame_of(std::round(due * 1e6) * 1e-6, step.origin), 1);
    }
}

TEST_F(SdlMidi, AGroupOfCallbacksEarlyOrLateThenTheOldPaceLeavesTheNotesInPlace) {
    // A busy machine holds the callbacks up by 5 ms for two groups' time
    // (the whole group from the 81st buffer on: the model settles again),
    // after which the earliest callbacks come 0.4 ms later than the model
    // had them (the least of the server's swings falls a little
    // differently); a sound server asks for a group of buffers 3 ms early,
    // or a busy machine runs a whole group 3 ms late, then the old pace
    // again. The stream lost nothing, and a note sent after the settling
    // is where it was.
    const struct {
        double shift;
        int shifted;  // buffers
        double pace;  // against the model, after them
        int after;    // buffers at that pace before the note is sent
    } cases[] = {{0.005, 64, 0.0004, 80}, {-0.003, 8, 0, 48}, {0.003, 8, 0, 48}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shift);
        {
            std::lock_guard<std::mutex> hold(seen_lock);
            notes_seen.clear();
        }
        for (int k = 0; k < c.shifted; ++k) render_buffer(c.shift);
        for (int k = 0; k < c.after; ++k) render_buffer(c.pace);
        const double due = t0 + buffers * period + 0.100;
        midi_out_short(device, note_on(52), uint64_t(std::round(due * 1e6)));
        for (int k = 0; k < 24; ++k) render_buffer(c.pace);
        const std::vector<std::pair<int, long>> seen = notes();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_NEAR(seen[0].second, frame_of(std::round(due * 1e6) * 1e-6, t0), 1);
    }
}

TEST_F(SdlMidi, ASoundServerTakingTheStreamInBlocksOfItsOwnMovesNoNote) {
    // A sound server takes the stream in blocks of 19.3 ms while the
    // device renders 10.7 ms buffers: each buffer is asked for at the first
    // block after its time, so how late a callback comes swings by up to a
    // block over a few buffers, and the least of a swing differs from swing
    // to swing by up to a millisecond. Notes sent all through at uneven
    // moments stay on the clock the stream settled on.
    const double block = 0.0193;
    const auto swing = [&](int k) {
        const double at = k * period;
        return std::ceil(at / block - 1e-9) * block - at;
    };
    std::vector<double> due;
    const double from = t0 + buffers * period;
    for (int i = 0; i < 60; ++i) due.push_back(from + 0.050 + 0.0311 * i + 1e-5 * i * i);
    send_when_due(due, buffers + 200, swing, 30);
    const std::vector<std::pair<int, long>> seen = notes();
    ASSERT_EQ(seen.size(), due.size());
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_NEAR(seen[i].second, frame_of(std::round(due[i] * 1e6) * 1e-6, t0), 1) << i;
}

TEST_F(SdlMidi, ADeviceClockThatDriftsIsNotChasedUntilItSlippedFar) {
    // A sound card 0.1 % slower than the timer clock, its callbacks mostly
    // up to 3 ms late (a busy machine), one in fifty on time.
    const double slow = 1.001;
    const auto callback_late = [&](int k) {
        const double drift = (k - settled) * period * (slow - 1);
        return drift + (k % 50 == 0 ? 0 : 0.001 * (k * 7 % 4));
    };
    // After 5 s it has slipped 5 ms: the notes keep the timer clock's
    // distances, one second a second of frames.
    while (buffers < settled + 470) render_buffer(callback_late(buffers));
    double due = t0 + buffers * period + 0.100;
    midi_out_short(device, note_on(55), uint64_t(std::round(due * 1e6)));
    for (int k = 0; k < 20; ++k) render_buffer(callback_late(buffers));
    std::vector<std::pair<int, long>> seen = notes();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].second, frame_of(std::round(due * 1e6) * 1e-6, t0), 1);
    // Past 10 ms the model takes the device's place again: the note moves
    // by more than that, to within the few milliseconds the device slips
    // while two windows of callbacks tell it.
    while (buffers < settled + 1400) render_buffer(callback_late(buffers));
    due = t0 + buffers * period + 0.100;
    midi_out_short(device, note_on(56), uint64_t(std::round(due * 1e6)));
    for (int k = 0; k < 20; ++k) render_buffer(callback_late(buffers));
    seen = notes();
    ASSERT_EQ(seen.size(), 2u);
    const double device_origin = t0 + (buffers - settled) * period * (slow - 1);
    const double exact = std::round(due * 1e6) * 1e-6;
    EXPECT_GT(frame_of(exact, t0) - seen[1].second, 0.010 * synth_rate);
    EXPECT_NEAR(seen[1].second, frame_of(exact, device_origin), 0.005 * synth_rate);
}

// A device opened afresh: its first callbacks come at once, then late by
// 6 ms for most of the clock's settling, and only then on time (the
// earliest of its pace shows last, as a sound server's pattern may). A
// song sent from its first buffer on begins once the clock has settled,
// every note at its own distance from the first.
TEST_F(SdlMidi, ASongSentWhileANewStreamSettlesBeginsOnceItHasSettledKeepingItsDistances) {
    sdl_audio_restart_clock();
    buffers = 0;
    t0 = sdl_audio_clock();
    const auto late = [](int k) { return k < 4 ? -0.004 : k < 40 ? 0.006 : 0; };
    std::vector<double> due;
    for (int i = 0; i < 30; ++i) due.push_back(t0 + 0.010 + 0.0173 * i + 1e-5 * i * i);
    send_when_due(due, 120, late, 30);
    const std::vector<std::pair<int, long>> seen = notes();
    ASSERT_EQ(seen.size(), due.size());
    // Nothing before the settling (48 buffers of 1024 synthesizer frames).
    EXPECT_GE(seen[0].second, 48 * 2 * sdl_audio_buffer_frames);
    const double first = std::round(due[0] * 1e6) * 1e-6;
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, 30 + int(i));
        EXPECT_NEAR(seen[i].second - seen[0].second,
                    std::floor((std::round(due[i] * 1e6) * 1e-6 - first) * synth_rate + 0.5), 1)
            << i;
    }
}

// A song that waited for its stream plays late; its close ends it at that
// very moment: what it sent that had not sounded yet is let go of, and its
// sounds stop then, not after the rest of it.
TEST_F(SdlMidi, AClosedSongStopsAtTheMomentOfClosingHoweverLateItPlayed) {
    // The close is stamped with the timer clock itself: the stream began a
    // second ago in the test's telling, so that its rendering (faster than
    // real time) is still behind that clock when the song is closed.
    sdl_audio_restart_clock();
    buffers = 0;
    t0 = sdl_audio_clock() - 1.0;
    for (int k = 0; k < 10; ++k) render_buffer(0);
    // Eighty notes 20 ms apart from here: the song waits for the settling
    // (38 buffers more), so each sounds about 0.4 s after its moment.
    const double from = t0 + buffers * period;
    for (int i = 0; i < 80; ++i)
        midi_out_short(device, note_on(30 + i), uint64_t(std::round((from + 0.020 * i) * 1e6)));
    while (buffers < 80) render_buffer(0);
    const double closed = sdl_audio_clock();
    midi_out_close(device);
    while (t0 + buffers * period < closed + 0.200) render_buffer(0);
    const std::vector<std::pair<int, long>> seen = notes();
    std::lock_guard<std::mutex> hold(seen_lock);
    ASSERT_EQ(sounds_off_seen.size(), 1u);
    const long off = sounds_off_seen[0] - base;
    EXPECT_NEAR(off, frame_of(closed, t0), 0.001 * synth_rate);
    ASSERT_FALSE(seen.empty());
    EXPECT_LT(seen.size(), 80u);  // the song was cut
    EXPECT_LE(seen.back().second, off);
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].first, 30 + int(i));
}

TEST_F(SdlMidi, SystemExclusiveMessagesOfAnyLengthReachTheSynthesizerWhole) {
    const auto message = [](size_t body, unsigned char seed) {
        std::vector<unsigned char> m = {0xF0};
        for (size_t i = 0; i < body; ++i) m.push_back((seed + i * 7) & 0x7F);
        m.push_back(0xF7);
        return m;
    };
    std::vector<std::vector<unsigned char>> bytes = {message(4, 1), message(300, 2),
                                                     message(40000, 3)};
    std::vector<MidiLongMessage> long_messages(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        long_messages[i] = MidiLongMessage{};
        long_messages[i].data = bytes[i].data();
        long_messages[i].length = uint32_t(bytes[i].size());
        midi_out_prepare(device, &long_messages[i]);
        midi_out_long(device, &long_messages[i], uint64_t((t0 + 0.010 * (i + 1)) * 1e6));
    }
    for (int k = 0; k < 12; ++k) render_buffer(0);
    {
        std::lock_guard<std::mutex> hold(seen_lock);
        ASSERT_EQ(sysex_seen.size(), bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i)  // without 0xF0 and 0xF7
            EXPECT_EQ(sysex_seen[i], std::string(bytes[i].begin() + 1, bytes[i].end() - 1)) << i;
    }
    // One still waiting for its moment when the device is reset is let go
    // of: its bytes may be gone the moment the reset returns.
    std::vector<unsigned char> pending = message(100, 4);
    MidiLongMessage waiting = {};
    waiting.data = pending.data();
    waiting.length = uint32_t(pending.size());
    midi_out_prepare(device, &waiting);
    midi_out_long(device, &waiting, uint64_t((t0 + buffers * period + 0.005) * 1e6));
    midi_out_reset(device);
    pending.assign(pending.size(), 0xEE);
    for (int k = 0; k < 12; ++k) render_buffer(0);
    std::lock_guard<std::mutex> hold(seen_lock);
    EXPECT_EQ(sysex_seen.size(), bytes.size());
}

}  // namespace
