// The replay runner's input scripts and command line: what they accept and
// how each kind of wrong input is refused with its line number.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/stage.h"
#include "tools/replay/replay_args.h"
#include "tools/replay/replay_script.h"

namespace {

// Sets bit k for each held key and ORs them together, so keys({KeyRight, KeySpace}) has exactly
// those two bits set; naming a key twice leaves the mask unchanged.
uint32_t keys(std::initializer_list<ReplayKey> held) {
    uint32_t m = 0;
    for (ReplayKey k : held) m |= 1u << k;
    return m;
}

// The text mixes CRLF and LF line ends, a whole-line comment, a blank line, leading space and a
// tab, a trailing comment, "-" for no keys, and a last line with no line end; only the five lines
// that hold a frame count become steps.
TEST(ReplayScript, StepsWithCommentsBlankLinesAndLineEnds) {
    const std::string text =
        "# walk to the pit, jump, then wait\r\n"
        "30 Right\r\n"
        "\n"
        "   5\tRight+Space   # jump while walking\n"
        "1 -\n"
        "2 Up+Down+Left+Right+Space+Z+Shift+Enter+X+Ctrl+C+V+G+H\n"
        "7 Enter";  // no line end at the end
    std::vector<ReplayStep> steps;
    uint32_t total = 0;
    char error[160] = "";
    // The parser takes a pointer and a length rather than a terminated string, and returns 1 when
    // it accepts the script; it fills the steps and the frame total.
    ASSERT_EQ(replay_parse_script(text.data(), text.size(), steps, &total, error, sizeof error), 1) << error;
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].frames, 30u);
    EXPECT_EQ(steps[0].key_mask, keys({KeyRight}));
    EXPECT_EQ(steps[1].frames, 5u);
    EXPECT_EQ(steps[1].key_mask, keys({KeyRight, KeySpace}));
    EXPECT_EQ(steps[2].key_mask, 0u);
    // The line that names every key must give a mask with every bit below ReplayKeyCount set.
    EXPECT_EQ(steps[3].key_mask, (1u << ReplayKeyCount) - 1);
    EXPECT_EQ(steps[4].key_mask, keys({KeyEnter}));
    // The total is the sum of the frame counts: 30 + 5 + 1 + 2 + 7 = 45.
    EXPECT_EQ(total, 45u);
}

// Each row ties an enum value to its exact spelling in a script and to the code that
// replay_key_code must return for it.
TEST(ReplayScript, KeyNamesAreTheirVirtualKeyCodes) {
    const struct {
        ReplayKey key;
        const char* name;
        int code;
    } cases[] = {
        {KeyUp, "Up", 0x26},   {KeyDown, "Down", 0x28}, {KeyLeft, "Left", 0x25},   {KeyRight, "Right", 0x27},
        {KeySpace, "Space", 0x20}, {KeyZ, "Z", 0x5A},   {KeyShift, "Shift", 0x10}, {KeyEnter, "Enter", 0x0D},
        {KeyX, "X", 0x58},     {KeyCtrl, "Ctrl", 0x11}, {KeyC, "C", 0x43},         {KeyV, "V", 0x56},
        {KeyG, "G", 0x47},     {KeyH, "H", 0x48},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(replay_key_name(c.key), c.name);
        // Streaming the name shows which row failed, because the codes alone are hard to tell
        // apart.
        EXPECT_EQ(replay_key_code(c.key), c.code) << c.name;
    }
}

TEST(ReplayScript, WrongLinesAreRefusedWithTheirLineNumber) {
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"10 Right\n5 Jump\n", "line 2: unknown key 'Jump'"},
        {"10 right\n", "line 1: unknown key 'right'"},  // names are exact
        {"3 Z++X\n", "line 1: empty key name"},
        {"3 +Z\n", "line 1: empty key name"},
        {"3 Z+\n", "line 1: empty key name"},
        {"# only a comment\n0 -\n", "line 2: a frame count of 0"},
        {"Right\n", "line 1: expected a frame count"},
        {"-3 Right\n", "line 1: expected a frame count"},
        {"12\n", "line 1: expected keys after the frame count"},
        {"12Right\n", "line 1: expected keys after the frame count"},
        {"1000001 -\n", "line 1: frame count above 1000000"},
        {"99999999999999999999999 -\n", "line 1: frame count above 1000000"},
        {"2 Z X\n", "line 1: unexpected text after the keys"},
        {"2 Z\n" + std::string(201, ' ') + "\n", "line 2: longer than 200 characters"},
        {std::string("4 Z\x00X\n", 6), "line 1: unknown key"},
        {std::string("4 \xff\n"), "line 1: unknown key"},
    };
    for (const auto& c : cases) {
        // A fresh vector, total and error buffer for each case keep one case's output out of the
        // next.
        std::vector<ReplayStep> steps;
        uint32_t total = 0;
        char error[160] = "";
        EXPECT_EQ(replay_parse_script(c.text.data(), c.text.size(), steps, &total, error, sizeof error), 0)
            << c.message;
        EXPECT_STREQ(error, c.message);
    }
}

