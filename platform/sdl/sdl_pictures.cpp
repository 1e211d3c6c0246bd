// Pictures decoded on one worker thread. At start the title's pictures are
// decoded while the window and the drawing device are made; the game's
// sprites, which the title loads but never draws, wait until the first
// frame is on the screen and are then decoded while the title fades in.
// The decoded pixels go back to the drawing thread, which makes the
// textures (SDL's textures belong to the thread that draws).
#include "platform/sdl/sdl_pictures.h"

#include <SDL_image.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/picture_header.h"
#include "platform/sdl/sdl_sparse.h"

struct PictureJob {
    std::string name;
    uint32_t color_key;
    int width;       // the header's size, pixels
    int height;
    int urgent;      // the worker begins it at once
    int prefetched;  // asked for ahead of its load: waits to be adopted
    int state;       // JobWaiting, JobDecoding, JobDecoded
    int abandoned;   // cancelled while the worker decodes it: the worker frees it
    SDL_Surface* surface;   // the decoded picture, or null
    SparsePicture* sparse;  // or its visible pieces, when it is mostly transparent
};

namespace {

enum { JobWaiting, JobDecoding, JobDecoded };

// The picture is opened through the game's file service, which knows
// where the data live. Its size was read from its header first: a picture
// too large to decode safely is refused as a missing one is.
SDL_Surface* load_picture(const char* name) {
    FILE* f = file_open_read(name);
    if (!f) return nullptr;
    if (!picture_file_fits(f)) {
        std::fclose(f);
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromFP(f, SDL_TRUE);
    if (!stream) {
        std::fclose(f);
        return nullptr;
    }
    return IMG_Load_RW(stream, 1);
}

// A picture the decoder gave with an alpha channel in 32 bits is kept as it
// is: the texture takes that order as well as any, and a second copy of a
// large picture only to reorder its bytes would cost time and memory.
int usable_as_decoded(const SDL_Surface* s, uint32_t color_key) {
    const uint32_t f = s->format->format;
    return color_key == 0 && (f == SDL_PIXELFORMAT_ABGR8888 || f == SDL_PIXELFORMAT_ARGB8888);
}

// Reads a picture file into 32-bit pixels, the image's own alpha kept. A
// colour key makes the pixels of exactly that ARGB value transparent
// black. Null when the file cannot be read.
SDL_Surface* decode_picture(const char* name, uint32_t color_key) {
    SDL_Surface* loaded = load_picture(name);
    if (!loaded) return nullptr;
    if (usable_as_decoded(loaded, color_key)) return loaded;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) return nullptr;
    if (color_key != 0 && SDL_LockSurface(argb) == 0) {
        for (int y = 0; y < argb->h; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(argb->pixels) + y * argb->pitch);
            for (int x = 0; x < argb->w; ++x)
                if (row[x] == color_key) row[x] = 0;
        }
        SDL_UnlockSurface(argb);
    }
    return argb;
}

// Pictures of at least this many bytes may be kept as their visible pieces.
std::atomic<int64_t> sparse_threshold{sparse_picture_bytes};

// Decodes a picture for its job: the whole picture, or only its visible
// pieces when it is large and mostly transparent (the whole is freed here).
void decode_for(PictureJob* job, const std::string& name, uint32_t color_key) {
    SDL_Surface* surface = decode_picture(name.c_str(), color_key);
    job->sparse = surface ? sparse_picture_make(surface, sparse_threshold.load()) : nullptr;
    if (job->sparse) {
        SDL_FreeSurface(surface);
        surface = nullptr;
    }
    job->surface = surface;
}

void free_decoded(PictureJob* job) {
    if (job->surface) SDL_FreeSurface(job->surface);
    sparse_picture_free(job->sparse);
    job->surface = nullptr;
    job->sparse = nullptr;
}

struct Pictures {
    std::mutex lock;
    std::condition_variable changed;  // a job to begin, a job decoded, or the end
    std::vector<PictureJob*> jobs;    // asked for, not yet taken or cancelled
    int background_runs = 0;
    int stopping = 0;
    std::thread worker;

    // The worker is stopped and the pictures nobody took are freed when the
    // process ends normally.
    ~Pictures() {
        {
            std::lock_guard<std::mutex> hold(lock);
            stopping = 1;
        }
        changed.notify_all();
        if (worker.joinable()) worker.join();
        for (PictureJob* job : jobs) {
            free_decoded(job);
            delete job;
        }
    }
};

Pictures pictures;

PictureJob* next_to_begin() {
    for (PictureJob* job : pictures.jobs)
        if (job->state == JobWaiting && (job->urgent || pictures.background_runs)) return job;
    return nullptr;
}

void work() {
    std::unique_lock<std::mutex> hold(pictures.lock);
    for (;;) {
        PictureJob* job = nullptr;
        pictures.changed.wait(hold, [&] { return pictures.stopping || (job = next_to_begin()) != nullptr; });
        if (pictures.stopping) return;
        job->state = JobDecoding;
        const std::string name = job->name;
        const uint32_t key = job->color_key;
        hold.unlock();
        PictureJob decoded = {};
        decode_for(&decoded, name, key);
        hold.lock();
        if (job->abandoned) {
            free_decoded(&decoded);
            delete job;
            continue;
        }
        job->surface = decoded.surface;
        job->sparse = decoded.sparse;
        job->state = JobDecoded;
        pictures.changed.notify_all();
    }
}

