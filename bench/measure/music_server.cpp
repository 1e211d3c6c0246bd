// Where the notes of a song are heard, measured from outside through a
// real-time sound server, for the game and for FluidSynth's own file
// player side by side, on an idle machine and with both processors kept
// busy by two other processes.
//
// The benchmark starts a PulseAudio server of its own (a null sink at
// 48 kHz, recorded from its monitor). For every song it writes a probe: the
// song's tempo records and the moments of its notes, each moment a claves
// stroke on the drum channel (moments closer than 80 ms to the one before
// are left out, so every stroke stands clear in the recording); the timing
// of the song is the probe's, only the instrument is one whose onset can be
// found to the sample. The game (game_windowed on SDL's offscreen video,
// in a data folder whose title song is the probe) plays it as its title
// music; FluidSynth's command-line player plays the same file on the same
// SoundFont. Each onset found in the recording is held against the probe's
// ideal moment through its tempo map; once the constant delay (the median)
// is taken away, what is left is what a listener hears as uneven timing:
// p50, p99 and max in samples at 48 kHz (independent of the processor).
//
//   bench_measure_music_server [--seconds S] [--game DIR] [--runs idle,loaded] [MIDI file ...]
//   bench_measure_music_server --analyze WORK_FOLDER [--seconds S] [--strokes]
//
// Without files: the game's three songs and one outside multi-track file
// (Debian's openttd-openmsx music set). --game names the folder holding
// game_windowed and its data (default: this build's). Every probe and
// recording stays in the work folder the benchmark names; --analyze reads
// them again without playing (--strokes: with every stroke's error, before
// the median is taken away). Needs pulseaudio,
// pulseaudio-utils (parec) and fluidsynth; the server runs as this user
// with its own runtime folder, so it meets no other sound server.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "audio/data_source.h"
#include "audio/midi_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int rate = 48000;
constexpr double gap_between_strokes = 0.080;  // seconds
constexpr uint8_t claves = 75;                 // General MIDI drum key
constexpr uint32_t default_tempo = 400000;     // the game's tempo before a song's first
constexpr int player_latency_ms = 200;         // what the server holds of each player's stream
const char outside_song[] = "/usr/share/games/openttd/baseset/openmsx/flying_scotsman.mid";
const char* const soundfont_paths[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
};

// ------------------------------------------------------------------ processes

struct Process {
    pid_t pid = -1;
};

