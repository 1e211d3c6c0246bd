// The sequencer on the hand-stepped headless timer: the tick arithmetic,
// catching up, delta timing, the moment each message is due, the loop with
// its channel-state resend, and what stop and unload send.
#include "audio/sequencer.h"

#include <gtest/gtest.h>

#include <iterator>

#include "platform/headless/headless.h"
#include "platform/headless/headless_audio.h"
#include "tests/audio/audio_fixtures.h"

namespace {

const Bytes end_of_track = {0x00, 0xFF, 0x2F, 0x00};

Bytes track(Bytes events) {
    events.insert(events.end(), end_of_track.begin(), end_of_track.end());
    return events;
}

// The calls the MIDI output got since `from`, as (kind, message) pairs.
std::vector<std::pair<int, uint32_t>> calls_since(int from) {
    std::vector<std::pair<int, uint32_t>> out;
    for (int i = from; i < headless_midi_count(); ++i) {
        const HeadlessMidiCall c = headless_midi_call(i);
        out.push_back({c.kind, c.message});
    }
    return out;
}

// A short message sent, when it is due, and the timer event that sent it.
struct Sent {
    uint32_t message;
    uint64_t due_us;
    uint64_t event_us;
};

// Runs the timer `ms` milliseconds, one at a time, noting the short
// messages each event sent.
std::vector<Sent> run_noting(unsigned ms) {
    std::vector<Sent> sent;
    for (unsigned i = 0; i < ms; ++i) {
        const int before = headless_midi_count();
        headless_timer_advance(1);
        for (int k = before; k < headless_midi_count(); ++k) {
            const HeadlessMidiCall c = headless_midi_call(k);
            if (c.kind == HeadlessMidiShort)
                sent.push_back({c.message, c.due_us, timer_clock_us()});
        }
    }
    return sent;
}

std::vector<uint32_t> shorts_since(int from) {
    std::vector<uint32_t> out;
    for (const auto& c : calls_since(from))
        if (c.first == HeadlessMidiShort) out.push_back(c.second);
    return out;
}

class Sequencer : public ::testing::Test {
protected:
    void SetUp() override {
        headless_audio_reset();
        sequencer_init(&seq);
    }
    void TearDown() override { sequencer_unload(&seq); }
    // Writes the song and loads it.
    void load(const Bytes& image) {
        write_bytes("res/song.mid", image);
        ASSERT_EQ(sequencer_load(&seq, "res/song.mid"), 1);
    }
    ScratchDirectory scratch;
    MidiSequencer seq;
};

TEST_F(Sequencer, TargetTickAfterATempoRecordCountsFromZeroAtTheNewRate) {
    // Tempo 500000 at tick 0, a note far away.
    load(smf(480,
             {track({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x8F, 0x00, 0x90, 0x3C, 0x64})}));
    ASSERT_EQ(sequencer_play(&seq), 1);
    headless_timer_advance(1);  // the first tick plays the tempo record
    EXPECT_EQ(seq.tempo, 500000u);
    EXPECT_EQ(seq.rate_numerator, 480000u);
    const struct {
        unsigned ms;      // timer events since the tempo record
        uint32_t target;  // ticks due by then
    } steps[] = {{1, 0}, {2, 1}, {25, 24}};
    unsigned elapsed = 0;
    for (const auto& s : steps) {
        headless_timer_advance(s.ms - elapsed);
        elapsed = s.ms;
        EXPECT_EQ(seq.target_tick, s.target) << "after " << s.ms << " ms";
    }
}

TEST_F(Sequencer, WithoutTempoRecordsTheSongRunsAtTheDefaultTempo) {
    load(smf(480, {track({0x00, 0x90, 0x3C, 0x64, 0x8F, 0x00, 0x80, 0x3C, 0x00})}));
    ASSERT_EQ(sequencer_play(&seq), 1);
    EXPECT_EQ(seq.tempo, sequencer_default_tempo);
    headless_timer_advance(10);
    EXPECT_EQ(seq.target_tick, 12u);  // 1.2 ticks a millisecond
    headless_timer_advance(5);
    EXPECT_EQ(seq.target_tick, 18u);
}

TEST_F(Sequencer, CatchesUpAtMostTenTicksPerTimerEvent) {
    load(smf(480, {track({0x00, 0x90, 0x3C, 0x64, 0x8F, 0x00, 0x80, 0x3C, 0x00})}));
    ASSERT_EQ(sequencer_play(&seq), 1);
    seq.ms_count = 20;  // the timer thread was held up for 20 ms
    const struct { uint32_t target, done; } events[] = {{25, 10}, {26, 20}, {27, 27}, {28, 28}};
    for (const auto& e : events) {
        headless_timer_advance(1);
        EXPECT_EQ(seq.target_tick, e.target);
        EXPECT_EQ(seq.done_ticks, e.done);
    }
}

TEST_F(Sequencer, SendsRecordsOnTheTicksTheirDeltasName) {
    // Division 400 at the default tempo: exactly one tick a millisecond.
    load(smf(400, {track({0x05, 0x90, 0x30, 0x10, 0x00, 0x90, 0x31, 0x10, 0x03, 0x90, 0x32, 0x10,
                          0x7F, 0x80, 0x30, 0x00})}));
    ASSERT_EQ(sequencer_play(&seq), 1);
    const int start = headless_midi_count();
    // The first record plays at once, though the file starts it at tick 5.
    const struct {
        unsigned ms;
        std::vector<uint32_t> sent;
    } steps[] = {{1, {0x103090, 0x103190}}, {2, {}}, {3, {}}, {4, {0x103290}}};
    int seen = start;
    for (const auto& s : steps) {
        headless_timer_advance(1);
        EXPECT_EQ(shorts_since(seen), s.sent) << "at " << s.ms << " ms";
        seen = headless_midi_count();
    }
}

// Microseconds of `ticks` MIDI ticks at a tempo and division.
uint64_t tick_us(uint64_t ticks, uint64_t tempo, uint64_t division) {
    return ticks * tempo / division;
}

TEST_F(Sequencer, EveryTickIsDueAtItsOwnMomentWithinTheMillisecondBeforeItsEvent) {
    // Division 480 at the default tempo: a tick every 833.3 us, so ticks
    // fall between the timer's millisecond events.
    load(smf(480, {track({0x00, 0x99, 0x4B, 0x40, 0x01, 0x99, 0x4C, 0x40, 0x01, 0x99,
                          0x4D, 0x40, 0x05, 0x99, 0x4E, 0x40, 0x0D, 0x99, 0x4F, 0x40})}));
    ASSERT_EQ(sequencer_play(&seq), 1);
    const uint64_t origin = seq.origin_us;
    EXPECT_EQ(origin, timer_clock_us());            // armed on the main thread: now
    const std::vector<Sent> sent = run_noting(18);  // the last note, before the loop
    const struct {
        uint32_t message;
        uint64_t tick;
    } want[] = {{0x404B99, 0}, {0x404C99, 1}, {0x404D99, 2}, {0x404E99, 7}, {0x404F99, 20}};
    ASSERT_EQ(sent.size(), std::size(want));
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i].message, want[i].message);
        // The first record plays on the first tick: a tick is due once the
        // tick count it completes has passed.
        EXPECT_EQ(sent[i].due_us, origin + tick_us(want[i].tick + 1, sequencer_default_tempo, 480));
        EXPECT_LE(sent[i].due_us, sent[i].event_us);
        EXPECT_GT(sent[i].due_us + 1000, sent[i].event_us);
    }
}

