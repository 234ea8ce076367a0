// The dialog's five commands, each from a click on its button.
#include "cells/demo.h"
#include "tests/gui/simulator_fixture.h"

using namespace lcdsim;

namespace simtest {
namespace {

// The panel as start-up leaves it, for building expectations on.
void DrawStartUp(LcdWnd& lcd) {
    // Works on an LcdWnd without a native window, so a test can build the expected cells off
    // screen with the same drawing calls and compare states.
    DrawDemoTexts(lcd);
    DrawDemoFigures(lcd);
}

class SimulatorCommands : public SimulatorDialogTest {
protected:
    // Presses `button` and delivers the paints; returns how many paints
    // the command cost.
    int PressAndPaint(int button) {
        const int before = Panel().PaintCount();
        Press(button);
        // ASSERT cannot be used in a function that returns a value, so a failed wait is recorded
        // and the count is still returned.
        EXPECT_TRUE(Settle());
        return Panel().PaintCount() - before;
    }
    // Goes through the fields as a user would, so the values must lie in the fields' ranges. Width
    // comes first here, while SetMatrix takes the rows first.
    void ApplyMatrix(const char* width, const char* height, const char* pitch) {
        Type(IDC_WIDTH, width);
        Type(IDC_HEIGHT, height);
        Type(IDC_GAP, pitch);
        PressAndPaint(IDC_APPLY);
    }
};

TEST_F(SimulatorCommands, ApplyRightAfterStartUpTakesTheFieldsAndDropsTheDemonstration) {
    const QRect panelBefore = PanelWidget()->geometry();
    EXPECT_EQ(PressAndPaint(IDC_APPLY), 1);
    const PanelState s = StateOf(Panel());
    // The panel starts with 256 columns although the fields show 128 by 64 at pitch 4; Apply
    // brings the two together.
    EXPECT_EQ(s.rows, 64);
    EXPECT_EQ(s.cols, 128);
    EXPECT_EQ(s.dotSize, 4);
    EXPECT_EQ(LitCount(s), 0);
    EXPECT_EQ(PanelWidget()->geometry(), panelBefore) << "the window is not fitted to the matrix";
    EXPECT_EQ(Text(IDC_WIDTH), "128") << "fields are not written back";
}

TEST_F(SimulatorCommands, EmptyMatrixIsAcceptedAndNothingDrawsOnIt) {
    Type(IDC_WIDTH, "0");
    PressAndPaint(IDC_APPLY);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(Panel().Cols(), 0);
    // On a matrix with columns these inputs would light cells: text at (0, 0), a line from there
    // to (50, 0) and a circle of radius 10 around it.
    Type(IDC_TEXT, "가A");
    Type(IDC_LINE_X2, "50");
    Type(IDC_CIRCLE_R, "10");
    for (int button : {IDC_INPUT, IDC_DRAW_LINE, IDC_DRAW_CIRCLE}) PressAndPaint(button);
    EXPECT_EQ(LitCount(StateOf(Panel())), 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SimulatorCommands, ClearDarkensEveryCellAndLeavesTheFieldsAlone) {
    Type(IDC_TEXT_X, "3");
    Type(IDC_TEXT, "가");
    Type(IDC_GAP, "99");  // never read by Clear
    // Taken after typing: typing alone does not change the members, so an equal copy after Clear
    // shows that it read nothing.
    const DialogMembers members = Members();
    EXPECT_EQ(PressAndPaint(IDC_CLEAR), 1);
    EXPECT_EQ(LitCount(StateOf(Panel())), 0);
    EXPECT_EQ(Panel().Cols(), 256);
    EXPECT_EQ(Text(IDC_TEXT_X), "3");
    EXPECT_EQ(Text(IDC_TEXT), "가");
    EXPECT_EQ(Text(IDC_GAP), "99");
    EXPECT_EQ(Members(), members);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SimulatorCommands, DrawLineAndCircleAddToWhatIsThere) {
    Type(IDC_LINE_X1, "10");
    Type(IDC_LINE_Y1, "100");
    Type(IDC_LINE_X2, "200");
    Type(IDC_LINE_Y2, "120");
    EXPECT_EQ(PressAndPaint(IDC_DRAW_LINE), 1);
    Type(IDC_CIRCLE_X, "180");
    Type(IDC_CIRCLE_Y, "60");
    Type(IDC_CIRCLE_R, "25");
    EXPECT_EQ(PressAndPaint(IDC_DRAW_CIRCLE), 1);

    LcdWnd expected;
    DrawStartUp(expected);
    expected.DrawLine(10, 100, 200, 120);
    expected.DrawCircle(180, 60, 25);
    EXPECT_TRUE(SamePanel(StateOf(Panel()), StateOf(expected)));
}

TEST_F(SimulatorCommands, EveryCommandButInputRepaintsTheWholePanelOnce) {
    // Figures entirely outside the matrix change no cell, yet their
    // commands still repaint the whole panel.
    Type(IDC_LINE_X1, "-50");
    Type(IDC_LINE_X2, "-10");
    Type(IDC_CIRCLE_X, "-500");
    Type(IDC_CIRCLE_R, "3");
    // Apply and Clear come first and leave the matrix dark, so the final count of 0 shows that
    // neither figure lit a cell.
    for (int button : {IDC_APPLY, IDC_CLEAR, IDC_DRAW_LINE, IDC_DRAW_CIRCLE}) {
        SCOPED_TRACE(button);
        const int before = Panel().PaintCount();
        Press(button);
        EXPECT_EQ(Panel().PendingUpdate().Bounds(), Panel().GetClientRect());
        EXPECT_TRUE(Settle());
        EXPECT_EQ(Panel().PaintCount(), before + 1);
    }
    EXPECT_EQ(LitCount(StateOf(Panel())), 0);
}

TEST_F(SimulatorCommands, NegativeAndHugeCoordinatesDrawWhatFallsInside) {
    PressAndPaint(IDC_CLEAR);
    Type(IDC_LINE_X1, "-100000");
    Type(IDC_LINE_Y1, "5");
    Type(IDC_LINE_X2, "100000");
    Type(IDC_LINE_Y2, "5");
    PressAndPaint(IDC_DRAW_LINE);
    Type(IDC_CIRCLE_X, "-2000000000");
    // Centre minus radius is -4147483647, beyond a 32-bit int, though both typed values fit one
    // and are accepted.
    Type(IDC_CIRCLE_R, "2147483647");
    PressAndPaint(IDC_DRAW_CIRCLE);
    EXPECT_TRUE(boxes.boxes.empty());

    LcdWnd expected;
    expected.ClearAll();
    expected.DrawLine(-100000, 5, 100000, 5);
    expected.DrawCircle(-2000000000, 0, 2147483647);
    EXPECT_TRUE(SamePanel(StateOf(Panel()), StateOf(expected)));
    // The expected panel comes from the same drawing code, so this loop is the independent check:
    // the line reaches far past both sides and must light all 256 cells of row 5.
    for (int x = 0; x < 256; ++x) ASSERT_EQ(Panel().CellAt(x, 5), 1) << x;
}

// A command whose read fails at a field still runs, with the members as the
// read left them: the fields before the bad one taken, the rest as they
// were.
struct FailedReadCase {
    const char* name;
    // A command run first with the fields as typed (0 for none).
    std::vector<std::pair<int, const char*>> firstTyped;
    int firstCommand;
    // Then these fields are typed and the command pressed; its read fails
    // at `badField`.
    std::vector<std::pair<int, const char*>> typed;
    int command;
    int badField;
    // What the panel then shows, drawn on the panel as start-up left it.
    void (*expected)(LcdWnd&);
};

const FailedReadCase kFailedReads[] = {
    {"DrawLine", {}, 0,
     {{IDC_LINE_X1, "10"}, {IDC_LINE_Y1, "50"}, {IDC_LINE_X2, "60"}, {IDC_LINE_Y2, "x"}}, IDC_DRAW_LINE,
     IDC_LINE_Y2,
     [](LcdWnd& lcd) { lcd.DrawLine(10, 50, 60, 0); }},  // the end row kept its start-up 0
    {"DrawCircle", {{IDC_CIRCLE_X, "50"}, {IDC_CIRCLE_Y, "60"}, {IDC_CIRCLE_R, "20"}}, IDC_DRAW_CIRCLE,
     {{IDC_CIRCLE_X, "100"}, {IDC_CIRCLE_Y, "abc"}, {IDC_CIRCLE_R, "5"}}, IDC_DRAW_CIRCLE, IDC_CIRCLE_Y,
     [](LcdWnd& lcd) {
         // The first command succeeded, so its circle is on the panel and its values are in the
         // members; the second read takes column 100 and stops at the row, leaving 60 and 20.
         lcd.DrawCircle(50, 60, 20);
         lcd.DrawCircle(100, 60, 20);  // new column; row and radius as before
     }},
    {"Input", {}, IDC_CLEAR,
     {{IDC_TEXT_X, "5"}, {IDC_TEXT_Y, "5"}, {IDC_TEXT, "Z"}, {IDC_CIRCLE_R, ""}}, IDC_INPUT, IDC_CIRCLE_R,
     [](LcdWnd& lcd) {
         // The radius is read last, so position and text are already in the members when it fails.
         // Clear ran first, which is why the demonstration is gone.
         lcd.ClearAll();
         lcd.DrawString(5, 5, "Z");
     }},
};

void PrintTo(const FailedReadCase& c, std::ostream* os) { *os << c.name; }

// The base fixture is already a Test, so the parameter comes from WithParamInterface instead of
// TestWithParam, which would bring in a second Test base.
class SimulatorCommandAfterAFailedRead : public SimulatorCommands,
                                         public ::testing::WithParamInterface<FailedReadCase> {};

TEST_P(SimulatorCommandAfterAFailedRead, UsesTheMembersAsTheyStand) {
    const FailedReadCase& c = GetParam();
    for (const auto& [id, text] : c.firstTyped) Type(id, text);
    if (c.firstCommand != 0) PressAndPaint(c.firstCommand);
    for (const auto& [id, text] : c.typed) Type(id, text);
    PressAndPaint(c.command);
    // One box in total, which also proves that the first command, where there is one, read its
    // fields without a message.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(FocusedId(), c.badField);

    LcdWnd expected;
    DrawStartUp(expected);
    c.expected(expected);
    EXPECT_TRUE(SamePanel(StateOf(Panel()), StateOf(expected)));
}

INSTANTIATE_TEST_SUITE_P(Commands, SimulatorCommandAfterAFailedRead, ::testing::ValuesIn(kFailedReads),
                         [](const ::testing::TestParamInfo<FailedReadCase>& p) { return std::string(p.param.name); });

TEST_F(SimulatorCommands, InputDrawsTheTypedTextInCp949AtItsCell) {
    Type(IDC_TEXT_X, "3");
    Type(IDC_TEXT_Y, "70");
    Type(IDC_TEXT, "가A까");
    Type(IDC_LINE_X1, "9");  // read too, though Input does not use it
    Press(IDC_INPUT);
    // The literals are split because a hex escape takes every hex digit that follows: "\xA1A"
    // would be one escape.
    EXPECT_EQ(Members().text, "\xB0\xA1" "A" "\xB1\xEE");
    EXPECT_EQ(Members().lineX1, 9);

    LcdWnd expected;
    DrawStartUp(expected);
    expected.DrawString(3, 70, "\xB0\xA1" "A" "\xB1\xEE");
    EXPECT_TRUE(SamePanel(StateOf(Panel()), StateOf(expected)));
    EXPECT_EQ(Text(IDC_TEXT), "가A까") << "the field is not written back";
}

TEST_F(SimulatorCommands, InputRequestsOnlyTheSquaresOfChangedCells) {
    PressAndPaint(IDC_CLEAR);
    Type(IDC_TEXT_X, "10");
    Type(IDC_TEXT_Y, "40");
    Type(IDC_TEXT, "A");
    Press(IDC_INPUT);
    // Read before Settle, while the request is still pending. It may be smaller than the glyph
    // box, since cells that stay dark are not requested.
    const plat::Rect pending = Panel().PendingUpdate().Bounds();
    ASSERT_FALSE(pending.IsEmpty());
    // The glyph box of "A" at pitch 2: columns 10-17, rows 40-55.
    EXPECT_TRUE((plat::Rect{20, 80, 36, 112}).Contains(pending)) << "no whole-panel repaint";
    EXPECT_TRUE(Settle());
}

TEST_F(SimulatorCommands, InputWithAnEmptyTextChangesNothingAndPaintsNothing) {
    const PanelState before = StateOf(Panel());
    EXPECT_EQ(PressAndPaint(IDC_INPUT), 0);
    EXPECT_TRUE(SamePanel(StateOf(Panel()), before));
}

TEST_F(SimulatorCommands, InputOutsideTheMatrixButInsideTheRangesChangesNothing) {
    ApplyMatrix("128", "64", "4");
    // Column 200 passes the range 0 to 1280, which does not depend on the matrix; with 128 columns
    // the text starts beyond the right edge.
    Type(IDC_TEXT_X, "200");
    Type(IDC_TEXT, "가나다");
    EXPECT_EQ(PressAndPaint(IDC_INPUT), 0);
    EXPECT_EQ(LitCount(StateOf(Panel())), 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SimulatorCommands, InputTwiceAtTheSamePlaceRepaintsOnlyTheFirstTime) {
    Type(IDC_TEXT_Y, "80");
    Type(IDC_TEXT, "까마귀 ABC");
    EXPECT_EQ(PressAndPaint(IDC_INPUT), 1);
    const PanelState once = StateOf(Panel());
    // The same glyphs on the same cells change none, so nothing is requested; a third press, with
    // the paints delivered, confirms it.
    Press(IDC_INPUT);
    EXPECT_TRUE(Panel().PendingUpdate().IsEmpty());
    EXPECT_EQ(PressAndPaint(IDC_INPUT), 0);
    EXPECT_TRUE(SamePanel(StateOf(Panel()), once));
}

TEST_F(SimulatorCommands, InputPastTheRightEdgeStopsThereAndNeverWraps) {
    ApplyMatrix("128", "64", "4");
    Type(IDC_TEXT_X, "120");
    Type(IDC_TEXT, "HHHH");
    PressAndPaint(IDC_INPUT);
    LcdWnd expected;
    expected.SetMatrix(64, 128, 4);
    // The first H takes columns 120 to 127 and the others fall outside. A wrapped letter would
    // land lower, so the loop below expects rows 16 to 63 to be dark.
    expected.DrawString(120, 0, "HHHH");
    const PanelState shown = StateOf(Panel());
    EXPECT_TRUE(SamePanel(shown, StateOf(expected)));
    EXPECT_GT(LitCount(shown), 0);
    for (int y = 16; y < 64; ++y)
        for (int x = 0; x < 128; ++x) ASSERT_EQ(Panel().CellAt(x, y), 0) << x << "," << y;
}

TEST_F(SimulatorCommands, AfterClearTheNextInputDrawsAtTheSamePlaceAgain) {
    Type(IDC_TEXT_X, "16");
    Type(IDC_TEXT_Y, "32");
    Type(IDC_TEXT, "새");
    PressAndPaint(IDC_INPUT);
    const PanelState drawn = StateOf(Panel());
    PressAndPaint(IDC_CLEAR);
    // Costs a paint again, unlike a repeated Input, because Clear darkened the glyph's cells.
    EXPECT_EQ(PressAndPaint(IDC_INPUT), 1);
    // The glyph's cells lit again, and nothing of the demonstration.
    LcdWnd expected;
    expected.ClearAll();
    expected.DrawString(16, 32, "\xBB\xF5");
    EXPECT_TRUE(SamePanel(StateOf(Panel()), StateOf(expected)));
    EXPECT_GT(ChangedCells(drawn, StateOf(Panel())), 0);
}

TEST_F(SimulatorCommands, ThousandsOfChangedCellsEndInOnePaint) {
    ApplyMatrix("1280", "16", "1");
    const PanelState before = StateOf(Panel());
    // 80 syllables: the full width of the widest matrix.
    const std::string line = "가나다라마바사아자차카타파하까마귀";
    // Five copies of 17 syllables make 85; at 16 columns each, 80 fill the 1280 columns and the
    // last five fall outside.
    Type(IDC_TEXT, (line + line + line + line + line).c_str());
    EXPECT_EQ(PressAndPaint(IDC_INPUT), 1);
    EXPECT_GT(ChangedCells(before, StateOf(Panel())), 4000);
}

}  // namespace
}  // namespace simtest