TEST(ReplayScript, TheWholeScriptIsBounded) {
    std::string text;
    for (int i = 0; i < 11; ++i) text += "1000000 Right\n";  // 11 million frames
    std::vector<ReplayStep> steps;
    uint32_t total = 0;
    char error[160] = "";
    EXPECT_EQ(replay_parse_script(text.data(), text.size(), steps, &total, error, sizeof error), 0);
    EXPECT_STREQ(error, "line 11: the script passes 10000000 frames");
    // A script one byte over replay_max_script_bytes is refused even though it holds only blank
    // lines, so the size check does not depend on the content.
    const std::string huge(replay_max_script_bytes + 1, '\n');
    EXPECT_EQ(replay_parse_script(huge.data(), huge.size(), steps, &total, error, sizeof error), 0);
}

// Records frames into steps, writes them as a script, parses that back and
// expands it again: the frames must come back exactly.
std::vector<uint32_t> frames_through_a_script(const std::vector<uint32_t>& masks) {
    std::vector<ReplayStep> recorded;
    // replay_record_frame adds one frame to the steps, extending the last step when the mask has
    // not changed, as the end of the next test shows.
    for (uint32_t m : masks) replay_record_frame(recorded, m);
    FILE* f = std::tmpfile();
    EXPECT_NE(f, nullptr);
    // If there is no file, the empty result makes the caller's comparison fail instead of using a
    // null pointer.
    if (!f) return {};
    EXPECT_EQ(replay_write_steps(f, recorded), 1);
    // After writing, the file position is at the end of the text, so ftell gives the script's
    // length; the rewind has to come after it.
    std::string text(static_cast<size_t>(std::ftell(f)), '\0');
    std::rewind(f);
    EXPECT_EQ(std::fread(&text[0], 1, text.size(), f), text.size());
    std::fclose(f);
    std::vector<ReplayStep> parsed;
    uint32_t total = 0;
    char error[160] = "";
    EXPECT_EQ(replay_parse_script(text.data(), text.size(), parsed, &total, error, sizeof error), 1) << error;
    std::vector<uint32_t> frames;
    // insert(end, count, value) repeats each step's mask s.frames times, so the steps expand back
    // into one mask per frame.
    for (const ReplayStep& s : parsed) frames.insert(frames.end(), s.frames, s.key_mask);
    EXPECT_EQ(total, frames.size());
    return frames;
}

TEST(ReplayRecording, FramesComeBackFromTheWrittenScript) {
    const uint32_t all = (1u << ReplayKeyCount) - 1;
    // Runs of equal masks, single-frame changes and a return to 0 test both the merging of frames
    // into steps and the start of a new step at each change.
    std::vector<uint32_t> masks = {0, 0, keys({KeyRight}), keys({KeyRight, KeySpace}), keys({KeyRight}),
                                   keys({KeyRight}), 0, keys({KeyC}), keys({KeyC}), 0, all, keys({KeyEnter})};
    EXPECT_EQ(frames_through_a_script(masks), masks);
    // A key held longer than one line may say is split over two lines.
    const std::vector<uint32_t> long_hold(replay_max_step_frames + 3, keys({KeyLeft}));
    EXPECT_EQ(frames_through_a_script(long_hold), long_hold);
    std::vector<ReplayStep> steps;
    // Five equal frames merge into one step of 5, and the different mask that follows starts a
    // second step of 1.
    for (int i = 0; i < 5; ++i) replay_record_frame(steps, keys({KeyRight}));
    replay_record_frame(steps, 0);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].frames, 5u);
    EXPECT_EQ(steps[1].frames, 1u);
}

struct ArgsCase {
    std::vector<const char*> args;
    // ok is the return value the parser is expected to give. message is compared only when ok is
    // 0.
    int ok;
    std::string message;  // for a refusal
};

