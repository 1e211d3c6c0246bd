// The drawing device over Direct3D 9: one device for the game window with
// its fixed state, textures from PNG files (through D3DX where the system
// has it, else through the Windows Imaging Component), pre-transformed quads
// and the clear / begin / end / present of every frame, paced to 60 updates
// a second. A device lost to another program (Alt+Tab out of the full
// screen, the lock screen) is reset as soon as the system allows it, so the
// picture comes back.
#include <windows.h>

#include <d3d9.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/files.h"
#include "platform/picture_header.h"
#include "platform/screenshot.h"
#include "platform/sdl/sdl_pacing.h"
#include "platform/video.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/win32_d3dx.h"
#include "platform/win32/win32_image.h"

namespace {

IDirect3D9* direct3d = nullptr;
IDirect3DDevice9* device = nullptr;

constexpr UINT back_buffer_width = video_width;    // pixels
constexpr UINT back_buffer_height = video_height;  // pixels
constexpr D3DCOLOR clear_color = 0xFF000000;  // opaque black
constexpr float clear_depth = 1.0f;

// D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1: the 28-byte SpriteVertex.
constexpr DWORD sprite_vertex_format = 0x144;
static_assert(sprite_vertex_format == (D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1),
              "the vertex format is the SpriteVertex layout");

// What the device was made with, kept for its resets.
D3DPRESENT_PARAMETERS present_parameters;
int device_fullscreen = 0;

// Texture sizes the device takes: any size (most), or powers of two only,
// in which case a picture is scaled up to the next ones; and the largest.
int textures_any_size = 1;
int textures_need_clamp = 0;  // any size, but only with clamped addressing
int max_texture_width = 4096;
int max_texture_height = 4096;

// The texture the game bound last. The backend holds a reference of its
// own, so that a texture the game released while bound is still there to
// bind again after a reset, and its address cannot be reused meanwhile.
IDirect3DTexture9* bound_texture = nullptr;

// 1 while the device is lost: frames are left out until it is back.
int device_lost = 0;
// 1 between a begin and an end of a frame that reaches the screen.
int frame_open = 0;

// Pacing: `pacer` decides for the device as it was made; `lost_pacer`
// keeps 60 updates a second while frames are left out, when no present
// waits for anything.
int pacing_wanted = 1;
FramePacer pacer;
FramePacer lost_pacer;

VideoTexture* as_video_texture(IDirect3DTexture9* texture) {
    return reinterpret_cast<VideoTexture*>(texture);
}
IDirect3DTexture9* as_direct3d_texture(VideoTexture* texture) {
    return reinterpret_cast<IDirect3DTexture9*>(texture);
}

int64_t now_us() {
    static LARGE_INTEGER frequency = {};
    if (frequency.QuadPart == 0) QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return count.QuadPart / frequency.QuadPart * 1000000 +
           count.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart;
}

// Sleeps in whole milliseconds (the shell asks for a 1 ms timer period)
// until the deadline has passed; a wake-up a millisecond late is caught up
// by the next deadline, which is absolute.
void sleep_until_us(int64_t when_us) {
    for (;;) {
        const int64_t left = when_us - now_us();
        if (left <= 0) return;
        Sleep(left >= 2000 ? static_cast<DWORD>(left / 1000 - 1) : 1);
    }
}

// Back-buffer size, swap, depth buffer and presentation shared by both
// builds; the windowed build takes the display's format, the full-screen one
// switches the display to 640 x 480 in X8R8G8B8.
void fill_present_parameters(D3DPRESENT_PARAMETERS* parameters, int fullscreen, D3DFORMAT format) {
    ZeroMemory(parameters, sizeof *parameters);
    parameters->BackBufferWidth = back_buffer_width;
    parameters->BackBufferHeight = back_buffer_height;
    parameters->BackBufferFormat = fullscreen ? D3DFMT_X8R8G8B8 : format;
    parameters->BackBufferCount = 1;
    parameters->MultiSampleType = D3DMULTISAMPLE_NONE;
    parameters->MultiSampleQuality = 0;
    parameters->SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters->hDeviceWindow = nullptr;  // the focus window
    parameters->Windowed = fullscreen ? FALSE : TRUE;
    parameters->EnableAutoDepthStencil = TRUE;
    parameters->AutoDepthStencilFormat = D3DFMT_D16;
    parameters->Flags = 0;
    parameters->FullScreen_RefreshRateInHz = 0;  // the adapter's default rate
    parameters->PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;  // waits for the retrace
}

// The state every draw of the game relies on, set once in this order: the
// texel's colour and alpha times the vertex's, depth test and write, the
// whole back buffer as viewport, no culling, source-alpha blending. A reset
// forgets it, so it is set again after each.
void set_fixed_state() {
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    D3DVIEWPORT9 viewport;
    viewport.X = 0;
    viewport.Y = 0;
    viewport.Width = back_buffer_width;
    viewport.Height = back_buffer_height;
    viewport.MinZ = 0.0f;
    viewport.MaxZ = 1.0f;
    device->SetViewport(&viewport);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // A device that takes textures of any size only with clamped
    // addressing gets it; the game's coordinates never leave the picture.
    if (textures_need_clamp) {
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    }
}

void read_texture_caps() {
    D3DCAPS9 caps;
    if (FAILED(device->GetDeviceCaps(&caps))) return;
    const int pow2_only = (caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0;
    const int conditional = (caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) != 0;
    textures_any_size = !pow2_only || conditional;
    textures_need_clamp = pow2_only && conditional;
    if (caps.MaxTextureWidth > 0) max_texture_width = static_cast<int>(caps.MaxTextureWidth);
    if (caps.MaxTextureHeight > 0) max_texture_height = static_cast<int>(caps.MaxTextureHeight);
}

// Gives the device back after a loss, or changes how it presents: every
// object of the default pool (the fonts' own) is let go first and made
// again after, and the fixed state and the bound texture are set again.
// Textures of the managed pool survive. 1 when the device is ready.
int reset_device() {
    win32_text_device_lost();
    if (!device_fullscreen) {
        // The desktop's format may have changed while the device was away.
        D3DDISPLAYMODE mode;
        if (SUCCEEDED(direct3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode)))
            present_parameters.BackBufferFormat = mode.Format;
    }
    D3DPRESENT_PARAMETERS parameters = present_parameters;
    if (FAILED(device->Reset(&parameters))) {
        device_lost = 1;
        return 0;
    }
    set_fixed_state();
    device->SetTexture(0, bound_texture);
    device->SetFVF(sprite_vertex_format);
    win32_text_device_reset();
    device_lost = 0;
    return 1;
}

// 1 when the device can draw: not lost, or lost and given back now.
int device_ready() {
    if (!device_lost) return 1;
    const HRESULT state = device->TestCooperativeLevel();
    if (state == D3D_OK) {
        device_lost = 0;
        return 1;
    }
    // Still away (another program has the screen): try again next frame.
    if (state != D3DERR_DEVICENOTRESET) return 0;
    return reset_device();
}

// The same rule as the Linux build: vsync paces the game where the display
// runs at about 60 Hz and presenting really waits for it (measured over the
// first frames); everywhere else presents do not wait and a limiter sleeps
// to deadlines 1/60 s apart.
void start_pacing() {
    if (!pacing_wanted) {
        pacer_start(pacer, PacingOff, now_us());
        return;
    }
    D3DDISPLAYMODE mode;
    const int refresh_hz =
        SUCCEEDED(device->GetDisplayMode(0, &mode)) ? static_cast<int>(mode.RefreshRate) : 0;
    if (pacer_refresh_suits_vsync(refresh_hz)) {
        pacer_start(pacer, PacingMeasure, now_us());
        return;
    }
    pacer_start(pacer, PacingLimiter, now_us());
    present_parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    reset_device();
}

void pace_frame() {
    if (pacer.mode == PacingOff) return;
    int64_t wake = 0;
    if (device_lost) {
        if (lost_pacer.mode != PacingLimiter) pacer_start(lost_pacer, PacingLimiter, now_us());
        wake = pacer_after_present(lost_pacer, now_us());
    } else {
        lost_pacer.mode = PacingOff;
        const int was_measuring = pacer.mode == PacingMeasure;
        wake = pacer_after_present(pacer, now_us());
        // Presents that do not wait for a 60 Hz retrace stop waiting at
        // all: the limiter paces from now on.
        if (was_measuring && pacer.mode == PacingLimiter) {
            present_parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
            reset_device();
        }
    }
    if (wake > 0) sleep_until_us(wake);
}

// A picture file larger than this is refused unread: twice the largest
// picture decoded, more than any picture the game agrees to decode takes.
constexpr uint64_t picture_file_bytes_max = 2 * picture_decoded_bytes_max;

// The whole of a picture file, read through the game's file service, which
// alone decides where a name lives. 0 when it cannot be read.
int read_picture_file(const char* name, std::vector<unsigned char>* bytes) {
    FILE* file = file_open_read(name);
    if (!file) return 0;
    bytes->clear();
    unsigned char chunk[16384];
    size_t n;
    int too_large = 0;
    while (!too_large && (n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes->insert(bytes->end(), chunk, chunk + n);
        too_large = bytes->size() > picture_file_bytes_max;
    }
    const int read = !too_large && !std::ferror(file) && !bytes->empty();
    std::fclose(file);
    return read;
}

// Loads through D3DX at the file's own size with one level (no power-of-two
// rounding where the device takes any size, no mip chain: the game never
// draws a picture smaller than it is).
IDirect3DTexture9* load_with_d3dx(const D3dxEntries* d3dx, const std::vector<unsigned char>& file,
                                  int tile_sheet, uint32_t color_key, int* width, int* height) {
    D3DXIMAGE_INFO info;
    IDirect3DTexture9* texture = nullptr;
    const HRESULT result = d3dx->create_texture_from_file_in_memory_ex(
        device, file.data(), static_cast<UINT>(file.size()), D3DX_DEFAULT_NONPOW2,
        D3DX_DEFAULT_NONPOW2, 1, 0, tile_sheet ? D3DFMT_A8R8G8B8 : D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
        D3DX_FILTER_POINT, D3DX_FILTER_NONE, color_key, &info, nullptr, &texture);
    if (FAILED(result) || !texture) return nullptr;
    *width = static_cast<int>(info.Width);
    *height = static_cast<int>(info.Height);
    return texture;
}

// The same through the imaging component: 32-bit ARGB, one level, the
// colour key's texels made transparent black as D3DX does.
IDirect3DTexture9* load_with_wic(const std::vector<unsigned char>& file, uint32_t color_key,
                                 int* width, int* height) {
    int w = 0, h = 0;
    Win32Image* image = win32_image_open_bytes(file.data(), file.size(), &w, &h);
    if (!image) return nullptr;
    int texture_width = 0, texture_height = 0;
    win32_texture_size(w, h, &texture_width, &texture_height);
    IDirect3DTexture9* texture = nullptr;
    int loaded = 0;
    if (SUCCEEDED(device->CreateTexture(texture_width, texture_height, 1, 0, D3DFMT_A8R8G8B8,
                                        D3DPOOL_MANAGED, &texture, nullptr))) {
        D3DLOCKED_RECT locked;
        if (SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0))) {
            loaded = win32_image_copy(image, texture_width, texture_height, locked.pBits, locked.Pitch);
            if (loaded && color_key != 0) {
                for (int y = 0; y < texture_height; ++y) {
                    uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<char*>(locked.pBits) +
                                                                y * locked.Pitch);
                    for (int x = 0; x < texture_width; ++x)
                        if (row[x] == color_key) row[x] = 0;
                }
            }
            texture->UnlockRect(0);
        }
    }
    win32_image_close(image);
    if (!loaded) {
        if (texture) texture->Release();
        return nullptr;
    }
    *width = w;
    *height = h;
    return texture;
}

}  // namespace

