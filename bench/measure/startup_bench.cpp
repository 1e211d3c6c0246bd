// The game's start against the least an SDL2 program does to show the same
// window (startup_minimal.cpp, built beside this benchmark), side by side in
// one run, on SDL's offscreen video driver and its dummy audio driver, the
// two programs taking turns so that load on the machine falls on both:
//   - start: from the fork to the first presented frame (the probe, game_windowed
//     with a note at its first present, and the minimal program each write
//     the monotonic clock then and end), wall time and the processor time of
//     every thread of the process up to its end;
//   - memory: each program left running (the game at its title, fading in
//     and animating with its music; the minimal one presenting black
//     frames), its resident set read after the same number of seconds, and
//     its peak. Beside them the floor (startup_floor.cpp): the least that
//     draws one picture and renders with the synthesizer and the SoundFont
//     the game uses, which the game cannot go below on this driver.
// Medians over the repetitions, and the ratio game / minimal (and floor /
// minimal, game / floor).
//   bench_measure_startup [starts] [memory-runs] [memory-seconds] [other-probe]
// other-probe: the start-up probe of another build of the game (its
// build/game/bench_measure_startup_probe), which then takes its turns too:
// a before and after in one run.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

double monotonic() {
    timespec t = {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double cpu_seconds(const rusage& usage) {
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

struct Start {
    double wall_ms = -1;  // fork to the first present
    double cpu_ms = -1;   // every thread, to the end (which follows the present at once)
};

// One start of a program that writes the clock at its first present.
Start one_start(const std::string& program, const char* argument = nullptr) {
    Start s;
    int out[2];
    if (pipe(out) != 0) return s;
    const double started = monotonic();
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], 1);
        close(out[0]);
        if (argument)
            execl(program.c_str(), program.c_str(), "0", argument, static_cast<char*>(nullptr));
        else
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    char text[64] = "";
    const ssize_t n = read(out[0], text, sizeof text - 1);
    close(out[0]);
    int status = 0;
    rusage usage = {};
    wait4(child, &status, 0, &usage);
    if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return s;
    text[n] = 0;
    s.wall_ms = (std::atof(text) - started) * 1000;
    s.cpu_ms = cpu_seconds(usage) * 1000;
    return s;
}

// A field of /proc/PID/status in kB ("VmRSS", "VmHWM"), or -1.
double status_kb(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, field.size() + 1, field + ":") == 0) return std::atof(line.c_str() + field.size() + 1);
    return -1;
}

struct Memory {
    double resident_mb = -1;
    double peak_mb = -1;
};

