// The MIDI reader on files of very many small tracks, the worst case of a
// merge that looks at every track for every instant: 16,000 and 65,535
// tracks (the most a file's header can name), each a short part of its
// own that starts one tick after the track before it, so no two tracks
// share an instant. The files are made here, in memory. Goal: each parses
// in under 50 ms, so a hostile song cannot hold the title's first frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "audio/midi_file.h"

namespace {

using Bytes = std::vector<unsigned char>;

void put_be32(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}

// A variable-length number, 7 bits a byte, most significant first.
void put_number(Bytes& b, uint32_t v) {
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = uint8_t(v & 0x7F);
        v >>= 7;
    } while (v);
    while (n > 1) b.push_back(uint8_t(groups[--n] | 0x80));
    b.push_back(groups[0]);
}

// Track i: a name, a program, a volume, two notes (the second on running
// status), a pitch bend and the end of track: 9 events, about 48 bytes
// with the chunk header, starting at tick i.
Bytes many_tracks(uint32_t tracks) {
    Bytes b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    b.push_back(uint8_t(tracks >> 8));
    b.push_back(uint8_t(tracks));
    b.push_back(0x01);  // 480 ticks a quarter
    b.push_back(0xE0);
    for (uint32_t i = 0; i < tracks; ++i) {
        const uint8_t channel = uint8_t(i % 16), key = uint8_t(0x30 + i % 24);
        Bytes e;
        put_number(e, i);
        e.insert(e.end(), {0xFF, 0x03, 0x04, 'p', 'a', 'r', 't'});
        e.insert(e.end(), {0x00, uint8_t(0xC0 | channel), uint8_t(i % 128)});
        e.insert(e.end(), {0x00, uint8_t(0xB0 | channel), 0x07, 0x64});
        e.insert(e.end(), {0x00, uint8_t(0x90 | channel), key, 0x64});
        e.insert(e.end(), {0x3C, uint8_t(0x80 | channel), key, 0x00});
        e.insert(e.end(), {0x00, uint8_t(0x90 | channel), uint8_t(key + 4), 0x50});
        e.insert(e.end(), {0x3C, uint8_t(key + 4), 0x00});
        e.insert(e.end(), {0x00, uint8_t(0xE0 | channel), 0x00, 0x40});
        e.insert(e.end(), {0x00, 0xFF, 0x2F, 0x00});
        b.insert(b.end(), {'M', 'T', 'r', 'k'});
        put_be32(b, uint32_t(e.size()));
        b.insert(b.end(), e.begin(), e.end());
    }
    return b;
}

void BM_ParseManyTracks(benchmark::State& state) {
    const Bytes image = many_tracks(uint32_t(state.range(0)));
    MidiSequence s = {};
    for (auto _ : state) {
        if (!midi_parse(&s, image.data(), uint32_t(image.size()))) {
            state.SkipWithError("the file was refused");
            break;
        }
        benchmark::DoNotOptimize(s.records);
    }
    state.counters["file_kb"] = double(image.size()) / 1024;
    state.counters["records"] = s.count;
    midi_clear(&s);
}
BENCHMARK(BM_ParseManyTracks)->Arg(16000)->Arg(65535)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