void forget(PictureJob* job) {
    pictures.jobs.erase(std::remove(pictures.jobs.begin(), pictures.jobs.end(), job), pictures.jobs.end());
}

// Decoded pictures are large and live only until their textures are made.
// The C library would raise its threshold for giving memory straight from
// the system after the first such picture is freed, and keep the later
// ones inside its heaps once freed; with the threshold fixed, every
// picture's memory goes back to the system when its texture has taken it.
constexpr int large_allocation_bytes = 256 * 1024;
void fix_large_allocations() { mallopt(M_MMAP_THRESHOLD, large_allocation_bytes); }

PictureJob* add_job(const char* name, uint32_t color_key, int urgent, int prefetched, int* width, int* height) {
    if (!name) return nullptr;
    FILE* f = file_open_read(name);
    if (!f) return nullptr;
    uint32_t w = 0, h = 0;
    const int sized = picture_header_size(f, &w, &h) && picture_size_allowed(w, h);
    std::fclose(f);
    if (!sized) return nullptr;
    // The decoder's set-up is not made for two threads at once: it is done
    // here, on the drawing thread, before the worker can decode.
    static const int decoders_ready = (IMG_Init(IMG_INIT_PNG), fix_large_allocations(), 1);
    (void)decoders_ready;
    PictureJob* job = new PictureJob{name, color_key, int(w), int(h), urgent, prefetched, JobWaiting, 0, nullptr, nullptr};
    {
        std::lock_guard<std::mutex> hold(pictures.lock);
        pictures.jobs.push_back(job);
        if (!pictures.worker.joinable()) pictures.worker = std::thread(work);
    }
    pictures.changed.notify_all();
    *width = job->width;
    *height = job->height;
    return job;
}

}  // namespace

PictureJob* sdl_pictures_request(const char* name, uint32_t color_key, int urgent, int* width, int* height) {
    return add_job(name, color_key, urgent, 0, width, height);
}

void sdl_pictures_prefetch(const char* name, uint32_t color_key) {
    int w = 0, h = 0;
    add_job(name, color_key, 1, 1, &w, &h);
}

PictureJob* sdl_pictures_adopt(const char* name, uint32_t color_key, int* width, int* height) {
    if (!name) return nullptr;
    std::lock_guard<std::mutex> hold(pictures.lock);
    for (PictureJob* job : pictures.jobs) {
        if (job->prefetched && job->color_key == color_key && job->name == name) {
            job->prefetched = 0;
            *width = job->width;
            *height = job->height;
            return job;
        }
    }
    return nullptr;
}

void sdl_pictures_let_background_run() {
    std::vector<PictureJob*> unclaimed;
    {
        std::lock_guard<std::mutex> hold(pictures.lock);
        pictures.background_runs = 1;
        for (PictureJob* job : pictures.jobs)
            if (job->prefetched) unclaimed.push_back(job);
    }
    pictures.changed.notify_all();
    // A picture fetched ahead that the first frame did not load is not
    // wanted after all.
    for (PictureJob* job : unclaimed) sdl_pictures_cancel(job);
}

int sdl_pictures_ready(const PictureJob* job) {
    std::lock_guard<std::mutex> hold(pictures.lock);
    return job->state == JobDecoded;
}

SDL_Surface* sdl_pictures_finish(PictureJob* job, SparsePicture** sparse) {
    std::unique_lock<std::mutex> hold(pictures.lock);
    if (job->state == JobWaiting) {
        // Needed now and not begun: decoded here rather than waiting for
        // the worker to reach it.
        job->state = JobDecoding;
        const std::string name = job->name;
        hold.unlock();
        PictureJob decoded = {};
        decode_for(&decoded, name, job->color_key);
        hold.lock();
        job->surface = decoded.surface;
        job->sparse = decoded.sparse;
        job->state = JobDecoded;
    }
    pictures.changed.wait(hold, [&] { return job->state == JobDecoded; });
    forget(job);
    SDL_Surface* surface = job->surface;
    *sparse = job->sparse;
    delete job;
    return surface;
}

void sdl_pictures_set_sparse_threshold(int64_t bytes) {
    sparse_threshold.store(bytes >= 0 ? bytes : sparse_picture_bytes);
}

void sdl_pictures_cancel(PictureJob* job) {
    if (!job) return;
    std::lock_guard<std::mutex> hold(pictures.lock);
    forget(job);
    if (job->state == JobDecoding) {
        job->abandoned = 1;  // the worker has it: it frees it when done
        return;
    }
    free_decoded(job);
    delete job;
}

int sdl_pictures_pending() {
    std::lock_guard<std::mutex> hold(pictures.lock);
    return int(pictures.jobs.size());
}
