#pragma once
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
