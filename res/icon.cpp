// IDR_MAINFRAME: a small graphic LCD module on its green circuit board,
// header pins on top, mounting holes in the corners and the syllable 가
// lit on the glass in dots. Each image is drawn for its own size rather
// than scaled: at 32 pixels the glass shows its cell grid, at 16 the glyph
// is solid.
#include <cstddef>

#include "res/resource.h"
#include "res/resources.h"

namespace lcdsim {

namespace {

using plat::Rgb;

// One palette for both images; 'e' and 'f' are spare.
constexpr std::array<plat::Colour, 16> kPalette = {
    Rgb(0x0C, 0x14, 0x0C),  // 0 board edge
    Rgb(0x1F, 0x5B, 0x2B),  // 1 board shadow
    Rgb(0x2F, 0x8A, 0x44),  // 2 board
    Rgb(0x59, 0xB8, 0x6B),  // 3 copper traces under the solder mask
    Rgb(0x1C, 0x1C, 0x1C),  // 4 bezel, chip
    Rgb(0x4A, 0x4A, 0x4A),  // 5 bezel highlight
    Rgb(0xB8, 0xC8, 0x90),  // 6 glass, the panel's own background
    Rgb(0xA2, 0xB4, 0x7C),  // 7 dark cell
    Rgb(0x16, 0x20, 0x12),  // 8 lit cell, the panel's own dot colour
    Rgb(0xE0, 0xB0, 0x30),  // 9 gold pin
    Rgb(0x9A, 0x74, 0x18),  // a pin shadow
    Rgb(0xD0, 0xD0, 0xD0),  // b plated ring
    Rgb(0x60, 0x60, 0x60),  // c hole
    Rgb(0xD2, 0xDE, 0xAE),  // d glass highlight
    Rgb(0xFF, 0xFF, 0xFF),  // e
    Rgb(0x5C, 0x5C, 0x5C),  // f
};

constexpr const char* kRows32[] = {
    "................................",
    "......9.9.9.9.9.9.9.9.9.9.......",
    "......9.9.9.9.9.9.9.9.9.9.......",
    "......a.a.a.a.a.a.a.a.a.a.......",
    ".000000000000000000000000000000.",
    ".0bbb2323232323232323232322bbb0.",
    ".0bcb2323232323232323232322bcb0.",
    ".0bbb2333333333333333333332bbb0.",
    ".022222222222222222222222222220.",
    ".024444444444444444444444444420.",
    ".024666666666666666666666666420.",
    ".024676868686867676867676766420.",
    ".024666666666666666666666666420.",
    ".024676767676867676867676766420.",
    ".024666666666666666666666666420.",
    ".024676767676867676867676766420.",
    ".024666666666666666666666666420.",
    ".024676767676867676868676766420.",
    ".024666666666666666666666666420.",
    ".024676767686767676867676766420.",
    ".024666666666666666666666666420.",
    ".024676768676767676867676766420.",
    ".024666666666666666666666666420.",
    ".024676867676767676867676766420.",
    ".024666666666666666666666666420.",
    ".024444444444444444444444444420.",
    ".011111111111111111111111111110.",
    ".0bbb2222222444444442222222bbb0.",
    ".0bcb2333333444444443333332bcb0.",
    ".0bbb2222222222222222222222bbb0.",
    ".000000000000000000000000000000.",
    "................................",
};

constexpr const char* kRows16[] = {
    "....9.9.9.9.....",
    "....a.a.a.a.....",
    "0000000000000000",
    "0b223232323222b0",
    "0444444444444440",
    "0466666666666640",
    "0466688868666640",
    "0466666868666640",
    "0466666868866640",
    "0466666868666640",
    "0466668668666640",
    "0466686668666640",
    "0466666666666640",
    "0444444444444440",
    "0b222244442222b0",
    "0000000000000000",
};

constexpr plat::IconImage kImages[] = {
    {32, 32, kPalette, kRows32},
    {16, 16, kPalette, kRows16},
};

// Every row as wide as its image, and only palette digits or '.'.
template <std::size_t N>
constexpr bool WellFormed(const char* const (&rows)[N], std::size_t size) {
    if (N != size) return false;
    for (const char* row : rows) {
        std::size_t n = 0;
        for (; row[n] != '\0'; ++n) {
            const char c = row[n];
            if (c != '.' && !(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'f')) return false;
        }
        if (n != size) return false;
    }
    return true;
}
static_assert(WellFormed(kRows32, 32));
static_assert(WellFormed(kRows16, 16));

constexpr plat::IconResource kMainFrame{IDR_MAINFRAME, kImages};

}  // namespace

const plat::IconResource& MainFrameIcon() { return kMainFrame; }

}  // namespace lcdsim
