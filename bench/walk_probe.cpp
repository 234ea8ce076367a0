// A program for callgrind: draws the walks the instruction goals are set on,
// or, with a "setup-" mode, only builds the same matrices, so that the
// difference of two runs is the walks' own cost.
//
//   lcdsim_walk_probe line|setup-line      the four directed full diagonals of
//                                          1280x1024, each on a fresh matrix
//   lcdsim_walk_probe circle|setup-circle  the demonstration circle (30, 40, 30)
//                                          on the construction matrix
// No window: the figures are the cells' cost alone.
#include <cstdio>
#include <cstring>

#include "lcd_wnd/lcd_wnd.h"

namespace {

constexpr std::int32_t kRows = 1024;
constexpr std::int32_t kCols = 1280;

struct Diagonal {
    std::int32_t x1, y1, x2, y2;
};
constexpr Diagonal kDiagonals[] = {{0, 0, kCols - 1, kRows - 1},
                                   {kCols - 1, kRows - 1, 0, 0},
                                   {kCols - 1, 0, 0, kRows - 1},
                                   {0, kRows - 1, kCols - 1, 0}};

// Cells the walks light, printed so the script can divide by them.
long CountLit(const LcdWnd& lcd) {
    long lit = 0;
    for (std::int32_t y = 0; y < lcd.Rows(); ++y)
        for (std::int32_t x = 0; x < lcd.Cols(); ++x) lit += lcd.CellAt(x, y);
    return lit;
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    const bool setupOnly = std::strncmp(mode, "setup-", 6) == 0;
    const char* shape = setupOnly ? mode + 6 : mode;
    long cells = 0;
    if (std::strcmp(shape, "line") == 0) {
        for (const Diagonal& d : kDiagonals) {
            LcdWnd lcd;
            lcd.SetMatrix(kRows, kCols, 1);
            if (!setupOnly) lcd.DrawLine(d.x1, d.y1, d.x2, d.y2);
            // Counted in both runs, so the count cancels out of the difference.
            cells += CountLit(lcd);
        }
    } else if (std::strcmp(shape, "circle") == 0) {
        LcdWnd lcd;
        if (!setupOnly) lcd.DrawCircle(30, 40, 30);
        cells = CountLit(lcd);
    } else {
        std::fprintf(stderr, "usage: %s line|circle|setup-line|setup-circle\n", argv[0]);
        return 2;
    }
    std::printf("%ld\n", cells);
    return 0;
}
