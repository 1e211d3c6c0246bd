// The tile sweep through the tile index, and the corpse support test with
// its quads built once a pass, give exactly what testing every tile and
// every pair gave. Every sweep and support test the game runs while it
// plays each stage solution, the two whole runs and seeded random scripts
// on random layouts is held against the plain reference: the contacts one
// by one (tile, sensor kind, order, and where a hazard locks the rest of
// the frame), the sweep's result, and every corpse's fall. Random maps of
// any tile geometry, a locked sweep and a response that changes the tile
// list are held against it directly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/collision.h"
#include "game/corpses.h"
#include "game/game_state.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_audio.h"
#include "render/device.h"
#include "scenes/fade.h"
#include "scenes/scene_manager.h"
#include "tests/game/reference_sweep.h"
#include "tools/replay/replay_run.h"
#include "tools/replay/replay_script.h"

// The game's own sweep, support test and contact dispatch, wrapped at link
// time (tests/game/tests.cmake): every call the game makes passes here.
extern "C" int __real__Z18sprite_touch_tilesR7TileMapRK6Spritei(TileMap&, const Sprite&, int);
extern "C" void __real__Z14corpse_supportv();
extern "C" void __real__Z13scene_contactii(int, int);

namespace {

struct Contact {
    int tile, kind;
    int lock_after;  // contact_lock once the response has run
};

// What the wrappers saw while watching, and the first differences.
struct Watch {
    bool on = false;
    bool recording = false;
    std::vector<int> expected;      // the reference's overlaps of one sweep
    std::vector<Contact> reported;  // the game's contacts of that sweep
    long sweeps = 0, sweeps_touching = 0, overlaps = 0, contacts = 0;
    long supports = 0, corpses_tested = 0, corpses_held = 0;
    long faults = 0;
    std::string run;  // which run is playing, for the messages
};
Watch watch;

void fault(const std::string& what) {
    if (watch.faults++ < 5) ADD_FAILURE() << watch.run << ": " << what;
}

std::string describe(const std::vector<int>& expected, const std::vector<Contact>& reported) {
    std::string s = "reference overlaps";
    for (int t : expected) s += " " + std::to_string(t);
    s += "; game contacts";
    for (const Contact& c : reported)
        s +=
            " " + std::to_string(c.tile) + "/" + std::to_string(c.kind) + (c.lock_after ? "L" : "");
    return s;
}

}  // namespace

extern "C" void __wrap__Z13scene_contactii(int tile, int kind) {
    __real__Z13scene_contactii(tile, kind);
    if (watch.recording) watch.reported.push_back({tile, kind, game.contact_lock});
}

// The reference finds the overlaps before any response runs; the game's
// sweep must report them in order while contact_lock is clear and none
// once a response has set it, and give the same result.
extern "C" int __wrap__Z18sprite_touch_tilesR7TileMapRK6Spritei(TileMap& map, const Sprite& sprite,
                                                                int kind) {
    if (!watch.on) return __real__Z18sprite_touch_tilesR7TileMapRK6Spritei(map, sprite, kind);
    watch.expected.clear();
    const int expected_result = reference::touch_tiles(
        map, sprite, kind, [](int tile, int) { watch.expected.push_back(tile); });
    const int lock_at_start = game.contact_lock;
    const size_t tiles_before = map.tiles.size();
    watch.reported.clear();
    watch.recording = true;
    const int result = __real__Z18sprite_touch_tilesR7TileMapRK6Spritei(map, sprite, kind);
    watch.recording = false;

    bool same = result == expected_result && map.tiles.size() == tiles_before;
    size_t next = 0;
    int lock = lock_at_start;
    for (int tile : watch.expected) {
        if (lock) continue;
        if (next >= watch.reported.size() || watch.reported[next].tile != tile ||
            watch.reported[next].kind != kind) {
            same = false;
            break;
        }
        lock = watch.reported[next++].lock_after;
    }
    same = same && next == watch.reported.size();
    watch.sweeps += 1;
    watch.sweeps_touching += result;
    watch.overlaps += static_cast<long>(watch.expected.size());
    watch.contacts += static_cast<long>(watch.reported.size());
    if (!same)
        fault("sweep of kind " + std::to_string(kind) + " at (" + std::to_string(sprite.x) + ", " +
              std::to_string(sprite.y) + "): " + describe(watch.expected, watch.reported));
    return result;
}

