#pragma once
// What the stage reset benchmark asks of the platform it runs on, one
// small file per backend.

// Before the window and the device: no waiting for the display between
// frames, and the drawing system of a machine without one.
void bench_platform_prepare();
// The drawing system measured, for the printout.
const char* bench_platform_name();
