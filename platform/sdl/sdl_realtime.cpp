// Real-time scheduling on Linux: SCHED_FIFO at a modest priority, asked of
// the kernel first and of RealtimeKit (over D-Bus, through SDL) second.
#include "platform/sdl/sdl_realtime.h"

#include <SDL.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Above every normal thread, below the kernel's own interrupt threads
// (50) and within what RealtimeKit grants by default (up to 20). The
// threads it is given wake for a few microseconds of work at a time.
constexpr int realtime_priority = 10;

#ifndef SCHED_RESET_ON_FORK
constexpr int SCHED_RESET_ON_FORK = 0x40000000;
#endif

int set_fifo(int priority) {
    sched_param param = {};
    param.sched_priority = priority;
    // A child process (none is made) would not inherit the priority.
    return pthread_setschedparam(pthread_self(), SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0;
}

}  // namespace

int sdl_realtime_thread() {
    if (set_fifo(realtime_priority)) return 1;
    // A limit below our priority still allows real-time scheduling.
    rlimit limit = {};
    if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur > 0 &&
        limit.rlim_cur < rlim_t(realtime_priority) && set_fifo(int(limit.rlim_cur)))
        return 1;
    // RealtimeKit: SDL asks it over the system bus and sets the CPU-time
    // limit the service demands first. The low SDL priority maps to the
    // lowest real-time priority, which is all a thread here needs.
    const Sint64 thread = Sint64(syscall(SYS_gettid));
    return SDL_LinuxSetThreadPriorityAndPolicy(thread, SDL_THREAD_PRIORITY_LOW, SCHED_RR) == 0;
}

SdlSharedLock::SdlSharedLock() {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
    pthread_mutex_init(&mutex_, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

void SdlSharedLock::lock() { pthread_mutex_lock(&mutex_); }

void SdlSharedLock::unlock() { pthread_mutex_unlock(&mutex_); }