extern "C" void __wrap__Z14corpse_supportv() {
    if (!watch.on) return __real__Z14corpse_supportv();
    float expected[corpse_slots];
    reference::corpse_support(expected);
    __real__Z14corpse_supportv();
    watch.supports += 1;
    for (int s = 0; s < corpse_slots; ++s) {
        if (std::memcmp(&expected[s], &game.corpse_fall[s], sizeof(float)) != 0)
            fault("support of slot " + std::to_string(s) + ": " +
                  std::to_string(game.corpse_fall[s]) + ", reference " +
                  std::to_string(expected[s]));
        const float x = sprite_get_x(game.corpse[s]), y = sprite_get_y(game.corpse[s]);
        if (x > 0.0f && x < 640.0f && y > 0.0f && y < 480.0f) {
            watch.corpses_tested += 1;
            watch.corpses_held += expected[s] == 0.0f;
        }
    }
}

namespace {

// A whole replay as quennary-replay runs it, in the game's data folder,
// every sweep and support test watched; the scene and the device are put
// away after it, so the next replay starts as a fresh process would.
ReplaySummary play(const std::string& run, const ReplayOptions& options,
                   const std::vector<ReplayStep>& steps) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(QUENNARY_GAME_DIR);
    // Not the video reset: it would drop the device's hold on the texture
    // last bound, which a fresh process has never had.
    headless_window_reset();
    headless_input_reset();
    headless_audio_reset();
    scene_manager() = {None, None, None};
    // The fade and the opening's animation carry over from one game to the
    // next in one process; a replay starts as a fresh process does.
    fade_alpha = 255;
    game.opening_timer = game.opening_tick = game.opening_frame = 0;
    watch.run = run;
    watch.on = true;
    ReplaySummary summary = {};
    EXPECT_EQ(replay_run(options, steps, nullptr, nullptr, nullptr, &summary), 1) << run;
    watch.on = false;
    // Put away as the game does when it ends: the scene (replay_run releases
    // it), then the device.
    release_device();
    scene_manager() = {None, None, None};
    headless_release_all_keys();
    std::filesystem::current_path(previous);
    return summary;
}

std::vector<ReplayStep> read_script(const std::string& path) {
    std::vector<ReplayStep> steps;
    FILE* f = std::fopen(path.c_str(), "rb");
    EXPECT_NE(f, nullptr) << path;
    if (!f) return steps;
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
    uint32_t total = 0;
    char error[160];
    EXPECT_EQ(replay_parse_script(text.data(), text.size(), steps, &total, error, sizeof error), 1)
        << path << ": " << error;
    return steps;
}

ReplayOptions options_for(int mode, int stage, const char* stage_file = nullptr) {
    ReplayOptions o = {};
    o.mode = mode;
    o.stage = stage;
    o.stage_file = stage_file;
    o.every = 1;
    return o;
}

void print_coverage(const char* what) {
    std::printf(
        "%s: %ld frames of play, %ld sweeps (%ld touching), %ld overlaps, %ld contacts "
        "compared; %ld corpses on screen tested for support, %ld held\n",
        what, watch.supports, watch.sweeps, watch.sweeps_touching, watch.overlaps, watch.contacts,
        watch.corpses_tested, watch.corpses_held);
}

class SweepEquivalence : public ::testing::Test {
   protected:
    void SetUp() override { watch = Watch(); }
    void TearDown() override { watch.on = false; }
};

