// Running scripts on the panel: the cell results of the panel's edge cases,
// reached through the renderer's commands.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "cells/demo.h"
#include "render/execute.h"
#include "tests/panel_fixture.h"
#include "render/script.h"

using namespace lcdsim;

namespace {

// A panel after `script`, which must parse.
struct Rendered {
    // The script runs on a freshly constructed panel, so a script without a matrix command draws
    // on 256 columns by 128 rows at pitch 2. The parser gets no text path here, which leaves it at
    // its default; tests of the Unicode path parse for themselves.
    explicit Rendered(const std::string& script) {
        const render::ParsedScript parsed = render::ParseScript(script);
        // A fatal ASSERT cannot be used in a constructor. The message after << is evaluated just
        // when the check fails, so the error is not dereferenced for a script that parsed.
        EXPECT_FALSE(parsed.error) << script << ": " << parsed.error->message;
        render::RunCommands(parsed.commands, lcd);
    }
    LcdWnd lcd;
};

CellSet Row(int y, int from, int to) {  // to exclusive
    CellSet cells;
    for (int x = from; x < to; ++x) cells.insert({x, y});
    return cells;
}

CellSet Column(int x, int from, int to) {  // to exclusive
    CellSet cells;
    for (int y = from; y < to; ++y) cells.insert({x, y});
    return cells;
}

// Offsets are relative to the centre, so a circle's outline can be listed once without regard to
// its place.
CellSet Around(int cx, int cy, std::initializer_list<std::pair<int, int>> offsets) {
    CellSet cells;
    for (auto [dx, dy] : offsets) cells.insert({cx + dx, cy + dy});
    return cells;
}

// The set is the whole panel's lit cells, so a case fails for an extra cell as well as for a
// missing one.
struct CellCase {
    const char* name;
    std::string script;
    CellSet lit;
};

TEST(RenderExecute, DotsOnTheConstructionMatrix) {
    // The panel is wider than high, so the first two cases tell its bounds apart: (200, 100) fits,
    // while (100, 200) would be lit if the limits were swapped.
    const CellCase cases[] = {
        {"x bounded by columns", "dot 200 100", {{200, 100}}},
        {"y bounded by rows", "dot 100 200", {}},
        {"just outside every edge", "dot -1 0\ndot 256 0\ndot 0 128\ndot 0 -1", {}},
        {"the corners", "dot 0 0\ndot 255 0\ndot 0 127\ndot 255 127",
         {{0, 0}, {255, 0}, {0, 127}, {255, 127}}},
        {"undot darkens", "dot 1 1\ndot 2 2\nundot 1 1\nundot 5 5", {{2, 2}}},
        {"toggle once", "toggle 3 2", {{3, 2}}},
        {"toggle twice restores", "toggle 3 2\ntoggle 3 2", {}},
        {"toggle a lit cell", "dot 3 2\ntoggle 3 2", {}},
        {"clear darkens all", "dot 1 1\nline 0 5 10 5\ncircle 50 50 9\nclear", {}},
        {"drawing goes on after clear", "dot 1 1\nclear\ndot 2 2", {{2, 2}}},
    };
    for (const CellCase& c : cases) EXPECT_EQ(LitCells(Rendered(c.script).lcd), c.lit) << c.name;
}

// The fields follow the panel's order, rows before columns, while the script's matrix command has
// columns first: "matrix 128 64 4" gives 64, 128, 4.
struct MatrixCase {
    const char* name;
    std::string script;
    int rows, cols, pitch;
    CellSet lit;
};

TEST(RenderExecute, MatrixIsApplyAndDiscardsTheCells) {
    // Starts with a newline because it is appended to a matrix command. It tries several drawing
    // commands in turn, each of which has to cope with a panel without cells.
    const std::string draw = "\ndot 0 0\ntoggle 1 0\nline 0 0 9 9\ncircle 2 2 2\ntext 0 0 \"가A\"";
    const MatrixCase cases[] = {
        {"construction geometry", "", 128, 256, 2, {}},
        {"the dialog's first Apply", "dot 1 1\nmatrix 128 64 4", 64, 128, 4, {}},
        {"same size still darkens", "dot 1 1\nmatrix 256 128 2", 128, 256, 2, {}},
        {"new bounds", "matrix 128 64 4\ndot 127 63\ndot 128 0\ndot 0 64", 64, 128, 4, {{127, 63}}},
        {"empty matrix draws nothing", "matrix 0 0 2" + draw, 0, 0, 2, {}},
        {"five columns, no rows", "matrix 5 0 2" + draw, 0, 5, 2, {}},
        {"five rows of no cells", "matrix 0 5 2" + draw, 5, 0, 2, {}},
        {"largest", "matrix 1280 1024 10\ndot 1279 1023\ndot 1280 0", 1024, 1280, 10, {{1279, 1023}}},
    };
    for (const MatrixCase& c : cases) {
        // Kept in a variable because four properties of the same panel are checked.
        Rendered r(c.script);
        EXPECT_EQ(r.lcd.Rows(), c.rows) << c.name;
        EXPECT_EQ(r.lcd.Cols(), c.cols) << c.name;
        EXPECT_EQ(r.lcd.DotSize(), c.pitch) << c.name;
        EXPECT_EQ(LitCells(r.lcd), c.lit) << c.name;
    }
}

TEST(RenderExecute, LinesLightTheWalkedCells) {
    // A line of n steps lights n cells and leaves out its end, except that one of length zero
    // still lights its start. From (0, 3) to (9, 6) each step adds a third of a row; the cell at x
    // = 3 is expected on row 3, so the sum there must stay below 4. From 0 down to -3 over ten
    // columns, -0.3, -0.6 and -0.9 all truncate to row 0, and x = 4 is the first cell off the
    // panel.
    const CellCase cases[] = {
        {"zero length", "line 0 0 0 0", {{0, 0}}},
        {"one step", "line 0 0 1 0", {{0, 0}}},
        {"leftwards, end excluded", "line 5 0 0 0", {{5, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}}},
        {"diagonal", "line 0 0 3 3", {{0, 0}, {1, 1}, {2, 2}}},
        {"demonstration line: 90 cells", "line 30 40 120 40", Row(40, 30, 120)},
        {"cells from the unrounded sums", "line 0 3 9 6",
         {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 4}, {5, 4}, {6, 4}, {7, 5}, {8, 5}}},
        {"the reverse differs in its end cells", "line 9 6 0 3",
         {{9, 6}, {8, 5}, {7, 5}, {6, 4}, {5, 4}, {4, 4}, {3, 3}, {2, 3}, {1, 3}}},
        {"rows truncate toward zero", "line 0 0 10 -3", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"lines only light", "dot 9 7\nline 0 7 5 7", {{0, 7}, {1, 7}, {2, 7}, {3, 7}, {4, 7}, {9, 7}}},
    };
    for (const CellCase& c : cases) EXPECT_EQ(LitCells(Rendered(c.script).lcd), c.lit) << c.name;
}

