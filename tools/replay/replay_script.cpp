// Parsing input scripts. Strict and bounded, because scripts are written by
// hand and will be fed garbage on purpose: every line is checked whole, no
// number may overflow, and nothing past `size` is read.
#include "tools/replay/replay_script.h"

#include <cstdio>
#include <cstring>

namespace {

struct KeyName {
    const char* name;
    int code;  // Windows virtual-key code
};

// The entries follow ReplayKey order. find_key returns the index, and parse_line uses that index
// as the key's bit in the mask, so reordering either list changes what every mask means.
const KeyName key_names[ReplayKeyCount] = {
    {"Up", 0x26},    {"Down", 0x28}, {"Left", 0x25}, {"Right", 0x27}, {"Space", 0x20},
    {"Z", 0x5A},     {"Shift", 0x10}, {"Enter", 0x0D}, {"X", 0x58},   {"Ctrl", 0x11},
    {"C", 0x43},     {"V", 0x56},    {"G", 0x47},    {"H", 0x48},
};

int is_blank(char c) { return c == ' ' || c == '\t'; }

// The match is exact and bounded by length, because name points into the script line and has no
// terminator. The length test keeps "Up" from matching the start of "Upx". It returns -1 when no
// name matches.
int find_key(const char* name, size_t length) {
    for (int k = 0; k < ReplayKeyCount; ++k) {
        if (std::strlen(key_names[k].name) == length && std::memcmp(key_names[k].name, name, length) == 0)
            return k;
    }
    return -1;
}

// One line without its line end. 1 when it is blank or a valid step.
int parse_line(const char* p, size_t length, int line, std::vector<ReplayStep>& steps, uint32_t* total,
               char* error, size_t error_size) {
    // The comment goes first; what is left is trimmed.
    for (size_t i = 0; i < length; ++i) {
        // A '#' anywhere ends the line's content, so '#' can never be part of a key name.
        if (p[i] == '#') {
            length = i;
            break;
        }
    }
    size_t at = 0;
    while (at < length && is_blank(p[at])) ++at;
    while (length > at && is_blank(p[length - 1])) --length;
    // Blank or comment-only lines are accepted and add no step.
    if (at == length) return 1;

    uint32_t count = 0;
    const size_t digits_from = at;
    while (at < length && p[at] >= '0' && p[at] <= '9') {
        count = count * 10 + static_cast<uint32_t>(p[at] - '0');
        // The check runs after each digit, so count is at most 1000000 before the next multiply
        // and count*10+9 cannot wrap. For example, "1000001" fails on its seventh digit.
        if (count > replay_max_step_frames) {
            std::snprintf(error, error_size, "line %d: frame count above %u", line, replay_max_step_frames);
            return 0;
        }
        ++at;
    }
    if (at == digits_from) {
        std::snprintf(error, error_size, "line %d: expected a frame count", line);
        return 0;
    }
    // Leading zeros are allowed ("007" is 7), but a count that ends up 0 is rejected, so every
    // step lasts at least one frame.
    if (count == 0) {
        std::snprintf(error, error_size, "line %d: a frame count of 0", line);
        return 0;
    }
    // The count must be followed by a blank, so "10Right" is an error rather than 10 frames of
    // Right.
    if (at == length || !is_blank(p[at])) {
        std::snprintf(error, error_size, "line %d: expected keys after the frame count", line);
        return 0;
    }
    while (at < length && is_blank(p[at])) ++at;

    uint32_t mask = 0;
    const size_t keys_from = at;
    size_t keys_end = at;
    while (keys_end < length && !is_blank(p[keys_end])) ++keys_end;
    // The keys must be a single word: "5 Right Space" fails here, and combined keys are joined
    // with '+'.
    if (keys_end != length) {
        std::snprintf(error, error_size, "line %d: unexpected text after the keys", line);
        return 0;
    }
    // A lone "-" leaves the mask at 0; anything else is split on '+'.
    if (!(keys_end - keys_from == 1 && p[keys_from] == '-')) {
        size_t name_from = keys_from;
        // The loop runs to keys_end inclusive so that the last name, which has no '+' after it, is
        // looked up too. "Right+Space" looks up "Right" at the '+' and "Space" at the end, while
        // "Right+" fails on its empty name.
        for (size_t i = keys_from; i <= keys_end; ++i) {
            if (i < keys_end && p[i] != '+') continue;
            const int key = find_key(p + name_from, i - name_from);
            if (key < 0) {
                // The echoed name is capped at 32 characters and is echoed only when every byte is
                // visible ASCII, so control bytes from a bad script never reach the message.
                const int shown = static_cast<int>(i - name_from < 32 ? i - name_from : 32);
                int printable = 1;
                for (size_t j = name_from; j < i; ++j) {
                    const unsigned char u = static_cast<unsigned char>(p[j]);
                    printable = printable && u >= 0x21 && u < 0x7F;
                }
                if (i == name_from) {
                    std::snprintf(error, error_size, "line %d: empty key name", line);
                } else if (printable) {
                    std::snprintf(error, error_size, "line %d: unknown key '%.*s'", line, shown, p + name_from);
                } else {
                    std::snprintf(error, error_size, "line %d: unknown key", line);
                }
                return 0;
            }
            mask |= 1u << key;
            name_from = i + 1;
        }
    }
    // Here *total is at most 10000000 and count at most 1000000, so the sum cannot wrap before the
    // comparison.
    if (*total + count > replay_max_total_frames) {
        std::snprintf(error, error_size, "line %d: the script passes %u frames", line, replay_max_total_frames);
        return 0;
    }
    *total += count;
    steps.push_back({count, mask});
    return 1;
}

}  // namespace