IDirect3DDevice9* win32_device() { return device; }

int win32_video_drawing() { return device && frame_open; }

void win32_video_set_pacing(int on) { pacing_wanted = on ? 1 : 0; }

int win32_video_pacing_mode() { return pacer.mode; }

void win32_texture_size(int width, int height, int* texture_width, int* texture_height) {
    int w = width, h = height;
    if (!textures_any_size) {
        w = 1;
        while (w < width) w *= 2;
        h = 1;
        while (h < height) h *= 2;
    }
    *texture_width = w < max_texture_width ? w : max_texture_width;
    *texture_height = h < max_texture_height ? h : max_texture_height;
}

// ---------------------------------------------------------------- device

int video_create_device(int fullscreen) {
    video_release_device();  // a second creation replaces the first instead of leaking it
    direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!direct3d) return 0;
    D3DFORMAT format = D3DFMT_X8R8G8B8;
    if (!fullscreen) {
        D3DDISPLAYMODE mode;
        if (FAILED(direct3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode))) return 0;
        format = mode.Format;
    }
    fill_present_parameters(&present_parameters, fullscreen, format);
    D3DPRESENT_PARAMETERS parameters = present_parameters;
    HWND window = win32_main_window();
    // The windowed build falls back to software vertex processing silently;
    // the full-screen build asks for software processing from the start.
    HRESULT result = direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                            fullscreen ? D3DCREATE_SOFTWARE_VERTEXPROCESSING
                                                       : D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                            &parameters, &device);
    if (FAILED(result) && !fullscreen) {
        device = nullptr;
        parameters = present_parameters;
        result = direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                        D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &device);
    }
    if (FAILED(result)) {
        device = nullptr;
        return 0;
    }
    device_fullscreen = fullscreen;
    device_lost = 0;
    frame_open = 0;
    read_texture_caps();
    set_fixed_state();
    start_pacing();
    return 1;
}