TEST(RenderExecute, CirclesLightBresenhamsOutline) {
    // Radius 1 must leave its centre dark, and radius 0 is a single cell. A negative radius still
    // gives the four axis cells, with opposite sides exchanged. The clipped case shows one
    // quadrant of radius 5 with its two axis cells.
    const CellCase cases[] = {
        {"radius 0", "circle 10 10 0", {{10, 10}}},
        {"radius 1, not the centre", "circle 10 10 1", {{11, 10}, {9, 10}, {10, 11}, {10, 9}}},
        {"radius 2", "circle 10 10 2",
         Around(10, 10, {{2, 0}, {-2, 0}, {0, 2}, {0, -2}, {2, 1}, {2, -1}, {-2, 1}, {-2, -1},
                         {1, 2}, {1, -2}, {-1, 2}, {-1, -2}})},
        {"radius 3", "circle 10 10 3",
         Around(10, 10, {{0, 3}, {0, -3}, {3, 0}, {-3, 0}, {1, 3}, {1, -3}, {-1, 3}, {-1, -3},
                         {3, 1}, {3, -1}, {-3, 1}, {-3, -1}, {2, 2}, {2, -2}, {-2, 2}, {-2, -2}})},
        {"negative radius: the axis cells", "circle 10 10 -3", {{10, 7}, {10, 13}, {7, 10}, {13, 10}}},
        {"clipped at the corner", "circle 0 0 5",
         {{0, 5}, {1, 5}, {2, 5}, {3, 4}, {4, 3}, {5, 2}, {5, 1}, {5, 0}}},
    };
    for (const CellCase& c : cases) EXPECT_EQ(LitCells(Rendered(c.script).lcd), c.lit) << c.name;

    // These count distinct cells, so points shared between mirrored arcs count once. Each total is
    // 4 axis cells plus four times the cells strictly inside a quadrant: 4 + 4 * 2 = 12 for radius
    // 2, 4 + 4 * 3 = 16 for radius 3, and 4 + 4 * 6 = 28 for radius 5.
    EXPECT_EQ(LitCells(Rendered("circle 10 10 2").lcd).size(), 12u);
    EXPECT_EQ(LitCells(Rendered("circle 10 10 3").lcd).size(), 16u);
    EXPECT_EQ(LitCells(Rendered("circle 10 10 5").lcd).size(), 28u);
    EXPECT_EQ(LitCells(Rendered("circle 30 40 30").lcd).size(), 168u);
}