TEST_F(SweepEquivalence, EveryStageSolutionAndWholeRun) {
    const std::string solutions = std::string(QUENNARY_SOURCE_DIR) + "/tests/solutions/";
    for (int n = 1; n <= 20; ++n) {
        ReplayOptions o = options_for(ReplayFromStage, n);
        o.until_clear = 1;
        const ReplaySummary s =
            play("stage " + std::to_string(n), o,
                 read_script(solutions + "stage_" + std::to_string(n) + ".txt"));
        // The solution really played: the stage is cleared with its stars.
        EXPECT_EQ(s.cleared, 1) << "stage " << n;
        EXPECT_GE(s.stars, 2) << "stage " << n;
    }
    for (const char* run : {"whole_run.txt", "whole_run_many_deaths.txt"}) {
        const ReplaySummary s =
            play(run, options_for(ReplayFromTitle, 1), read_script(solutions + run));
        EXPECT_EQ(s.stage, 20) << run;
        EXPECT_EQ(s.score, 50100) << run;
    }
    print_coverage("stage solutions and whole runs");
    EXPECT_EQ(watch.faults, 0);
    // Every frame of play sweeps the 50 corpse bodies and the 5 sensors.
    EXPECT_EQ(watch.sweeps, 55 * watch.supports);
    EXPECT_GT(watch.supports, 20000);
    EXPECT_GT(watch.contacts, 100000);
    EXPECT_GT(watch.corpses_held, 0);
}

// A stage of the game's own tile types: a floor with hazards in it,
// random blocks and hazards above, a start and mostly a goal.
std::string random_stage(std::mt19937& rng) {
    std::string bytes(stage_cell_count * 4, '\0');
    for (int c = 0; c < stage_columns; ++c)
        for (int r = 0; r < stage_rows; ++r) {
            int type = 0;
            if (r == stage_rows - 1)
                type = rng() % 6 == 0 ? 2 + static_cast<int>(rng() % 4) : 1;
            else if (rng() % 6 == 0)
                type = 1 + static_cast<int>(rng() % 5);
            bytes[static_cast<size_t>(c * stage_rows + r) * 4] = static_cast<char>(type);
        }
    const auto cell = [&rng] {
        const uint32_t column = rng() % stage_columns;
        return (column * stage_rows + 2 + rng() % 12) * 4;
    };
    for (int i = static_cast<int>(rng() % 3); i > 0; --i) bytes[cell()] = 6;
    if (rng() % 5) bytes[cell()] = 7;
    return bytes;
}

// Keys weighted towards what a player does: walk, jump, die, retry, pick,
// burn and freeze corpses.
std::vector<ReplayStep> random_script(std::mt19937& rng, uint32_t frames) {
    const uint32_t right = 1u << KeyRight, left = 1u << KeyLeft, jump = 1u << KeySpace,
                   die = 1u << KeyC, retry = 1u << KeyV, pick_left = 1u << KeyG,
                   pick_right = 1u << KeyH, burn = 1u << KeyUp, freeze = 1u << KeyDown;
    const uint32_t choices[] = {
        0,   0,   right, right, left,      left,       right | jump, left | jump, jump,
        die, die, die,   retry, pick_left, pick_right, burn,         freeze,
        pick_left | burn, pick_right | freeze, right | (1u << KeyShift)};
    std::vector<ReplayStep> steps;
    for (uint32_t at = 0; at < frames;) {
        const uint32_t longest = rng() % 4 == 0 ? 120 : 30;
        uint32_t n = 1 + rng() % longest;
        if (at + n > frames) n = frames - at;
        // Every key let go for a frame after each step, so the next one's
        // keys are pressed anew (a key held on acts once).
        steps.push_back({n, choices[rng() % (sizeof choices / sizeof choices[0])]});
        steps.push_back({1, 0});
        at += n + 1;
    }
    return steps;
}

TEST_F(SweepEquivalence, SeededRandomScriptsOnRandomLayouts) {
    char pattern[] = "/tmp/quennary-sweep-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    std::mt19937 rng(14);
    constexpr int runs = 16;
    constexpr uint32_t frames_per_run = 2500;
    for (int run = 0; run < runs; ++run) {
        const std::string path = folder + "/stage_" + std::to_string(run) + ".dat";
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::string bytes = random_stage(rng);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        play("random run " + std::to_string(run), options_for(ReplayFromStageFile, 1, path.c_str()),
             random_script(rng, frames_per_run));
    }
    std::filesystem::remove_all(folder);
    print_coverage("random scripts on random layouts");
    EXPECT_EQ(watch.faults, 0);
    EXPECT_EQ(watch.sweeps, 55 * watch.supports);
    EXPECT_GT(watch.supports, runs * frames_per_run / 2);
    EXPECT_GT(watch.contacts, 100000);
    EXPECT_GT(watch.corpses_held, 0);
}

