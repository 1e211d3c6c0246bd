#pragma once
// Where the Linux build finds the game's files (see sdl_files.cpp), for the
// program's entry and for tests.
#include <cstddef>

// Looks for the data folder (res/ and stage/) beside the program, then in
// the install's data folder, and uses the first that holds them. 1 when
// found; 0 with a one-line account of where it looked in `why`.
int sdl_files_find_data_folder(char* why, size_t why_size);

// The search itself, from the folder a program lives in: 1 with the data
// folder in `found` and `installed` 1 when it is an install's data folder
// (which the game never writes); 0 when neither place holds the data.
int sdl_files_search(const char* program_folder, char* found, size_t found_size, int* installed);

// Takes `folder` as the data folder (null: the working directory again,
// as before any program named one). `installed` 1 keeps the ranking out of
// it whatever the player may write.
void sdl_files_use_data_folder(const char* folder, int installed);

// The folder the ranking files live in, chosen (and the player's own one
// made and filled from the shipped ranking) on the first call after the
// data folder was named.
const char* sdl_files_ranking_folder();

// The player's own ranking folder: $XDG_DATA_HOME/quennary/ranking, or
// $HOME/.local/share/quennary/ranking when XDG_DATA_HOME is unset or not an
// absolute path. 0 when neither gives an absolute path.
int sdl_files_user_ranking_folder(const char* xdg_data_home, const char* home, char* out,
                                  size_t out_size);
