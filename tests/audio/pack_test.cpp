// The ".dpa" container and the data sources: the decoder's cases, the
// container name, the order of the places an item is looked for, and
// containers whose lengths lie.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "audio/data_source.h"
#include "audio/pack_writer.h"
#include "platform/headless/headless_audio.h"
#include "tests/audio/audio_fixtures.h"

namespace {

// A container image around the given flag and token blocks.
Bytes container(const Bytes& flags, const Bytes& tokens, uint32_t expanded_size,
                const Bytes& extra = {}) {
    // Header as the tests rely on it: magic and zero bytes to offset 12, then the info record's
    // length of 20 and its five little-endian words. The last four give the extra, flag and token
    // block sizes and the expanded size, at offsets 20, 24, 28 and 32. The blocks follow in that
    // order from offset 36.
    Bytes b = {'D', 'X', 'M', 'P', 0, 0, 0, 0, 0, 0, 0, 0};
    put_le32(b, 20);
    put_le32(b, 0);
    put_le32(b, uint32_t(extra.size()));
    put_le32(b, uint32_t(flags.size()));
    put_le32(b, uint32_t(tokens.size()));
    put_le32(b, expanded_size);
    b.insert(b.end(), extra.begin(), extra.end());
    b.insert(b.end(), flags.begin(), flags.end());
    b.insert(b.end(), tokens.begin(), tokens.end());
    return b;
}

// Opens `name` and reads the whole item; empty with ok 0 when it fails.
Bytes read_item(const char* name, int* kind, int* ok) {
    DataSource source = {};
    data_source_set_type(&source, nullptr);
    *ok = data_source_open(&source, name);
    *kind = source.kind;
    Bytes out;
    if (*ok) {
        out.resize(data_source_size(&source));
        // An empty item is not read at all.
        if (!out.empty()) data_source_read(&source, out.data(), uint32_t(out.size()));
    }
    data_source_close(&source);
    return out;
}

// Flags are read low bit first: a set bit is a one-byte literal, a clear bit a two-byte copy
// token, so 0x07 makes three literals. Token 00 00 copies three bytes from three back and 06 00
// copies nine. That copy reads what it is writing, which repeats ABC through all twelve bytes.
TEST(PackDecoder, LiteralsAndOverlappingCopies) {
    const struct {
        const char* what;
        Bytes flags, tokens, want;
    } cases[] = {
        {"copy of three from three back",
         {0x07},
         {0x41, 0x42, 0x43, 0x00, 0x00},
         {0x41, 0x42, 0x43, 0x41, 0x42, 0x43}},
        {"copy of nine overlapping itself",
         {0x07},
         {0x41, 0x42, 0x43, 0x06, 0x00},
         {0x41, 0x42, 0x43, 0x41, 0x42, 0x43, 0x41, 0x42, 0x43, 0x41, 0x42, 0x43}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes out(c.want.size());
        ASSERT_EQ(pack_decode(c.flags.data(), uint32_t(c.flags.size()), c.tokens.data(),
                              uint32_t(c.tokens.size()), out.data(), uint32_t(out.size())),
                  1);
        EXPECT_EQ(out, c.want);
    }
}

TEST(PackDecoder, RefusesTokensThatReachOutsideTheBuffers) {
    const struct {
        const char* what;
        Bytes flags, tokens;
        uint32_t out_size;
    } cases[] = {
        {"copy from before the start", {0x01}, {0x41, 0x00, 0x00}, 4},
        {"copy past the output's end", {0x07}, {0x41, 0x42, 0x43, 0x0F, 0x00}, 10},
        {"literal past the output's end", {0x0F}, {0x41, 0x42, 0x43, 0x44}, 3},
        {"copy token cut in half", {0x07}, {0x41, 0x42, 0x43, 0x00}, 6},
        {"more tokens than flag bits", {0xFF}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 9},
        {"output left short", {0x03}, {0x41, 0x42}, 3},
    };
    // Every case must be refused: a copy reaching before the first byte, a copy of 18 or a fourth
    // literal past the space, a copy token missing its second byte, a ninth token with no flag bit
    // left, and tokens that stop before the output is full.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Sixteen bytes of 0xEE past out_size catch any write beyond the length the decoder was
        // given.
        Bytes out(c.out_size + 16, 0xEE);
        EXPECT_EQ(pack_decode(c.flags.data(), uint32_t(c.flags.size()), c.tokens.data(),
                              uint32_t(c.tokens.size()), out.data(), c.out_size),
                  0);
        for (size_t i = c.out_size; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE);
    }
}

TEST(PackName, ReplacesFromTheLastDotOn) {
    const struct {
        const char* name;
        const char* want;
    } cases[] = {
        {"res/title.MID", "res/title.dpa"},
        {"res/dead.wav", "res/dead.dpa"},
        {"res/noextension", "res/noextension.dpa"},
        {"old.res/title", "old.dpa"},
        {"a.b.c", "a.b.dpa"},
    };
    // The cut is at the last dot anywhere in the name, even one in a folder as in old.res/title;
    // with no dot, .dpa is appended. The result is freed with delete[].
    for (const auto& c : cases) {
        char* got = pack_name_for(c.name);
        EXPECT_STREQ(got, c.want);
        delete[] got;
    }
}

TEST(PackWriter, RoundTripsThroughTheReaderAndCompresses) {
    ScratchDirectory scratch;
    Bytes data;
    // A 16-byte phrase repeated, each byte raised by one for every further 4096 bytes, so long
    // matches exist and the container must come out under a quarter of the size.
    for (int i = 0; i < 20000; ++i) data.push_back(uint8_t("quennary corpse "[i % 16] + i / 4096));
    Bytes random_bytes;
    uint32_t x = 12345;
    for (int i = 0; i < 5000; ++i)
        random_bytes.push_back(uint8_t((x = x * 1103515245 + 12345) >> 16));
    Bytes nothing;
    for (const Bytes* d : {&data, &random_bytes, &nothing}) {
        unsigned char* image = nullptr;
        uint32_t size = 0;
        ASSERT_EQ(pack_write(d->data(), uint32_t(d->size()), &image, &size), 1);
        write_bytes("res/item.dpa", Bytes(image, image + size));
        delete[] image;
        if (d == &data) {
            EXPECT_LT(size, d->size() / 4);
        }
        int kind = 0, ok = 0;
        // Asked for a .bin name, the reader finds res/item.dpa beside it and reports the item as
        // expanded from a container.
        EXPECT_EQ(read_item("res/item.bin", &kind, &ok), *d);
        EXPECT_EQ(ok, 1);
        EXPECT_EQ(kind, SourcePack);
    }
}

TEST(DataSource, LooksForTheContainerThenThePlainFileThenAResource) {
    ScratchDirectory scratch;
    headless_audio_reset();
    const Bytes abc = {0x41, 0x42, 0x43};
    // Three literals and a copy that expand to ABCABC, behind a two-byte extra block the reader
    // must skip.
    const Bytes packed = container({0x07}, {0x41, 0x42, 0x43, 0x00, 0x00}, 6, {9, 9});
    const Bytes expanded = {0x41, 0x42, 0x43, 0x41, 0x42, 0x43};
    write_bytes("res/both.MID", abc);
    write_bytes("res/both.dpa", packed);
    write_bytes("res/only.dpa", packed);
    write_bytes("res/itself.MID", packed);
    Bytes not_magic = packed;
    not_magic[4] = '!';  // "DXMP" without its zero byte
    write_bytes("res/notmagic.MID", not_magic);
    static const unsigned char resource_bytes[] = {1, 2, 3, 4, 5};
    static unsigned char resource_pack[64];
    std::memcpy(resource_pack, packed.data(), packed.size());
    headless_resource_add("res/in_program.wav", resource_bytes, sizeof resource_bytes);
    headless_resource_add("res/packed_in_program.wav", resource_pack, uint32_t(packed.size()));
    const struct {
        const char* name;
        int kind;
        Bytes want;
    } cases[] = {
        {"res/both.MID", SourceFile, abc},
        {"res/only.MID", SourcePack, expanded},
        {"res/itself.MID", SourcePack, expanded},
        {"res/notmagic.MID", SourceFile, not_magic},
        {"res/in_program.wav", SourceResource, {1, 2, 3, 4, 5}},
        {"res/packed_in_program.wav", SourcePack, expanded},
    };
    // Per the cases: when a plain file and its container both exist, the plain file is read. A
    // container alone serves the plain name, and a plain file holding a container image is
    // expanded. A damaged magic makes it a plain file, and resources are read as they are unless
    // they hold a container.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int kind = 0, ok = 0;
        EXPECT_EQ(read_item(c.name, &kind, &ok), c.want);
        EXPECT_EQ(ok, 1);
        EXPECT_EQ(kind, c.kind);
    }
    // ok starts at 1 so that a 0 afterwards can only come from the failed open.
    int kind = 0, ok = 1;
    read_item("res/nowhere.MID", &kind, &ok);
    EXPECT_EQ(ok, 0);
    // A source that never opened reports size 0 and reads nothing.
    DataSource closed = {};
    EXPECT_EQ(data_source_open(&closed, nullptr), 0);
    EXPECT_EQ(data_source_size(&closed), 0u);
    unsigned char byte;
    EXPECT_EQ(data_source_read(&closed, &byte, 1), 0u);
}

