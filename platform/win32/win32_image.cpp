// Picture files over the Windows Imaging Component. Its factory is made
// once, on the main thread, and kept for the life of the process.
#include "platform/win32/win32_image.h"

#include <windows.h>

#include <wincodec.h>

struct Win32Image {
    IWICStream* stream;  // over the caller's bytes; null for a file
    IWICBitmapDecoder* decoder;
    IWICBitmapFrameDecode* frame;
};

namespace {

// Longest path taken, in characters: the game's own are a few dozen.
constexpr int path_capacity = 1024;

IWICImagingFactory* imaging_factory() {
    static IWICImagingFactory* factory = nullptr;
    static int tried = 0;
    if (!tried) {
        tried = 1;
        // The component is a COM server in the process. A thread that runs
        // COM in the other apartment model already can use it just as well.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))))
            factory = nullptr;
    }
    return factory;
}

// The game's paths are in the system's ANSI code page, as the A entry
// points of the system take them.
int widen_path(const char* path, wchar_t* out) {
    return path && MultiByteToWideChar(CP_ACP, 0, path, -1, out, path_capacity) > 0;
}

template <typename T>
void release(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

// The first picture of a decoder made; null (and the decoder released)
// when it has none.
Win32Image* first_picture(Win32Image image, int* width, int* height) {
    UINT w = 0, h = 0;
    if (FAILED(image.decoder->GetFrame(0, &image.frame)) || FAILED(image.frame->GetSize(&w, &h)) ||
        w == 0 || h == 0) {
        release(image.frame);
        release(image.decoder);
        release(image.stream);
        return nullptr;
    }
    if (width) *width = static_cast<int>(w);
    if (height) *height = static_cast<int>(h);
    return new Win32Image(image);
}

}  // namespace

Win32Image* win32_image_open(const char* path, int* width, int* height) {
    IWICImagingFactory* factory = imaging_factory();
    wchar_t wide[path_capacity];
    if (!factory || !widen_path(path, wide)) return nullptr;
    Win32Image image = {nullptr, nullptr, nullptr};
    if (FAILED(factory->CreateDecoderFromFilename(wide, nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, &image.decoder)))
        return nullptr;
    return first_picture(image, width, height);
}

Win32Image* win32_image_open_bytes(const void* bytes, size_t size, int* width, int* height) {
    IWICImagingFactory* factory = imaging_factory();
    if (!factory || !bytes || size == 0 || size > MAXDWORD) return nullptr;
    Win32Image image = {nullptr, nullptr, nullptr};
    if (FAILED(factory->CreateStream(&image.stream)) ||
        FAILED(image.stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(bytes)),
                                                  static_cast<DWORD>(size))) ||
        FAILED(factory->CreateDecoderFromStream(image.stream, nullptr, WICDecodeMetadataCacheOnDemand,
                                                &image.decoder))) {
        release(image.decoder);
        release(image.stream);
        return nullptr;
    }
    return first_picture(image, width, height);
}

int win32_image_copy(Win32Image* image, int width, int height, void* rows, int pitch) {
    IWICImagingFactory* factory = imaging_factory();
    if (!factory || !image || !rows || width <= 0 || height <= 0 || pitch < 4 * width) return 0;
    IWICFormatConverter* converter = nullptr;
    IWICBitmapScaler* scaler = nullptr;
    int copied = 0;
    // 32bppBGRA is, byte for byte, the little-endian 0xAARRGGBB of a texel.
    if (SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
        SUCCEEDED(converter->Initialize(image->frame, GUID_WICPixelFormat32bppBGRA,
                                        WICBitmapDitherTypeNone, nullptr, 0.0,
                                        WICBitmapPaletteTypeCustom))) {
        IWICBitmapSource* source = converter;
        UINT own_width = 0, own_height = 0;
        image->frame->GetSize(&own_width, &own_height);
        if (static_cast<int>(own_width) != width || static_cast<int>(own_height) != height) {
            if (SUCCEEDED(factory->CreateBitmapScaler(&scaler)) &&
                SUCCEEDED(scaler->Initialize(converter, width, height,
                                             WICBitmapInterpolationModeNearestNeighbor)))
                source = scaler;
            else
                source = nullptr;
        }
        copied = source && SUCCEEDED(source->CopyPixels(nullptr, pitch, pitch * height,
                                                         static_cast<BYTE*>(rows)));
    }
    release(scaler);
    release(converter);
    return copied;
}

void win32_image_close(Win32Image* image) {
    if (!image) return;
    release(image->frame);
    release(image->decoder);
    release(image->stream);
    delete image;
}

int win32_image_save_png(const char* path, int width, int height, const void* rows, int pitch) {
    IWICImagingFactory* factory = imaging_factory();
    wchar_t wide[path_capacity];
    if (!factory || !rows || width <= 0 || height <= 0 || !widen_path(path, wide)) return 0;
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    IPropertyBag2* options = nullptr;
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    const int saved =
        SUCCEEDED(factory->CreateStream(&stream)) &&
        SUCCEEDED(stream->InitializeFromFilename(wide, GENERIC_WRITE)) &&
        SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
        SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
        SUCCEEDED(encoder->CreateNewFrame(&frame, &options)) &&
        SUCCEEDED(frame->Initialize(options)) && SUCCEEDED(frame->SetSize(width, height)) &&
        SUCCEEDED(frame->SetPixelFormat(&format)) &&
        IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA) &&
        SUCCEEDED(frame->WritePixels(height, pitch, pitch * height,
                                     static_cast<BYTE*>(const_cast<void*>(rows)))) &&
        SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
    release(options);
    release(frame);
    release(encoder);
    release(stream);
    return saved;
}
