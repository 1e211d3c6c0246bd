#pragma once
// The game's files. The game names every file it reads or writes as it
// always has, relative to its data folder: "stage/stage_1.dat",
// "res/title.png", "res/title.dpa", "ranking/ranking1.txt". These calls
// are the only way it opens, creates, replaces or removes one, so the
// platform alone decides where a name lives and what it agrees to open.
// An absolute name is taken as it is (the tools name files of their own).
#include <cstdio>

// Opens the file for reading in binary mode. Only a regular file is
// opened: a folder, a FIFO or a device in its place is refused at once,
// never waited on. Null when it cannot.
FILE* file_open_read(const char* name);
// Makes the file anew for writing in binary mode. Whatever stood at the name
// goes first (a file or a link, the link itself and never what it points
// to; a folder is removed when empty, otherwise moved aside whole beside
// it), and the file is created as a new one of its own, never through a
// link, so nothing is written anywhere but at the name. Null when it
// cannot.
FILE* file_open_write(const char* name);
// 1 when the name is a regular file itself (not a link, a folder or a
// device) and can be opened for reading.
int file_exists(const char* name);
// Removes the file, or a link itself. 1 when it was removed.
int file_remove(const char* name);
// Puts the file `from` in the place of `to` in one step, replacing `to` if it
// exists, so that a reader sees either the old or the new file, never a
// mixture or nothing. Only a regular file is moved, never a link; a folder
// at `to` is cleared first as file_open_write clears one. 1 on success; on
// failure `to` is left as it was (or, when it was a folder, without it).
int file_replace(const char* from, const char* to);

// Says, where the platform has a place for it, that a save failed at the
// file `name` for the system's error number `error`, and that the copy
// stored before is kept.
void file_report_unsaved(const char* name, int error);

// For the programs that play the game, never the core: the data folder is
// `folder` from now on, and every name is found under it. Until this is
// called names are taken from the working directory. Where the ranking is
// kept then is the platform's choice (beside the data, or in the player's
// own folder where the data folder is not the player's to write).
void files_use_data_folder(const char* folder);
