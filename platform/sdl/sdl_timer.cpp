// Periodic millisecond timers on one service thread, as the system's
// multimedia timer runs them: every timer's callback in turn on the same
// thread, ids never reused, a callback may kill its own timer or start a
// new one.
//
// Every deadline is absolute: event k of a timer falls due k periods after
// its start, and a timer started from inside a callback starts from the
// moment that event fell due, not from when the thread got round to it.
// Each callback can ask when its event fell due (timer_event_due_us), so
// the music places its notes by that moment and a thread that wakes late
// is not heard. A thread held up delivers the events it missed one after
// another: none is lost, so nothing that counts events falls behind.
// The thread asks for real-time scheduling where the system grants it.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/sdl/sdl_realtime.h"
#include "platform/timer.h"

namespace {

using Clock = std::chrono::steady_clock;

struct PeriodicTimer {
    unsigned id;  // 0: free slot
    std::chrono::microseconds period;
    Clock::time_point deadline;  // when the next event falls due
    TimerCallback callback;
    void* user;
};

// A timer further behind than this was not held up by the machine's load
// but stopped (the machine slept, a debugger held it): the periods beyond
// this are let go, whole periods so the timer keeps its phase, instead of
// being delivered in one long burst.
constexpr std::chrono::milliseconds longest_catch_up{1000};

enum { timer_capacity = 64 };

// The event the service thread is delivering; read by timer_event_due_us
// and by a timer set from inside the callback.
thread_local int delivering = 0;
thread_local Clock::time_point delivering_due;

struct TimerService {
    SdlSharedLock lock;  // taken by the main thread to set and kill timers
    std::condition_variable_any changed;
    PeriodicTimer timers[timer_capacity] = {};
    unsigned next_id = 1;
    std::thread thread;

    void run() {
        sdl_realtime_thread();
        std::unique_lock<SdlSharedLock> hold(lock);
        for (;;) {
            PeriodicTimer* due = nullptr;
            for (PeriodicTimer& t : timers)
                if (t.id != 0 && (!due || t.deadline < due->deadline)) due = &t;
            if (!due) {
                changed.wait(hold);
                continue;
            }
            const Clock::time_point deadline = due->deadline;
            const Clock::time_point now = Clock::now();
            if (now < deadline) {
                changed.wait_until(hold, deadline);
                continue;  // look again: timers may have changed meanwhile
            }
            if (now - deadline > longest_catch_up) {
                const auto behind = now - deadline - longest_catch_up;
                due->deadline += (behind / due->period + 1) * due->period;
                continue;
            }
            const unsigned id = due->id;
            TimerCallback callback = due->callback;
            void* user = due->user;
            due->deadline += due->period;
            hold.unlock();
            delivering = 1;
            delivering_due = deadline;
            callback(id, user);
            delivering = 0;
            hold.lock();
        }
    }
};

// Made on first use and never destroyed: timers may still be killed by
// objects torn down at process exit, after every other static is gone.
TimerService& service() {
    static TimerService* s = [] {
        TimerService* made = new TimerService;
        made->thread = std::thread([made] { made->run(); });
        made->thread.detach();
        return made;
    }();
    return *s;
}

uint64_t to_us(Clock::time_point t) {
    return uint64_t(
        std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count());
}

}  // namespace

unsigned timer_get_caps(TimerCaps* caps) {
    caps->period_min = 1;
    caps->period_max = 1000000;
    return 0;
}

// Sleeps and waits here are already fine-grained: a period asks for nothing.
void timer_begin_period(unsigned) {}
void timer_end_period(unsigned) {}

unsigned timer_set_event(unsigned delay_ms, unsigned, TimerCallback callback, void* user) {
    if (!callback || delay_ms == 0) return 0;
    const Clock::time_point start = delivering ? delivering_due : Clock::now();
    TimerService& s = service();
    std::lock_guard<SdlSharedLock> hold(s.lock);
    for (PeriodicTimer& t : s.timers) {
        if (t.id != 0) continue;
        t.id = s.next_id++;
        if (s.next_id == 0) s.next_id = 1;
        t.period = std::chrono::milliseconds(delay_ms);
        t.deadline = start + t.period;
        t.callback = callback;
        t.user = user;
        s.changed.notify_one();
        return t.id;
    }
    return 0;
}

void timer_kill_event(unsigned timer_id) {
    if (timer_id == 0) return;
    TimerService& s = service();
    std::lock_guard<SdlSharedLock> hold(s.lock);
    for (PeriodicTimer& t : s.timers)
        if (t.id == timer_id) t.id = 0;
    s.changed.notify_one();
}

uint64_t timer_clock_us() { return to_us(Clock::now()); }

uint64_t timer_event_due_us() { return delivering ? to_us(delivering_due) : timer_clock_us(); }