TEST(DataSource, ABrokenContainerFailsTheOpen) {
    ScratchDirectory scratch;
    headless_audio_reset();
    const Bytes good = container({0x07}, {0x41, 0x42, 0x43, 0x00, 0x00}, 6);
    // Copies the good image with one little-endian header word replaced, so each case breaks a
    // single field.
    auto with_le32 = [&](size_t at, uint32_t v) {
        Bytes b = good;
        for (size_t i = 0; i < 4; ++i) b.at(at + i) = uint8_t(v >> (8 * i));
        return b;
    };
    const struct {
        const char* what;
        Bytes image;
    } cases[] = {
        {"info record shorter than 20 bytes", with_le32(12, 8)},
        {"info record past the file", with_le32(12, 0x7FFFFFF0)},
        {"extra block past the file", with_le32(20, 0xFFFFFF00)},
        {"flag block past the file", with_le32(24, 100)},
        {"token block past the file", with_le32(28, 0xFFFFFFFF)},
        {"expanded size the tokens cannot make", with_le32(32, 0x40000000)},
        {"expanded size beyond the tokens' output", with_le32(32, 7)},
        {"header cut short", Bytes(good.begin(), good.begin() + 14)},
    };
    // Static, so each registered image outlives its pass through the loop; eight slots cover the
    // seven cases of at least 16 bytes.
    static Bytes in_program[8];
    int n = 0;
    // Each length that lies, whether too small, past the file or more than the tokens produce,
    // must fail the open rather than be trimmed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_bytes("res/broken.dpa", c.image);
        int kind = 0, ok = 1;
        read_item("res/broken.MID", &kind, &ok);
        EXPECT_EQ(ok, 0);
        // The same bytes as a resource of the program.
        if (c.image.size() >= 16) {
            in_program[n] = c.image;
            const std::string name = "res/broken" + std::to_string(n) + ".wav";
            headless_resource_add(name.c_str(), in_program[n].data(),
                                  uint32_t(in_program[n].size()));
            read_item(name.c_str(), &kind, &ok);
            EXPECT_EQ(ok, 0);
            n += 1;
        }
    }
    // A resource too short to hold a header is taken as it is.
    static const unsigned char short_resource[] = {'D', 'X', 'M', 'P', 0};
    headless_resource_add("res/short.wav", short_resource, sizeof short_resource);
    int kind = 0, ok = 0;
    // Five bytes cannot hold a header, so the resource comes back unchanged, magic and all.
    EXPECT_EQ(read_item("res/short.wav", &kind, &ok), Bytes(short_resource, short_resource + 5));
    EXPECT_EQ(kind, SourceResource);
}

