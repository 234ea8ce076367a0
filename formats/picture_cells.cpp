/*
 * Recovers lit and dark cells from a PNG by trial. The header callback lists the pitch and scale
 * pairs that explain the picture's size, the row callback samples one pixel a cell for each pair
 * as rows arrive, and the final loops look for a pair and look whose colours account for every
 * sample. The first fit wins, lower pitches and the window's look being tried first.
 */
#include "formats/picture_cells.h"

#include <vector>

#include "cells/panel_limits.h"
#include "formats/looks.h"
#include "formats/png_reader.h"

namespace lcdsim::formats {

namespace {

// A way the picture may have been painted: its pitch and scale.
struct Geometry {
    std::int32_t pitch = 1;
    std::int32_t scale = 1;
    std::vector<plat::Colour> squares;  // each cell's sample, row after row
    plat::Colour edge = 0;              // the top pixel of the closing grid line on the right
};

// An interlaced picture is held whole; beyond this it is refused.
constexpr std::size_t kMaxHeldBytes = std::size_t{64} << 20;

}  // namespace

std::optional<CellMatrix> CellsOfPanelPicture(std::string_view png, const CellModel& lcd, std::string& error) {
    const std::int64_t cols = lcd.Cols();
    const std::int64_t rows = lcd.Rows();
    std::vector<Geometry> geometries;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    const auto header = [&](std::uint32_t w, std::uint32_t h) -> std::optional<std::string> {
        width = w;
        height = h;
        // More than one pair can give the same size, so all are kept. For 8 by 8 cells, 99 by 99
        // pixels is pitch 1 at scale 11, (8 + 1) * 11, and also pitch 4 at scale 3, (32 + 1) * 3,
        // where the pitch limits allow both.
        for (std::int32_t pitch = kMinPitch; pitch <= kMaxPitch; ++pitch)
            for (std::int32_t scale = 1; scale <= kMaxScale; ++scale)
                if ((cols * pitch + 1) * scale == w && (rows * pitch + 1) * scale == h) {
                    Geometry g;
                    g.pitch = pitch;
                    g.scale = scale;
                    g.squares.assign(static_cast<std::size_t>(cols * rows), 0);
                    geometries.push_back(std::move(g));
                }
        if (geometries.empty())
            return "expected a picture of " + std::to_string(cols) + " x " + std::to_string(rows) +
                   " pixels (one a cell), or one --png paints of a panel of " + std::to_string(cols) + " x " +
                   std::to_string(rows) + " cells at some pitch and scale, got " + std::to_string(w) + " x " +
                   std::to_string(h) + " pixels";
        return std::nullopt;
    };
    // A cell's sample is the bottom-right pixel of its square: inside the
    // square at every pitch, and on no grid line from pitch 2 on.
    const auto row = [&](std::uint32_t y, const std::uint8_t* rgba) {
        const auto colourAt = [&](std::int64_t x) {
            const std::uint8_t* p = rgba + x * 4;
            return plat::Rgb(p[0], p[1], p[2]);
        };
        for (Geometry& g : geometries) {
            // Scaling repeats rows, so the first of each group of scale rows is enough.
            if (y % static_cast<std::uint32_t>(g.scale) != 0) continue;
            const std::int64_t logical = y / static_cast<std::uint32_t>(g.scale);
            if (y == 0) g.edge = colourAt(cols * g.pitch * g.scale);
            // Keeps the last pixel row of each cell. The second test matters at pitch 1, where the
            // closing grid line also passes the first one and would be stored past the end of
            // squares.
            if (logical % g.pitch != g.pitch - 1 || logical / g.pitch >= rows) continue;
            const std::int64_t cy = logical / g.pitch;
            // At pitch 4 and scale 3, cell 2 is sampled at x = (2 * 4 + 3) * 3 = 33.
            for (std::int64_t cx = 0; cx < cols; ++cx)
                g.squares[static_cast<std::size_t>(cy * cols + cx)] = colourAt((cx * g.pitch + g.pitch - 1) * g.scale);
        }
    };
    // The size limits can be wide open because the header callback has already refused sizes that
    // match no pair.
    PngReadLimits limits{0x7FFFFFFFu, 0x7FFFFFFFu};
    limits.maxHeldBytes = kMaxHeldBytes;
    if (auto failed = ReadPng(png, limits, header, row)) {
        error = *failed;
        return std::nullopt;
    }
    std::vector<Look> looks{WindowLook()};
    for (const Look& look : ModuleLooks()) looks.push_back(look);
    for (const Geometry& g : geometries)
        for (const Look& look : looks) {
            // The OLED looks share one grid colour, so this only narrows the choice and the dots
            // decide. An all-dark picture fits several of them, with the same cells each time.
            if (g.edge != look.grid) continue;
            // At pitch 1 a cell is a single pixel lying on the grid line, so an unlit one shows
            // the grid colour.
            const plat::Colour dark = g.pitch == 1 ? look.grid : look.background;
            CellMatrix m(static_cast<std::int32_t>(cols), static_cast<std::int32_t>(rows));
            bool fits = true;
            for (std::int64_t cy = 0; cy < rows && fits; ++cy) {
                const plat::Colour lit = cy < look.bandRows ? look.bandDot : look.dot;
                for (std::int64_t cx = 0; cx < cols && fits; ++cx) {
                    const plat::Colour c = g.squares[static_cast<std::size_t>(cy * cols + cx)];
                    fits = c == lit || c == dark;
                    m.Set(static_cast<std::int32_t>(cx), static_cast<std::int32_t>(cy), c == lit);
                }
            }
            if (fits) return m;
        }
    error = "expected a picture --png paints (" + std::to_string(width) + " x " + std::to_string(height) +
            " pixels would be a panel of " + std::to_string(cols) + " x " + std::to_string(rows) +
            " cells), but its cells are in none of the looks' colours (" + LookNames() + ")";
    return std::nullopt;
}

}  // namespace formats
