// The panel at device pixel ratios other than 1 (the test program is run
// again under QT_SCALE_FACTOR=1.5 and 2): every cell and every grid line
// gets the same whole number of device pixels, and a press on any device
// pixel names the cell that pixel shows.
#include <QMouseEvent>
#include <QPixmap>
#include <vector>

#include "tests/gui/simulator_fixture.h"

namespace simtest {
namespace {

struct ColourRun {
    int start, length;
    bool grid;
};

class DeviceScale : public SimulatorDialogTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        SimulatorDialogTest::SetUp();
        ratio = PanelWidget()->devicePixelRatioF();
        if (ratio == 1.0) GTEST_SKIP() << "run under QT_SCALE_FACTOR=1.5 or 2";
        Type(IDC_WIDTH, "40");
        Type(IDC_HEIGHT, "12");
        Type(IDC_GAP, std::to_string(GetParam()).c_str());
        Press(IDC_APPLY);
        ASSERT_TRUE(Settle());
    }

    // The panel as the device shows it.
    QImage Shown() const { return PanelWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    int Origin() const { return static_cast<int>(std::lround(2 * ratio)); }  // the two-pixel frame

    // Along device row `y`, the runs of grid colour and of the rest, from
    // the client's corner to the end of the grid.
    std::vector<ColourRun> RunsAlong(const QImage& shown, int y) const {
        const QRgb grid = guitest::ToQRgb(Panel().GridColor());
        std::vector<ColourRun> runs;
        const int end = std::min(shown.width(), Origin() + static_cast<int>(std::lround(Panel().Screen().Width() * ratio)));
        for (int x = Origin(); x < end; ++x) {
            const bool g = (shown.pixel(x, y) | 0xFF000000u) == grid;
            if (runs.empty() || runs.back().grid != g) runs.push_back({x, 0, g});
            ++runs.back().length;
        }
        // What lies past the last grid line is background, not a cell.
        while (!runs.empty() && !runs.back().grid) runs.pop_back();
        return runs;
    }

    void PressAt(QPointF at) {
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QMouseEvent event(type, at, PanelWidget()->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(PanelWidget(), &event);
        }
    }

    double ratio = 1;
};

TEST_P(DeviceScale, CellsAndLinesAreEqualInDevicePixels) {
    const int p = GetParam();
    const QImage shown = Shown();
    const int y = Origin() + static_cast<int>(std::lround(p * ratio)) / 2 + (p > 1 ? 1 : 0);
    const std::vector<ColourRun> runs = RunsAlong(shown, std::min(y, shown.height() - 1));
    if (p == 1) {
        ASSERT_EQ(runs.size(), 1u) << "at pitch 1 the grid is all grey";
        return;
    }
    std::string seen;
    for (const ColourRun& r : runs) seen += (r.grid ? "g" : "c") + std::to_string(r.length) + "@" + std::to_string(r.start) + " ";
    ASSERT_EQ(runs.size(), 2u * 40 + 1) << "a line, then a cell, 40 times, then the last line: " << seen;
    for (const ColourRun& r : runs) {
        EXPECT_EQ(r.length, r.grid ? runs.front().length : runs[1].length) << "at device pixel " << r.start;
        EXPECT_GE(r.length, 1);
    }
    EXPECT_LE(runs.front().length, static_cast<int>(std::ceil(ratio))) << "a line stays thin";
}

TEST_P(DeviceScale, EveryDevicePixelOfACellNamesThatCell) {
    const int p = GetParam();
    const QImage shown = Shown();
    const int y = Origin() + static_cast<int>(std::lround(p * ratio)) / 2 + 1;  // inside cell row 0
    const std::vector<ColourRun> runs = RunsAlong(shown, y);
    // Each cell spans its left line and its inside.
    int cellStart = Origin();
    for (std::size_t cell = 0; cell < 6; ++cell) {
        const int width =
            p == 1 ? static_cast<int>(std::lround(ratio)) : runs[2 * cell].length + runs[2 * cell + 1].length;
        for (int x = cellStart; x < cellStart + width; ++x) {
            const PanelState before = StateOf(Panel());
            // The middle of device pixel x, and of the cell's second device row.
            PressAt(QPointF((x + 0.5) / ratio, (Origin() + 1.5) / ratio));
            const PanelState after = StateOf(Panel());
            ASSERT_EQ(ChangedCells(before, after), 1) << "device pixel " << x;
            EXPECT_EQ(after.cells[cell], 1) << "device pixel " << x << " is in cell " << cell;
            PressAt(QPointF((x + 0.5) / ratio, (Origin() + 1.5) / ratio));  // and back
        }
        cellStart += width;
    }
}

INSTANTIATE_TEST_SUITE_P(Pitches, DeviceScale, testing::Values(1, 2, 3, 4, 7),
                         [](const testing::TestParamInfo<int>& param) { return "Pitch" + std::to_string(param.param); });

}  // namespace
}  // namespace simtest
