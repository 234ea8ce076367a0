#include "formats/png_reader.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace lcdsim::formats {

namespace {

// Chunks in a file; a real picture has a handful plus its IDATs.
constexpr std::size_t kMaxChunks = 65536;
// Ancillary chunks libpng may keep, and the longest chunk it accepts (it
// refuses a longer length before reading the chunk). Those the reader does
// not use are skipped unread, so what they cost is their bytes in the file.
constexpr png_uint_32 kChunkCache = 32;
constexpr png_alloc_size_t kChunkMalloc = png_alloc_size_t{8} << 20;

// The ancillary chunks the reader has no use for: libpng skips them
// without reading them into memory. tRNS alone is used (transparency);
// gAMA, cHRM, sRGB and iCCP are skipped too, since samples are read as
// stored, as 8-bit files are everywhere.
constexpr png_byte kIgnored[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0"
                                "sBIT\0sCAL\0sPLT\0sRGB\0sTER\0tEXt\0tIME\0zTXt";
constexpr int kIgnoredCount = 18;
static_assert(sizeof kIgnored == 5 * kIgnoredCount);

struct ReadState {
    std::string_view bytes;
    std::size_t at = 0;
    std::string error;
    std::size_t live = 0;
    std::size_t peak = 0;
    const std::function<void(std::uint32_t, const std::uint8_t*)>* row = nullptr;
    std::vector<std::uint8_t> rows;
};

ReadState& StateOf(png_structp png) { return *static_cast<ReadState*>(png_get_io_ptr(png)); }

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
    if (state->error.empty()) state->error = message;
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep out, png_size_t length) {
    ReadState& state = StateOf(png);
    if (length > state.bytes.size() - state.at) png_error(png, "the file is truncated");
    std::memcpy(out, state.bytes.data() + state.at, length);
    state.at += length;
}

// libpng's allocations, counted: each block carries its size in front.
constexpr std::size_t kHeader = alignof(std::max_align_t);

png_voidp OnMalloc(png_structp png, png_alloc_size_t size) {
    auto* state = static_cast<ReadState*>(png_get_mem_ptr(png));
    if (size > SIZE_MAX - kHeader) return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (block == nullptr) return nullptr;
    std::memcpy(block, &size, sizeof size);
    state->live += size;
    if (state->live > state->peak) state->peak = state->live;
    return block + kHeader;
}

void OnFree(png_structp png, png_voidp ptr) {
    if (ptr == nullptr) return;
    auto* state = static_cast<ReadState*>(png_get_mem_ptr(png));
    auto* block = static_cast<unsigned char*>(ptr) - kHeader;
    std::size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    state->live -= size;
    std::free(block);
}

std::uint32_t Big32(const char* p) {
    return (std::uint32_t{static_cast<unsigned char>(p[0])} << 24) |
           (std::uint32_t{static_cast<unsigned char>(p[1])} << 16) |
           (std::uint32_t{static_cast<unsigned char>(p[2])} << 8) | std::uint32_t{static_cast<unsigned char>(p[3])};
}

// The length of the inflated image data a header declares: each row of
// each pass a filter byte and its samples.
std::uint64_t DeclaredImageBytes(std::uint32_t width, std::uint32_t height, unsigned depth, unsigned colourType,
                                 bool interlaced) {
    unsigned channels = 1;
    switch (colourType) {
    case 2: channels = 3; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: break;
    }
    const auto rowBytes = [&](std::uint64_t w) { return (w * channels * depth + 7) / 8; };
    if (!interlaced) return std::uint64_t{height} * (1 + rowBytes(width));
    // Adam7: each pass's first column and row, and its steps.
    static constexpr unsigned kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                               {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::uint64_t total = 0;
    for (const auto& pass : kPasses) {
        const std::uint64_t w = width > pass[0] ? (width - pass[0] + pass[2] - 1) / pass[2] : 0;
        const std::uint64_t h = height > pass[1] ? (height - pass[1] + pass[3] - 1) / pass[3] : 0;
        if (w != 0 && h != 0) total += h * (1 + rowBytes(w));
    }
    return total;
}

// Inflates the image data once, into nothing, to make sure it does not
// inflate past what the header declares: stopping at the first byte too
// many bounds the work by the picture, where libpng's own check at the end
// would inflate whatever follows.
std::optional<std::string> CheckInflatedSize(const std::vector<std::string_view>& idat, std::uint64_t declared) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw std::bad_alloc();
    std::vector<Bytef> sink(1 << 16);
    std::uint64_t total = 0;
    int ret = Z_OK;
    for (std::size_t i = 0; i < idat.size() && ret != Z_STREAM_END; ++i) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(idat[i].data()));
        z.avail_in = static_cast<uInt>(idat[i].size());
        while (z.avail_in > 0 && ret != Z_STREAM_END) {
            z.next_out = sink.data();
            z.avail_out = static_cast<uInt>(sink.size());
            ret = inflate(&z, Z_NO_FLUSH);
            total += sink.size() - z.avail_out;
            if (total > declared) {
                inflateEnd(&z);
                return "expected image data that inflates to the " + std::to_string(declared) +
                       " bytes the header declares, got more";
            }
            if (ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR) {
                inflateEnd(&z);
                return std::nullopt;  // corrupt data: libpng says what is wrong
            }
            if (ret == Z_BUF_ERROR) break;
        }
    }
    inflateEnd(&z);
    return std::nullopt;
}