// ---- random tile geometry, straight against the reference

std::vector<std::pair<int, int>> reported;  // (tile, kind) in order
TileMap* changing_map = nullptr;            // the map a response shortens, if any
void record(int tile, int kind) {
    reported.emplace_back(tile, kind);
    // A response that takes a tile away under the sweep: the list shifts.
    if (changing_map && reported.size() == 2 && !changing_map->tiles.empty()) {
        delete changing_map->tiles.front();
        changing_map->tiles.erase(changing_map->tiles.begin());
    }
}
int no_init() { return 1; }
void nothing() {}
const SceneHandlers recorder = {no_init, nothing, nothing, nothing, record};

float pick(std::mt19937& rng, std::initializer_list<float> values) {
    return values.begin()[rng() % values.size()];
}

// Mostly what the game has (upright, unscaled, whole or half pixels near
// the screen), sometimes turned, mirrored, scaled to nothing, hidden or
// far off screen.
void shape(std::mt19937& rng, float& x, float& y, float& angle, float& scale_x, float& scale_y) {
    std::uniform_real_distribution<float> across(-40.0f, 680.0f), down(-40.0f, 520.0f);
    x = across(rng);
    y = down(rng);
    if (rng() % 3 == 0) {
        x = static_cast<float>(static_cast<int>(x)) + pick(rng, {0.0f, 0.5f, 0.25f});
        y = static_cast<float>(static_cast<int>(y)) + pick(rng, {0.0f, 0.5f, 0.6f});
    }
    if (rng() % 20 == 0) x = y = 1000.0f;
    // On the stage's grid, as the tiles of a stage lie.
    if (rng() % 2 == 0) {
        x = 32.0f * static_cast<float>(rng() % 21);
        y = 32.0f * static_cast<float>(rng() % 16);
    }
    angle = rng() % 8 == 0 ? pick(rng, {90.0f, 45.0f, -30.0f, 180.0f, 1.0f}) : 0.0f;
    scale_x = rng() % 8 == 0 ? pick(rng, {-1.0f, 0.0f, 0.5f, 2.0f, 0.01f}) : 1.0f;
    scale_y = rng() % 8 == 0 ? pick(rng, {-1.0f, 0.0f, 0.5f, 2.0f, 0.01f}) : 1.0f;
}

class SweepGeometry : public ::testing::Test {
   protected:
    void SetUp() override {
        headless_reset();
        scene_manager() = {Game, Title, Game};
        scene_set_handlers(Game, &recorder);
        game.contact_lock = 0;
    }
    void TearDown() override {
        tile_index_forget();
        scene_set_handlers(Game, nullptr);
        scene_manager() = {None, None, None};
        game.contact_lock = 0;
        changing_map = nullptr;
    }
    static void fill(TileMap& map, std::mt19937& rng, int count) {
        tile_map_clear(map);
        map.frame_width = static_cast<int32_t>(pick(rng, {32, 32, 32, 16, 1, 0}));
        map.frame_height = static_cast<int32_t>(pick(rng, {32, 32, 32, 40, 1}));
        map.pivot_x = map.pivot_y = rng() % 6 == 0 ? 16 : 0;
        for (int i = 0; i < count; ++i) {
            Tile* t = new Tile{0, 0, 1, 0, 1, 1, 0xFFFFFFFFu, 1};
            shape(rng, t->x, t->y, t->angle, t->scale_x, t->scale_y);
            t->visible = rng() % 10 != 0;
            map.tiles.push_back(t);
        }
    }
    static Sprite sprite(std::mt19937& rng) {
        Sprite s = {};
        sprite_init(s);
        static const int sizes[][2] = {{24, 13}, {24, 5},  {20, 20}, {5, 20},
                                       {24, 25}, {64, 64}, {1, 1}};
        const int* size = sizes[rng() % 7];
        sprite_make_rect(s, size[0], size[1], 0xFFFFFFFFu);
        shape(rng, s.x, s.y, s.angle, s.scale_x, s.scale_y);
        // An edge within a pixel or two of a grid line, where the rounding
        // of the corners decides the touch.
        if (rng() % 2 == 0) {
            const auto near_line = [&rng](int lines, int extent) {
                std::uniform_real_distribution<float> near(-2.0f, 2.0f);
                const float line = 32.0f * static_cast<float>(rng() % static_cast<uint32_t>(lines));
                const float at = line + near(rng);
                return rng() % 2 ? at - static_cast<float>(extent) : at;  // its far or near side
            };
            s.x = near_line(21, size[0]);
            s.y = near_line(16, size[1]);
        }
        if (rng() % 8 == 0) sprite_set_pivot(s, size[0] / 2, size[1] / 2);
        s.visible = rng() % 20 != 0;
        return s;
    }
};