// Each finishes at once. A single-precision accumulator at -2^31 or 2^31
// cannot move by one, so walks that start there never reach the matrix;
// walks that start inside run to the edge. A radius of 2^31 - 47 keeps its
// top row for far more than 128 steps, so that arc is a straight column.
TEST(RenderExecute, HugeArgumentsFinishAndLightWhatTheWalkReaches) {
    // The first line spans 4294967295 columns, more than a 32-bit int can hold. The grazing
    // circle's right edge is at -2147483000 + 2147483047 = 47, which is the column expected. The
    // leftward line starts on column 9 and lights it, hence ten cells.
    const CellCase cases[] = {
        {"line across all of 32 bits", "line -2147483648 0 2147483647 5", {}},
        {"line from the far right", "line 2147483647 64 0 64", {}},
        {"line from the far top", "line 100 -2147483648 100 2147483647", {}},
        {"line from inside to the far right", "line 0 64 2147483647 64", Row(64, 0, 256)},
        {"line from inside to the far bottom", "line 5 0 5 2147483647", Column(5, 0, 128)},
        {"line from inside to the far left", "line 9 9 -2147483648 9", Row(9, 0, 10)},
        {"largest circle around the origin", "circle 0 0 2147483647", {}},
        {"most negative radius", "circle 0 0 -2147483648", {}},
        {"huge circle grazing column 47", "circle -2147483000 64 2147483047", Column(47, 0, 128)},
        {"text far away", "text 2147483647 -2147483648 \"가나다abc\"", {}},
    };
    for (const CellCase& c : cases) EXPECT_EQ(LitCells(Rendered(c.script).lcd), c.lit) << c.name;
}

// What the dialog draws for its text field, converted from UTF-8.
TEST(RenderExecute, TextDrawsTheConvertedString) {
    // The cp949 strings are split after a hex escape because the compiler would take a following A
    // as another hex digit. The doubled backslashes in the scripts keep the escape for the script
    // parser to read.
    const struct {
        const char* name;
        std::string script;
        int x, y;
        std::string cp949;
    } cases[] = {
        {"Hangul and ASCII", "text 3 4 \"가A\"", 3, 4, "\xB0\xA1" "A"},
        {"raw bytes are the same text", "text 3 4 \"\\xB0\\xA1A\"", 3, 4, "\xB0\xA1" "A"},
        {"extension syllable", "text 0 20 \"똠x\"", 0, 20, "\x8C\x63" "x"},
        {"the demonstration line", "text 0 0 \"1.가나다-까마귀둥지위를 날아간새\"", 0, 0, kDemoKoreanLine},
        {"partly outside", "text -8 -3 \"ab가\"", -8, -3, "ab\xB0\xA1"},
        {"a zero byte ends the text", "text 0 0 \"a\\x00b\"", 0, 0, "a"},
        {"lone lead byte before the end", "text 0 0 \"a\\xB0\"", 0, 0, "a\xB0"},
        {"no CP949 code: the blank box", "dot 1 1\ntext 0 0 \"😀\"", 0, 0, "\xA1\xA1"},
    };
    for (const auto& c : cases) {
        LcdWnd expected;
        // The blank-box case starts from a lit cell, as otherwise a box that darkens could not be
        // told from no drawing at all. The expected panel therefore needs the same dot first.
        if (c.script.starts_with("dot 1 1")) expected.SetDot(1, 1);
        // Both sides use the same glyphs, so what is compared is the conversion and the position.
        // c_str() ends at the first zero byte, as the text in the script must.
        expected.DrawString(c.x, c.y, c.cp949.c_str());
        EXPECT_EQ(LitCells(Rendered(c.script).lcd), LitCells(expected)) << c.name;
    }
    // Guards against all the comparisons above holding merely because nothing is drawn.
    EXPECT_FALSE(LitCells(Rendered("text 0 0 \"가\"").lcd).empty());
}

