// Reading the dialog's fields: the ranges, what a failed read leaves
// behind, and the keys that end the dialog.
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "platform/exchange.h"
#include "tests/gui/simulator_fixture.h"

using namespace lcdsim;

namespace simtest {
namespace {

// Every field holds a valid value that differs from what start-up wrote.
constexpr const char* kValidInput[] = {"10", "8", "3", "1", "2", "A", "1", "2", "3", "4", "5", "6", "7"};
// What the members hold after start-up, in exchange order. A field whose read was never reached
// keeps its entry from here.
const std::vector<std::string> kStartMembers = {"128", "64", "4", "0", "0", "", "0",
                                                "0",   "0",  "0", "0", "0", "0"};

// Texts let the numbers and the typed text share one list; its order must be the exchange order,
// because the read test indexes it with IndexOf.
std::vector<std::string> AsTexts(const DialogMembers& m) {
    auto s = [](std::int32_t v) { return std::to_string(v); };
    return {s(m.width),  s(m.height), s(m.gap),     s(m.textX),   s(m.textY),   m.text, s(m.lineX1),
            s(m.lineY1), s(m.lineX2), s(m.lineY2), s(m.circleX), s(m.circleY), s(m.circleR)};
}

int IndexOf(int fieldId) {
    for (std::size_t i = 0; i < kFieldsInExchangeOrder.size(); ++i)
        if (kFieldsInExchangeOrder[i] == fieldId) return static_cast<int>(i);
    // FieldName turns this into "?"; the read test casts the index to an unsigned type, so its
    // cases must name listed fields.
    return -1;
}

struct FieldCase {
    int field;
    const char* typed;
    // Empty when the read succeeds.
    std::string message;
    // A range failure stores the value before it is refused.
    bool storedBeforeRefusal;
};

std::string Range(int lo, int hi) { return plat::RangeMessage(lo, hi); }
// Has to stand before kFieldCases: namespace objects of one file are initialised in their order,
// and the table copies this string.
const std::string kNotInt = plat::kNotAnIntegerMessage;

// Range failures sit just outside a limit, and the accepted values of the ranged fields lie on
// one. Line and circle fields take any 32-bit int, so 99999999999 fails as not an integer instead
// of by range.
const FieldCase kFieldCases[] = {
    {IDC_WIDTH, "1281", Range(0, 1280), true},
    {IDC_WIDTH, "-1", Range(0, 1280), true},
    {IDC_WIDTH, "", kNotInt, false},
    {IDC_HEIGHT, "1025", Range(0, 1024), true},
    {IDC_GAP, "0", Range(1, 10), true},
    {IDC_GAP, "11", Range(1, 10), true},
    {IDC_TEXT_X, "1281", Range(0, 1280), true},
    {IDC_TEXT_Y, "1025", Range(0, 1024), true},
    {IDC_TEXT_Y, "seven", kNotInt, false},
    {IDC_LINE_X1, "abc", kNotInt, false},
    {IDC_LINE_Y2, "", kNotInt, false},
    {IDC_CIRCLE_X, "99999999999", kNotInt, false},
    {IDC_CIRCLE_R, "1.5", kNotInt, false},
    {IDC_WIDTH, "1280", "", false},
    {IDC_WIDTH, "0", "", false},
    {IDC_HEIGHT, "1024", "", false},
    {IDC_GAP, "1", "", false},
    {IDC_GAP, "10", "", false},
    {IDC_TEXT_X, "1280", "", false},
    {IDC_TEXT_Y, "1024", "", false},
    {IDC_LINE_X1, "-5000000", "", false},
    {IDC_LINE_Y2, "2147483647", "", false},
    {IDC_CIRCLE_R, "-2147483648", "", false},
};

// Every reading command runs the same read.
const int kReadingCommands[] = {IDC_APPLY, IDC_INPUT, IDC_DRAW_LINE, IDC_DRAW_CIRCLE};

const char* FieldName(int id) {
    static const char* const kNames[] = {"Width", "Height", "Pitch",  "TextX",  "TextY",
                                         "Text",  "LineX1", "LineY1", "LineX2", "LineY2",
                                         "CircleX", "CircleY", "CircleR"};
    const int i = IndexOf(id);
    return i >= 0 ? kNames[i] : "?";
}

const char* CommandName(int id) {
    switch (id) {
    case IDC_APPLY: return "Apply";
    case IDC_INPUT: return "Input";
    case IDC_DRAW_LINE: return "DrawLine";
    default: return "DrawCircle";
    }
}

void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << FieldName(c.field) << " \"" << c.typed << '"';
}

// "Width_1281_Apply", "LineY2_empty_Input", "CircleR_minus2147483648_DrawLine".
std::string CaseName(const ::testing::TestParamInfo<std::tuple<FieldCase, int>>& info) {
    const auto& [c, command] = info.param;
    // Test names may hold letters, digits and underscores, so other characters are replaced: "-1"
    // becomes minus1 and "1.5" becomes 1_5.
    std::string typed;
    for (const char* p = c.typed; *p != '\0'; ++p) {
        if (*p == '-') typed += "minus";
        else if (std::isalnum(static_cast<unsigned char>(*p))) typed += *p;
        else typed += '_';
    }
    return std::string(FieldName(c.field)) + "_" + (typed.empty() ? "empty" : typed) + "_" +
           CommandName(command);
}

class SimulatorFieldRead : public SimulatorDialogTest,
                  public ::testing::WithParamInterface<std::tuple<FieldCase, int>> {
protected:
    void FillValid() {
        for (std::size_t i = 0; i < kFieldsInExchangeOrder.size(); ++i)
            Type(kFieldsInExchangeOrder[i], kValidInput[i]);
    }
};

TEST_P(SimulatorFieldRead, StopsAtTheFirstBadFieldWithAMessage) {
    const auto& [c, command] = GetParam();
    FillValid();
    // Overwrites one field of a valid set, so a failure can come from that field alone.
    Type(c.field, c.typed);
    const PanelState before = StateOf(Panel());
    // Paints still waiting are delivered first, so that they don't count against the command.
    ASSERT_TRUE(Settle());
    const int paintsBefore = Panel().PaintCount();

    Press(command);

    const auto failedAt = static_cast<std::size_t>(IndexOf(c.field));
    std::vector<std::string> expected(std::begin(kValidInput), std::end(kValidInput));
    expected[failedAt] = c.typed;
    // An empty message marks a read that succeeds: then all thirteen members equal the typed
    // texts.
    if (c.message.empty()) {
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_EQ(AsTexts(Members()), expected);
        return;
    }
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, c.message);
    EXPECT_EQ(FocusedId(), c.field) << "the focus goes to the bad field";
    EXPECT_EQ(Text(c.field), c.typed) << "what was typed stays";
    // The whole text must be selected; its length is counted in QString units, not in UTF-8 bytes.
    const auto selection = dlg.FindControl(c.field)->Selection();
    EXPECT_EQ(selection.second - selection.first, QString::fromUtf8(c.typed).size());
    // Fields before the bad one were taken; a range failure has stored the
    // refused value; the fields after it were not read.
    for (std::size_t i = failedAt; i < expected.size(); ++i) expected[i] = kStartMembers[i];
    // Width "1281" fails at index 0: every entry goes back to its start-up value, then the first
    // becomes 1281. TextY "seven" fails at index 4: 10, 8, 3 and 1 stay, and TextY keeps 0, as
    // nothing was stored.
    if (c.storedBeforeRefusal) expected[failedAt] = c.typed;
    EXPECT_EQ(AsTexts(Members()), expected);

