// The drawing device on SDL's renderer. Every frame is drawn into a 640 x
// 480 target texture (the back buffer), which the end of the frame copies
// onto the window in the window's real pixels, as large as fits with the
// aspect kept, and presents. The target keeps the last presented frame for
// screenshots.
#include <SDL.h>
#include <SDL_image.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/screenshot.h"
#include "platform/sdl/sdl_pacing.h"
#include "platform/sdl/sdl_pictures.h"
#include "platform/sdl/sdl_pieces.h"
#include "platform/sdl/sdl_sparse.h"
#include "platform/sdl/sdl_video.h"
#include "platform/video.h"

// A loaded picture: one texture, or a grid of pieces when the picture is
// larger than the renderer's largest texture (a texture each) or large and
// mostly transparent (its visible pieces side by side in one texture:
// sdl_sparse.h). Until its pixels have been decoded it holds the
// decoding job and no texture; the first frame that draws it waits for them.
struct VideoTexture {
    PiecePlace* pieces;     // grid.columns x grid.rows, row by row; null before
    SDL_Texture** made;     // the textures they are in
    int made_count;
    PieceGrid grid;
    unsigned generation;   // the device creation it was made under; its
                           // textures are gone once the generation changed
    PictureJob* job;       // the pixels being decoded; null once the textures are made
};

namespace {

// The back buffer in pixels.
constexpr int screen_width = 640;
constexpr int screen_height = 480;
// The largest texture assumed of a renderer that names no limit.
constexpr int unlimited_texture_size = 1 << 16;

struct VideoDevice {
    SDL_Window* window;       // the game window, or the device's own
    int window_fullscreen;    // the game window covers the screen
    int own_window;           // 1: made here (hidden), destroyed with the device
    SDL_Renderer* renderer;
    SDL_Texture* back_buffer;  // 640 x 480 render target; null when targets fail
    SDL_Texture* enlarged;     // the back buffer at enlarged_factor times its size
    int enlarged_factor;       // 0: none made for the present window size
    int forced_texture_limit;  // tests: largest texture side in pixels; 0 the renderer's own
    unsigned generation;
    int pacing_setting;  // -1: by window (on for the game's, off for our own)
    FramePacer pacer;
    int frame_presented;  // a frame has reached the screen since creation
    VideoTexture* bound;
    VideoTexture* released_while_bound;
};

VideoDevice device = {nullptr, 0, 0, nullptr, nullptr, nullptr, 0, 0, 0, -1, {}, 0, nullptr, nullptr};

// From the making of the first device to its first present: what waits for
// the first frame waits while this is 1 (with no device, nothing waits).
std::mutex first_present_lock;
std::condition_variable first_present_seen;
int first_present_pending = 0;
int first_device_made = 0;

// Loaded pictures whose textures are not made yet.
std::vector<VideoTexture*> undecoded;

void complete_texture(VideoTexture* texture);

int64_t now_us() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void sleep_until_us(int64_t when_us) {
    using namespace std::chrono;
    std::this_thread::sleep_until(steady_clock::time_point(microseconds(when_us)));
}

int no_display() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (!x11 || !x11[0]) && (!wayland || !wayland[0]);
}

// The device's own window, for tools that run the game without the game
// window: hidden, 640 x 480, on the offscreen driver when there is no
// display at all and no driver was asked for.
int make_own_window() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (!std::getenv("SDL_VIDEODRIVER") && no_display())
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
    }
    device.window = SDL_CreateWindow("Quennary", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                     screen_width, screen_height, SDL_WINDOW_HIDDEN);
    if (!device.window) return 0;
    device.own_window = 1;
    device.window_fullscreen = 0;
    return 1;
}

int pacing_wanted() {
    if (device.pacing_setting >= 0) return device.pacing_setting;
    return device.own_window ? 0 : 1;
}

int display_refresh_hz(SDL_Window* window) {
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    const int index = SDL_GetWindowDisplayIndex(window);
    if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0) return mode.refresh_rate;
    return 0;
}

