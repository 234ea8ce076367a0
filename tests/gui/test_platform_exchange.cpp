// Field exchange between a template dialog's controls and its members.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <climits>

#include "platform/exchange.h"
#include "tests/gui/platform_test_dialog.h"

using namespace lcdsim;

namespace {

using namespace guitest;

class ExchangeTest : public DialogTest {
protected:
    // Valid text in every field, so that a case can spoil one.
    void FillValid() {
        Edit(kWidthId)->setText("128");
        Edit(kPitchId)->setText("4");
        Edit(kTextId)->setText("abc");
        Edit(kFreeId)->setText("0");
    }
};

TEST_F(ExchangeTest, WritingShowsIntegersInDecimalAndTextAsUtf8) {
    dlg.m_width = 1280;
    dlg.m_pitch = -7;
    // The literal is split because a hex escape takes in as many hex digits as follow: unsplit,
    // "\xAA1" would be read as one oversized escape.
    dlg.m_text = "\xB0\xA1\xB3\xAA" "1 b";  // 가나1 b
    // The extreme value has no positive counterpart in an int, so formatting by negating first
    // would overflow.
    dlg.m_free = INT_MIN;
    EXPECT_TRUE(dlg.UpdateData(false));
    EXPECT_EQ(Edit(kWidthId)->text(), "1280");
    EXPECT_EQ(Edit(kPitchId)->text(), "-7") << "writing checks no range";
    EXPECT_EQ(Edit(kTextId)->text(), QStringLiteral("가나1 b"));
    EXPECT_EQ(Edit(kFreeId)->text(), "-2147483648");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ExchangeTest, IntegersReadAsSignedDecimalText) {
    struct Case {
        const char* text;
        bool ok;
        std::int32_t value;
    };
    // The limits are not symmetric: 2147483648 is one too many, while the same digits with a minus
    // sign just fit. Blanks and tabs around the number are accepted, but not between a sign or
    // digits and what follows them.
    const Case cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"-17", true, -17},
        {"+8", true, 8},
        {"007", true, 7},
        {"  12  ", true, 12},
        {"\t-5\t", true, -5},
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"--1", false, 0},
        {"12a", false, 0},
        {"1 2", false, 0},
        {"1.5", false, 0},
        {"0x10", false, 0},
        {"１２", false, 0},  // full-width digits are not decimal text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\"");
        FillValid();
        // The free field has no range rule, so any failure here comes from parsing alone.
        Edit(kFreeId)->setText(QString::fromUtf8(c.text));
        // A marker that no row contains: if it is still there after a failed read, the member was
        // not touched.
        dlg.m_free = 555;
        // The recorder keeps its boxes from one row to the next, so it is emptied for the count of
        // one to hold.
        boxes.boxes.clear();
        EXPECT_EQ(dlg.UpdateData(true), c.ok);
        EXPECT_EQ(dlg.m_free, c.ok ? c.value : 555);
        if (c.ok) {
            EXPECT_TRUE(boxes.boxes.empty());
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].text, "정수를 입력하십시오.");
            EXPECT_EQ(dlg.FocusedControl(), dlg.FindControl(kFreeId));
        }
    }
}

TEST_F(ExchangeTest, RangesAreInclusiveAndCheckedRightAfterTheirField) {
    struct Case {
        int id;
        const char* text;
        bool ok;
        const char* message;
    };
    const Case cases[] = {
        {kWidthId, "0", true, ""},
        {kWidthId, "1280", true, ""},
        {kWidthId, "1281", false, "0에서 1280 사이의 정수를 입력하십시오."},
        {kWidthId, "-1", false, "0에서 1280 사이의 정수를 입력하십시오."},
        {kPitchId, "1", true, ""},
        {kPitchId, "10", true, ""},
        {kPitchId, "0", false, "1에서 10 사이의 정수를 입력하십시오."},
        {kPitchId, "11", false, "1에서 10 사이의 정수를 입력하십시오."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "field " << c.id << " \"" << c.text << "\"");
        // Resets the other fields to valid text, so that the one under test is the only possible
        // source of a message.
        FillValid();
        Edit(c.id)->setText(c.text);
        boxes.boxes.clear();
        EXPECT_EQ(dlg.UpdateData(true), c.ok);
        // The value is stored before its range is checked.
        EXPECT_EQ(c.id == kWidthId ? dlg.m_width : dlg.m_pitch, std::atoi(c.text));
        if (c.ok) {
            EXPECT_TRUE(boxes.boxes.empty());
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].text, c.message);
            EXPECT_EQ(dlg.FocusedControl(), dlg.FindControl(c.id));
        }
    }
}

