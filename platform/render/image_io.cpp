// Image files: PNG and JPEG bytes read and PNG bytes written with SDL_image, through SDL streams over memory.

#include "platform/render/render_internal.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace platform::detail {

// EncodePng and DecodeImage hand Color32 arrays to SDL as raw RGBA32 memory, so red must be the
// first byte and alpha the fourth.
static_assert(sizeof(Color32) == sizeof(SDL_Color) && offsetof(SDL_Color, r) == 0 && offsetof(SDL_Color, a) == 3,
              "Color32 must have SDL_Color's layout");

namespace {

/// An SDL stream that appends to a byte vector.
struct VectorSink {
    // Borrowed: the vector must outlive the stream that writes to it.
    std::vector<uint8_t>* bytes;
    // The next write starts here. A seek may put it past the end of the vector.
    size_t position = 0;
};

VectorSink& SinkOf(SDL_RWops* rw) {
    return *static_cast<VectorSink*>(rw->hidden.unknown.data1);
}

// The stream keeps a pointer to the sink, so the sink must stay in place until the stream is
// closed. Returns null when SDL can't allocate the stream.
SDL_RWops* OpenSink(VectorSink& sink) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &sink;
    rw->size = [](SDL_RWops* s) -> Sint64 { return static_cast<Sint64>(SinkOf(s).bytes->size()); };
    rw->seek = [](SDL_RWops* s, Sint64 offset, int whence) -> Sint64 {
        VectorSink& sink = SinkOf(s);
        Sint64 base = whence == RW_SEEK_CUR   ? static_cast<Sint64>(sink.position)
                      : whence == RW_SEEK_END ? static_cast<Sint64>(sink.bytes->size())
                                              : 0;
        // With 10 bytes stored, an offset of -4 from RW_SEEK_END gives 6. A target below 0 returns
        // -1 and leaves the position as it was.
        const Sint64 target = base + offset;
        if (target < 0) return -1;
        sink.position = static_cast<size_t>(target);
        return target;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* s, const void* data, size_t size, size_t count) -> size_t {
        VectorSink& sink = SinkOf(s);
        const size_t n = size * count;
        // Grows the vector only as far as needed: 20 bytes written at position 90 of 100 make it
        // 110 long, while a write inside the existing bytes replaces them. A gap left by a seek is
        // filled with zeros.
        if (sink.bytes->size() < sink.position + n) sink.bytes->resize(sink.position + n);
        std::memcpy(sink.bytes->data() + sink.position, data, n);
        sink.position += n;
        return count;
    };
    // Frees the stream alone; the bytes stay with their owner.
    rw->close = [](SDL_RWops* s) -> int {
        SDL_FreeRW(s);
        return 0;
    };
    return rw;
}

} // namespace

// Returns an empty vector on failure, including when the pixel count is not width * height.
std::vector<uint8_t> EncodePng(const Image& image) {
    std::vector<uint8_t> bytes;
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return bytes;
    // The surface borrows the image's pixels instead of copying them, hence the const_cast. A row
    // is width * 4 bytes, without padding.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Color32*>(image.pixels.data()), image.width, image.height, 32,
                                           image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return bytes;
    VectorSink sink{&bytes};
    SDL_RWops* rw = OpenSink(sink);
    // The last argument, 1, makes SDL_image close the stream, so it isn't closed here.
    const int result = rw ? IMG_SavePNG_RW(surface, rw, 1) : -1;
    SDL_FreeSurface(surface);
    // A failed save may have written some bytes already.
    if (result != 0) bytes.clear();
    return bytes;
}

// Sets `out` only once loading and conversion have succeeded; a false return leaves it as it was.
bool DecodeImage(std::string_view bytes, Image& out) {
    // SDL_RWFromConstMem takes the size as an int.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return false;
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.pixels.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h));
    SDL_LockSurface(rgba);
    // Copied row by row because the surface's pitch may be larger than width * 4.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(rgba->w),
                    static_cast<const uint8_t*>(rgba->pixels) +
                        static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

} // namespace platform::detail