// Runs the program for `seconds`, reads its resident set and peak, ends it.
Memory one_stay(std::vector<std::string> args, double seconds) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        if (!std::freopen("/dev/null", "w", stdout)) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    Memory m;
    m.resident_mb = status_kb(child, "VmRSS") / 1024.0;
    m.peak_mb = status_kb(child, "VmHWM") / 1024.0;
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    return m;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void print_row(const char* what, const std::vector<double>& game, const std::vector<double>& minimal,
               const char* unit) {
    const double g = median(game), m = median(minimal);
    std::printf("  %-28s game %7.1f %s (%.1f to %.1f)   minimal %7.1f %s (%.1f to %.1f)   ratio %.2f\n", what, g,
                unit, *std::min_element(game.begin(), game.end()), *std::max_element(game.begin(), game.end()), m,
                unit, *std::min_element(minimal.begin(), minimal.end()),
                *std::max_element(minimal.begin(), minimal.end()), m > 0 ? g / m : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    const int starts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int stays = argc > 2 ? std::max(0, std::atoi(argv[2])) : 3;
    const double seconds = argc > 3 ? std::max(0.5, std::atof(argv[3])) : 3.0;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string probe = QUENNARY_PROBE, minimal = QUENNARY_MINIMAL, floor = QUENNARY_FLOOR;
    const std::string game = std::string(QUENNARY_GAME_DIR) + "/game_windowed";
    const std::string other = argc > 4 ? argv[4] : "";
    if (chdir(QUENNARY_GAME_DIR) != 0) return 1;

    std::vector<double> game_wall, game_cpu, minimal_wall, minimal_cpu, picture_wall, picture_cpu, other_wall,
        other_cpu;
    const int contestants = other.empty() ? 3 : 4;
    for (int i = 0; i < starts; ++i) {
        // Taking turns, the first of them changing.
        for (int turn = 0; turn < contestants; ++turn) {
            // 0 the game, 1 the minimal program, 2 it with a picture, 3 the other build
            const int which = (turn + i) % contestants;
            const Start s = which == 0   ? one_start(probe)
                            : which == 3 ? one_start(other)
                                         : one_start(minimal, which == 2 ? "picture" : nullptr);
            if (s.wall_ms < 0) {
                std::fprintf(stderr, "start %d: %s presented no frame\n", i + 1,
                             which == 0 ? "the game" : which == 3 ? "the other build" : "the minimal program");
                return 1;
            }
            (which == 0 ? game_wall : which == 1 ? minimal_wall : which == 2 ? picture_wall : other_wall)
                .push_back(s.wall_ms);
            (which == 0 ? game_cpu : which == 1 ? minimal_cpu : which == 2 ? picture_cpu : other_cpu)
                .push_back(s.cpu_ms);
        }
    }
    std::printf("start to the first presented frame, medians of %d starts each, taking turns (SDL offscreen, dummy audio):\n",
                starts);
    print_row("wall", game_wall, minimal_wall, "ms");
    print_row("processor, all threads", game_cpu, minimal_cpu, "ms");
    std::printf("the minimal program drawing one small picture into its first frame:\n");
    std::printf("  %-28s %7.1f ms, %.2f x the minimal program\n", "wall", median(picture_wall),
                median(picture_wall) / median(minimal_wall));
    std::printf("  %-28s %7.1f ms, %.2f x the minimal program\n", "processor, all threads", median(picture_cpu),
                median(picture_cpu) / median(minimal_cpu));
    if (!other.empty()) {
        std::printf("the other build (%s):\n", other.c_str());
        print_row("wall", other_wall, minimal_wall, "ms");
        print_row("processor, all threads", other_cpu, minimal_cpu, "ms");
    }
    if (stays == 0) return 0;

    std::vector<double> game_rss, game_peak, minimal_rss, minimal_peak, floor_rss, floor_peak;
    const std::string stay = std::to_string(seconds + 10);
    for (int i = 0; i < stays; ++i) {
        for (int turn = 0; turn < 3; ++turn) {
            const int which = (turn + i) % 3;  // 0 the game, 1 the minimal program, 2 the floor
            const char* name = which == 0 ? "the game" : which == 1 ? "the minimal program" : "the floor program";
            const Memory m = which == 0   ? one_stay({game}, seconds)
                             : which == 1 ? one_stay({minimal, stay}, seconds)
                                          : one_stay({floor, stay}, seconds);
            if (m.resident_mb < 0) {
                std::fprintf(stderr, "stay %d: %s was not running\n", i + 1, name);
                return 1;
            }
            (which == 0 ? game_rss : which == 1 ? minimal_rss : floor_rss).push_back(m.resident_mb);
            (which == 0 ? game_peak : which == 1 ? minimal_peak : floor_peak).push_back(m.peak_mb);
        }
    }
    std::printf("memory after %.1f s (the game at its title), medians of %d runs each:\n", seconds, stays);
    print_row("resident set", game_rss, minimal_rss, "MB");
    print_row("peak resident set", game_peak, minimal_peak, "MB");
    std::printf("the floor: one picture drawn and the synthesizer with its SoundFont, no more:\n");
    std::printf("  %-28s floor %7.1f MB, %.2f x the minimal program; the game %.2f x the floor\n", "resident set",
                median(floor_rss), median(floor_rss) / median(minimal_rss), median(game_rss) / median(floor_rss));
    return 0;
}
