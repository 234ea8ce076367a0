/*
 * Encodes a pixel buffer as an 8-bit RGB PNG, one row at a time, and passes the bytes to a
 * caller's sink as libpng produces them. The shorter EncodePng overloads lead to the last one,
 * which owns the row buffer and the libpng structures. WriteImage does the work libpng may jump
 * out of, and PngSink carries failures back from the callbacks.
 */
#include <png.h>

#include <cstring>
#include <vector>

#include "formats/writers.h"

namespace lcdsim::formats {

namespace {

// Where libpng's output and its last error go; handed to it as a C pointer.
struct PngSink {
    const ByteSink* out;
    bool outOfMemory = false;
    char error[256] = {};
};

void AppendData(png_structp png, png_bytep data, png_size_t size) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    // After a failed allocation the remaining output is dropped while encoding runs on; EncodePng
    // reports the failure at the end. The exception is caught here because it must not unwind
    // through libpng's C code.
    if (sink->outOfMemory) return;
    try {
        (*sink->out)(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::bad_alloc&) {
        sink->outOfMemory = true;
    }
}

// Has to exist even though it does nothing: given a null flush function, libpng uses its own,
// which takes the io pointer for a FILE.
void Flush(png_structp) {}

[[noreturn]] void RecordError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
    // The copy stops one byte short, so the zero the array was initialised with still ends a long
    // message.
    std::strncpy(sink->error, message, sizeof sink->error - 1);
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

void ToRgb(const plat::PixelBuffer& pixels, std::int32_t y, png_bytep rgb) {
    const plat::Colour* row = pixels.Row(y);
    for (std::int32_t x = 0; x < pixels.Width(); ++x) {
        // The lowest byte is written first, as red: 0x00FFB43C becomes 3C, B4, FF.
        const plat::Colour c = row[x];
        *rgb++ = static_cast<png_byte>(c & 0xFF);
        *rgb++ = static_cast<png_byte>((c >> 8) & 0xFF);
        *rgb++ = static_cast<png_byte>((c >> 16) & 0xFF);
    }
}

// Holds nothing that needs destroying, since libpng leaves it by longjmp.
bool WriteImage(png_structp png, png_infop info, const plat::PixelBuffer& pixels, png_bytep row,
                const RowProgress& keepGoing, bool& stopped) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.Width()),
                 static_cast<png_uint_32>(pixels.Height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (std::int32_t y = 0; y < pixels.Height(); ++y) {
        ToRgb(pixels, y, row);
        png_write_row(png, row);
        // An empty function means no progress reports. Otherwise it gets the count of finished
        // rows, from 1 to the height, and returning false sets stopped, which tells a cancel from
        // a libpng error.
        if (keepGoing && !keepGoing(y + 1, pixels.Height())) {
            stopped = true;
            return false;
        }
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool EncodePng(const plat::PixelBuffer& pixels, std::string& png, std::string& error) {
    // On failure the string may be left holding part of a picture.
    png.clear();
    return EncodePng(pixels, [&](std::string_view bytes) { png.append(bytes); }, error);
}

bool EncodePng(const plat::PixelBuffer& pixels, const ByteSink& out, std::string& error) {
    return EncodePng(pixels, out, error, RowProgress());
}

bool EncodePng(const plat::PixelBuffer& pixels, const ByteSink& out, std::string& error,
               const RowProgress& keepGoing) {
    PngSink sink{&out};
    std::vector<png_byte> row(static_cast<std::size_t>(pixels.Width()) * 3);
    png_structp writer =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, RecordError, IgnoreWarning);
    png_infop info = writer != nullptr ? png_create_info_struct(writer) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&writer, nullptr);
        error = "cannot start the PNG encoder";
        return false;
    }
    png_set_write_fn(writer, &sink, AppendData, Flush);
    bool stopped = false;
    const bool written = WriteImage(writer, info, pixels, row.data(), keepGoing, stopped);
    png_destroy_write_struct(&writer, &info);
    if (stopped) {
        error = "cancelled";
        return false;
    }
    if (!written) error = std::string("PNG encoder: ") + sink.error;
    // Comes second so that running out of memory replaces a libpng message.
    if (sink.outOfMemory) error = "out of memory while encoding the PNG";
    return written && !sink.outOfMemory;
}

}  // namespace formats
