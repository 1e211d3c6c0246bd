#pragma once
// Write errors on demand. The test program is linked with the system's
// file calls that a save makes wrapped (open, fdopen, fwrite, fflush,
// fclose, rename, unlink), so every call the game's code makes passes
// through here. Only the writing side counts: an open that creates, and
// fwrite, fflush and fclose of a file it made, a rename, an unlink.

// From now on, count the writing calls; the nth one (from 1) fails, as on
// a full disk (ENOSPC) or a read-only folder (EROFS for open, rename and
// unlink). 0 fails nothing.
void faults_arm(int nth);
// From now on, count the writing calls; the nth one (from 1) is never
// made: the process is killed just before it.
void faults_kill_at(int nth);
// From now on, the disk has room for `bytes` more bytes: an fwrite that
// does not fit fails with ENOSPC, and so does every one after it.
void faults_fill_disk(long bytes);
void faults_disarm();
// Writing calls seen since the last arming.
int faults_seen();