void video_release_device() {
    if (bound_texture) {
        bound_texture->Release();
        bound_texture = nullptr;
    }
    if (device) {
        device->Release();
        device = nullptr;
    }
    if (direct3d) {
        direct3d->Release();
        direct3d = nullptr;
    }
    device_lost = 0;
    frame_open = 0;
}

// ---------------------------------------------------------------- textures

// Pictures are decoded when they are loaded.
void video_prefetch_texture(const char*, uint32_t) {}

VideoTexture* video_load_texture(const char* path, int tile_sheet, uint32_t color_key,
                                 int* image_width, int* image_height) {
    if (!device || !path) return nullptr;
    // A picture too large to decode safely is refused as a missing one is.
    if (!picture_fits(path)) return nullptr;
    std::vector<unsigned char> file;
    if (!read_picture_file(path, &file)) return nullptr;
    int w = 0, h = 0;
    const D3dxEntries* d3dx = win32_d3dx();
    IDirect3DTexture9* texture = d3dx ? load_with_d3dx(d3dx, file, tile_sheet, color_key, &w, &h)
                                      : load_with_wic(file, color_key, &w, &h);
    if (!texture) return nullptr;
    if (image_width) *image_width = w;
    if (image_height) *image_height = h;
    return as_video_texture(texture);
}

