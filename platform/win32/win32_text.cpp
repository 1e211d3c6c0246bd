// Fonts and text over D3DX where the system has it, else over GDI. The
// game's captions are Shift-JIS; they are converted to UTF-16 and drawn
// through the wide-character entry points, so that they read the same on a
// system whose ANSI code page is not Japanese.
//
// Without D3DX a text is drawn by GDI in white on black into a bitmap, and
// the whiteness of each pixel (how much of it the glyphs cover) becomes the
// alpha of a white texture; the quad of that texture takes the requested
// ARGB as its vertex colour, so the text gets its colour and opacity from
// the same modulation as every sprite, and is drawn in call order under the
// fade. The textures of recent texts are kept, so a HUD line that does not
// change is not drawn by GDI again every frame.
#include <cstring>
#include <vector>

#include "platform/text.h"
#include "platform/video.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/win32_d3dx.h"

namespace {

// Characters converted on the stack: every caption of the game is far
// shorter, so drawing a frame's texts allocates nothing.
constexpr int text_capacity = 512;

// Texts kept per font, and the longest one kept (in UTF-16 units); the
// result screen draws ten lines with one font.
enum { cached_texts = 12, cached_text_capacity = 64 };

// The largest text block drawn, in pixels; the screen is 640 x 480.
constexpr int widest_block = 2048;

struct CachedText {
    IDirect3DTexture9* texture;   // white; the glyphs' coverage in alpha
    int texture_width, texture_height;
    int width, height;            // the text's pixels in the texture
    int clip_width, clip_height;  // the rectangle it was drawn into
    int drawn_height;             // what GDI's DrawText said
    unsigned long long last_used;
    wchar_t text[cached_text_capacity];  // empty: the entry matches nothing
};

}  // namespace

struct TextFont {
    ID3DXFont* d3dx;  // the D3DX road; null on the GDI road
    HFONT gdi;        // the GDI road
    TextFont* next;   // the live fonts, for device resets
    CachedText cache[cached_texts];
};

namespace {

TextFont* live_fonts = nullptr;
unsigned long long use_clock = 0;

// Top-left aligned, tabs expanded, lines broken only at line breaks.
constexpr UINT text_format = DT_EXPANDTABS | DT_LEFT | DT_TOP;

// ---------------------------------------------------------------- typeface

// Some of the characters of the captions ("目標屍数累計死亡回位").
const wchar_t japanese_sample[] = {0x76EE, 0x6A19, 0x5C4D, 0x6570, 0x7D2F,
                                   0x8A08, 0x6B7B, 0x4EA1, 0x56DE, 0x4F4D};
constexpr int japanese_sample_length = sizeof japanese_sample / sizeof japanese_sample[0];

HFONT make_gdi_font(int height, DWORD charset, DWORD quality, const wchar_t* face) {
    return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, quality, DEFAULT_PITCH | FF_DONTCARE, face);
}