TEST_F(SweepGeometry, RandomMapsGiveTheReferenceContactsInOrder) {
    std::mt19937 rng(1402);
    TileMap map;
    tile_map_init(map);
    long contacts = 0;
    for (int round = 0; round < 300; ++round) {
        fill(map, rng, 1 + static_cast<int>(rng() % 300));
        tile_index_build(map);
        for (int n = 0; n < 60; ++n) {
            const Sprite s = sprite(rng);
            const int kind = static_cast<int>(rng() % 6);
            std::vector<std::pair<int, int>> expected;
            const int expected_result = reference::touch_tiles(
                map, s, kind, [&](int t, int k) { expected.emplace_back(t, k); });
            reported.clear();
            game.contact_lock = rng() % 10 == 0;
            ASSERT_EQ(sprite_touch_tiles(map, s, kind), expected_result) << "round " << round;
            if (game.contact_lock) expected.clear();  // detected, not reported
            ASSERT_EQ(reported, expected)
                << "round " << round << ", sprite at " << s.x << ", " << s.y;
            contacts += static_cast<long>(expected.size());
        }
    }
    std::printf("random maps: %ld contacts compared\n", contacts);
    EXPECT_GT(contacts, 10000);
    tile_map_clear(map);
}

// A response that shortens the tile list: the rest of that sweep follows
// the list as it is now, as the reference does, and the next sweep goes
// tile by tile until the index is built again.
TEST_F(SweepGeometry, AResponseThatChangesTheTilesIsFollowed) {
    std::mt19937 rng(7);
    Sprite s = {};
    sprite_init(s);
    sprite_make_rect(s, 640, 20, 0xFFFFFFFFu);  // one long sensor over a row of tiles
    sprite_set_position(s, 0.0f, 190.0f);
    for (int round = 0; round < 50; ++round) {
        TileMap old_map, new_map;
        for (TileMap* map : {&old_map, &new_map}) {
            tile_map_init(*map);
            map->frame_width = map->frame_height = 32;
        }
        for (int i = 0; i < 12; ++i) {
            const float x = 32.0f * static_cast<float>(rng() % 19);
            old_map.tiles.push_back(new Tile{x, 200, 1, 0, 1, 1, 0xFFFFFFFFu, 1});
            new_map.tiles.push_back(new Tile{x, 200, 1, 0, 1, 1, 0xFFFFFFFFu, 1});
        }
        tile_index_build(new_map);
        for (int sweep = 0; sweep < 2; ++sweep) {
            changing_map = sweep == 0 ? &old_map : nullptr;
            reported.clear();
            reference::touch_tiles(old_map, s, 2, record);
            const std::vector<std::pair<int, int>> expected = reported;
            changing_map = sweep == 0 ? &new_map : nullptr;
            reported.clear();
            sprite_touch_tiles(new_map, s, 2);
            ASSERT_EQ(reported, expected) << "round " << round << ", sweep " << sweep;
            ASSERT_EQ(new_map.tiles.size(), 11u);
        }
        tile_map_clear(old_map);
        tile_map_clear(new_map);
    }
}

}  // namespace