SDL_Renderer* make_renderer(int vsync) {
    const Uint32 common = SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    // The software renderer is only the last resort: it samples small and
    // mirrored textures a texel off.
    SDL_Renderer* made = SDL_CreateRenderer(device.window, -1, common | SDL_RENDERER_ACCELERATED);
    if (!made) made = SDL_CreateRenderer(device.window, -1, common | SDL_RENDERER_SOFTWARE);
    if (!made) made = SDL_CreateRenderer(device.window, -1, SDL_RENDERER_SOFTWARE);
    return made;
}

void destroy_texture(VideoTexture* texture) {
    if (texture->job) {
        sdl_pictures_cancel(texture->job);
        undecoded.erase(std::remove(undecoded.begin(), undecoded.end(), texture), undecoded.end());
    }
    if (texture->made && texture->generation == device.generation && device.renderer)
        for (int i = 0; i < texture->made_count; ++i)
            if (texture->made[i]) SDL_DestroyTexture(texture->made[i]);
    delete[] texture->made;
    delete[] texture->pieces;
    delete texture;
}

// The largest texture the renderer takes, in pixels across and down.
void texture_limit(int* width, int* height) {
    SDL_RendererInfo info;
    *width = *height = unlimited_texture_size;
    if (device.renderer && SDL_GetRendererInfo(device.renderer, &info) == 0) {
        if (info.max_texture_width > 0) *width = info.max_texture_width;
        if (info.max_texture_height > 0) *height = info.max_texture_height;
    }
    if (device.forced_texture_limit > 0) {
        *width = std::min(*width, device.forced_texture_limit);
        *height = std::min(*height, device.forced_texture_limit);
    }
}

// The window's drawable size and where the 640 x 480 picture goes in it:
// as large as fits with the aspect kept, centred, black bars around.
SDL_Rect picture_rect(int output_width, int output_height) {
    SDL_Rect r = {0, 0, screen_width, screen_height};
    if (output_width <= 0 || output_height <= 0) return r;
    if (output_width * screen_height <= output_height * screen_width) {
        r.w = output_width;
        r.h = output_width * screen_height / screen_width;
    } else {
        r.h = output_height;
        r.w = output_height * screen_width / screen_height;
    }
    r.x = (output_width - r.w) / 2;
    r.y = (output_height - r.h) / 2;
    return r;
}