void video_release_texture(VideoTexture* texture) {
    if (texture) as_direct3d_texture(texture)->Release();
}

// ---------------------------------------------------------------- drawing

void video_set_texture(VideoTexture* texture) {
    if (!device) return;
    IDirect3DTexture9* next = as_direct3d_texture(texture);
    if (next) next->AddRef();
    if (bound_texture) bound_texture->Release();
    bound_texture = next;
    device->SetTexture(0, next);
}

// Pre-transformed vertices ignore the world transform; it is set as the
// game asks, as a plain translation.
void video_set_world_translation(float x, float y) {
    if (!device) return;
    D3DMATRIX world;
    ZeroMemory(&world, sizeof world);
    world._11 = world._22 = world._33 = world._44 = 1.0f;
    world._41 = x;
    world._42 = y;
    device->SetTransform(D3DTS_WORLD, &world);
}

void video_set_vertex_format() {
    if (device) device->SetFVF(sprite_vertex_format);
}

// Direct3D 9 puts a pixel's centre on whole screen coordinates, where the
// game's geometry (like every other drawing system) has the pixel's edge.
// Drawn as it is, a quad at whole coordinates samples its texture on the
// border between two texels and may show each picture a pixel off; moved
// half a pixel up and left it covers the same pixels and every texel lands
// on its own pixel.
constexpr float pixel_centre_offset = 0.5f;