TEST_F(Sequencer, AfterATempoRecordTicksCountFromTheEventThatPlayedIt) {
    // Tempo 500000 at tick 0, then notes; a second tempo (250000) at tick
    // 40 with notes 1 and 5 ticks after it, which the design's arithmetic
    // plays in the same event as the tempo record: they are due later all
    // the same, each at its tick.
    load(smf(480, {track({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0x99, 0x4B, 0x40, 0x03,
                          0x99, 0x4C, 0x40, 0x25, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90, 0x01, 0x99,
                          0x4D, 0x40, 0x04, 0x99, 0x4E, 0x40, 0x0A, 0x99, 0x4F, 0x40})}));
    ASSERT_EQ(sequencer_play(&seq), 1);
    const uint64_t play = seq.origin_us;
    // The first event plays tick 0 and its tempo record: the timer is armed
    // again, counting from the moment that event fell due.
    std::vector<Sent> sent = run_noting(1);
    const uint64_t first = play + 1000;
    EXPECT_EQ(seq.origin_us, first);
    const std::vector<Sent> rest = run_noting(52);  // to the last note, before the loop
    sent.insert(sent.end(), rest.begin(), rest.end());
    ASSERT_EQ(sent.size(), 5u);
    // The second tempo record is met at the first whole event after its tick.
    const uint64_t second = first + (tick_us(41, 500000, 480) + 999) / 1000 * 1000;
    const struct {
        uint32_t message;
        uint64_t due, event;
    } want[] = {
        {0x404B99, first + tick_us(1, 500000, 480), first},
        {0x404C99, first + tick_us(4, 500000, 480), first + 5000},
        {0x404D99, second + tick_us(2, 250000, 480), second},
        {0x404E99, second + tick_us(6, 250000, 480), second},
        {0x404F99, second + tick_us(16, 250000, 480), second + 9000},
    };
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i].message, want[i].message);
        EXPECT_EQ(sent[i].due_us, want[i].due);
        EXPECT_EQ(sent[i].event_us, want[i].event);
    }
}