TEST(ReplayArgs, OneWayToStartAndEveryValueChecked) {
    // The message is built from stage_count, so these cases follow the stage table. past_last is
    // the first number above the range.
    const std::string stage_range = "--stage needs a stage number from 1 to " + std::to_string(stage_count);
    const std::string past_last = std::to_string(stage_count + 1);
    // "+3" is refused although it reads as a number. --stage with no value gets the range message
    // rather than "needs a value", and an empty --input value counts as missing. "-" is accepted
    // as the --trace value. Every option appears at most once.
    const ArgsCase cases[] = {
        {{"--stage", "3", "--until-clear"}, 1, ""},
        {{"--stage-file", "x.dat", "--input", "s.txt", "--frames", "0"}, 1, ""},
        {{"--from-title", "--data", "d", "--trace", "-", "--screenshots", "p", "--every", "60"}, 1, ""},
        {{"--stage", "2", "--record", "r.txt", "--until-clear", "--trace", "t.csv", "--trace-state"}, 1, ""},
        {{}, 0, "say where to start: --stage N, --stage-file FILE or --from-title"},
        {{"--stage", "0"}, 0, stage_range},
        {{"--stage", past_last.c_str()}, 0, stage_range},
        {{"--stage", "+3"}, 0, stage_range},
        {{"--stage"}, 0, stage_range},
        {{"--stage", "1", "--trace-state"}, 0, "--trace-state goes with --trace"},
        {{"--stage", "1", "--record", "r.txt", "--input", "s.txt"}, 0,
         "--record takes the keys from the player: no --input or --frames with it"},
        {{"--stage", "1", "--record", "r.txt", "--frames", "5"}, 0,
         "--record takes the keys from the player: no --input or --frames with it"},
        {{"--stage", "1", "--record"}, 0, "--record needs a value"},
        {{"--stage", "1", "--stage", "2"}, 0, "--stage given twice"},
        {{"--from-title", "--stage", "2"}, 0, "--from-title starts at the title: no --stage or --stage-file with it"},
        {{"--stage", "1", "--frames", "10000001"}, 0, "--frames needs a frame count from 0 to 10000000"},
        {{"--stage", "1", "--frames", "12x"}, 0, "--frames needs a frame count from 0 to 10000000"},
        {{"--stage", "1", "--every", "5"}, 0, "--every goes with --screenshots"},
        {{"--stage", "1", "--screenshots", "p", "--every", "0"}, 0, "--every needs a frame count from 1 to 1000000"},
        {{"--stage", "1", "--input"}, 0, "--input needs a value"},
        {{"--stage", "1", "--input", ""}, 0, "--input needs a value"},
        {{"--stage", "1", "--data", "a", "--data", "b"}, 0, "--data given twice"},
        {{"--stage", "1", "--until-clear", "--until-clear"}, 0, "--until-clear given twice"},
        {{"--stage", "1", "--fast"}, 0, "unknown argument '--fast'"},
    };
    for (const ArgsCase& c : cases) {
        // The parser gets an argv laid out like main's, with the program name first. That name is
        // not reported as an unknown argument.
        std::vector<const char*> argv = {"quennary-replay"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ReplayOptions o;
        char error[256] = "";
        const int ok = replay_parse_args(static_cast<int>(argv.size()), argv.data(), &o, error, sizeof error);
        EXPECT_EQ(ok, c.ok) << c.message;
        // Accepted cases do not look at the error buffer.
        if (!c.ok) {
            EXPECT_EQ(std::string(error), c.message);
        }
    }
}

// --stage-file and --stage may be combined: the mode stays ReplayFromStageFile and the number
// picks which stage the file plays as. --frames lands in extra_frames.
TEST(ReplayArgs, ValuesLandInTheirFields) {
    const char* argv[] = {"quennary-replay", "--stage-file", "f.dat", "--stage", "16", "--frames", "90",
                          "--until-clear", "--screenshots", "shots", "--every", "30"};
    ReplayOptions o;
    char error[256] = "";
    ASSERT_EQ(replay_parse_args(12, argv, &o, error, sizeof error), 1) << error;
    EXPECT_EQ(o.mode, ReplayFromStageFile);
    EXPECT_EQ(o.stage, 16);
    EXPECT_STREQ(o.stage_file, "f.dat");
    EXPECT_EQ(o.extra_frames, 90u);
    EXPECT_EQ(o.until_clear, 1);
    EXPECT_STREQ(o.screenshots, "shots");
    EXPECT_EQ(o.every, 30u);
    const char* plain[] = {"quennary-replay", "--stage-file", "f.dat"};
    // The same ReplayOptions is reused. The second parse still gives stage 1, every 1 and no
    // data_dir, so parsing sets these defaults rather than keeping the previous values.
    ASSERT_EQ(replay_parse_args(3, plain, &o, error, sizeof error), 1);
    EXPECT_EQ(o.stage, 1);  // a stage file plays as stage 1 unless told otherwise
    EXPECT_EQ(o.every, 1u);
    EXPECT_EQ(o.data_dir, nullptr);
}

}  // namespace