void video_draw_quad(const SpriteVertex vertices[4]) {
    if (!device || !frame_open) return;
    SpriteVertex moved[4];
    for (int i = 0; i < 4; ++i) {
        moved[i] = vertices[i];
        moved[i].x -= pixel_centre_offset;
        moved[i].y -= pixel_centre_offset;
    }
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, moved, sizeof(SpriteVertex));
}

void video_begin_frame() {
    if (!device || !device_ready()) return;
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear_color, clear_depth, 0);
    frame_open = SUCCEEDED(device->BeginScene());
}

void video_end_frame() {
    if (!device) return;
    if (frame_open) {
        frame_open = 0;
        device->EndScene();
        if (device->Present(nullptr, nullptr, nullptr, nullptr) == D3DERR_DEVICELOST) device_lost = 1;
    }
    pace_frame();
}

// ---------------------------------------------------------------- screenshot

namespace {

// Waits until the device has carried out every call made so far, the last
// presentation among them.
void finish_device_work() {
    IDirect3DQuery9* query = nullptr;
    if (FAILED(device->CreateQuery(D3DQUERYTYPE_EVENT, &query))) return;
    query->Issue(D3DISSUE_END);
    for (int tries = 0; tries < 1000 && query->GetData(nullptr, 0, D3DGETDATA_FLUSH) == S_FALSE; ++tries)
        Sleep(1);
    query->Release();
}

}  // namespace

// The presented frame as the window shows it: the client area is copied
// through GDI and written as PNG. The swap discards the back buffer, so
// that is never read after the presentation.
int video_save_screenshot(const char* png_path) {
    HWND window = win32_main_window();
    if (!device || !window || !png_path) return 0;
    finish_device_work();
    BITMAPINFO info;
    ZeroMemory(&info, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = back_buffer_width;
    info.bmiHeader.biHeight = -static_cast<LONG>(back_buffer_height);  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC memory_dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(memory_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    int saved = 0;
    if (memory_dc && bitmap && bits) {
        HGDIOBJ previous = SelectObject(memory_dc, bitmap);
        HDC window_dc = GetDC(window);
        int copied = 0;
        if (window_dc) {
            copied = BitBlt(memory_dc, 0, 0, back_buffer_width, back_buffer_height, window_dc, 0, 0,
                            SRCCOPY) != 0;
            ReleaseDC(window, window_dc);
        }
        GdiFlush();
        if (copied) {
            // GDI leaves the top byte alone; the picture is opaque.
            uint32_t* pixels = static_cast<uint32_t*>(bits);
            for (UINT i = 0; i < back_buffer_width * back_buffer_height; ++i) pixels[i] |= 0xFF000000u;
            saved = win32_image_save_png(png_path, back_buffer_width, back_buffer_height, pixels,
                                         4 * back_buffer_width);
        }
        SelectObject(memory_dc, previous);
    }
    if (bitmap) DeleteObject(bitmap);
    if (memory_dc) DeleteDC(memory_dc);
    return saved;
}