// Starts argv with extra environment entries, in `dir`, output to `out`.
Process start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
              const std::string& dir, const std::string& out) {
    Process p;
    std::fflush(stdout);  // or the child prints what this one has not yet
    p.pid = fork();
    if (p.pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // none outlives the benchmark
        for (const std::string& e : env) putenv(strdup(e.c_str()));
        if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
        if (!out.empty() && !freopen(out.c_str(), "w", stdout)) _exit(127);
        if (!out.empty()) dup2(fileno(stdout), 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return p;
}

void stop(Process& p, int sig = SIGTERM) {
    if (p.pid <= 0) return;
    kill(p.pid, sig);
    int status = 0;
    for (int i = 0; i < 300 && waitpid(p.pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (waitpid(p.pid, &status, WNOHANG) == 0) {
        kill(p.pid, SIGKILL);
        waitpid(p.pid, &status, 0);
    }
    p.pid = -1;
}

void sleep_s(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

// A process that keeps one processor busy until stopped.
Process busy_loop() {
    Process p;
    std::fflush(stdout);
    p.pid = fork();
    if (p.pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        volatile unsigned long x = 0;
        for (;;) x = x + 1;
    }
    return p;
}

// ------------------------------------------------------------------ probe

// A whole file through the game's data source (the title song is packed).
std::vector<unsigned char> read_song(const std::string& name) {
    DataSource source = {};
    data_source_set_type(&source, nullptr);
    std::vector<unsigned char> bytes;
    if (data_source_open(&source, name.c_str())) {
        bytes.resize(data_source_size(&source));
        if (bytes.empty() || !data_source_read(&source, bytes.data(), uint32_t(bytes.size())))
            bytes.clear();
    }
    data_source_close(&source);
    data_source_set_type(&source, nullptr);
    return bytes;
}

struct Probe {
    std::vector<unsigned char> file;
    std::vector<double> ideal;  // seconds of every stroke through the tempo map
    double length = 0;          // seconds of the song
};

void put_vlq(std::vector<unsigned char>& out, uint32_t v) {
    unsigned char bytes[5];
    int n = 0;
    do {
        bytes[n++] = v & 0x7F;
        v >>= 7;
    } while (v);
    while (n--) out.push_back(uint8_t(bytes[n] | (n ? 0x80 : 0)));
}

Probe make_probe(const std::vector<unsigned char>& song) {
    Probe probe;
    MidiSequence s = {};
    if (!midi_parse(&s, song.data(), uint32_t(song.size())) || s.division == 0) return probe;
    struct Event {
        uint64_t tick;
        uint32_t tempo;  // 0: a stroke
    };
    std::vector<Event> events;
    uint64_t tick = 0;
    double t = 0, last_stroke = -1;
    uint32_t tempo = default_tempo;
    for (uint32_t i = 0; i < s.count; ++i) {
        const MidiEvent& e = s.records[i];
        tick += e.delta;
        t += double(e.delta) * tempo / (double(s.division) * 1e6);
        if (e.status == 0xFF) {
            tempo = midi_event_value(e) | midi_event_value(s.records[i + 1]) << 16;
            i += 1;
            events.push_back({tick, tempo});
        } else if ((e.status & 0xF0) == 0x90 && e.data2 > 0 &&
                   (last_stroke < 0 || t - last_stroke >= gap_between_strokes)) {
            events.push_back({tick, 0});
            probe.ideal.push_back(t);
            last_stroke = t;
        }
    }
    probe.length = t;
    // One track: the tempo at tick 0 (the song's own, else the game's
    // default, written so both players start alike), the drum channel
    // loud and dry, then the tempo records and strokes.
    std::vector<unsigned char> track;
    const auto put_tempo = [&](uint32_t value) {
        track.insert(track.end(),
                     {0xFF, 0x51, 0x03, uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)});
    };
    uint64_t at = 0;
    if (events.empty() || events[0].tick != 0 || events[0].tempo == 0) {
        track.push_back(0);
        put_tempo(default_tempo);
    }
    for (const Event& e : events) {
        put_vlq(track, uint32_t(e.tick - at));
        at = e.tick;
        if (e.tempo) {
            put_tempo(e.tempo);
            if (e.tick == 0)
                for (uint8_t c : {7, 91, 93})
                    track.insert(track.end(), {0x00, 0xB9, c, uint8_t(c == 7 ? 127 : 0)});
        } else {
            track.insert(track.end(), {0x99, claves, 127});
        }
    }
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    probe.file = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, uint8_t(s.division >> 8), uint8_t(s.division),
        'M', 'T', 'r', 'k'};
    for (int shift = 24; shift >= 0; shift -= 8)
        probe.file.push_back(uint8_t(track.size() >> shift));
    probe.file.insert(probe.file.end(), track.begin(), track.end());
    midi_clear(&s);
    return probe;
}

// ------------------------------------------------------------------ analysis

// --strokes: every stroke's moment and error printed as it is compared.
int print_strokes = 0;

struct Errors {
    size_t strokes = 0, missing = 0;
    double p50 = 0, p99 = 0, max = 0;  // samples
};

std::vector<float> read_mono(const std::string& path) {
    std::vector<float> mono;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return mono;
    float frame[2];
    while (std::fread(frame, sizeof frame, 1, f) == 1) mono.push_back(frame[0] + frame[1]);
    std::fclose(f);
    return mono;
}

// Onsets: the first sample above a quarter of the loudest stroke, at least
// 40 ms after the onset before.
std::vector<long> onsets(const std::vector<float>& x) {
    float loudest = 0;
    for (float v : x) loudest = std::max(loudest, std::fabs(v));
    const float threshold = loudest / 4;
    std::vector<long> found;
    for (size_t i = 0; i < x.size(); ++i) {
        if (std::fabs(x[i]) < threshold) continue;
        if (found.empty() || long(i) - found.back() > long(0.040 * rate)) found.push_back(long(i));
    }
    return found;
}

// How many strokes have an onset within 10 ms of their ideal place moved
// by `offset` samples.
size_t agreeing(const std::vector<long>& found, const std::vector<double>& ideal, double offset) {
    size_t n = 0, k = 0;
    for (double t : ideal) {
        const double want = t * rate + offset;
        while (k < found.size() && double(found[k]) < want - 0.010 * rate) k += 1;
        if (k < found.size() && double(found[k]) <= want + 0.010 * rate) n += 1;
    }
    return n;
}

// Pairs the onsets with the ideal moments of the first `seconds`. The
// recording's start is found first: the offset (an early onset against an
// early stroke) with which most strokes find an onset, so a stray sound
// before the song does not mislead. Then each stroke takes the onset
// nearest the place the stroke before it suggests (within 35 ms, less than
// half the least distance between strokes). Every error is measured
// against the median of them all, so a stretch of the song heard late
// counts as late however it was found.
Errors compare(const std::vector<long>& found, const std::vector<double>& ideal, double seconds) {
    Errors r;
    if (found.empty() || ideal.empty()) return r;
    double offset = 0;
    size_t best_agreeing = 0;
    for (size_t j = 0; j < found.size() && j < 20; ++j) {
        for (size_t i = 0; i < ideal.size() && i < 20; ++i) {
            const double candidate = double(found[j]) - ideal[i] * rate;
            const size_t n = agreeing(found, ideal, candidate);
            if (n > best_agreeing) {
                best_agreeing = n;
                offset = candidate;
            }
        }
    }
    std::vector<double> error;
    size_t next = 0;
    for (double t : ideal) {
        if (t > seconds) break;
        r.strokes += 1;
        const double want = t * rate + offset;
        while (next + 1 < found.size() && double(found[next + 1]) <= want) next += 1;
        long best = -1;
        for (size_t k = next; k < found.size() && k <= next + 1; ++k)
            if (best < 0 || std::fabs(double(found[k]) - want) < std::fabs(double(best) - want))
                best = found[k];
        if (best < 0 || std::fabs(double(best) - want) > 0.035 * rate) {
            if (print_strokes) std::printf("    %8.3f s  not found\n", t);
            r.missing += 1;
            continue;
        }
        error.push_back(double(best) - t * rate);
        offset = error.back();
        if (print_strokes) std::printf("    %8.3f s  %8.0f samples\n", t, error.back());
    }
    if (error.empty()) return r;
    std::vector<double> sorted = error;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    std::vector<double> deviation;
    for (double e : error) deviation.push_back(std::fabs(e - median));
    std::sort(deviation.begin(), deviation.end());
    r.p50 = deviation[deviation.size() / 2];
    r.p99 = deviation[std::min(deviation.size() - 1, deviation.size() * 99 / 100)];
    r.max = deviation.back();
    return r;
}

// ------------------------------------------------------------------ the runs

struct Bench {
    std::string work, server, game_dir, soundfont;
    std::vector<std::string> pulse_env;
    Process pulse;
};

int start_server(Bench& b) {
    const std::string runtime = b.work + "/pulse";
    fs::create_directories(runtime);
    const std::string config = b.work + "/server.pa";
    FILE* f = std::fopen(config.c_str(), "w");
    if (!f) return 0;
    std::fprintf(f,
                 "load-module module-null-sink sink_name=bench rate=%d channels=2 norewinds=1\n"
                 "set-default-sink bench\n"
                 "load-module module-native-protocol-unix auth-anonymous=1\n",
                 rate);
    std::fclose(f);
    // The null sink renders a little ahead of its clock, and its monitor
    // hands that on to the recorder at once. Were the sink allowed to
    // rewind (it does when a stream starts or comes back from running
    // dry, to mix it in sooner), it would render that stretch again over
    // what the recorder already has: the recording loses or repeats a
    // stretch, and every later stroke is heard moved. Without rewinds a
    // new stream simply starts at the next block, and the recording is
    // the sink's clock, sample for sample.
    b.server = "unix:" + runtime + "/native";
    b.pulse_env = {"PULSE_RUNTIME_PATH=" + runtime, "PULSE_STATE_PATH=" + runtime, "HOME=" + b.work,
                   "PULSE_SERVER=" + b.server};
    b.pulse = start({"pulseaudio", "-n", "-F", config, "--daemonize=no", "--exit-idle-time=-1",
                     "--use-pid-file=no", "--realtime=yes", "--high-priority=yes"},
                    b.pulse_env, b.work, b.work + "/server.log");
    for (int i = 0; i < 100; ++i) {
        sleep_s(0.05);
        Process info = start({"pactl", "info"}, b.pulse_env, b.work, b.work + "/pactl.log");
        int status = 0;
        waitpid(info.pid, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return 1;
    }
    return 0;
}

// A copy of the game with its data, whose title song is the probe. The
// program itself is copied: the game finds its data beside the program it
// runs as (a link would lead it back to the build's own).
std::string game_folder(const Bench& b, const std::vector<unsigned char>& probe) {
    const std::string dir = b.work + "/game";
    fs::remove_all(dir);
    fs::create_directories(dir + "/res");
    for (const auto& entry : fs::directory_iterator(b.game_dir)) {
        const std::string name = entry.path().filename().string();
        if (name == "game_windowed")
            fs::copy_file(entry.path(), dir + "/" + name);
        else if (name != "res")
            fs::create_symlink(entry.path(), dir + "/" + name);
    }
    for (const auto& entry : fs::directory_iterator(b.game_dir + "/res")) {
        const std::string name = entry.path().filename().string();
        if (name != "title.MID" && name != "title.dpa")
            fs::create_symlink(entry.path(), dir + "/res/" + name);
    }
    FILE* f = std::fopen((dir + "/res/title.MID").c_str(), "wb");
    if (f) {
        std::fwrite(probe.data(), 1, probe.size(), f);
        std::fclose(f);
    }
    return dir;
}

// argv run at a real-time priority (SCHED_FIFO 10, what the game's
// render and timer threads ask for) where the system allows it, else as
// it is.
std::vector<std::string> as_realtime(const std::vector<std::string>& argv) {
    std::vector<std::string> wrapped = {
        "sh", "-c",
        "if chrt -f 10 true 2>/dev/null; then exec chrt -f 10 \"$@\"; else exec \"$@\"; fi", "sh"};
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    return wrapped;
}

// Records the sink while `player` plays for `seconds`; the onsets heard.
std::vector<long> record(Bench& b, const std::vector<std::string>& player,
                         const std::vector<std::string>& env, const std::string& dir,
                         double seconds, const std::string& name) {
    const std::string raw = b.work + "/" + name + ".raw";
    std::vector<std::string> all_env = b.pulse_env;
    all_env.insert(all_env.end(), env.begin(), env.end());
    // Both players' streams ask the server to hold player_latency_ms: a
    // stream that runs dry is heard as a gap and every later note late.
    // FluidSynth's player writes its stream in small blocks and runs dry
    // now and then with 60 ms held, even on the idle machine; with 200 ms
    // neither player does, idle or loaded. The notes' moments inside the
    // stream are the players' own; what the server holds only delays the
    // whole stream, which the median takes away.
    all_env.push_back("PULSE_LATENCY_MSEC=" + std::to_string(player_latency_ms));
    // parec writes the raw samples to its standard output. It stands for
    // the listener and runs at a real-time priority where the system
    // allows it, so the busy processes do not make it drop a stretch.
    const std::string parec = "parec -d bench.monitor --rate=48000 --channels=2"
                              " --format=float32le --latency-msec=20 > '" + raw + "'";
    Process recorder = start({"sh", "-c",
                              "if chrt -f 5 true 2>/dev/null; then exec chrt -f 5 " + parec +
                                  "; else exec " + parec + "; fi"},
                             b.pulse_env, b.work, "");
    sleep_s(0.5);
    Process p = start(player, all_env, dir, b.work + "/" + name + ".log");
    sleep_s(seconds + 2.5);
    stop(p);
    sleep_s(0.3);
    stop(recorder);
    return onsets(read_mono(raw));
}

void print(const char* who, const Errors& e) {
    std::printf(
        "  %-16s %4zu strokes (%zu not found)  |error| p50 %5.1f  p99 %5.1f  max %6.1f samples"
        "  (p99 %.3f ms)\n",
        who, e.strokes, e.missing, e.p50, e.p99, e.max, e.p99 * 1000 / rate);
}

}  // namespace

// The recordings of an earlier run, compared again.
int analyze(const std::string& folder, double seconds) {
    std::vector<std::string> probes;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 10 && name.compare(name.size() - 10, 10, "-probe.mid") == 0)
            probes.push_back(name.substr(0, name.size() - 10));
    }
    std::sort(probes.begin(), probes.end());
    for (const std::string& stem : probes) {
        const std::string probe_file = folder + "/" + stem + "-probe.mid";
        // The probe's strokes are its only notes, all far enough apart.
        const Probe probe = make_probe(read_song(probe_file));
        const double window = std::min(seconds, probe.length);
        std::printf("%s (%.1f s):\n", stem.c_str(), window);
        for (const char* run : {"idle", "loaded"}) {
            for (const char* who : {"ours", "fluidsynth"}) {
                const std::string raw = folder + "/" + stem + "-" + who + "-" + run + ".raw";
                if (access(raw.c_str(), R_OK) != 0) continue;
                print((std::string(who) + ", " + run).c_str(),
                      compare(onsets(read_mono(raw)), probe.ideal, window));
            }
        }
    }
    return 0;
}

int main(int argc, char** argv) {
    double seconds = 30;
    std::string runs = "idle,loaded", again;
    Bench b;
    b.game_dir = QUENNARY_GAME_DIR;
    std::vector<std::string> songs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc)
            seconds = std::max(2.0, std::atof(argv[++i]));
        else if (a == "--game" && i + 1 < argc)
            b.game_dir = fs::absolute(argv[++i]).string();
        else if (a == "--runs" && i + 1 < argc)
            runs = argv[++i];
        else if (a == "--analyze" && i + 1 < argc)
            again = argv[++i];
        else if (a == "--strokes")
            print_strokes = 1;
        else
            songs.push_back(a);
    }
    if (!again.empty()) return analyze(again, seconds);
    if (songs.empty()) {
        for (const char* s : {"res/title.MID", "res/game.MID", "res/result.mid"})
            songs.push_back(std::string(QUENNARY_GAME_DIR) + "/" + s);
        songs.push_back(outside_song);
    }
    for (const char* path : soundfont_paths)
        if (b.soundfont.empty() && access(path, R_OK) == 0) b.soundfont = path;
    if (b.soundfont.empty()) {
        std::fprintf(stderr, "no General MIDI SoundFont in /usr/share/sounds/sf2\n");
        return 1;
    }
    char work[] = "/tmp/quennary-music-XXXXXX";
    if (!mkdtemp(work)) return 1;
    b.work = work;
    if (!start_server(b)) {
        std::fprintf(stderr, "the sound server did not start (see %s/server.log)\n", work);
        return 1;
    }
    std::printf(
        "onsets through PulseAudio's null sink at %d Hz against each song's ideal moments,"
        " %.0f s of each song, %s; work folder %s\n",
        rate, seconds, b.soundfont.c_str(), work);
    int failed = 0;
    for (const std::string& song : songs) {
        const Probe probe = make_probe(read_song(song));
        if (probe.ideal.empty()) {
            std::printf("%s: not found or no notes\n", song.c_str());
            failed = 1;
            continue;
        }
        const double window = std::min(seconds, probe.length);
        // Every song's probe and recordings stay in the work folder, named
        // after the song, to listen to.
        const std::string stem = fs::path(song).stem().string();
        const std::string probe_file = b.work + "/" + stem + "-probe.mid";
        if (FILE* f = std::fopen(probe_file.c_str(), "wb")) {
            std::fwrite(probe.file.data(), 1, probe.file.size(), f);
            std::fclose(f);
        }
        size_t strokes = 0;
        for (double t : probe.ideal) strokes += t <= window;
        std::printf("%s: %zu strokes in %.1f s\n", song.c_str(), strokes, window);
        const std::string game = game_folder(b, probe.file);
        for (const std::string run : {"idle", "loaded"}) {
            if (runs.find(run) == std::string::npos) continue;
            std::vector<Process> load;
            if (run == "loaded") load = {busy_loop(), busy_loop()};
            const std::vector<long> ours =
                record(b, {game + "/game_windowed"},
                       {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=pulseaudio",
                        "XDG_RUNTIME_DIR=" + b.work},
                       game, window, stem + "-ours-" + run);
            // FluidSynth's player renders and writes its stream at a normal
            // priority; the game's render and timer threads ask for a
            // real-time one. The anchor gets the same: run at the game's
            // priority (where the system allows it), neither the busy
            // processes nor other work on the machine hold its stream up
            // until it runs dry (it did, idle, when a build ran beside it).
            const std::vector<long> fluid =
                record(b,
                       as_realtime({"fluidsynth", "-q", "-n", "-i", "-a", "pulseaudio", "-o",
                                    "audio.pulseaudio.server=" + b.server, "-r",
                                    std::to_string(rate), "-g", "0.6", b.soundfont, probe_file}),
                       {}, b.work, window, stem + "-fluidsynth-" + run);
            for (Process& p : load) stop(p, SIGKILL);
            print(("ours, " + run).c_str(), compare(ours, probe.ideal, window));
            print(("fluidsynth, " + run).c_str(), compare(fluid, probe.ideal, window));
            std::fflush(stdout);
        }
    }
    stop(b.pulse);
    return failed;
}