// The back buffer enlarged pixel for pixel `factor` times, made when the
// window's size asks for another factor (not every frame). Null when the
// renderer cannot hold it.
SDL_Texture* enlarged_back_buffer(int factor) {
    if (device.enlarged_factor == factor) return device.enlarged;
    if (device.enlarged) SDL_DestroyTexture(device.enlarged);
    device.enlarged = SDL_CreateTexture(device.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                        screen_width * factor, screen_height * factor);
    device.enlarged_factor = factor;
    if (device.enlarged) {
        SDL_SetTextureBlendMode(device.enlarged, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(device.enlarged, SDL_ScaleModeLinear);
    }
    return device.enlarged;
}

// Copies the back buffer onto the window, black bars around. At a whole
// multiple of 640 x 480 each pixel becomes a square of whole pixels. In
// between, the picture is first enlarged pixel for pixel to the next whole
// multiple and then smoothed down to its size: only window pixels that
// straddle the border of two picture pixels are blended, by how much of
// each they cover, and the rest stay sharp. Below 640 x 480 it is smoothed.
void compose_picture() {
    SDL_SetRenderTarget(device.renderer, nullptr);
    SDL_SetRenderDrawColor(device.renderer, 0, 0, 0, 255);
    SDL_RenderClear(device.renderer);
    int output_width = 0, output_height = 0;
    SDL_GetRendererOutputSize(device.renderer, &output_width, &output_height);
    const SDL_Rect to = picture_rect(output_width, output_height);
    const int whole = to.w % screen_width == 0 && to.h % screen_height == 0;
    SDL_SetTextureScaleMode(device.back_buffer, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    if (whole || to.w < screen_width) {
        SDL_RenderCopy(device.renderer, device.back_buffer, nullptr, &to);
        return;
    }
    int largest_width, largest_height;
    texture_limit(&largest_width, &largest_height);
    const int factor = std::min({to.w / screen_width + 1, largest_width / screen_width,
                                 largest_height / screen_height});
    SDL_Texture* enlarged = factor >= 2 ? enlarged_back_buffer(factor) : nullptr;
    if (enlarged) {
        SDL_SetTextureScaleMode(device.back_buffer, SDL_ScaleModeNearest);
        SDL_SetRenderTarget(device.renderer, enlarged);
        SDL_RenderCopy(device.renderer, device.back_buffer, nullptr, nullptr);
        SDL_SetRenderTarget(device.renderer, nullptr);
    }
    SDL_RenderCopy(device.renderer, enlarged ? enlarged : device.back_buffer, nullptr, &to);
}

}  // namespace

// ---------------------------------------------------------------- SDL side

void sdl_video_attach_window(SDL_Window* window, int fullscreen) {
    device.window = window;
    device.window_fullscreen = fullscreen;
    device.own_window = 0;
}

void sdl_video_detach_window() {
    if (device.own_window) return;
    video_release_device();
    device.window = nullptr;
}

void sdl_video_wait_first_present(int timeout_ms) {
    std::unique_lock<std::mutex> hold(first_present_lock);
    first_present_seen.wait_for(hold, std::chrono::milliseconds(timeout_ms), [] { return first_present_pending == 0; });
}

void sdl_video_set_pacing(int on) { device.pacing_setting = on ? 1 : 0; }

int sdl_video_vsync_paces() { return device.renderer && device.pacer.mode == PacingVsync; }

SDL_Renderer* sdl_video_renderer() { return device.renderer; }

unsigned sdl_video_generation() { return device.generation; }

int sdl_video_texture_pieces(VideoTexture* texture) {
    if (texture) complete_texture(texture);
    return texture && texture->pieces ? texture->grid.columns * texture->grid.rows : 0;
}

int64_t sdl_video_texture_texels(VideoTexture* texture) {
    if (texture) complete_texture(texture);
    if (!texture || !texture->pieces) return 0;
    int64_t texels = 0;
    for (int i = 0; i < texture->made_count; ++i) {
        int w = 0, h = 0;
        SDL_QueryTexture(texture->made[i], nullptr, nullptr, &w, &h);
        texels += int64_t(w) * h;
    }
    return texels;
}

void sdl_video_force_sparse_threshold(int64_t bytes) { sdl_pictures_set_sparse_threshold(bytes); }

void sdl_video_force_texture_limit(int pixels) { device.forced_texture_limit = pixels > 0 ? pixels : 0; }

int sdl_video_read_window(uint32_t* pixels, int capacity, int* width, int* height) {
    if (!device.renderer || !device.back_buffer || !device.frame_presented) return 0;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(device.renderer, &w, &h);
    if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > capacity) return 0;
    compose_picture();
    if (SDL_RenderReadPixels(device.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels, w * 4) != 0)
        return 0;
    *width = w;
    *height = h;
    return 1;
}

int sdl_video_read_frame(uint32_t* pixels) {
    if (!device.renderer || !device.back_buffer || !device.frame_presented) return 0;
    SDL_Texture* previous = SDL_GetRenderTarget(device.renderer);
    SDL_SetRenderTarget(device.renderer, device.back_buffer);
    const int read = SDL_RenderReadPixels(device.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                          pixels, screen_width * 4);
    SDL_SetRenderTarget(device.renderer, previous);
    if (read != 0) return 0;
    for (int i = 0; i < screen_width * screen_height; ++i) pixels[i] |= 0xFF000000u;
    return 1;
}

int video_save_screenshot(const char* png_path) {
    if (!png_path) return 0;
    uint32_t* pixels = new uint32_t[screen_width * screen_height];
    int saved = 0;
    if (sdl_video_read_frame(pixels)) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            pixels, screen_width, screen_height, 32, screen_width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (surface) {
            saved = IMG_SavePNG(surface, png_path) == 0;
            SDL_FreeSurface(surface);
        }
    }
    delete[] pixels;
    return saved;
}

// ---------------------------------------------------------------- device