// 똠 and 햏 are among the syllables KS X 1001 lacks: the dialog's path
// draws empty boxes (darkening what was lit), the Unicode path composes them.
TEST(RenderExecute, UnicodePathComposesWhatTheDialogCannot) {
    // The line lights row 5 across all 40 columns before the text goes over it. Two glyphs of 16
    // columns cover 0 to 31, so empty boxes leave just columns 32 to 39.
    const std::string script = "matrix 40 16 1\nline 0 5 40 5\ntext 0 0 \"똠햏\"";
    // The path goes to the parser and to RunCommands alike, and both calls must be given the same
    // one.
    const auto run = [&](render::TextPath path) {
        const render::ParsedScript parsed = render::ParseScript(script, {}, path);
        EXPECT_FALSE(parsed.error);
        LcdWnd lcd;
        render::RunCommands(parsed.commands, lcd, path);
        return LitCells(lcd);
    };
    EXPECT_EQ(run(render::TextPath::Cp949), Row(5, 32, 40));
    LcdWnd composed;
    composed.SetMatrix(16, 40, 1);
    composed.DrawLine(0, 5, 40, 5);
    composed.DrawHangulChar(0, 0, 0x99B1);
    composed.DrawHangulChar(16, 0, 0xD09D);
    EXPECT_EQ(run(render::TextPath::Unicode), LitCells(composed));
    // The line alone is 40 cells and text can darken part of it, so more than 40 means that the
    // glyphs lit cells of their own.
    EXPECT_GT(LitCells(composed).size(), 40u);
    // KS X 1001 text comes out the same either way.
    for (const char* text : {"1.가나다-까마귀둥지위를 날아간새", "ㄱㅏ A★"}) {
        const std::string s = std::string("text 0 0 \"") + text + "\"";
        Rendered dialog(s);
        const render::ParsedScript parsed = render::ParseScript(s, {}, render::TextPath::Unicode);
        LcdWnd unicode;
        render::RunCommands(parsed.commands, unicode, render::TextPath::Unicode);
        EXPECT_EQ(LitCells(unicode), LitCells(dialog.lcd)) << text;
    }
}

TEST(RenderExecute, ExplainLeavesThePanelAlone) {
    // The lit dot would show it if explain cleared the panel, and an extra cell if it drew.
    EXPECT_EQ(LitCells(Rendered("dot 1 1\nexplain \"가나\"").lcd), (CellSet{{1, 1}}));
}

TEST(RenderExecute, DemoStartsOverOnTheConstructionGeometry) {
    // Texts go before figures because text darkens lit cells under its glyphs, so the other order
    // could lose parts of the figures.
    LcdWnd startUp;
    DrawDemoTexts(startUp);
    DrawDemoFigures(startUp);
    // The second script leaves a tiny panel and a dot behind, the third a finished demonstration;
    // neither may affect the result.
    for (const char* script : {"demo", "dot 5 100\nmatrix 10 10 1\ndemo", "demo\ndemo"}) {
        Rendered r(script);
        EXPECT_EQ(r.lcd.Rows(), 128) << script;
        EXPECT_EQ(r.lcd.Cols(), 256) << script;
        EXPECT_EQ(r.lcd.DotSize(), 2) << script;
        EXPECT_EQ(LitCells(r.lcd), LitCells(startUp)) << script;
    }
    Rendered demo("demo");
    for (int x = 30; x < 120; ++x) EXPECT_EQ(demo.lcd.CellAt(x, 40), 1) << x;
    // The line's end is left out, so column 119 is its last cell.
    EXPECT_EQ(demo.lcd.CellAt(120, 40), 0);
    EXPECT_EQ(demo.lcd.CellAt(0, 40), 1);   // the circle's left
    EXPECT_EQ(demo.lcd.CellAt(30, 70), 1);  // and its bottom
    // This cell is dark in the demonstration, which makes the dot at (5, 100) in the second script
    // above a real test: had it survived, the sets would differ.
    EXPECT_EQ(demo.lcd.CellAt(5, 100), 0);
    // Drawing after the demonstration adds to it.
    EXPECT_EQ(LitCells(Rendered("demo\ndot 200 100").lcd).count({200, 100}), 1u);
}

}  // namespace