// The 96 channel-state messages of a loop, for a song that set program 5
// and volume 100 on channel 2 and pan 30 on channel 0.
std::vector<uint32_t> channel_resend() {
    std::vector<uint32_t> want;
    for (uint32_t n = 0; n < 16; ++n) want.push_back((0xC0 + n) | (n == 2 ? 5u : 0u) << 8);
    const uint32_t controllers[] = {0, 10, 91, 93, 7};
    for (uint32_t c : controllers)
        for (uint32_t n = 0; n < 16; ++n) {
            uint32_t v = 0;
            if (c == 10 && n == 0) v = 30;
            if (c == 7 && n == 2) v = 100;
            want.push_back((0xB0 + n) | c << 8 | v << 16);
        }
    return want;
}

TEST_F(Sequencer, LoopsWithTheChannelStateAndReopensAMissingDevice) {
    const Bytes song = smf(400, {track({0x00, 0xC2, 0x05, 0x00, 0xB2, 0x07, 0x64, 0x00, 0xB0, 0x0A,
                                        0x1E, 0x02, 0x92, 0x3C, 0x64})});
    const uint32_t first_record = 0x05C2;
    for (int device_at_start : {1, 0}) {
        SCOPED_TRACE(device_at_start ? "device open from the start" : "device opened at the loop");
        headless_audio_reset();
        load(song);
        headless_midi_fail_open(!device_at_start);
        ASSERT_EQ(sequencer_play(&seq), 1);
        headless_timer_advance(3);  // every record sent (silently without a device)
        headless_midi_fail_open(0);
        const int before_loop = headless_midi_count();
        headless_timer_advance(1);  // the end of the list: restart
        std::vector<uint32_t> want;
        if (!device_at_start)
            for (uint32_t n = 0; n < 16; ++n) want.push_back((0xB0 + n) | 120u << 8);
        const std::vector<uint32_t> resend = channel_resend();
        want.insert(want.end(), resend.begin(), resend.end());
        EXPECT_EQ(shorts_since(before_loop), want);
        EXPECT_EQ(calls_since(before_loop).front().first,
                  device_at_start ? HeadlessMidiShort : HeadlessMidiOpen);
        // All due at the moment of the loop's timer event, from which the
        // timer counts again: the first record is due one tick later.
        const uint64_t loop_event = timer_clock_us();
        for (int i = before_loop; i < headless_midi_count(); ++i) {
            if (headless_midi_call(i).kind == HeadlessMidiShort) {
                EXPECT_EQ(headless_midi_call(i).due_us, loop_event) << i;
            }
        }
        EXPECT_EQ(seq.origin_us, loop_event);
        const int after_loop = headless_midi_count();
        headless_timer_advance(1);  // the first record on the first due tick
        ASSERT_FALSE(shorts_since(after_loop).empty());
        EXPECT_EQ(shorts_since(after_loop).front(), first_record);
        EXPECT_EQ(headless_midi_call(after_loop).due_us, loop_event + 1000);
        sequencer_stop(&seq);
    }
}

TEST_F(Sequencer, StopSilencesEveryChannelThenResetsAndCloses) {
    load(smf(400, {track({0x00, 0x90, 0x3C, 0x64, 0x8F, 0x00, 0x80, 0x3C, 0x00})}));
    ASSERT_EQ(sequencer_play(&seq), 1);
    headless_timer_advance(2);
    const int before = headless_midi_count();
    EXPECT_EQ(sequencer_stop(&seq), 1);
    std::vector<std::pair<int, uint32_t>> want;
    for (uint32_t n = 0; n < 16; ++n) want.push_back({HeadlessMidiShort, (0xB0 + n) | 7u << 8});
    want.push_back({HeadlessMidiReset, 0});
    want.push_back({HeadlessMidiClose, 0});
    EXPECT_EQ(calls_since(before), want);
    for (int i = before; i < before + 16; ++i)
        EXPECT_EQ(headless_midi_call(i).due_us, midi_out_now);  // sent at once
    EXPECT_EQ(headless_timers_armed(), 0);
    EXPECT_EQ(headless_midi_devices_open(), 0);
    // Stopped means stopped: time passes, nothing is sent.
    const int after = headless_midi_count();
    headless_timer_advance(50);
    EXPECT_EQ(headless_midi_count(), after);
    // Play starts the song again from its first record.
    ASSERT_EQ(sequencer_play(&seq), 1);
    const int replay = headless_midi_count();
    headless_timer_advance(1);
    EXPECT_EQ(shorts_since(replay), std::vector<uint32_t>{0x643C90});
}