int video_create_device(int) {
    video_release_device();
    if (!device.window && !make_own_window()) return 0;
    const int pacing = pacing_wanted();
    const int vsync = pacing && pacer_refresh_suits_vsync(display_refresh_hz(device.window));
    device.renderer = make_renderer(vsync);
    if (!device.renderer) return 0;
    {
        std::lock_guard<std::mutex> hold(first_present_lock);
        if (!first_device_made) first_present_pending = 1;
        first_device_made = 1;
    }
    device.generation += 1;
    SDL_SetRenderDrawBlendMode(device.renderer, SDL_BLENDMODE_BLEND);
    device.back_buffer = SDL_CreateTexture(device.renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_TARGET, screen_width, screen_height);
    if (device.back_buffer) {
        SDL_SetTextureBlendMode(device.back_buffer, SDL_BLENDMODE_NONE);
    } else {
        // No render targets: draw straight to the window, scaled by SDL.
        SDL_RenderSetLogicalSize(device.renderer, screen_width, screen_height);
    }
    SDL_RendererInfo info;
    const int vsync_on = vsync && SDL_GetRendererInfo(device.renderer, &info) == 0 &&
                         (info.flags & SDL_RENDERER_PRESENTVSYNC);
    pacer_start(device.pacer, !pacing ? PacingOff : vsync_on ? PacingMeasure : PacingLimiter,
                now_us());
    device.frame_presented = 0;
    device.bound = nullptr;
    return 1;
}

void video_release_device() {
    if (device.released_while_bound) {
        destroy_texture(device.released_while_bound);
        device.released_while_bound = nullptr;
    }
    device.bound = nullptr;
    if (device.renderer) {
        // Takes every texture made with it along, the back buffer included.
        SDL_DestroyRenderer(device.renderer);
        device.renderer = nullptr;
        device.back_buffer = nullptr;
        device.enlarged = nullptr;
        device.enlarged_factor = 0;
    }
    if (device.own_window && device.window) {
        SDL_DestroyWindow(device.window);
        device.window = nullptr;
        device.own_window = 0;
    }
}

// ---------------------------------------------------------------- textures

