// The headless build of the runner: nothing is drawn, so no screenshots,
// and no window, so no player to record.
#include <cstdio>

#include "platform/headless/headless.h"
#include "tools/replay/replay_backend.h"

int replay_backend_draws() { return 0; }

void replay_backend_end_frame() { headless_clear_draws(); }

int replay_backend_open_window(const char*, char* error, size_t error_size) {
    std::snprintf(error, error_size, "this runner has no window: recording needs quennary-replay-sdl");
    return 0;
}

int replay_backend_read_keys(uint32_t* key_mask) {
    *key_mask = 0;
    return 0;
}

void replay_backend_close_window() {}
