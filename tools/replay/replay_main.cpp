// quennary-replay: runs the real game logic at full speed with a scripted
// input and prints a per-frame trace and a summary line. Exit 0 after a
// run, 2 with a one-line message for bad arguments or an unreadable file,
// 1 when screenshots or a recording were asked for and nothing can be
// drawn. With --record the player plays in a window and the keys of every
// frame are written as a script, which replays to the same trace.
// With --screenshots or --record the headless build hands the whole
// command over to quennary-replay-sdl beside it, which draws.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "tools/replay/replay_args.h"
#include "tools/replay/replay_backend.h"
#include "tools/replay/replay_run.h"
#include "tools/replay/replay_script.h"

namespace {

const char usage[] =
    "usage: quennary-replay [--data DIR] (--stage N | --stage-file FILE [--stage N] | --from-title)\n"
    "                       [--input SCRIPT [--frames N] | --record SCRIPT] [--until-clear]\n"
    "                       [--trace FILE|- [--trace-state]] [--screenshots DIR [--every K]]\n";

int fail(const char* message) {
    std::fprintf(stderr, "quennary-replay: %s\n", message);
    return 2;
}

// The whole script file, refused when it is larger than a script can be.
int read_script(const char* path, std::vector<char>& text) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return 0;
    text.resize(replay_max_script_bytes + 1);
    const size_t n = std::fread(text.data(), 1, text.size(), f);
    const int failed = std::ferror(f);
    std::fclose(f);
    text.resize(n);
    return !failed;
}

// Runs quennary-replay-sdl from this program's own folder with the same
// arguments. Returns only when that fails.
int hand_over_to_drawing_build(char** argv, const char* what) {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return fail("cannot find this program's folder for quennary-replay-sdl");
    self[n] = 0;
    const std::string drawing = (std::filesystem::path(self).parent_path() / "quennary-replay-sdl").string();
    argv[0] = const_cast<char*>(drawing.c_str());
    execv(drawing.c_str(), argv);
    char message[PATH_MAX + 64];
    std::snprintf(message, sizeof message, "%s needs %s: %s", what, drawing.c_str(), std::strerror(errno));
    return fail(message);
}

// Where a run starts, as the runner's arguments say it: "--stage 3",
// "--stage-file NAME --stage 3" or "--from-title".
std::string start_name(const ReplayOptions& o) {
    if (o.mode == ReplayFromTitle) return "--from-title";
    std::string name = "--stage " + std::to_string(o.stage);
    if (o.mode == ReplayFromStageFile)
        name = "--stage-file " + std::filesystem::path(o.stage_file).filename().string() + " " + name;
    return name;
}