// The character set to ask for. An empty face name leaves the typeface to
// the system for the default character set, which on a Windows of another
// language is a face without Japanese glyphs, and the captions would show
// as boxes; the Japanese character set then makes the system pick a face
// that has them. A face named by the caller is taken as it is.
DWORD font_charset(int height, const wchar_t* face) {
    if (face[0]) return DEFAULT_CHARSET;
    static DWORD chosen = 0;
    static int known = 0;
    if (known) return chosen;
    known = 1;
    chosen = DEFAULT_CHARSET;
    HFONT font = make_gdi_font(height, DEFAULT_CHARSET, DEFAULT_QUALITY, face);
    HDC dc = CreateCompatibleDC(nullptr);
    if (font && dc) {
        HGDIOBJ previous = SelectObject(dc, font);
        WORD glyphs[japanese_sample_length];
        if (GetGlyphIndicesW(dc, japanese_sample, japanese_sample_length, glyphs,
                             GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR) {
            for (WORD glyph : glyphs)
                if (glyph == 0xFFFF) chosen = SHIFTJIS_CHARSET;
        }
        SelectObject(dc, previous);
    }
    if (dc) DeleteDC(dc);
    if (font) DeleteObject(font);
    return chosen;
}

// ---------------------------------------------------------------- GDI road

// One bitmap that every font draws into, as large as the largest text yet.
HDC canvas_dc = nullptr;
HBITMAP canvas_bitmap = nullptr;
HGDIOBJ canvas_previous = nullptr;
uint32_t* canvas_pixels = nullptr;
int canvas_width = 0, canvas_height = 0;

void release_canvas() {
    if (canvas_dc && canvas_previous) SelectObject(canvas_dc, canvas_previous);
    if (canvas_bitmap) DeleteObject(canvas_bitmap);
    if (canvas_dc) DeleteDC(canvas_dc);
    canvas_dc = nullptr;
    canvas_bitmap = nullptr;
    canvas_previous = nullptr;
    canvas_pixels = nullptr;
    canvas_width = canvas_height = 0;
}

int ensure_canvas(int width, int height) {
    if (canvas_dc && width <= canvas_width && height <= canvas_height) return 1;
    const int w = width > canvas_width ? width : canvas_width;
    const int h = height > canvas_height ? height : canvas_height;
    release_canvas();
    BITMAPINFO info;
    ZeroMemory(&info, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    canvas_dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    canvas_bitmap = canvas_dc ? CreateDIBSection(canvas_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0)
                              : nullptr;
    if (!canvas_bitmap || !bits) {
        release_canvas();
        return 0;
    }
    canvas_previous = SelectObject(canvas_dc, canvas_bitmap);
    canvas_pixels = static_cast<uint32_t*>(bits);
    canvas_width = w;
    canvas_height = h;
    SetTextColor(canvas_dc, RGB(255, 255, 255));
    SetBkMode(canvas_dc, TRANSPARENT);
    return 1;
}

void drop_entry(CachedText& entry) {
    if (entry.texture) entry.texture->Release();
    std::memset(&entry, 0, sizeof entry);
}

// Draws the text with GDI into the entry's texture. 1 on success.
int render_entry(TextFont* font, CachedText& entry, const wchar_t* text, int clip_width,
                 int clip_height) {
    IDirect3DDevice9* device = win32_device();
    if (!device || !ensure_canvas(clip_width, clip_height)) return 0;
    HGDIOBJ previous_font = SelectObject(canvas_dc, font->gdi);
    RECT extent = {0, 0, clip_width, clip_height};
    DrawTextW(canvas_dc, text, -1, &extent, text_format | DT_CALCRECT);
    const int width = extent.right < clip_width ? static_cast<int>(extent.right) : clip_width;
    const int height = extent.bottom < clip_height ? static_cast<int>(extent.bottom) : clip_height;
    RECT clip = {0, 0, clip_width, clip_height};
    PatBlt(canvas_dc, 0, 0, clip_width, clip_height, BLACKNESS);
    const int drawn_height = DrawTextW(canvas_dc, text, -1, &clip, text_format);
    SelectObject(canvas_dc, previous_font);
    GdiFlush();
    if (width <= 0 || height <= 0) {
        entry.width = entry.height = 0;
        entry.drawn_height = drawn_height;
        return 1;
    }

    int texture_width = 0, texture_height = 0;
    win32_texture_size(width, height, &texture_width, &texture_height);
    if (entry.texture && (entry.texture_width < texture_width || entry.texture_height < texture_height)) {
        entry.texture->Release();
        entry.texture = nullptr;
    }
    if (!entry.texture) {
        if (FAILED(device->CreateTexture(texture_width, texture_height, 1, 0, D3DFMT_A8R8G8B8,
                                         D3DPOOL_MANAGED, &entry.texture, nullptr)))
            return 0;
        entry.texture_width = texture_width;
        entry.texture_height = texture_height;
    }
    D3DLOCKED_RECT locked;
    if (FAILED(entry.texture->LockRect(0, &locked, nullptr, 0))) return 0;
    for (int y = 0; y < height; ++y) {
        const uint32_t* from = canvas_pixels + y * canvas_width;
        uint32_t* to = reinterpret_cast<uint32_t*>(static_cast<char*>(locked.pBits) + y * locked.Pitch);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = from[x];
            uint32_t coverage = p & 0xFF;
            if (((p >> 8) & 0xFF) > coverage) coverage = (p >> 8) & 0xFF;
            if (((p >> 16) & 0xFF) > coverage) coverage = (p >> 16) & 0xFF;
            to[x] = coverage << 24 | 0x00FFFFFFu;
        }
    }
    entry.texture->UnlockRect(0);
    entry.width = width;
    entry.height = height;
    entry.drawn_height = drawn_height;
    return 1;
}

// The entry that holds this text drawn into this rectangle, drawn now if
// no entry holds it yet; null when it cannot be drawn.
CachedText* find_or_render(TextFont* font, const wchar_t* text, int clip_width, int clip_height) {
    const int keyable = wcslen(text) < cached_text_capacity;
    CachedText* oldest = &font->cache[0];
    for (CachedText& entry : font->cache) {
        if (keyable && entry.text[0] && entry.clip_width == clip_width &&
            entry.clip_height == clip_height && wcscmp(entry.text, text) == 0) {
            entry.last_used = ++use_clock;
            return &entry;
        }
        if (entry.last_used < oldest->last_used) oldest = &entry;
    }
    CachedText& entry = *oldest;
    entry.text[0] = 0;
    if (!render_entry(font, entry, text, clip_width, clip_height)) {
        drop_entry(entry);
        return nullptr;
    }
    if (keyable) wcscpy(entry.text, text);
    entry.clip_width = clip_width;
    entry.clip_height = clip_height;
    entry.last_used = ++use_clock;
    return &entry;
}

// The text's quad at (left, top) in the vertex order of the sprites
// (bottom-left, bottom-right, top-left, top-right), drawn as the sprites are
// (video_draw_quad puts the texels on the pixels). The game's texture stays
// bound around it.
void draw_entry(const CachedText& entry, int left, int top, uint32_t color) {
    IDirect3DDevice9* device = win32_device();
    const float x0 = static_cast<float>(left);
    const float y0 = static_cast<float>(top);
    const float x1 = x0 + static_cast<float>(entry.width);
    const float y1 = y0 + static_cast<float>(entry.height);
    const float u1 = static_cast<float>(entry.width) / static_cast<float>(entry.texture_width);
    const float v1 = static_cast<float>(entry.height) / static_cast<float>(entry.texture_height);
    const SpriteVertex quad[4] = {{x0, y1, 0.0f, 1.0f, color, 0.0f, v1},
                                  {x1, y1, 0.0f, 1.0f, color, u1, v1},
                                  {x0, y0, 0.0f, 1.0f, color, 0.0f, 0.0f},
                                  {x1, y0, 0.0f, 1.0f, color, u1, 0.0f}};
    IDirect3DBaseTexture9* game_texture = nullptr;
    device->GetTexture(0, &game_texture);
    device->SetTexture(0, entry.texture);
    video_set_vertex_format();
    video_draw_quad(quad);
    device->SetTexture(0, game_texture);
    if (game_texture) game_texture->Release();
}

int draw_with_gdi(TextFont* font, const wchar_t* text, int left, int top, int right, int bottom,
                  uint32_t color) {
    if (!text[0]) return 0;
    int clip_width = right - left, clip_height = bottom - top;
    if (clip_width <= 0 || clip_height <= 0) return 0;
    if (clip_width > widest_block) clip_width = widest_block;
    if (clip_height > widest_block) clip_height = widest_block;
    CachedText* entry = find_or_render(font, text, clip_width, clip_height);
    if (!entry) return 0;
    if (entry->width > 0 && win32_video_drawing()) draw_entry(*entry, left, top, color);
    return entry->drawn_height;
}

int draw_wide(TextFont* font, const wchar_t* text, int left, int top, int right, int bottom,
              uint32_t color) {
    if (!font->d3dx) return draw_with_gdi(font, text, left, top, right, bottom, color);
    RECT area;
    SetRect(&area, left, top, right, bottom);
    // While the device is away the height is still measured, nothing drawn.
    const DWORD format = win32_video_drawing() ? text_format : text_format | DT_CALCRECT;
    return font->d3dx->DrawTextW(nullptr, text, -1, &area, format, color);
}

}  // namespace