// A song or an effect is read whole: an item larger than the source's
// limit, or anything but a regular file, is refused before anything of it
// is allocated or expanded.
TEST(DataSource, AnythingButAFileOfAtMostTheLimitIsRefusedUnread) {
    ScratchDirectory scratch;
    headless_audio_reset();
    // Plain files, all zeros but for their size.
    write_bytes("res/largest.MID", {});
    // truncate grows the empty file with zero bytes to exactly the limit; the next file is one
    // byte over it.
    ASSERT_EQ(truncate("res/largest.MID", data_item_bytes_max), 0);
    write_bytes("res/too_large.MID", {});
    ASSERT_EQ(truncate("res/too_large.MID", off_t(data_item_bytes_max) + 1), 0);
    // A sound container of 2 MB that expands to one byte more than the
    // limit: three literals, then copies of 18 bytes and one of 8.
    const uint32_t expanded = data_item_bytes_max + 1;
    // copies counts the full 18-byte copies plus the final shorter one. That one's length byte is
    // the remainder less three, the same offset that makes 00 mean three.
    const uint32_t copies = (expanded - 3) / 18 + 1;
    Bytes tokens = {0x41, 0x42, 0x43};
    for (uint32_t i = 0; i + 1 < copies; ++i) tokens.insert(tokens.end(), {0x0F, 0x00});
    tokens.insert(tokens.end(), {uint8_t((expanded - 3) % 18 - 3), 0x00});
    // One flag bit per token, rounded up to whole bytes; only the first three bits are set, so
    // every later token is a copy.
    Bytes flags((3 + copies + 7) / 8, 0);
    flags[0] = 0x07;
    write_bytes("res/too_large_packed.dpa", container(flags, tokens, expanded));
    // A container of six bytes, its file padded past twice the limit.
    write_bytes("res/padded.dpa", container({0x07}, {0x41, 0x42, 0x43, 0x00, 0x00}, 6));
    // Refused for the container file's own size, though it expands to only six bytes.
    ASSERT_EQ(truncate("res/padded.dpa", 2 * off_t(data_item_bytes_max) + 1), 0);
    const struct {
        const char* name;
        uint32_t limit;
        int opens;
    } cases[] = {
        {"res/largest.MID", 0, 1},
        {"res/too_large.MID", 0, 0},
        {"res/too_large.MID", data_item_bytes_max + 1, 1},
        {"res/largest.MID", 4096, 0},
        {"res/too_large_packed.MID", 0, 0},
        {"res/too_large_packed.MID", data_item_bytes_max + 1, 1},
        {"res/padded.MID", 0, 0},
    };
    // Nothing but a regular file is an item: a folder was taken for a file
    // of 4 GiB, a FIFO held the open for good.
    ASSERT_EQ(mkdir("res/folder.MID", 0755), 0);
    ASSERT_EQ(mkfifo("res/fifo.MID", 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", "res/device.MID"), 0);
    // A folder, a FIFO and a link to a device must all fail the open.
    for (const char* name : {"res/folder.MID", "res/fifo.MID", "res/device.MID"}) {
        SCOPED_TRACE(name);
        int kind = 0, ok = 1;
        alarm(20);  // an open that waits on the FIFO ends the test here
        read_item(name, &kind, &ok);
        alarm(0);
        EXPECT_EQ(ok, 0);
    }
    // Per the expected size, a limit of 0 means data_item_bytes_max. Each file that opens is
    // exactly as large as its limit, so the size checked equals that limit.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", limit " + std::to_string(c.limit));
        DataSource source = {};
        source.size_limit = c.limit;
        EXPECT_EQ(data_source_open(&source, c.name), c.opens);
        EXPECT_EQ(data_source_size(&source), c.opens ? uint32_t(c.limit ? c.limit : data_item_bytes_max) : 0u);
        data_source_close(&source);
    }
}

}  // namespace

