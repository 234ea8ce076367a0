// The PNG reader against what files claim: every depth and colour type read
// as 8-bit files are (real 16-bit files written by netpbm), and crafted
// files whose chunks or image data claim far more than they hold, each read
// in bounded memory.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/import_png.h"
#include "tests/support/files.h"

using namespace lcdsim;

namespace {

using formats::CellMatrix;
using formats::DecodePngFrame;

std::string DataFile(const std::string& name) {
    return testsupport::ReadFile(std::string(LCDSIM_TEST_DATA) + "/png16/" + name);
}

std::size_t Lit(const CellMatrix& m) {
    std::size_t n = 0;
    for (auto c : m.cells) n += c;
    return n;
}

// Pairs of one picture written by netpbm's pnmtopng at 8 and (with -force)
// 16 bits a sample, the 16-bit samples being the 8-bit ones times 257.
TEST(PngDepths, SixteenBitFilesReadAsTheirEightBitTwins) {
    for (const char* name : {"gray", "gray-alpha", "gray-trns", "rgb", "rgba", "rgb-interlaced"}) {
        SCOPED_TRACE(name);
        const auto eight = DecodePngFrame(DataFile(std::string(name) + "8.png"));
        const auto sixteen = DecodePngFrame(DataFile(std::string(name) + "16.png"));
        ASSERT_TRUE(eight.cells) << eight.error;
        ASSERT_TRUE(sixteen.cells) << sixteen.error;
        EXPECT_EQ(*sixteen.cells, *eight.cells);
        // The pictures are ramps: neither all lit nor all dark.
        EXPECT_GT(Lit(*eight.cells), eight.cells->cells.size() / 8);
        EXPECT_LT(Lit(*eight.cells), eight.cells->cells.size() * 7 / 8);
    }
    // A flat 25% grey is darker than half grey however deep its samples.
    const auto flat = DecodePngFrame(DataFile("flat25-16.png"));
    ASSERT_TRUE(flat.cells) << flat.error;
    EXPECT_EQ(Lit(*flat.cells), flat.cells->cells.size());
}

// A PNG put together chunk by chunk.
class PngBuilder {
public:
    PngBuilder() { m_bytes.assign("\x89PNG\r\n\x1a\n", 8); }

    PngBuilder& Chunk(const std::string& type, const std::string& data) {
        return RawChunk(static_cast<std::uint32_t>(data.size()), type, data);
    }
    // A chunk whose length field says `length`, whatever follows.
    PngBuilder& RawChunk(std::uint32_t length, const std::string& type, const std::string& data) {
        Put32(length);
        const std::string body = type + data;
        m_bytes += body;
        Put32(static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
        return *this;
    }
    // An 8-bit grey header.
    PngBuilder& Header(std::uint32_t width, std::uint32_t height) {
        std::string ihdr;
        Append32(ihdr, width);
        Append32(ihdr, height);
        ihdr += std::string("\x08\x00\x00\x00\x00", 5);
        return Chunk("IHDR", ihdr);
    }
    PngBuilder& End() { return Chunk("IEND", ""); }
    const std::string& Bytes() const { return m_bytes; }

    static void Append32(std::string& out, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
    }

private:
    void Put32(std::uint32_t v) { Append32(m_bytes, v); }
    std::string m_bytes;
};

// `size` zero bytes, deflated.
std::string Deflated(std::size_t size) {
    z_stream z{};
    deflateInit(&z, 9);
    std::string out;
    std::vector<Bytef> zeros(1 << 16, 0);
    std::vector<Bytef> buffer(1 << 16);
    std::size_t left = size;
    int flush = Z_NO_FLUSH;
    do {
        const std::size_t n = std::min(left, zeros.size());
        left -= n;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = zeros.data();
        z.avail_in = static_cast<uInt>(n);
        do {
            z.next_out = buffer.data();
            z.avail_out = static_cast<uInt>(buffer.size());
            deflate(&z, flush);
            out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - z.avail_out);
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&z);
    return out;
}

// A white 8 by 8 grey picture's image data: each row a filter byte and 8
// samples of 0xFF.
std::string WhiteRows() {
    std::string raw;
    for (int y = 0; y < 8; ++y) raw += std::string(1, '\0') + std::string(8, '\xFF');
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    out.resize(size);
    return out;
}

TEST(PngBombs, WhatAFileClaimsCostsNoMoreThanThePicture) {
    const std::string rows = WhiteRows();
    const std::string zbomb = Deflated(std::size_t{64} << 20);  // 64 MiB of zeros in about 64 KB
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;  // nullptr: read, all dark
    };
    std::vector<Case> cases;
    // 56 bytes whose tEXt claims 2 GB.
    cases.push_back({"tEXt claiming 0x7ffffff0 bytes",
                     PngBuilder().Header(8, 8).RawChunk(0x7ffffff0, "tEXt", "Comment\0x").Bytes(),
                     "goes past the end"});
    cases.push_back({"tEXt of 2 MiB", PngBuilder().Header(8, 8).Chunk("tEXt", "Comment" + std::string(1, '\0') +
                                                                                    std::string(2 << 20, 'x'))
                                          .Chunk("IDAT", rows).End().Bytes(),
                     nullptr});
    cases.push_back({"zTXt inflating to 64 MiB",
                     PngBuilder().Header(8, 8).Chunk("zTXt", "Comment" + std::string(2, '\0') + zbomb)
                         .Chunk("IDAT", rows).End().Bytes(),
                     nullptr});
    cases.push_back({"iCCP inflating to 64 MiB",
                     PngBuilder().Header(8, 8).Chunk("iCCP", "icc" + std::string(2, '\0') + zbomb)
                         .Chunk("IDAT", rows).End().Bytes(),
                     nullptr});
    cases.push_back({"IDAT inflating to 64 MiB past an 8 by 8 picture",
                     PngBuilder().Header(8, 8).Chunk("IDAT", zbomb).End().Bytes(), "inflates to the 72 bytes the header declares, got more"});
    cases.push_back({"a header claiming 2^31 by 2^31 pixels",
                     PngBuilder().Header(0x7fffffff, 0x7fffffff).Chunk("IDAT", rows).End().Bytes(),
                     "at most 1280 x 1024 pixels"});
    {
        PngBuilder many;
        many.Header(8, 8);
        for (int i = 0; i < 70000; ++i) many.Chunk("tEXt", std::string("a\0", 2));
        cases.push_back({"70,000 tEXt chunks", many.Chunk("IDAT", rows).End().Bytes(), "chunks"});
    }
    cases.push_back({"no image data", PngBuilder().Header(8, 8).End().Bytes(), "expected a whole PNG"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        formats::PngReadCost cost;
        const auto decoded = DecodePngFrame(c.bytes, &cost);
        if (c.error == nullptr) {
            ASSERT_TRUE(decoded.cells) << decoded.error;
            EXPECT_EQ(Lit(*decoded.cells), 0u);
        } else {
            EXPECT_FALSE(decoded.cells);
            EXPECT_NE(decoded.error.find(c.error), std::string::npos) << decoded.error;
        }
        // libpng's own state, its inflate window and a row or two.
        EXPECT_LT(cost.peakLibpngBytes, std::size_t{1} << 20);
        EXPECT_LT(cost.bufferBytes, std::size_t{1} << 16);
    }
}

}  // namespace