namespace {

// A texture of a decoded picture's pixels, w x h of them from `from` with
// rows `pitch` bytes apart; null when it cannot be made.
SDL_Texture* texture_of(uint32_t format, const void* from, int pitch, int w, int h) {
    SDL_Texture* t = SDL_CreateTexture(device.renderer, format, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    if (SDL_UpdateTexture(t, nullptr, from, pitch) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    return t;
}

// Makes piece i's own texture from the pixels of `from` whose top-left is
// (x, y), the piece's size; 0 when it cannot be made.
int make_piece_texture(VideoTexture* made, int i, const SDL_Surface* from, int x, int y) {
    const PieceGrid& g = made->grid;
    const int w = std::min(g.piece_width, g.width - (i % g.columns) * g.piece_width);
    const int h = std::min(g.piece_height, g.height - (i / g.columns) * g.piece_height);
    const uint8_t* first = static_cast<const uint8_t*>(from->pixels) + y * from->pitch + x * 4;
    SDL_Texture* piece = texture_of(from->format->format, first, from->pitch, w, h);
    made->pieces[i] = PiecePlace{piece, 0, 0, w, h};
    made->made[made->made_count++] = piece;
    return piece != nullptr;
}

// Room for the pieces of `grid` and the textures they are in, none made yet.
void begin_textures(VideoTexture* made, const PieceGrid& grid) {
    made->grid = grid;
    made->generation = device.generation;
    const size_t count = size_t(grid.columns) * size_t(grid.rows);
    made->pieces = new PiecePlace[count]();
    made->made = new SDL_Texture*[count]();
    made->made_count = 0;
}

void forget_textures(VideoTexture* made) {
    for (int i = 0; i < made->made_count; ++i)
        if (made->made[i]) SDL_DestroyTexture(made->made[i]);
    delete[] made->made;
    delete[] made->pieces;
    made->made = nullptr;
    made->made_count = 0;
    made->pieces = nullptr;
    made->grid = PieceGrid{};
}

// Makes the textures of a decoded 32-bit picture with the present renderer,
// in the picture's own byte order: one texture, or pieces of at most the
// renderer's largest texture, a texture each, so that a picture larger
// than that still draws. None when a texture cannot be made.
void make_texture(VideoTexture* made, SDL_Surface* argb) {
    int largest_width, largest_height;
    texture_limit(&largest_width, &largest_height);
    begin_textures(made, pieces_grid(argb->w, argb->h, largest_width, largest_height));
    const int count = made->grid.columns * made->grid.rows;
    int complete = SDL_LockSurface(argb) == 0;
    if (!complete) {
        forget_textures(made);
        return;
    }
    for (int i = 0; i < count && complete; ++i)
        complete = make_piece_texture(made, i, argb, (i % made->grid.columns) * made->grid.piece_width,
                                      (i / made->grid.columns) * made->grid.piece_height);
    SDL_UnlockSurface(argb);
    if (!complete) forget_textures(made);
}

// Makes the textures of a picture kept as its visible pieces: the atlas as
// one texture, or (where it is larger than the renderer takes) a texture
// for each visible piece, cut from the atlas. A piece with no visible texel
// has none. None when a texture cannot be made.
void make_sparse_texture(VideoTexture* made, const SparsePicture& sparse) {
    begin_textures(made, sparse.grid);
    const int count = made->grid.columns * made->grid.rows;
    SDL_Surface* atlas = sparse.atlas;
    if (!atlas) return;  // nothing visible at all: nothing to draw
    int largest_width, largest_height;
    texture_limit(&largest_width, &largest_height);
    if (SDL_LockSurface(atlas) != 0) {
        forget_textures(made);
        return;
    }
    const int one_texture = atlas->w <= largest_width && atlas->h <= largest_height;
    SDL_Texture* whole = one_texture ? texture_of(atlas->format->format, atlas->pixels, atlas->pitch, atlas->w, atlas->h)
                                     : nullptr;
    int complete = !one_texture || whole;
    if (whole) made->made[made->made_count++] = whole;
    const int cell_width = sparse_cell_width(sparse), cell_height = sparse_cell_height(sparse);
    for (int i = 0; i < count && complete; ++i) {
        const int cell = sparse.cell[size_t(i)];
        if (cell < 0) continue;
        const int cx = (cell % sparse.across) * cell_width + 1, cy = (cell / sparse.across) * cell_height + 1;
        if (whole)
            made->pieces[i] = PiecePlace{whole, cx, cy, atlas->w, atlas->h};
        else
            complete = make_piece_texture(made, i, atlas, cx, cy);
    }
    SDL_UnlockSurface(atlas);
    if (!complete) forget_textures(made);
}

// Takes the picture's decoded pixels (waiting for them when the worker is
// still at it) and makes its textures; the pixels are freed at once, so a
// picture is held once, by its texture. A picture that did not decode
// keeps no texture and draws as a plain quad, as a missing one does.
void complete_texture(VideoTexture* texture) {
    if (!texture->job) return;
    SparsePicture* sparse = nullptr;
    SDL_Surface* decoded = sdl_pictures_finish(texture->job, &sparse);
    texture->job = nullptr;
    undecoded.erase(std::remove(undecoded.begin(), undecoded.end(), texture), undecoded.end());
    if (decoded && device.renderer) make_texture(texture, decoded);
    if (sparse && device.renderer) make_sparse_texture(texture, *sparse);
    if (decoded) SDL_FreeSurface(decoded);
    sparse_picture_free(sparse);
}

// Between frames: the textures of every picture decoded meanwhile, so that
// the frame which first shows one has nothing left to wait for.
void complete_decoded_textures() {
    int completed = 0;
    for (size_t i = 0; i < undecoded.size();) {
        if (sdl_pictures_ready(undecoded[i]->job)) {
            complete_texture(undecoded[i]);  // leaves the list
            completed = 1;
        } else {
            ++i;
        }
    }
    // The decoder's working memory, freed on two threads, goes back to the
    // system once the scene's pictures are all in.
    if (completed && undecoded.empty()) malloc_trim(0);
}

}  // namespace

void video_prefetch_texture(const char* path, uint32_t color_key) { sdl_pictures_prefetch(path, color_key); }

// The picture's size comes from its file's header; its pixels are decoded
// on the worker, or here when a frame needs them first.
VideoTexture* video_load_texture(const char* path, int, uint32_t color_key, int* image_width,
                                 int* image_height) {
    if (!path || !device.renderer) return nullptr;
    int w = 0, h = 0;
    PictureJob* job = sdl_pictures_adopt(path, color_key, &w, &h);
    if (!job) job = sdl_pictures_request(path, color_key, 0, &w, &h);
    if (!job) return nullptr;
    VideoTexture* made = new VideoTexture{nullptr, nullptr, 0, PieceGrid{}, device.generation, job};
    undecoded.push_back(made);
    *image_width = w;
    *image_height = h;
    return made;
}

// The device holds a reference to its bound texture: one released while
// bound lives on until the next bind, so its address cannot be handed to a
// new texture while the sprite code still caches it.
void video_release_texture(VideoTexture* texture) {
    if (!texture) return;
    if (texture == device.bound) {
        device.released_while_bound = texture;
        return;
    }
    destroy_texture(texture);
}

void video_set_texture(VideoTexture* texture) {
    // A frame never draws without its picture: it waits for the pixels.
    if (texture) complete_texture(texture);
    device.bound = texture;
    if (device.released_while_bound && device.released_while_bound != texture) {
        destroy_texture(device.released_while_bound);
        device.released_while_bound = nullptr;
    }
}

// Pre-transformed vertices bypass the world transform, and the vertex
// layout is the only one there is.
void video_set_world_translation(float, float) {}
void video_set_vertex_format() {}

void video_draw_quad(const SpriteVertex vertices[4]) {
    if (!device.renderer) return;
    // The strip 0-1-2, 1-2-3 as two indexed triangles.
    static const int strip[6] = {0, 1, 2, 1, 2, 3};
    // The device repeats the image beyond texture coordinate 1.0, so a frame
    // number past the end of a strip shows the strip again from its start.
    // SDL clamps instead: move the quad's coordinates back into the image by
    // the whole images they lie beyond.
    float min_u = vertices[0].u, min_v = vertices[0].v;
    for (int i = 1; i < 4; ++i) {
        min_u = std::min(min_u, vertices[i].u);
        min_v = std::min(min_v, vertices[i].v);
    }
    const float wrap_u = std::floor(min_u);
    const float wrap_v = std::floor(min_v);
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const uint32_t c = vertices[i].diffuse;
        v[i].position.x = vertices[i].x;
        v[i].position.y = vertices[i].y;
        v[i].color.r = static_cast<Uint8>(c >> 16);
        v[i].color.g = static_cast<Uint8>(c >> 8);
        v[i].color.b = static_cast<Uint8>(c);
        v[i].color.a = static_cast<Uint8>(c >> 24);
        v[i].tex_coord.x = vertices[i].u - wrap_u;
        v[i].tex_coord.y = vertices[i].v - wrap_v;
    }
    const VideoTexture* bound = device.bound;
    if (bound && !bound->pieces) bound = nullptr;  // the picture did not decode
    if (bound && bound->generation == device.generation && bound->grid.columns * bound->grid.rows > 1) {
        pieces_draw_quad(device.renderer, bound->grid, bound->pieces, v);
        return;
    }
    SDL_Texture* texture = nullptr;
    if (bound && bound->generation == device.generation) texture = bound->pieces[0].texture;
    // With no texture the quad is its vertex colour alone.
    SDL_RenderGeometry(device.renderer, texture, v, 4, strip, 6);
}

// ---------------------------------------------------------------- frame

void video_begin_frame() {
    if (!device.renderer) return;
    if (device.back_buffer) SDL_SetRenderTarget(device.renderer, device.back_buffer);
    SDL_SetRenderDrawColor(device.renderer, 0, 0, 0, 255);
    SDL_RenderClear(device.renderer);
}

void video_end_frame() {
    if (!device.renderer) return;
    if (device.back_buffer) compose_picture();
    SDL_RenderPresent(device.renderer);
    // Once the first frame is out, the pictures it did not need are decoded.
    if (!device.frame_presented) {
        sdl_pictures_let_background_run();
        {
            std::lock_guard<std::mutex> hold(first_present_lock);
            first_present_pending = 0;
        }
        first_present_seen.notify_all();
    }
    device.frame_presented = 1;
    const int was_measuring = device.pacer.mode == PacingMeasure;
    const int64_t wake = pacer_after_present(device.pacer, now_us());
    // Vsync that does not really wait is turned off: the limiter paces.
    if (was_measuring && device.pacer.mode == PacingLimiter) SDL_RenderSetVSync(device.renderer, 0);
    // In the time the pacing leaves before the next frame.
    complete_decoded_textures();
    if (wake > 0) sleep_until_us(wake);
}