namespace {

// Random flag and token blocks: the decoder either fills the output
// exactly or refuses, and never writes past it.
TEST(PackDecoder, RandomTokensNeverWriteOutsideTheOutput) {
    uint32_t x = 5;
    // Shifting by 8 drops the low bits of the linear congruential step, which repeat with a short
    // period.
    auto next = [&x] { return (x = x * 1103515245 + 12345) >> 8; };
    int decoded = 0;
    for (int round = 0; round < 5000; ++round) {
        // One to four flag bytes, up to 23 tokens and up to 63 output bytes, so both complete and
        // broken streams turn up.
        Bytes flags(1 + next() % 4), tokens(next() % 24);
        for (auto& b : flags) b = uint8_t(next());
        for (auto& b : tokens) b = uint8_t(next() & 0x3F);  // short distances, some in reach
        const uint32_t out_size = next() % 64;
        Bytes out(out_size + 8, 0xEE);
        // pack_decode gives 1 for a whole stream and 0 otherwise, so the sum counts the streams
        // that decoded.
        decoded += pack_decode(flags.data(), uint32_t(flags.size()), tokens.data(),
                               uint32_t(tokens.size()), out.data(), out_size);
        for (uint32_t i = out_size; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE);
    }
    EXPECT_GT(decoded, 0);  // some of them are whole, valid streams
}

}  // namespace
