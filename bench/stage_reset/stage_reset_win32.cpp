// The stage reset benchmark on Windows: Direct3D 9, with D3DX where the
// system has it, pacing off.
#include "bench/stage_reset/stage_reset_platform.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/win32_d3dx.h"

void bench_platform_prepare() { win32_video_set_pacing(0); }

const char* bench_platform_name() {
    return win32_d3dx() ? "Direct3D 9 with D3DX" : "Direct3D 9 without D3DX (imaging component, GDI)";
}
