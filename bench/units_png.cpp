// PNG units: the demonstration panel as `lcdsim-render demo --png` writes
// it (painted and encoded), against a plain libpng program writing the same
// picture from its RGB bytes.
#include <png.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/plain_png.h"
#include "bench/units.h"
#include "cells/demo.h"
#include "lcd_wnd/lcd_wnd.h"
#include "formats/export.h"
#include "formats/import_png.h"
#include "formats/looks.h"
#include "formats/writers.h"

using namespace lcdsim;

namespace {

// The panel is never given a backend or a top-level window here: its cells are drawn on at the
// matrix it was constructed with.
struct DemoPanel {
    DemoPanel() {
        DrawDemoTexts(lcd);
        DrawDemoFigures(lcd);
    }
    LcdWnd lcd;
};

}  // namespace

LCDSIM_UNIT({"png_ours", "demonstration panel: paint and encode as lcdsim-render --png", 1, [] {
                 auto panel = std::make_shared<DemoPanel>();
                 return [panel] {
                     // The look and both strings are made anew in each repetition, so their cost
                     // counts as part of the unit.
                     const formats::Look look = formats::WindowLook(panel->lcd);
                     std::string png, error;
                     formats::PaintLook(panel->lcd, look, 1, [&](const plat::PixelBuffer& pixels) {
                         formats::EncodePng(pixels, png, error);
                     });
                 };
             }});
LCDSIM_UNIT({"png_plain", "the same picture through plain libpng from RGB bytes", 1, [] {
                 // Painting and the conversion to RGB happen in the set-up. The returned work
                 // captures only the bytes and the size, so a repetition counts libpng's encoding
                 // and the growth of a fresh output vector.
                 DemoPanel panel;
                 const plat::PixelBuffer pixels = formats::PaintLook(panel.lcd, formats::WindowLook(panel.lcd), 1);
                 auto rgb = std::make_shared<std::vector<png_byte>>(benchpng::RgbBytes(pixels));
                 const auto w = static_cast<png_uint_32>(pixels.Width());
                 const auto h = static_cast<png_uint_32>(pixels.Height());
                 return [rgb, w, h] {
                     std::vector<png_byte> out;
                     benchpng::PlainPng(*rgb, w, h, out);
                 };
             }});

// PNG reading: a real frame of the largest matrix (random cells, one pixel
// a cell) against crafted files, each of which must cost at most a few
// times the real one (bench/callgrind.sh prints the ratios).
namespace {

// Builds one PNG chunk: big-endian length, type, data, CRC. The length covers the data alone,
// while the CRC covers type and data, so an empty IEND still takes 4 + 4 + 4 = 12 bytes.
std::string Chunk(const std::string& type, const std::string& data) {
    std::string out;
    const auto put32 = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
    };
    put32(static_cast<std::uint32_t>(data.size()));
    const std::string body = type + data;
    out += body;
    put32(static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
    return out;
}

std::string Header(std::uint32_t w, std::uint32_t h) {
    std::string ihdr;
    for (std::uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) ihdr += static_cast<char>((v >> shift) & 0xFF);
    // 8-bit greyscale, not interlaced. The explicit length 5 keeps the zero bytes, at which a
    // plain C string would end.
    ihdr += std::string("\x08\x00\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr);
}

std::string Deflated(const std::string& raw) {
    // n goes in as the buffer's capacity, the worst case for this input, and compress2 sets it to
    // the size really written, to which the string is then cut.
    uLongf n = compressBound(static_cast<uLong>(raw.size()));
    std::string out(n, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 9);
    out.resize(n);
    return out;
}

std::string Zeros(std::size_t size) { return Deflated(std::string(size, '\0')); }

// The file is made once, in the set-up, so a repetition counts decoding only. The result is
// dropped, so refused and accepted files are measured alike.
std::function<std::function<void()>()> Read(std::function<std::string()> make) {
    return [make] {
        auto bytes = std::make_shared<std::string>(make());
        return [bytes] { formats::DecodePngFrame(*bytes); };
    };
}

}  // namespace

LCDSIM_UNIT({"png_read_real", "a 1280 x 1024 frame of random cells, read", 1, Read([] {
                 formats::CellMatrix m(1280, 1024);
                 std::uint32_t seed = 1;
                 // The assignment inside carries the generator's state from cell to cell, wrapping
                 // modulo 2^32. The top bit is taken because the low bits of such a generator
                 // repeat quickly. The first state is 1103527590, below 2^31, so the first cell is
                 // 0. The fixed seed gives the same picture in each run.
                 for (auto& cell : m.cells) cell = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 31);
                 return formats::ToPng(m);
             })});
LCDSIM_UNIT({"png_read_idat_bomb", "a 1280 x 1024 header whose IDAT inflates to 64 MiB, refused", 1, Read([] {
                 // The header calls for 1024 rows of 1 + 1280 bytes, 1,311,744 in all; the
                 // 67,108,864 zeros are about 51 times that.
                 return Header(1280, 1024) + Chunk("IDAT", Zeros(std::size_t{64} << 20)) + Chunk("IEND", "");
             })});
LCDSIM_UNIT({"png_read_ztxt_bomb", "an 8 x 8 frame after a zTXt inflating to 64 MiB, read", 1, Read([] {
                 std::string rows;
                 // Each row is filter type 0 and eight bytes of 0xFF, 72 bytes for the picture.
                 for (int y = 0; y < 8; ++y) rows += std::string(1, '\0') + std::string(8, '\xFF');
                 // Keyword "c", its terminating zero and compression method 0 come before the
                 // deflated text.
                 return Header(8, 8) + Chunk("zTXt", std::string("c\0\0", 3) + Zeros(std::size_t{64} << 20)) +
                        Chunk("IDAT", Deflated(rows)) + Chunk("IEND", "");
             })});
LCDSIM_UNIT({"png_read_many_chunks", "65,536 empty tEXt chunks, refused", 1, Read([] {
                 std::string png = Header(8, 8);
                 // Each chunk is 12 bytes of framing plus a one-letter keyword and its separator:
                 // 14 bytes, 917,504 for the loop. No IDAT follows.
                 for (int i = 0; i < 65536; ++i) png += Chunk("tEXt", std::string("a\0", 2));
                 return png + Chunk("IEND", "");
             })});
