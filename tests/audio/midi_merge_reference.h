/*
 * Each Track is one chunk of the image and records how far it has been read. next_delta reads a
 * track's next wait and keeps the track active only if a whole event follows. read_event decodes
 * that event under running status. The loop in parse takes the common wait off every active track
 * and turns each due event into zero to two Records. Records carry the ticks since the previous
 * record, and a sysex record names its message by index in Song::sysex.
 */
#pragma once
// The reader's merge as it first was, kept plain as the reference the
// heap merge is compared with: pass after pass, the smallest wait among
// the active tracks is found by looking at every track, and every track
// due at that tick gives one event, in file order. It reads the tracks
// exactly as the reader does (a track ends at its last whole event) and
// returns the records and the sysex messages in merge order.
#include <cstdint>
#include <vector>

namespace midi_reference {

struct Record {
    uint32_t delta;
    uint8_t status, data1, data2;
};

struct Song {
    uint16_t division = 0;
    std::vector<Record> records;               // the end marker not included
    std::vector<std::vector<uint8_t>> sysex;  // each with its leading 0xF0
};

struct Track {
    // pos is the next unread byte, end is the chunk's end clipped to the image, and wait is the
    // ticks left before this track's next event, meaningful only while active is 1.
    uint32_t start, pos, end;
    uint8_t running_status;
    uint32_t wait;
    int active;
};

struct Event {
    uint8_t status, data1, data2, meta_type;
    // data is the image offset of a sysex or meta payload and length is its byte count. data1 and
    // data2 are filled only for channel messages.
    uint32_t data, length;
};

// Reads seven bits per byte, most significant first, until a byte below 0x80, so 0x81 0x00 gives
// 128. It returns 0 without setting value if end comes first, though pos has already moved.
inline int read_number(const uint8_t* image, uint32_t* pos, uint32_t end, uint32_t* value) {
    uint32_t v = 0;
    for (;;) {
        if (*pos >= end) return 0;
        const uint8_t b = image[(*pos)++];
        v = v << 7 | (b & 0x7F);
        if (b < 0x80) break;
    }
    *value = v;
    return 1;
}

inline int read_event(const uint8_t* image, Track* t, Event* e) {
    // Works on a copy of the position, so a refused event leaves the track where it was.
    uint32_t pos = t->pos;
    if (pos >= t->end) return 0;
    uint8_t status = t->running_status;
    // A byte below 0x80 is data under the running status; with no status seen yet, the event is
    // refused.
    if (image[pos] >= 0x80) status = image[pos++];
    if (status < 0x80) return 0;
    *e = Event{};
    e->status = status;
    // 0xC0 to 0xDF take one data byte, 0xFE takes none, and every other status except 0xF0 and
    // 0xFF takes two.
    if (status >= 0xC0 && status <= 0xDF) {
        if (t->end - pos < 1) return 0;
        e->data1 = image[pos++];
    } else if (status == 0xF0 || status == 0xFF) {
        if (status == 0xFF) {
            if (pos >= t->end) return 0;
            e->meta_type = image[pos++];
        }
        if (!read_number(image, &pos, t->end, &e->length)) return 0;
        // A payload running past the chunk's end refuses the event instead of being cut short.
        if (e->length > t->end - pos) return 0;
        e->data = pos;
        pos += e->length;
    } else if (status != 0xFE) {
        if (t->end - pos < 2) return 0;
        e->data1 = image[pos];
        e->data2 = image[pos + 1];
        pos += 2;
    }
    t->running_status = status;
    t->pos = pos;
    return 1;
}

inline uint32_t tempo_of(const uint8_t* image, const Event& e) {
    uint32_t v = 0;
    // Builds a big-endian value from the payload: the bytes 07 A1 20 give 500000.
    for (uint32_t i = 0; i < e.length; ++i) v = v << 8 | image[e.data + i];
    return v;
}

inline void next_delta(const uint8_t* image, Track* t) {
    // The track is marked ended first, so every early return leaves it inactive with wait 0.
    t->active = 0;
    t->wait = 0;
    if (t->end < 2 || t->pos >= t->end - 1) return;
    uint32_t pos = t->pos, delta;
    if (!read_number(image, &pos, t->end, &delta)) return;
    // The event is only probed on a copy, so the running status stays as it was; parse reads it
    // for real when the wait runs out. A delta without a whole event after it ends the track.
    Track probe = *t;
    probe.pos = pos;
    Event e = {};
    if (!read_event(image, &probe, &e)) return;
    t->pos = pos;
    t->wait = delta;
    t->active = 1;
}

// 0 where the reader refuses the image.
inline int parse(const uint8_t* image, uint32_t size, Song* song) {
    if (!image || size < 14) return 0;
    const uint32_t track_count = uint32_t(image[10]) << 8 | image[11];
    auto be32 = [image](uint64_t at) {
        return uint32_t(image[at]) << 24 | uint32_t(image[at + 1]) << 16 | uint32_t(image[at + 2]) << 8 |
               image[at + 3];
    };
    std::vector<Track> tracks;
    // The first chunk follows the header chunk, whose length is at offset 4; chunk ids are not
    // checked. Offsets are 64-bit so a huge length cannot wrap, and the walk stops at the declared
    // count or when no chunk header fits.
    for (uint64_t chunk = 8 + uint64_t(be32(4)); tracks.size() < track_count && chunk + 8 <= size;) {
        const uint64_t end = chunk + 8 + be32(chunk + 4);
        tracks.push_back({uint32_t(chunk + 8), uint32_t(chunk + 8), uint32_t(end < size ? end : size), 0, 0, 0});
        chunk = end;
    }
    if (tracks.empty()) return 0;
    *song = Song{};
    song->division = uint16_t(image[12] << 8 | image[13]);
    for (Track& t : tracks) next_delta(image, &t);
    uint32_t carried = 0;
    for (;;) {
        int any = 0;
        uint32_t min = 0;
        for (const Track& t : tracks)
            if (t.active) {
                // any marks that some active track was seen, since a wait of 0 is a valid minimum.
                if (!any || t.wait < min) min = t.wait;
                any = 1;
            }
        if (!any) return 1;
        // Events that store nothing leave their ticks in carried, to be added to the next stored
        // record's delta.
        carried += min;
        for (Track& t : tracks) {
            if (!t.active) continue;
            // Tracks not yet due lose the elapsed ticks. Each due track gives one event per pass,
            // in file order, and a following delta of 0 makes it due again on the next pass with
            // min 0.
            if (t.wait != min) {
                t.wait -= min;
                continue;
            }
            Event e = {};
            // next_delta already proved this event whole, so the result needs no check.
            read_event(image, &t, &e);
            std::vector<Record> stored;
            // data1 and data2 hold the index low byte first, so at most 65536 messages fit; a
            // later sysex stores nothing.
            if (e.status == 0xF0 && song->sysex.size() < 65536) {
                const uint32_t index = uint32_t(song->sysex.size());
                std::vector<uint8_t> m = {0xF0};
                m.insert(m.end(), image + e.data, image + e.data + e.length);
                song->sysex.push_back(m);
                stored.push_back({0, 0xF0, uint8_t(index), uint8_t(index >> 8)});
            } else if (e.status == 0xFF) {
                const uint32_t tempo = tempo_of(image, e);
                // A nonzero tempo becomes two records, 0xFF with its low 16 bits and 0x00 with its
                // high 16 bits. Other metas, end of track among them, store nothing.
                if (e.meta_type == 0x51 && tempo != 0) {
                    stored.push_back({0, 0xFF, uint8_t(tempo), uint8_t(tempo >> 8)});
                    stored.push_back({0, 0x00, uint8_t(tempo >> 16), uint8_t(tempo >> 24)});
                }
            } else if (e.status != 0xF0 && e.status != 0xFE) {
                stored.push_back({0, e.status, e.data1, e.data2});
            }
            // For tracks waiting 5 and 3, min is 3: the second track's record gets delta 3 and the
            // first waits 2 more, so its record later gets delta 2. A tempo's second record gets
            // delta 0.
            for (Record r : stored) {
                r.delta = carried;
                carried = 0;
                song->records.push_back(r);
            }
            next_delta(image, &t);
        }
    }
}

}  // namespace midi_reference