// Walks the chunk lengths before libpng sees the file, so that a file of
// countless tiny chunks or a length past its end is refused at once.
struct ChunkWalk {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::string_view> idat;
    std::uint64_t declared = 0;  // the image data's inflated length
};

std::optional<std::string> CheckChunks(std::string_view bytes, ChunkWalk& walk) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0)
        return "expected a PNG picture (no PNG signature)";
    std::size_t at = 8;
    std::size_t chunks = 0;
    unsigned depth = 8, colourType = 0;
    bool interlaced = false;
    while (at < bytes.size()) {
        if (bytes.size() - at < 12) return "expected a whole PNG picture (the file is truncated)";
        const std::uint32_t length = Big32(bytes.data() + at);
        if (length > 0x7FFFFFFFu)
            return "expected a PNG chunk length below 2^31, got " + std::to_string(length);
        if (length > bytes.size() - at - 12)
            return "expected a whole PNG picture (a chunk of " + std::to_string(length) +
                   " bytes goes past the end of the file)";
        if (++chunks > kMaxChunks)
            return "expected a PNG picture of at most " + std::to_string(kMaxChunks) + " chunks";
        if (chunks == 1) {
            if (std::memcmp(bytes.data() + at + 4, "IHDR", 4) != 0 || length != 13)
                return "expected a PNG picture (its first chunk is not a header)";
            walk.width = Big32(bytes.data() + at + 8);
            walk.height = Big32(bytes.data() + at + 12);
            depth = static_cast<unsigned char>(bytes[at + 16]);
            colourType = static_cast<unsigned char>(bytes[at + 17]);
            interlaced = bytes[at + 20] != 0;
        }
        if (std::memcmp(bytes.data() + at + 4, "IDAT", 4) == 0) walk.idat.push_back(bytes.substr(at + 8, length));
        const bool end = std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0;
        at += 12 + std::size_t{length};
        if (end) break;
    }
    walk.declared = DeclaredImageBytes(walk.width, walk.height, depth, colourType, interlaced);
    return std::nullopt;
}

// The part that libpng may leave by longjmp: it holds no object that a
// jump would fail to destroy (the rows live in `state`).
bool ReadCore(png_structp png, png_infop info, ReadState& state, const PngReadLimits& limits) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, limits.maxWidth, limits.maxHeight);
    png_set_chunk_cache_max(png, kChunkCache);
    png_set_chunk_malloc_max(png, kChunkMalloc);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnored, kIgnoredCount);
    // Inflating past the picture, and the like, are errors, not warnings.
    png_set_benign_errors(png, 0);
    // Ancillary chunks are skipped; their checksums need not be computed.
    png_set_crc_action(png, PNG_CRC_DEFAULT, PNG_CRC_QUIET_USE);
    png_set_read_fn(png, &state, OnRead);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFFFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    if (rowBytes != std::size_t{width} * 4 || png_get_bit_depth(png, info) != 8) {
        state.error = "expected a PNG picture libpng can expand to 8-bit RGBA";
        return false;
    }
    const std::size_t held = passes > 1 ? std::size_t{height} : 1;
    if (passes > 1 && held > limits.maxHeldBytes / rowBytes) {
        state.error = "an interlaced picture of " + std::to_string(width) + " x " + std::to_string(height) +
                      " pixels, too large to hold whole; write it without interlacing";
        return false;
    }
    state.rows.assign(held * rowBytes, 0);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) {
            png_bytep at = state.rows.data() + (passes > 1 ? std::size_t{y} * rowBytes : 0);
            png_read_row(png, at, nullptr);
            if (passes == 1) (*state.row)(y, at);
        }
    png_read_end(png, nullptr);
    if (passes > 1)
        for (png_uint_32 y = 0; y < height; ++y) (*state.row)(y, state.rows.data() + std::size_t{y} * rowBytes);
    return true;
}

}  // namespace

std::optional<std::string> ReadPng(std::string_view bytes, const PngReadLimits& limits,
                                   const std::function<std::optional<std::string>(std::uint32_t, std::uint32_t)>& header,
                                   const std::function<void(std::uint32_t, const std::uint8_t*)>& row,
                                   PngReadCost* cost) {
    if (bytes.size() > kMaxPngFileBytes)
        return "expected a PNG picture of at most " + std::to_string(kMaxPngFileBytes) + " bytes, got " +
               std::to_string(bytes.size());
    ChunkWalk walk;
    if (auto error = CheckChunks(bytes, walk)) return error;
    if (walk.width == 0 || walk.height == 0) return "expected a PNG picture (its header gives no pixels)";
    if (auto refused = header(walk.width, walk.height)) return refused;
    if (auto error = CheckInflatedSize(walk.idat, walk.declared)) return error;
    ReadState state;
    state.bytes = bytes;
    state.row = &row;
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning, &state, OnMalloc,
                                               OnFree);
    if (png == nullptr) throw std::bad_alloc();
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        throw std::bad_alloc();
    }
    bool ok = false;
    try {
        ok = ReadCore(png, info, state, limits);
    } catch (...) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (cost != nullptr) {
        cost->peakLibpngBytes = state.peak;
        cost->bufferBytes = state.rows.capacity();
    }
    if (ok) return std::nullopt;
    return "expected a whole PNG picture (" + (state.error.empty() ? std::string("unreadable") : state.error) + ")";
}

}  // namespace formats
