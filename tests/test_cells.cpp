// The cell matrix and its dot operations.
#include <gtest/gtest.h>

#include <climits>

#include "tests/panel_fixture.h"

using namespace lcdsim;

namespace {

// AllocCells takes rows before columns and the result is indexed [y][x]. FreeCells is given the
// same row count that was allocated.
TEST(CellStorage, AllocCellsGivesDarkRowsAndEmptyMatricesAreValid) {
    Cell** cells = AllocCells(3, 5);
    ASSERT_NE(cells, nullptr);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(cells[y][x], 0);
    FreeCells(cells, 3);

    // An empty matrix is still a non-null pointer, which keeps it distinct from the null that
    // refused counts give.
    Cell** empty = AllocCells(0, 0);
    EXPECT_NE(empty, nullptr);
    FreeCells(empty, 0);
    Cell** emptyRows = AllocCells(5, 0);
    EXPECT_NE(emptyRows, nullptr);
    FreeCells(emptyRows, 5);
    FreeCells(nullptr, 7);  // ignored
}

TEST(CellStorage, NegativeCountsAreRefused) {
    EXPECT_EQ(AllocCells(-1, 4), nullptr);
    EXPECT_EQ(AllocCells(4, -1), nullptr);
}

TEST(Panel, NewPanelIsDefaultGeometryAllDarkWithNoWindow) {
    LcdWnd lcd;
    EXPECT_EQ(lcd.Rows(), 128);
    EXPECT_EQ(lcd.Cols(), 256);
    EXPECT_EQ(lcd.DotSize(), 2);
    EXPECT_FALSE(lcd.HasNativeWindow());
    EXPECT_TRUE(LitCells(lcd).empty());
    // Cells change before any window exists; the requests do nothing.
    lcd.SetDot(3, 4);
    EXPECT_EQ(lcd.CellAt(3, 4), 1);
    EXPECT_TRUE(lcd.PendingUpdate().IsEmpty());
}

// One dot on the default panel of 256 columns by 128 rows, and whether it falls on a cell.
struct DotCase {
    const char* name;
    int x, y;
    bool lights;
};

// The first two cases catch swapped bounds: x = 200 is valid against 256 columns but not against
// 128 rows, and y = 200 is the other way round.
TEST(Panel, SetDotBoundsColumnsByColsAndRowsByRows) {
    const DotCase cases[] = {
        {"inside, x beyond the row count", 200, 100, true},
        {"y beyond the row count", 100, 200, false},
        {"left of the matrix", -1, 0, false},
        {"right of the matrix", 256, 0, false},
        {"below the matrix", 0, 128, false},
        {"last cell", 255, 127, true},
        {"far outside", INT_MIN, INT_MAX, false},
    };
    for (const DotCase& c : cases) {
        WindowedPanel panel;
        panel.lcd.SetDot(c.x, c.y);
        EXPECT_EQ(LitCells(panel.lcd).size(), c.lights ? 1u : 0u) << c.name;
        // A dot outside the matrix must not request a repaint either.
        EXPECT_EQ(panel.lcd.PendingUpdate().IsEmpty(), !c.lights) << c.name;
    }
}

TEST(Panel, SetDotRequestsItsSquareOnlyWhenTheCellChanges) {
    WindowedPanel panel;
    panel.lcd.SetDot(0, 0);
    // Cell (0, 0) at pitch 2 covers pixels 0 and 1 both ways; the right and bottom edges of the
    // rectangle are exclusive.
    EXPECT_EQ(panel.Pending(), (std::vector<plat::Rect>{{0, 0, 2, 2}}));
    EXPECT_TRUE(panel.lcd.PendingUpdate().NeedsErase());
    panel.Settle();
    panel.lcd.SetDot(0, 0);
    EXPECT_TRUE(panel.lcd.PendingUpdate().IsEmpty());
    EXPECT_EQ(panel.backend.PaintRequests(), 2);  // creation, then the first SetDot
}

TEST(Panel, ClearDotDarkensLitCellsAndIgnoresDarkOnes) {
    WindowedPanel panel;
    panel.lcd.SetDot(7, 9);
    panel.Settle();
    panel.lcd.ClearDot(7, 9);
    EXPECT_EQ(panel.lcd.CellAt(7, 9), 0);
    // Column 7 and row 9 at pitch 2 start at pixel (14, 18).
    EXPECT_EQ(panel.Pending(), (std::vector<plat::Rect>{{14, 18, 16, 20}}));
    panel.Settle();
    panel.lcd.ClearDot(7, 9);
    EXPECT_TRUE(panel.lcd.PendingUpdate().IsEmpty());
}

// A toggle changes the cell whatever it held, so unlike SetDot and ClearDot it has no case without
// a request. At pitch 4, cell (3, 2) covers x 12 to 16 and y 8 to 12.
TEST(Panel, ToggleDotAlwaysRequestsItsSquare) {
    WindowedPanel panel;
    panel.lcd.SetMatrix(64, 128, 4);
    panel.Settle();
    panel.lcd.ToggleDot(3, 2);
    EXPECT_EQ(panel.lcd.CellAt(3, 2), 1);
    EXPECT_EQ(panel.Pending(), (std::vector<plat::Rect>{{12, 8, 16, 12}}));
    panel.Settle();
    panel.lcd.ToggleDot(3, 2);
    EXPECT_EQ(panel.lcd.CellAt(3, 2), 0);
    EXPECT_EQ(panel.Pending(), (std::vector<plat::Rect>{{12, 8, 16, 12}}));
}

TEST(Panel, ClearAllDarkensEveryCellAndRequestsTheWholePanelOnce) {
    WindowedPanel panel;
    for (int i = 0; i < 100; ++i) panel.lcd.SetDot(i, i);
    panel.Settle();
    const int requests = panel.backend.PaintRequests();
    panel.lcd.ClearAll();
    EXPECT_TRUE(LitCells(panel.lcd).empty());
    EXPECT_EQ(panel.Pending(), (std::vector<plat::Rect>{panel.lcd.GetClientRect()}));
    // A hundred lit cells still cost one request, not one for each cell.
    EXPECT_EQ(panel.backend.PaintRequests(), requests + 1);
    // Even with nothing lit.
    panel.Settle();
    panel.lcd.ClearAll();
    EXPECT_FALSE(panel.lcd.PendingUpdate().IsEmpty());
}

TEST(Panel, SetMatrixDarkensEverythingAndRequestsNothing) {
    WindowedPanel panel;
    panel.lcd.SetDot(1, 1);
    panel.Settle();
    // These are the default dimensions again, so the cells are darkened even when the size stays
    // the same. Since nothing is requested, a caller that wants the change shown has to ask for
    // the repaint itself.
    panel.lcd.SetMatrix(128, 256, 2);
    EXPECT_TRUE(LitCells(panel.lcd).empty());
    EXPECT_TRUE(panel.lcd.PendingUpdate().IsEmpty());
}

// The arguments for SetMatrix, then the geometry the panel must report afterwards.
struct MatrixCase {
    const char* name;
    int rows, cols, dotSize;
    int wantRows, wantCols, wantDotSize;
};

// Sizes that cannot be used leave an empty 0 by 0 matrix, and a pitch below 1 becomes 1. The last
// two cases fit a panel extent of cells times pitch plus one pixel: one cell at INT_MAX - 1 comes
// to exactly INT_MAX, and at INT_MAX it no longer fits.
TEST(Panel, SetMatrixKeepsThePanelConsistentForAnyArguments) {
    const MatrixCase cases[] = {
        {"empty", 0, 0, 2, 0, 0, 2},
        {"rows of no cells", 5, 0, 2, 5, 0, 2},
        {"largest dialog matrix", 1024, 1280, 10, 1024, 1280, 10},
        {"negative rows", -1, 10, 2, 0, 0, 2},
        {"negative columns", 10, -5, 2, 0, 0, 2},
        {"pitch 0", 10, 10, 0, 0, 0, 1},
        {"negative pitch", 10, 10, -3, 0, 0, 1},
        {"pixels beyond 32 bits", 10, 1000, INT_MAX / 100, 0, 0, INT_MAX / 100},
        {"pixel count at the 32-bit edge", 1, 1, INT_MAX - 1, 1, 1, INT_MAX - 1},
        {"pixel count one past", 1, 1, INT_MAX, 0, 0, INT_MAX},
    };
    for (const MatrixCase& c : cases) {
        WindowedPanel panel;
        panel.lcd.SetMatrix(c.rows, c.cols, c.dotSize);
        EXPECT_EQ(panel.lcd.Rows(), c.wantRows) << c.name;
        EXPECT_EQ(panel.lcd.Cols(), c.wantCols) << c.name;
        EXPECT_EQ(panel.lcd.DotSize(), c.wantDotSize) << c.name;
        // Refused arguments still leave a matrix behind, though an empty one; only FreeMatrix
        // takes it away.
        EXPECT_TRUE(panel.lcd.HasMatrix()) << c.name;
        // Every operation stays inside what is there, and painting works.
        panel.lcd.SetDot(0, 0);
        // For an empty matrix at least one of these coordinates is -1, so this also tries a toggle
        // outside the cells.
        panel.lcd.ToggleDot(c.wantCols - 1, c.wantRows - 1);
        panel.lcd.DrawLine(-5, -5, 50, 50);
        panel.lcd.DrawCircle(3, 3, 3);
        panel.lcd.ClearAll();
        panel.Settle();
        EXPECT_TRUE(LitCells(panel.lcd).empty()) << c.name;
    }
}

TEST(Panel, EmptyMatrixDotOperationsDoNothingButClearAllStillRequests) {
    // With 5 rows of no cells, y = 0 is a valid row, so only the column check keeps the dot
    // operations from touching a cell.
    for (int rows : {0, 5}) {
        WindowedPanel panel;
        panel.lcd.SetMatrix(rows, 0, 2);
        panel.Settle();
        panel.lcd.SetDot(0, 0);
        panel.lcd.ClearDot(0, 0);
        panel.lcd.ToggleDot(0, 0);
        EXPECT_TRUE(panel.lcd.PendingUpdate().IsEmpty());
        panel.lcd.ClearAll();
        // ClearAll makes its request without looking at the cells, so it does so even when there
        // are none.
        EXPECT_FALSE(panel.lcd.PendingUpdate().IsEmpty());
    }
}

// The counts outlive the cells, so they do not tell whether a cell can be reached; HasMatrix does.
// A later SetMatrix makes the panel usable again.
TEST(Panel, FreeMatrixTwiceIsHarmlessAndKeepsTheCounts) {
    LcdWnd lcd;
    lcd.FreeMatrix();
    lcd.FreeMatrix();
    EXPECT_FALSE(lcd.HasMatrix());
    EXPECT_EQ(lcd.Rows(), 128);
    EXPECT_EQ(lcd.Cols(), 256);
    // No cell is reached while there is no matrix.
    lcd.SetDot(1, 1);
    lcd.ClearAll();
    EXPECT_EQ(lcd.CellAt(1, 1), 0);
    lcd.SetMatrix(64, 128, 4);
    EXPECT_TRUE(lcd.HasMatrix());
}

TEST(Panel, DestructionReleasesDrawingObjects) {
    // The count covers live objects beyond this panel's, so it is compared with its earlier value
    // and not with zero. The inner block ends the panel's life before the second look.
    const int before = plat::LiveObjectCount();
    {
        LcdWnd lcd;
        lcd.SetDotColor(0x123456);
        lcd.SetGridColor(0x654321);
        EXPECT_GT(plat::LiveObjectCount(), before);
    }
    EXPECT_EQ(plat::LiveObjectCount(), before);
}

TEST(Panel, SetCellBlockCopiesClippedRowsIn) {
    LcdWnd lcd;
    lcd.SetMatrix(4, 6, 1);
    const Cell a[] = {1, 0, 1, 1}, b[] = {0, 1, 1, 0};
    const Cell* rows[] = {a, b};
    // The arguments are left column, top row, width, height and the source rows. Here only a[0]
    // and a[1] land inside.
    lcd.SetCellBlock(4, 3, 4, 2, rows);  // columns 4..7 of rows 3..4: only (4..5, 3) inside
    EXPECT_EQ(lcd.CellAt(4, 3), 1);
    EXPECT_EQ(lcd.CellAt(5, 3), 0);
    // Clipping on the left skips source cells rather than shifting them: column 0 takes index 2 of
    // each row and column 1 takes index 3.
    lcd.SetCellBlock(-2, 0, 4, 2, rows);  // columns -2..1
    EXPECT_EQ(lcd.CellAt(0, 0), 1);
    EXPECT_EQ(lcd.CellAt(1, 0), 1);
    EXPECT_EQ(lcd.CellAt(0, 1), 1);
    EXPECT_EQ(lcd.CellAt(1, 1), 0);
    lcd.SetCellBlock(0, 0, 0, 2, rows);  // nothing
    lcd.SetCellBlock(0, 9, 4, 2, rows);  // below the matrix
    // The four are (4, 3) from the first call and (0, 0), (1, 0) and (0, 1) from the second.
    EXPECT_EQ(LitCells(lcd).size(), 4u);
}

TEST(Panel, SetCellBlockAsksForTheRepaintOfWhatChangedOnly) {
    plat::HeadlessBackend backend;
    LcdWnd lcd;
    lcd.SetMatrix(8, 8, 2);
    // Eight cells at pitch 2 plus one pixel make 17. Creating the window requests a paint, which
    // the paint context below settles, so what is pending later comes from SetCellBlock alone.
    backend.CreateTopLevel(lcd, {0, 0, 17, 17});
    { plat::PaintContext validate(&lcd); }
    const Cell same[] = {0, 0, 0, 0}, lit[] = {0, 1, 1, 0};
    const Cell* unchanged[] = {same, same};
    lcd.SetCellBlock(2, 2, 4, 2, unchanged);
    EXPECT_TRUE(lcd.PendingUpdate().IsEmpty());
    const Cell* changed[] = {same, lit};
    lcd.SetCellBlock(2, 2, 4, 2, changed);
    EXPECT_EQ(lcd.CellAt(3, 3), 1);
    // Cells 3 and 4 of row 3 at pitch 2 cover x 6 to 10 and y 6 to 8.
    EXPECT_TRUE(lcd.PendingUpdate().Covers({6, 6, 10, 8}));  // cells (3..4, 3)
    EXPECT_FALSE(lcd.PendingUpdate().Covers({4, 4, 12, 6}));  // row 2 did not change
}

}  // namespace
