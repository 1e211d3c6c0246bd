#pragma once
#include <pthread.h>
// Real-time scheduling for the threads the music's timing rests on: the
// timer thread and the audio device's render thread. A thread at normal
// priority wakes milliseconds late while other programs keep the
// processors busy; one at a real-time priority wakes within a fraction of
// a millisecond.

// Asks for a real-time priority for the calling thread: directly, where
// the process may (RLIMIT_RTPRIO, or the right to raise priorities), else
// through the desktop's RealtimeKit service. 1 when granted; 0, quietly,
// when the system says no: the thread then runs as it was.
int sdl_realtime_thread();

// A mutex that lends its holder the priority of a real-time thread waiting
// for it (priority inheritance): a normal-priority thread that is
// preempted while it holds the lock, on a busy machine, would otherwise
// keep the timer or render thread waiting as long as it is kept off the
// processor. For the locks those threads share with the main thread. Never
// destroyed: objects torn down at process exit may still take it.
class SdlSharedLock {
public:
    SdlSharedLock();
    SdlSharedLock(const SdlSharedLock&) = delete;
    SdlSharedLock& operator=(const SdlSharedLock&) = delete;
    void lock();
    void unlock();

private:
    pthread_mutex_t mutex_;
};