TextFont* text_create_font(int height, const char* face_name) {
    IDirect3DDevice9* device = win32_device();
    if (!device) return nullptr;
    wchar_t face[LF_FACESIZE];
    if (win32_widen(face_name ? face_name : "", face, LF_FACESIZE) < 0) face[0] = 0;
    const DWORD charset = font_charset(height, face);
    TextFont* font = new TextFont();
    // Normal weight, no mipmaps, upright.
    if (const D3dxEntries* d3dx = win32_d3dx()) {
        if (FAILED(d3dx->create_font(device, height, 0, FW_NORMAL, 0, FALSE, charset,
                                     OUT_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                     DEFAULT_PITCH | FF_DONTCARE, face, &font->d3dx)))
            font->d3dx = nullptr;
    } else {
        // Grey levels, not the coloured fringes of ClearType: the coverage
        // becomes the alpha, and the colour comes from the caller.
        font->gdi = make_gdi_font(height, charset, ANTIALIASED_QUALITY, face);
    }
    if (!font->d3dx && !font->gdi) {
        delete font;
        return nullptr;
    }
    font->next = live_fonts;
    live_fonts = font;
    return font;
}

void text_release_font(TextFont* font) {
    if (!font) return;
    for (TextFont** link = &live_fonts; *link; link = &(*link)->next) {
        if (*link == font) {
            *link = font->next;
            break;
        }
    }
    if (font->d3dx) font->d3dx->Release();
    if (font->gdi) DeleteObject(font->gdi);
    for (CachedText& entry : font->cache) drop_entry(entry);
    delete font;
    if (!live_fonts) release_canvas();
}

int text_draw(TextFont* font, const char* text, int left, int top, int right, int bottom,
              uint32_t color) {
    if (!font || !text) return 0;
    wchar_t wide[text_capacity];
    if (win32_widen(text, wide, text_capacity) >= 0)
        return draw_wide(font, wide, left, top, right, bottom, color);
    std::vector<wchar_t> long_text(win32_widened_size(text));
    win32_widen(text, long_text.data(), static_cast<int>(long_text.size()));
    return draw_wide(font, long_text.data(), left, top, right, bottom, color);
}

void win32_text_device_lost() {
    for (TextFont* font = live_fonts; font; font = font->next)
        if (font->d3dx) font->d3dx->OnLostDevice();
}

void win32_text_device_reset() {
    for (TextFont* font = live_fonts; font; font = font->next)
        if (font->d3dx) font->d3dx->OnResetDevice();
}
