// The SDL backend's timer service on its real thread: events fall due on
// an absolute grid, every event a held-up thread missed is still
// delivered, each callback knows when its event fell due, and a timer set
// from inside a callback counts from that moment.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/timer.h"

namespace {

struct Delivery {
    uint64_t due_us, at_us;
};

// Notes every event of a timer; at event `hold_at` it holds the thread up.
struct Recorder {
    std::mutex lock;
    std::vector<Delivery> events;
    size_t hold_at = 0;
    std::chrono::milliseconds hold{0};
    size_t stop_after = 0;
};

void record(unsigned id, void* user) {
    Recorder* r = static_cast<Recorder*>(user);
    std::lock_guard<std::mutex> hold(r->lock);
    r->events.push_back({timer_event_due_us(), timer_clock_us()});
    if (r->events.size() == r->hold_at) std::this_thread::sleep_for(r->hold);
    if (r->events.size() == r->stop_after) timer_kill_event(id);
}

size_t delivered(Recorder& r) {
    std::lock_guard<std::mutex> hold(r.lock);
    return r.events.size();
}

void wait_for(Recorder& r, size_t n) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (delivered(r) < n && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

TEST(SdlTimer, AHeldUpThreadStillDeliversEveryEventWithTheMomentItFellDue) {
    Recorder r;
    r.hold_at = 5;
    r.hold = std::chrono::milliseconds(30);
    r.stop_after = 60;
    const uint64_t before = timer_clock_us();
    ASSERT_NE(timer_set_event(1, 1, record, &r), 0u);
    wait_for(r, 60);
    std::lock_guard<std::mutex> hold(r.lock);
    ASSERT_EQ(r.events.size(), 60u);
    EXPECT_GE(r.events[0].due_us, before + 1000);
    int late = 0;
    for (size_t k = 0; k < r.events.size(); ++k) {
        SCOPED_TRACE(k);
        // One period apart, none skipped, however late each was delivered.
        EXPECT_EQ(r.events[k].due_us, r.events[0].due_us + 1000 * k);
        EXPECT_GE(r.events[k].at_us, r.events[k].due_us);
        if (r.events[k].at_us - r.events[k].due_us > 10000) late += 1;
    }
    // The events the hold covered came late, one after another.
    EXPECT_GE(late, 15);
}

struct Relay {
    Recorder first, second;
    unsigned second_id = 0;
    uint64_t replaced_due = 0;
};

void relay_first(unsigned id, void* user) {
    Relay* relay = static_cast<Relay*>(user);
    record(id, &relay->first);
    if (delivered(relay->first) != 3) return;
    // Replace this timer from inside its own callback, late.
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
    relay->replaced_due = timer_event_due_us();
    timer_kill_event(id);
    relay->second_id = timer_set_event(2, 1, record, &relay->second);
}

TEST(SdlTimer, ATimerSetInsideACallbackCountsFromWhenThatEventFellDue) {
    Relay relay;
    relay.second.stop_after = 4;
    ASSERT_NE(timer_set_event(1, 1, relay_first, &relay), 0u);
    wait_for(relay.second, 4);
    std::lock_guard<std::mutex> hold(relay.second.lock);
    ASSERT_EQ(relay.second.events.size(), 4u);
    EXPECT_NE(relay.second_id, 0u);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(relay.second.events[k].due_us, relay.replaced_due + 2000 * (k + 1)) << k;
    // Outside a callback the moment is now.
    const uint64_t now = timer_clock_us();
    EXPECT_GE(timer_event_due_us(), now);
    EXPECT_LT(timer_event_due_us(), now + 100000);
}

}  // namespace