TEST_F(ExchangeTest, AFailedReadStopsAtItsFieldWithTheTextSelected) {
    // Fields are read in the order width, pitch, text, free. Width is stored, pitch fails, and the
    // two after it keep "old" and 77 although their controls hold other text.
    FillValid();
    Edit(kWidthId)->setText("640");
    Edit(kPitchId)->setText("4x");
    Edit(kTextId)->setText("later");
    Edit(kFreeId)->setText("also bad");  // never reached: one message only
    dlg.m_text = "old";
    dlg.m_free = 77;
    // Starts the focus elsewhere, so that finding it on the pitch field later is the work of the
    // failed read.
    Edit(kFreeId)->setFocus();

    EXPECT_FALSE(dlg.UpdateData(true));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, plat::kNotAnIntegerMessage);
    EXPECT_EQ(dlg.m_width, 640) << "fields before the failure keep their new values";
    EXPECT_EQ(dlg.m_text, "old");
    EXPECT_EQ(dlg.m_free, 77);
    EXPECT_EQ(dlg.FocusedControl(), dlg.FindControl(kPitchId));
    EXPECT_EQ(Edit(kPitchId)->text(), "4x") << "what the user typed stays";
    // The selection covers both characters of "4x", so the next key typed replaces them.
    EXPECT_EQ(dlg.FindControl(kPitchId)->Selection(), (std::pair<int, int>{0, 2}));
}

TEST_F(ExchangeTest, TheMessageIsShownBeforeTheFocusMoves) {
    FillValid();
    Edit(kPitchId)->setText("");
    Edit(kTextId)->setFocus();
    // Starts as true so that the test also fails if the hook does not run at all.
    bool focusMovedEarly = true;
    boxes.onShow = [&](const plat::MessageBoxRequest&) {
        focusMovedEarly = dlg.FocusedControl() == dlg.FindControl(kPitchId);
    };
    EXPECT_FALSE(dlg.UpdateData(true));
    EXPECT_FALSE(focusMovedEarly);
    EXPECT_EQ(dlg.FocusedControl(), dlg.FindControl(kPitchId));
    // The mask keeps the icon bits of the box type and drops the rest, such as the choice of
    // buttons.
    EXPECT_EQ(boxes.boxes.at(0).type & 0xF0, plat::kBoxIconWarning);
}

TEST_F(ExchangeTest, TextReadsAsCp949) {
    struct Case {
        const char* utf8;
        const char* cp949;
    };
    // A character without a CP949 code becomes A1 A1, the full-width space. The substitution goes
    // by whole characters: an emoji takes two UTF-16 units in a QString but gives one pair, and
    // the two characters of the last row give two. "b" stands in a literal of its own because it
    // is a hex digit and would join the escape before it.
    const Case cases[] = {
        {"", ""},
        {"abc 123", "abc 123"},
        {"가나다", "\xB0\xA1\xB3\xAA\xB4\xD9"},
        {"1.가-A", "1.\xB0\xA1-A"},
        {"ㄱㅏ", "\xA4\xA1\xA4\xBF"},                // compatibility jamo
        {"똠", "\x8C\x63"},                         // an extension syllable outside KS X 1001
        {"a😀b", "a\xA1\xA1" "b"},                   // no CP949 code
        {"\xE2\x82\xAC", "\xA2\xE6"},               // the euro sign has one
        {"\xF0\x9F\x8E\xB9\xE2\x98\x83", "\xA1\xA1\xA1\xA1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text \"" << c.utf8 << "\"");
        FillValid();
        Edit(kTextId)->setText(QString::fromUtf8(c.utf8));
        EXPECT_TRUE(dlg.UpdateData(true));
        EXPECT_EQ(dlg.m_text, c.cp949);
    }
}

TEST_F(ExchangeTest, TextRoundTripsThroughTheControl) {
    dlg.m_text = "\xB3\xAF\xBE\xC6\xB0\xA3 ABC";  // 날아간 ABC
    dlg.UpdateData(false);
    EXPECT_EQ(Edit(kTextId)->text(), QStringLiteral("날아간 ABC"));
    // Cleared so that the second half cannot pass on the value left from the first.
    dlg.m_text.clear();
    // Writing put the pitch member's initial 0 into its field, which is below the minimum of 1 and
    // would fail the read. FillValid mends that but also replaces the text, which is why the text
    // is set again afterwards.
    FillValid();
    Edit(kTextId)->setText(QStringLiteral("날아간 ABC"));
    EXPECT_TRUE(dlg.UpdateData(true));
    EXPECT_EQ(dlg.m_text, "\xB3\xAF\xBE\xC6\xB0\xA3 ABC");
}

}  // namespace