// The recorded keys as a script: how it was made and how to replay it in
// comments, then a line a stretch of frames. Closes the file.
int write_recording(FILE* f, const ReplayOptions& o, const std::vector<ReplayStep>& steps,
                    const ReplaySummary& s) {
    const std::string start = start_name(o);
    std::fprintf(f, "# Recorded by quennary-replay %s --record: %u frames at 60 a second.\n", start.c_str(),
                 s.frame);
    std::fprintf(f, "# Replay: quennary-replay %s --input THIS_FILE%s\n", start.c_str(),
                 o.until_clear ? " --until-clear" : "");
    std::fprintf(f, "# At the end: ");
    replay_print_summary(f, s);
    const int written = replay_write_steps(f, steps);
    const int closed = std::fclose(f) == 0;
    return written && closed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage, stdout);
        return 0;
    }
    ReplayOptions options;
    char error[256];
    if (!replay_parse_args(argc, argv, &options, error, sizeof error)) return fail(error);
    if ((options.screenshots || options.record) && !replay_backend_draws())
        return hand_over_to_drawing_build(argv, options.record ? "recording" : "taking screenshots");

    // Everything named on the command line is found from where the runner
    // was started; only then does it move into the data directory.
    std::vector<ReplayStep> steps;
    if (options.input) {
        std::vector<char> text;
        if (!read_script(options.input, text)) {
            std::snprintf(error, sizeof error, "cannot read the script %.200s", options.input);
            return fail(error);
        }
        uint32_t total = 0;
        char line_error[160];
        if (!replay_parse_script(text.data(), text.size(), steps, &total, line_error, sizeof line_error)) {
            std::snprintf(error, sizeof error, "%.80s: %s", options.input, line_error);
            return fail(error);
        }
    }
    std::error_code ec;
    std::string stage_file, shots;
    if (options.stage_file) {
        FILE* f = std::fopen(options.stage_file, "rb");
        if (!f) {
            std::snprintf(error, sizeof error, "cannot read the stage file %.200s", options.stage_file);
            return fail(error);
        }
        std::fclose(f);
        stage_file = std::filesystem::absolute(options.stage_file, ec).string();
        options.stage_file = stage_file.c_str();
    }
    if (options.screenshots) {
        std::filesystem::create_directories(options.screenshots, ec);
        if (!std::filesystem::is_directory(options.screenshots, ec)) {
            std::snprintf(error, sizeof error, "cannot make the folder %.200s", options.screenshots);
            return fail(error);
        }
        shots = std::filesystem::absolute(options.screenshots, ec).string();
    }
    std::string trace_path;
    if (options.trace && std::strcmp(options.trace, "-") != 0) {
        trace_path = std::filesystem::absolute(options.trace, ec).string();
    }
    std::string record_path;
    if (options.record) record_path = std::filesystem::absolute(options.record, ec).string();
    if (options.data_dir && chdir(options.data_dir) != 0) {
        std::snprintf(error, sizeof error, "cannot enter the data directory %.200s", options.data_dir);
        return fail(error);
    }
    // The data folder is named as the game names its own: the ranking is
    // then kept where the game would keep it.
    files_use_data_folder(".");
    FILE* trace = nullptr;
    if (options.trace) {
        trace = trace_path.empty() ? stdout : std::fopen(trace_path.c_str(), "w");
        if (!trace) {
            std::snprintf(error, sizeof error, "cannot write the trace %.200s", options.trace);
            return fail(error);
        }
        // While a player records, each row is out as its frame ends, so that
        // whatever watches the trace follows the game as it is played.
        if (options.record) std::setvbuf(trace, nullptr, _IOLBF, 0);
    }

    // The recording's file is made before anything is played, so that a
    // session is never played for a file that cannot be written.
    FILE* record = nullptr;
    if (options.record) {
        record = std::fopen(record_path.c_str(), "w");
        if (!record) {
            std::snprintf(error, sizeof error, "cannot write the script %.200s", options.record);
            return fail(error);
        }
    }
    std::vector<ReplayStep> recorded;
    if (record) {
        char caption[96];
        std::snprintf(caption, sizeof caption, "Quennary: recording %s (Escape ends)", start_name(options).c_str());
        if (!replay_backend_open_window(caption, error, sizeof error)) {
            // Nothing was played: no empty script is left behind.
            std::fclose(record);
            std::remove(record_path.c_str());
            std::fprintf(stderr, "quennary-replay: %s\n", error);
            return 1;
        }
    }

    ReplaySummary summary;
    const int ran = replay_run(options, steps, trace, shots.empty() ? nullptr : shots.c_str(),
                               record ? &recorded : nullptr, &summary);
    if (record) replay_backend_close_window();
    if (trace && trace != stdout) std::fclose(trace);
    if (!ran) {
        if (record) {
            std::fclose(record);
            std::remove(record_path.c_str());
        }
        std::fprintf(stderr, "quennary-replay: no drawing device for the %s\n",
                     record ? "recording" : "screenshots");
        return 1;
    }
    if (record && !write_recording(record, options, recorded, summary)) {
        std::snprintf(error, sizeof error, "cannot write the script %.200s", options.record);
        return fail(error);
    }
    replay_print_summary(stdout, summary);
    return 0;
}
