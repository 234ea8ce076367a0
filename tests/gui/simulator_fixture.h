// The real main dialog, created on the Qt backend and driven with simulated
// keys and clicks; message boxes are recorded and answered at once.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "lcd_wnd/lcd_wnd.h"
#include "tests/gui/platform_gui.h"
#include "res/resource.h"
#include "res/resources.h"
#include "app/simulator_dlg.h"
#include "tests/gui/simulator_input.h"

using namespace lcdsim;

// What the dialog's members hold, for the checks after a failed read.
struct DialogMembers {
    std::int32_t width, height, gap, textX, textY;
    std::string text;
    std::int32_t lineX1, lineY1, lineX2, lineY2, circleX, circleY, circleR;
    friend bool operator==(const DialogMembers&, const DialogMembers&) = default;
};

struct SimulatorDlgAccess {
    static DialogMembers Members(const SimulatorDlg& d) {
        return {d.m_width,  d.m_height, d.m_gap,    d.m_textX,   d.m_textY,
                d.m_text,   d.m_lineX1, d.m_lineY1, d.m_lineX2,  d.m_lineY2,
                d.m_circleX, d.m_circleY, d.m_circleR};
    }
    static plat::IconHandle Icon(const SimulatorDlg& d) { return d.m_hIcon; }
};

namespace simtest {

// The choices the program keeps between runs, forgotten: each test starts
// as a first run does. (The test program keeps them in a folder of its own.)
struct ForgottenSettings {
    ForgottenSettings() { Forget(); }
    static void Forget() {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "lcdsim", "lcdsim");
        settings.clear();
        settings.sync();
    }
};

// The edit fields in the order the field exchange visits them.
inline constexpr std::array<int, 13> kFieldsInExchangeOrder = {
    IDC_WIDTH,   IDC_HEIGHT,  IDC_GAP,     IDC_TEXT_X,   IDC_TEXT_Y,   IDC_TEXT,    IDC_LINE_X1,
    IDC_LINE_Y1, IDC_LINE_X2, IDC_LINE_Y2, IDC_CIRCLE_X, IDC_CIRCLE_Y, IDC_CIRCLE_R,
};

// The panel's matrix: geometry and every cell.
struct PanelState {
    std::int32_t rows = 0, cols = 0, dotSize = 0;
    std::vector<Cell> cells;
    friend bool operator==(const PanelState&, const PanelState&) = default;
};

inline PanelState StateOf(const LcdWnd& lcd) {
    PanelState s{lcd.Rows(), lcd.Cols(), lcd.DotSize(), {}};
    s.cells.reserve(static_cast<std::size_t>(s.rows) * static_cast<std::size_t>(s.cols));
    for (int y = 0; y < s.rows; ++y)
        for (int x = 0; x < s.cols; ++x) s.cells.push_back(lcd.CellAt(x, y));
    return s;
}

// Passes when the two states are equal; otherwise says how the geometry
// differs, or how many cells differ and which is the first, row by row.
inline ::testing::AssertionResult SamePanel(const PanelState& actual, const PanelState& expected) {
    const auto geometry = [](const PanelState& s) {
        return std::to_string(s.cols) + " by " + std::to_string(s.rows) + " cells at pitch " +
               std::to_string(s.dotSize);
    };
    if (actual.rows != expected.rows || actual.cols != expected.cols || actual.dotSize != expected.dotSize ||
        actual.cells.size() != expected.cells.size())
        return ::testing::AssertionFailure() << "the panel is " << geometry(actual) << ", expected " << geometry(expected);
    std::size_t differing = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < actual.cells.size(); ++i) {
        if (actual.cells[i] == expected.cells[i]) continue;
        if (differing++ == 0) first = i;
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    const auto cols = static_cast<std::size_t>(actual.cols);
    const auto name = [](Cell c) { return c == 0 ? "dark" : c == 1 ? "lit" : "neither dark nor lit"; };
    return ::testing::AssertionFailure()
           << differing << " cell" << (differing == 1 ? "" : "s") << " differ; the first, (" << first % cols << ", "
           << first / cols << "), is " << name(actual.cells[first]) << ", expected " << name(expected.cells[first]);
}

inline int LitCount(const PanelState& s) {
    int n = 0;
    for (Cell c : s.cells) n += c == 1;
    return n;
}

inline int ChangedCells(const PanelState& a, const PanelState& b) {
    if (a.cells.size() != b.cells.size()) return -1;
    int n = 0;
    for (std::size_t i = 0; i < a.cells.size(); ++i) n += a.cells[i] != b.cells[i];
    return n;
}

class SimulatorDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dlg.Create());
        ASSERT_TRUE(Settle());
    }
    void TearDown() override { dlg.DestroyWindow(); }

    const LcdWnd& Panel() const { return dlg.Panel(); }
    DialogMembers Members() const { return SimulatorDlgAccess::Members(dlg); }

    QWidget* DialogWidget() const { return guitest::WidgetOf(&dlg); }
    QWidget* Widget(int id) const { return guitest::WidgetOf(dlg.FindControl(id)); }
    QLineEdit* Field(int id) const { return guitest::ControlWidget<QLineEdit>(dlg, id); }
    QWidget* PanelWidget() const { return guitest::WidgetOf(&dlg.Panel()); }
    std::string Text(int id) const { return dlg.FindControl(id)->GetWindowText(); }
    int FocusedId() const {
        const plat::Control* c = dlg.FocusedControl();
        return c != nullptr ? c->Id() : 0;
    }

    void Type(int id, const char* utf8) { TypeInto(Field(id), QString::fromUtf8(utf8)); }
    void Press(int buttonId) { Click(Widget(buttonId)); }
    // A key where the keyboard focus is, as the user would press it.
    void KeyAtFocus(int key) {
        QWidget* target = DialogWidget()->focusWidget();
        Key(target != nullptr ? target : DialogWidget(), key);
    }

    // Delivers the pending paints.
    bool Settle() {
        guitest::PumpEvents();
        return guitest::PumpUntilPainted(dlg.Panel());
    }

    plat::qt::Backend backend;
    guitest::ScopedModule module{SimulatorResources()};
    guitest::MessageBoxRecorder boxes;
    ForgottenSettings forgotten;
    SimulatorDlg dlg;
};

}  // namespace simtest