    // The other reading commands draw with the members even after a failed read, so the unchanged
    // panel is expected of Apply alone.
    if (command == IDC_APPLY) {
        EXPECT_TRUE(SamePanel(StateOf(Panel()), before)) << "a failed Apply leaves the panel as it was";
        EXPECT_TRUE(Panel().PendingUpdate().IsEmpty());
        ASSERT_TRUE(Settle());
        EXPECT_EQ(Panel().PaintCount(), paintsBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SimulatorFieldRead,
                         ::testing::Combine(::testing::ValuesIn(kFieldCases),
                                            ::testing::ValuesIn(kReadingCommands)),
                         CaseName);

using SimulatorDialogEnd = SimulatorDialogTest;

TEST_F(SimulatorDialogEnd, EnterInAFieldAcceptsWhenEveryFieldIsValid) {
    Type(IDC_TEXT, "가나");
    KeyAtFocus(Qt::Key_Return);
    EXPECT_TRUE(dlg.IsEnded());
    EXPECT_EQ(dlg.Result(), plat::kIdOk);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_FALSE(DialogWidget()->isVisible());
    EXPECT_EQ(Members().text, "\xB0\xA1\xB3\xAA") << "accepting reads the fields";
}

TEST_F(SimulatorDialogEnd, EnterWithABadFieldShowsTheMessageAndStays) {
    Type(IDC_GAP, "11");
    Type(IDC_LINE_X1, "12");
    // The keypad's Enter, where the test above sends the main Return key. The read stops at the
    // pitch, before the valid line column.
    KeyAtFocus(Qt::Key_Enter);
    EXPECT_FALSE(dlg.IsEnded());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, plat::RangeMessage(1, 10));
    EXPECT_EQ(FocusedId(), IDC_GAP);
    EXPECT_TRUE(DialogWidget()->isVisible());
}

TEST_F(SimulatorDialogEnd, EnterOnAFocusedButtonPressesItInstead) {
    // With the focus on a button, Return clicks that button rather than accepting; the dark panel
    // shows that Clear ran.
    Widget(IDC_CLEAR)->setFocus();
    KeyAtFocus(Qt::Key_Return);
    EXPECT_FALSE(dlg.IsEnded());
    EXPECT_EQ(LitCount(StateOf(Panel())), 0);
}

TEST_F(SimulatorDialogEnd, EscapeCancelsWithoutReading) {
    // A read would fail on this text and show a box, so the empty recorder and the unchanged 128
    // prove that Escape skips it.
    Type(IDC_WIDTH, "not a number");
    KeyAtFocus(Qt::Key_Escape);
    EXPECT_TRUE(dlg.IsEnded());
    EXPECT_EQ(dlg.Result(), plat::kIdCancel);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(Members().width, 128);
}

TEST_F(SimulatorDialogEnd, CloseBoxCancels) {
    // Ends with the same result as Escape, not with an accept.
    DialogWidget()->close();
    EXPECT_TRUE(dlg.IsEnded());
    EXPECT_EQ(dlg.Result(), plat::kIdCancel);
}

}  // namespace
}  // namespace simtest
