// The process entry of the SDL build: the game's data are looked for first
// (beside the program, then in the install's data folder), whatever folder
// it was started from; then the shell runs the whole game. The window and
// SDL's video are put away before the process ends, so that an exclusive
// full screen gives the display its own mode back.
#include "platform/sdl/sdl_files.h"
#include "platform/sdl/sdl_window.h"
#include "platform/window.h"
#include "shell/shell.h"

namespace {

// A game with no pictures, stages or sounds at all is not playable: the
// player is told where it looked, on the terminal and in a box.
constexpr int exit_without_data = 1;

}  // namespace

int main() {
    char why[2048];
    if (!sdl_files_find_data_folder(why, sizeof why)) {
        window_message_box(0, why, "Quennary");
        sdl_window_shutdown();
        return exit_without_data;
    }
    const int status = shell_main();
    sdl_window_shutdown();
    return status;
}
