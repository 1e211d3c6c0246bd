#pragma once
// The system's MIDI output: the default device (the MIDI mapper), short
// messages, system-exclusive messages and reset. The music sequencer sends
// from the timer thread while the main thread opens and closes.
//
// A message may say when it is due, in microseconds on the timer clock
// (timer_clock_us): an output that renders its own sound stream plays it
// at that moment, a fixed latency later, however late the sender ran; an
// output that hands messages to the system at once ignores it. Messages
// are played in the order they were sent.
#include <cstdint>

struct MidiOutDevice;  // an open output; owned by whoever opened it

// One system-exclusive message as the output takes it: the bytes, their
// count and flags the output sets. `platform` is storage the backend may use
// for its own header of the message, so that preparing the message
// allocates nothing: it holds a whole Win32 MIDIHDR (64 bytes in a 32-bit
// program, 120 in a 64-bit one). The game zeroes it with the rest of the
// record and never reads it.
struct MidiLongMessage {
    unsigned char* data;  // 0xF0 followed by the message bytes
    uint32_t length;      // bytes in data
    uint32_t flags;       // 0 until the output prepares the message
    alignas(8) unsigned char platform[128];
};

// As soon as possible: the moment of sending.
constexpr uint64_t midi_out_now = 0;

// Opens the default output. 1 and a device on success; 0 and a null device
// when there is none (no synthesizer, no sound card).
int midi_out_open(MidiOutDevice** device);
// A short message: status in the lowest byte, then data1 and data2.
void midi_out_short(MidiOutDevice* device, uint32_t message, uint64_t due_us = midi_out_now);
// Prepares a long message for sending; preparing it again is harmless.
void midi_out_prepare(MidiOutDevice* device, MidiLongMessage* message);
// Sends a prepared long message, of any length. The bytes must stay valid
// until the device is reset or closed: an output that plays it later reads
// them then, and lets go of every message not yet played when it is reset.
void midi_out_long(MidiOutDevice* device, MidiLongMessage* message, uint64_t due_us = midi_out_now);
// Turns every sounding note off.
void midi_out_reset(MidiOutDevice* device);
void midi_out_close(MidiOutDevice* device);