TEST_F(Sequencer, SysexIsPreparedAndSentEachTimeItIsReached) {
    load(smf(400,
             {track({0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x00, 0x90, 0x3C, 0x64})}));
    ASSERT_EQ(sequencer_play(&seq), 1);
    const int start = headless_midi_count();
    headless_timer_advance(1);
    const auto calls = calls_since(start);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].first, HeadlessMidiPrepare);
    EXPECT_EQ(calls[1].first, HeadlessMidiLong);
    const HeadlessMidiCall sent = headless_midi_call(start + 1);
    EXPECT_EQ(sent.long_message, &seq.sequence.sysex[0]);
    EXPECT_EQ(sent.length, 6u);
    EXPECT_EQ(sent.first_byte, 0xF0);
    EXPECT_EQ(calls[2], std::make_pair(int(HeadlessMidiShort), 0x643C90u));
}

TEST_F(Sequencer, WithoutMusicNothingPlaysAndNothingIsSent) {
    const int start = headless_midi_count();
    EXPECT_EQ(sequencer_unload(&seq), 0);
    EXPECT_EQ(sequencer_load(&seq, "res/missing.mid"), 0);
    write_bytes("res/empty.mid", {});
    EXPECT_EQ(sequencer_load(&seq, "res/empty.mid"), 0);
    EXPECT_EQ(sequencer_play(&seq), 0);
    EXPECT_EQ(headless_midi_count(), start);
    EXPECT_EQ(headless_timers_armed(), 0);
}

TEST_F(Sequencer, AFailedLoadKeepsTheSongThatWasLoaded) {
    load(smf(400, {track({0x00, 0x90, 0x3C, 0x64})}));
    EXPECT_EQ(sequencer_load(&seq, "res/missing.mid"), 0);
    ASSERT_NE(seq.sequence.records, nullptr);
    EXPECT_EQ(sequencer_play(&seq), 1);
    EXPECT_EQ(sequencer_unload(&seq), 1);
    EXPECT_EQ(seq.sequence.records, nullptr);
    EXPECT_EQ(sequencer_play(&seq), 0);
}

TEST_F(Sequencer, TimerPeriodsStayBalanced) {
    const int periods = headless_timer_periods();
    load(smf(400, {track({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0x90, 0x3C, 0x64})}));
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(sequencer_play(&seq), 1);
        headless_timer_advance(20);  // tempo records and loops re-arm the timer
        EXPECT_EQ(headless_timer_periods(), periods + 1);
        sequencer_stop(&seq);
        EXPECT_EQ(headless_timer_periods(), periods);
    }
}

}  // namespace

namespace {

// The timer class on its own: with no callback it calls its OnTimer.
struct CountingTimer : CDxMTimer {
    int events = 0;
    void OnTimer() override { events += 1; }
};

TEST(DxTimer, WithoutACallbackTheTimerCallsOnTimerUntilStopped) {
    const int periods = headless_timer_periods();
    CountingTimer timer;
    EXPECT_EQ(timer.timer_id.load(), 0u);
    const unsigned first = timer.Start(1, nullptr, nullptr);
    ASSERT_NE(first, 0u);
    headless_timer_advance(3);
    EXPECT_EQ(timer.events, 3);
    // Starting again replaces the timer under a new id.
    const unsigned second = timer.Start(2, nullptr, nullptr);
    EXPECT_NE(second, first);
    headless_timer_advance(4);
    EXPECT_EQ(timer.events, 5);
    EXPECT_EQ(headless_timer_periods(), periods + 1);
    timer.Stop();
    timer.Stop();
    headless_timer_advance(4);
    EXPECT_EQ(timer.events, 5);
    EXPECT_EQ(timer.timer_id.load(), 0u);
    EXPECT_EQ(headless_timer_periods(), periods);
}

}  // namespace