const char* replay_key_name(int key) {
    return key >= 0 && key < ReplayKeyCount ? key_names[key].name : "";
}

int replay_key_code(int key) { return key >= 0 && key < ReplayKeyCount ? key_names[key].code : 0; }

// Names come out in ReplayKey order, not in the order a script wrote them: "Space+Right" is
// written back as "Right+Space". A size of 0 leaves out untouched.
void replay_key_names(uint32_t mask, char* out, size_t size) {
    if (size == 0) return;
    if (!mask) {
        std::snprintf(out, size, "-");
        return;
    }
    size_t at = 0;
    out[0] = 0;
    for (int k = 0; k < ReplayKeyCount; ++k) {
        if (!((mask >> k) & 1u)) continue;
        const int n = std::snprintf(out + at, size - at, "%s%s", at ? "+" : "", replay_key_name(k));
        // On a cut, snprintf has already written a shortened prefix ending in a terminator;
        // stopping here keeps at from passing size.
        if (n < 0 || static_cast<size_t>(n) >= size - at) return;
        at += static_cast<size_t>(n);
    }
}

// The cap keeps every step within what replay_parse_script accepts, so a 1000001st identical frame
// starts a new step. The total-frame limit is not checked here.
void replay_record_frame(std::vector<ReplayStep>& steps, uint32_t key_mask) {
    if (!steps.empty() && steps.back().key_mask == key_mask &&
        steps.back().frames < replay_max_step_frames) {
        steps.back().frames += 1;
        return;
    }
    steps.push_back({1, key_mask});
}

int replay_write_steps(FILE* file, const std::vector<ReplayStep>& steps) {
    char keys[replay_max_line];
    for (const ReplayStep& step : steps) {
        replay_key_names(step.key_mask, keys, sizeof keys);
        if (std::fprintf(file, "%u %s\n", step.frames, keys) < 0) return 0;
    }
    return 1;
}

// steps is appended to rather than cleared, while total_frames restarts at 0, so the total limit
// applies to this script's frames only.
int replay_parse_script(const char* text, size_t size, std::vector<ReplayStep>& steps,
                        uint32_t* total_frames, char* error, size_t error_size) {
    *total_frames = 0;
    if (size > replay_max_script_bytes) {
        std::snprintf(error, error_size, "the script is larger than %zu bytes", replay_max_script_bytes);
        return 0;
    }
    int line = 0;
    size_t at = 0;
    while (at < size) {
        size_t end = at;
        while (end < size && text[end] != '\n') ++end;
        line += 1;
        size_t length = end - at;
        // A CR before the LF is dropped, so CRLF scripts parse the same way and the length limit
        // does not count it.
        if (length > 0 && text[at + length - 1] == '\r') length -= 1;
        if (length > replay_max_line) {
            std::snprintf(error, error_size, "line %d: longer than %zu characters", line, replay_max_line);
            return 0;
        }
        if (!parse_line(text + at, length, line, steps, total_frames, error, error_size)) return 0;
        // A last line without '\n' ends at size. A trailing '\n' ends the loop without producing
        // an extra empty line.
        at = end < size ? end + 1 : end;
    }
    return 1;
}
