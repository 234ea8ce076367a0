// The panel under the mouse and its context menu, on the real dialog: cells
// drawn by hand at every pitch, the tooltip, scripts run, rerun and watched,
// pictures and exports saved, the clipboard, dropped scripts.
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <functional>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>

#include "platform/shell.h"
#include "tests/gui/simulator_fixture.h"
#include "tests/support/files.h"

using namespace lcdsim;

namespace simtest {
namespace {

namespace fs = std::filesystem;

using testsupport::ReadFile;
using testsupport::WriteFile;

// As editors save: a new file renamed over the old name.
void SaveLikeAnEditor(const fs::path& path, const std::string& bytes) {
    const fs::path temp = path.string() + ".swp";
    WriteFile(temp, bytes);
    fs::rename(temp, path);
}

// Answers file dialogs with the paths queued, in order, and keeps what it
// was asked; with nothing queued, a dialog is cancelled.
class FileDialogRecorder {
public:
    FileDialogRecorder() {
        m_previous = plat::SetFileDialogPresenter([this](const plat::FileDialogRequest& request) {
            requests.push_back(request);
            std::optional<plat::FileDialogChoice> answer;
            if (!answers.empty()) {
                answer = answers.front();
                answers.erase(answers.begin());
            }
            return answer;
        });
    }
    ~FileDialogRecorder() { plat::SetFileDialogPresenter(std::move(m_previous)); }
    FileDialogRecorder(const FileDialogRecorder&) = delete;
    FileDialogRecorder& operator=(const FileDialogRecorder&) = delete;

    void Answer(const fs::path& path, std::size_t filter = 0) { answers.push_back({path.string(), filter}); }

    std::vector<plat::FileDialogRequest> requests;
    std::vector<plat::FileDialogChoice> answers;

private:
    plat::FileDialogPresenter m_previous;
};

// The items of a menu as they read, shortcut text and all.
QStringList ItemTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator()) texts << a->text();
    return texts;
}

class PanelTools : public SimulatorDialogTest {
protected:
    void SetUp() override {
        SimulatorDialogTest::SetUp();
        dir = scratch.Path();
        ASSERT_FALSE(dir.empty());
    }

    void ApplyMatrix(int width, int height, int pitch) {
        Type(IDC_WIDTH, std::to_string(width).c_str());
        Type(IDC_HEIGHT, std::to_string(height).c_str());
        Type(IDC_GAP, std::to_string(pitch).c_str());
        Press(IDC_APPLY);
        ASSERT_EQ(Panel().Cols(), width);
        ASSERT_EQ(Panel().DotSize(), pitch);
    }

    // The widget position of client pixel (px, py).
    QPoint Pixel(int px, int py) const {
        const plat::Point origin = Panel().Native()->ClientOrigin();
        return PanelWidget()->mapFromGlobal(QPoint(origin.x, origin.y)) + QPoint(px, py);
    }
    // The middle of cell (x, y)'s square.
    QPoint Cell(int x, int y) const {
        const int p = Panel().DotSize();
        return Pixel(x * p + p / 2, y * p + p / 2);
    }

    void ClickCell(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(PanelWidget(), button, {}, Cell(x, y));
    }
    // Presses at the first point, jumps to each of the others in one move
    // and releases at the last.
    void Drag(Qt::MouseButton button, const std::vector<QPoint>& points) {
        QTest::mousePress(PanelWidget(), button, {}, points.front());
        for (std::size_t i = 1; i < points.size(); ++i) QTest::mouseMove(PanelWidget(), points[i]);
        QTest::mouseRelease(PanelWidget(), button, {}, points.back());
    }

    // Runs `open` (a click or a key) and answers the pop-up menu it opens:
    // keeps its items and chooses the one whose text starts with `item` (in
    // the submenu `submenu`, when given); an empty `item` closes the menu
    // without a choice. Any further menu is closed and counted.
    void WithMenu(const std::function<void()>& open, const QString& item, const QString& submenu = {}) {
        shownMenu.clear();
        menusShown = 0;
        QPointer<QMenu> top;
        bool chosen = false;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr || (menu == top && (chosen || !submenu.isEmpty()))) return;
            if (top.isNull() || (chosen && menu != top)) {
                if (chosen) {
                    ++menusShown;  // one menu too many
                    menu->close();
                    return;
                }
                top = menu;
                ++menusShown;
                shownMenu = ItemTexts(menu);
                if (!submenu.isEmpty()) {
                    for (QAction* a : menu->actions())
                        if (a->menu() != nullptr && a->text() == submenu) ClickAction(menu, a);
                    return;  // on to the submenu, when it opens
                }
            }
            chosen = true;
            for (QAction* a : menu->actions())
                if (!item.isEmpty() && a->text().startsWith(item)) return ClickAction(menu, a);
            top->close();
        });
        poll.start();
        open();
        // Long enough for a second menu to show, were one asked for.
        QTest::qWait(30);
        poll.stop();
    }
    // Clicks as a user would: a move onto the item, then a press and a
    // release that are no double click with an earlier one.
    static void ClickAction(QMenu* menu, QAction* action) {
        const QPoint at = menu->actionGeometry(action).center();
        QTest::mouseMove(menu, at);
        QTest::mouseClick(menu, Qt::LeftButton, {}, at, QApplication::doubleClickInterval() + 1);
    }

    // The whole menu route: a right click on the panel, then `item`.
    void Choose(const QString& item, const QString& submenu = {}) {
        WithMenu([this] { ClickCell(1, 1, Qt::RightButton); }, item, submenu);
        Settle();
    }

    fs::path Script(const std::string& name, const std::string& text) {
        const fs::path path = dir / name;
        WriteFile(path, text);
        return path;
    }

    // What lcdsim-render makes of `script`: its --cells output.
    std::string RenderCells(const fs::path& script) { return RenderFile("--cells", script, dir / "render.cells"); }
    // The same of the panel.
    std::string PanelCells() const {
        std::string text;
        for (int y = 0; y < Panel().Rows(); ++y) {
            for (int x = 0; x < Panel().Cols(); ++x) text += Panel().CellAt(x, y) == 1 ? '#' : '.';
            text += '\n';
        }
        return text;
    }
    std::string RenderFile(const std::string& options, const fs::path& script, const fs::path& out) {
        const std::string command = testsupport::ShellQuoted(LCDSIM_RENDER) + " " + options + " " +
                                    testsupport::ShellQuoted(out.string()) + " " +
                                    testsupport::ShellQuoted(script.string());
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return ReadFile(out);
    }

    std::set<std::pair<int, int>> LitCells() const {
        std::set<std::pair<int, int>> lit;
        for (int y = 0; y < Panel().Rows(); ++y)
            for (int x = 0; x < Panel().Cols(); ++x)
                if (Panel().CellAt(x, y) == 1) lit.insert({x, y});
        return lit;
    }

    testsupport::ScratchDir scratch{"lcdsim-panel"};
    fs::path dir;
    FileDialogRecorder dialogs;
    QStringList shownMenu;
    int menusShown = 0;
};

// --- Drawing by hand -------------------------------------------------------

class PanelClickAtPitch : public PanelTools, public testing::WithParamInterface<int> {};

TEST_P(PanelClickAtPitch, TogglesTheCellUnderThePointerAndNoOther) {
    const int p = GetParam();
    ApplyMatrix(40, 20, p);
    const PanelState before = StateOf(Panel());
    // Corners of squares too: the first and the last pixel of a cell.
    const struct {
        int px, py, x, y;
    } points[] = {
        {0, 0, 0, 0},
        {3 * p, 2 * p, 3, 2},
        {5 * p + p - 1, 7 * p + p - 1, 5, 7},
        {39 * p + p / 2, 19 * p + p / 2, 39, 19},
    };
    for (const auto& pt : points) {
        SCOPED_TRACE(testing::Message() << "pixel " << pt.px << "," << pt.py);
        QTest::mouseClick(PanelWidget(), Qt::LeftButton, {}, Pixel(pt.px, pt.py));
        EXPECT_EQ(Panel().CellAt(pt.x, pt.y), 1);
        EXPECT_EQ(ChangedCells(before, StateOf(Panel())), 1);
        // A second click, even a quick one that makes a double click, toggles back.
        QTest::mouseDClick(PanelWidget(), Qt::LeftButton, {}, Pixel(pt.px, pt.py));
        QTest::mouseRelease(PanelWidget(), Qt::LeftButton, {}, Pixel(pt.px, pt.py));
        EXPECT_EQ(StateOf(Panel()), before);
    }
    // Beyond the grid: nothing to toggle.
    QTest::mouseClick(PanelWidget(), Qt::LeftButton, {}, Pixel(40 * p + 1, 2));
    EXPECT_EQ(StateOf(Panel()), before);
    EXPECT_TRUE(boxes.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Pitches, PanelClickAtPitch, testing::Values(1, 2, 10));

TEST_F(PanelTools, LeftDragLightsEveryCellItCrossesEvenInOneJump) {
    ApplyMatrix(60, 40, 4);
    ClickCell(10, 5);  // lit before the drag starts on it: a drag lights, never toggles
    Drag(Qt::LeftButton, {Cell(10, 5), Cell(50, 5), Cell(50, 30), Cell(20, 12)});
    const auto lit = LitCells();
    for (int x = 10; x <= 50; ++x) EXPECT_TRUE(lit.count({x, 5})) << x;
    for (int y = 5; y <= 30; ++y) EXPECT_TRUE(lit.count({50, y})) << y;
    // The slanted jump, 30 columns by 18 rows: one cell in each column,
    // each touching the one before, from end to end.
    std::set<std::pair<int, int>> slant;
    for (const auto& c : lit)
        if (c.second > 5 && c.first < 50) slant.insert(c);
    int lastY = 30;
    for (int x = 49; x >= 20; --x) {
        std::vector<int> ys;
        for (const auto& c : slant)
            if (c.first == x) ys.push_back(c.second);
        ASSERT_EQ(ys.size(), 1u) << "column " << x;
        EXPECT_LE(std::abs(ys[0] - lastY), 1) << "column " << x;
        lastY = ys[0];
    }
    EXPECT_EQ(slant.size(), 30u);
    EXPECT_TRUE(lit.count({20, 12}));
    EXPECT_EQ(lit.size(), 41u + 25u + slant.size());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PanelTools, RightDragDarkensWhatItCrossesAndOpensNoMenu) {
    ApplyMatrix(60, 40, 4);
    for (int y = 0; y < 40; y += 2) Drag(Qt::LeftButton, {Cell(0, y), Cell(59, y)});
    const int litBefore = LitCount(StateOf(Panel()));
    ASSERT_EQ(litBefore, 20 * 60);
    WithMenu([this] { Drag(Qt::RightButton, {Cell(30, 0), Cell(30, 39)}); }, "");
    EXPECT_EQ(menusShown, 0) << "a drag is not a click";
    for (int y = 0; y < 40; ++y) EXPECT_EQ(Panel().CellAt(30, y), 0) << y;
    EXPECT_EQ(LitCount(StateOf(Panel())), litBefore - 20);
}

TEST_F(PanelTools, TooltipNamesTheCellUnderThePointer) {
    ApplyMatrix(40, 20, 10);
    QTest::mouseMove(PanelWidget(), Cell(7, 3));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "(7, 3)");
    QTest::mouseMove(PanelWidget(), Pixel(8 * 10, 3 * 10 + 9));
    EXPECT_EQ(QToolTip::text(), "(8, 3)");
    QTest::mouseMove(PanelWidget(), Cell(39, 19));
    EXPECT_EQ(QToolTip::text(), "(39, 19)");
    // Past the matrix there is no cell to name.
    QTest::mouseMove(PanelWidget(), Pixel(40 * 10 + 5, 5));
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
}

// --- The context menu --------------------------------------------------------

TEST_F(PanelTools, RightClickAndMenuKeyOpenTheKoreanMenu) {
    const PanelState before = StateOf(Panel());
    Choose("");
    EXPECT_EQ(menusShown, 1);
    EXPECT_EQ(shownMenu, (QStringList{"PNG로 저장…\tCtrl+S", "내보내기…", "클립보드에 복사\tCtrl+C", "그림 모양",
                                      "그림 배율", "스크립트 실행…", "스크립트 다시 실행\tF5",
                                      "파일이 바뀌면 다시 실행"}));
    EXPECT_EQ(StateOf(Panel()), before) << "a right click changes no cell";

    WithMenu([this] { Key(PanelWidget(), Qt::Key_Menu); }, "");  // the click gave the panel the focus
    EXPECT_EQ(menusShown, 1);
    EXPECT_EQ(shownMenu.size(), 8);
}

TEST_F(PanelTools, ScriptFromTheMenuDrawsWhatTheRendererDraws) {
    const fs::path script = Script("screen.lcd",
                                   "matrix 96 40 3\n"
                                   "text 2 2 \"한글 ABC\"\n"
                                   "circle 70 20 15\n"
                                   "line 0 39 95 20\n"
                                   "toggle 0 0\n");
    dialogs.Answer(script);
    Choose("스크립트 실행");
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_FALSE(dialogs.requests[0].save);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(Panel().DotSize(), 3);
    EXPECT_EQ(PanelCells(), RenderCells(script));
    // It is shown, not only held: the panel repaints from the new cells.
    EXPECT_TRUE(Settle());
}

TEST_F(PanelTools, FailingScriptChangesNothingAndNamesFileAndLine) {
    const PanelState before = StateOf(Panel());
    const fs::path bad = Script("bad.lcd", "matrix 20 10 2\ndot 1 1\nline 1 2 3\n");
    dialogs.Answer(bad);
    Choose("스크립트 실행");
    EXPECT_EQ(StateOf(Panel()), before);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // In the dialog's words, the file and line kept.
    EXPECT_NE(boxes.boxes[0].text.find(bad.string() + ":3: 인수가 4개(line X1 Y1 X2 Y2) 있어야 하는데 3개입니다"),
              std::string::npos)
        << boxes.boxes[0].text;
    EXPECT_EQ(boxes.boxes[0].caption, "LCD Simulator");
    EXPECT_EQ(boxes.boxes[0].type, plat::kBoxIconError);

    // A file that cannot be read, dropped or rerun, is the same.
    Key(PanelWidget(), Qt::Key_F5);
    ASSERT_EQ(boxes.boxes.size(), 2u) << "F5 reruns the failing script";
    fs::remove(bad);
    Key(PanelWidget(), Qt::Key_F5);
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_NE(boxes.boxes[2].text.find(bad.string() + ": 열 수 없습니다 (파일이 없습니다)"), std::string::npos)
        << boxes.boxes[2].text;
    EXPECT_EQ(StateOf(Panel()), before);
}

TEST_F(PanelTools, RerunAndWatchingFollowTheFile) {
    const fs::path script = Script("live.lcd", "matrix 30 10 2\ndot 1 1\n");
    dialogs.Answer(script);
    Choose("스크립트 실행");
    ASSERT_EQ(PanelCells(), RenderCells(script));

    WriteFile(script, "matrix 30 10 2\ndot 2 2\n");
    Key(PanelWidget(), Qt::Key_F5);
    EXPECT_EQ(PanelCells(), RenderCells(script)) << "F5 reruns";

    Choose("파일이 바뀌면 다시 실행");
    ASSERT_TRUE(dlg.Tools().IsWatching());
    SaveLikeAnEditor(script, "matrix 30 10 2\nline 0 5 29 5\n");
    const std::string renamed = RenderCells(script);
    EXPECT_TRUE(QTest::qWaitFor([&] { return PanelCells() == renamed; }, 5000)) << "a save by rename";
    WriteFile(script, "matrix 30 10 2\ncircle 15 5 4\n");
    const std::string inPlace = RenderCells(script);
    EXPECT_TRUE(QTest::qWaitFor([&] { return PanelCells() == inPlace; }, 5000)) << "a write in place";

    // A broken save is reported in the status tip, with no box to dismiss,
    // and draws nothing; the next good one draws and clears the tip.
    const PanelState good = StateOf(Panel());
    WriteFile(script, "matrix 30 10 2\ncircle 15 5\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg.Tools().Status().empty(); }, 5000));
    EXPECT_NE(dlg.Tools().Status().find(script.string() + ":2: 인수가 3개"), std::string::npos)
        << dlg.Tools().Status();
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(StateOf(Panel()), good);
    // The cell tip goes on saying it while the pointer is over the panel.
    QTest::mouseMove(PanelWidget(), Cell(4, 2));
    EXPECT_TRUE(QToolTip::text().startsWith("(4, 2)\n스크립트를 실행하지 않았습니다")) << QToolTip::text().toStdString();
    SaveLikeAnEditor(script, "matrix 30 10 2\ndot 29 9\n");
    const std::string fixed = RenderCells(script);
    EXPECT_TRUE(QTest::qWaitFor([&] { return PanelCells() == fixed; }, 5000));
    EXPECT_EQ(dlg.Tools().Status(), "");
    QTest::mouseMove(PanelWidget(), Cell(5, 2));
    EXPECT_EQ(QToolTip::text(), "(5, 2)");

    Choose("파일이 바뀌면 다시 실행");
    EXPECT_FALSE(dlg.Tools().IsWatching());
    const PanelState unwatched = StateOf(Panel());
    WriteFile(script, "matrix 30 10 2\n");
    QTest::qWait(400);
    EXPECT_EQ(StateOf(Panel()), unwatched);
}

TEST_F(PanelTools, DroppedScriptRunsAsFromTheMenu) {
    const fs::path script = Script("dropped.lcd", "matrix 50 20 2\ncircle 25 10 8\n");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(script.string()))});
    const QPoint at = Cell(3, 3);
    // Drops, like the pointer, go to what lies under it: the panel, not its
    // placeholder.
    EXPECT_EQ(DialogWidget()->childAt(PanelWidget()->mapTo(DialogWidget(), at)), PanelWidget());
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(PanelWidget(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(PanelWidget(), &drop);
    EXPECT_EQ(PanelCells(), RenderCells(script));
    EXPECT_EQ(dlg.Tools().Script(), script.string());
}

// --- Pictures, exports, the clipboard ----------------------------------------

TEST_F(PanelTools, SavedPngIsTheRenderersPictureInTheChosenLookAndScale) {
    const fs::path script = Script("pic.lcd", "matrix 64 24 3\ntext 1 4 \"LCD 한\"\n");
    dialogs.Answer(script);
    Choose("스크립트 실행");

    const fs::path png = dir / "panel.png";
    dialogs.Answer(png);
    Key(PanelWidget(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_TRUE(dialogs.requests[1].save);
    EXPECT_EQ(ReadFile(png), RenderFile("--png", script, dir / "render.png")) << "exactly what the panel paints";

    Choose("oled-blue", "그림 모양");
    Choose("×3", "그림 배율");
    EXPECT_EQ(dlg.Tools().Scale(), 3);
    const fs::path looked = dir / "looked.png";
    dialogs.Answer(looked);
    Choose("PNG로 저장");
    EXPECT_EQ(ReadFile(looked), RenderFile("--look oled-blue --scale 3 --png", script, dir / "render2.png"));

    // A cancelled dialog writes nothing.
    const auto files = std::distance(fs::directory_iterator(dir), fs::directory_iterator());
    Choose("PNG로 저장");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), files);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PanelTools, ExportsMatchTheRenderersInEveryFormat) {
    const fs::path script = Script("logo.lcd", "matrix 70 20 1\ncircle 9 9 8\nline 0 18 70 12\ndot 69 0\n");
    dialogs.Answer(script);
    Choose("스크립트 실행");
    const char* formats[] = {"pages", "ks0108", "rows", "xbm", "pbm", "c"};
    for (std::size_t i = 0; i < std::size(formats); ++i) {
        SCOPED_TRACE(formats[i]);
        const fs::path out = dir / (std::string("logo_") + formats[i] + ".out");
        dialogs.Answer(out, i);
        Choose("내보내기");
        ASSERT_EQ(dialogs.requests.back().filters.size(), std::size(formats));
        const std::string name = std::string("logo_") + formats[i];
        const bool named = std::string(formats[i]) == "c" || std::string(formats[i]) == "xbm";
        EXPECT_EQ(ReadFile(out), RenderFile((named ? "--name " + name : std::string()) + " --export " + formats[i],
                                            script, dir / "render.out"));
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PanelTools, CopyPutsThePictureOnTheClipboardButLeavesFieldsTheirCtrlC) {
    ApplyMatrix(30, 10, 4);
    ClickCell(2, 2);
    QApplication::clipboard()->clear();
    Key(PanelWidget(), Qt::Key_C, Qt::ControlModifier);
    const QImage copied = QApplication::clipboard()->image();
    ASSERT_EQ(copied.width(), 30 * 4 + 1);
    ASSERT_EQ(copied.height(), 10 * 4 + 1);
    EXPECT_EQ(copied.pixel(2 * 4 + 1, 2 * 4 + 1) | 0xFF000000u, guitest::ToQRgb(Panel().DotColor()));
    EXPECT_EQ(copied.pixel(1 * 4 + 1, 2 * 4 + 1) | 0xFF000000u, guitest::ToQRgb(Panel().BackColor()));

    Type(IDC_TEXT, "abc");
    Field(IDC_TEXT)->selectAll();
    Key(Field(IDC_TEXT), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "abc");
    EXPECT_TRUE(QApplication::clipboard()->image().isNull());
}

}  // namespace
}  // namespace simtest

namespace simtest {
namespace {

// --- The desktop as a user meets it ------------------------------------------

TEST_F(PanelTools, FieldsShowTheMatrixAScriptLeaves) {
    Type(IDC_TEXT, "kept");
    const fs::path script = Script("small.lcd", "matrix 64 32 6\ndot 1 1\n");
    dialogs.Answer(script);
    Choose("스크립트 실행");
    EXPECT_EQ(Text(IDC_WIDTH), "64");
    EXPECT_EQ(Text(IDC_HEIGHT), "32");
    EXPECT_EQ(Text(IDC_GAP), "6");
    EXPECT_EQ(Text(IDC_TEXT), "kept") << "the other fields keep what was typed";
    // Apply now keeps the script's matrix rather than going back to 128/64/4.
    Press(IDC_APPLY);
    EXPECT_EQ(Panel().Cols(), 64);
    EXPECT_EQ(Panel().Rows(), 32);
    EXPECT_EQ(Panel().DotSize(), 6);
}

// The typed extension names the format; where it and the filter disagree,
// the user is asked, and Cancel writes nothing.
TEST_F(PanelTools, ExportFollowsTheTypedExtension) {
    const fs::path script = Script("ext.lcd", "matrix 16 8 2\ndot 0 0\nline 0 7 15 0\n");
    dialogs.Answer(script);
    Choose("스크립트 실행");
    const std::size_t pages = 0, rows = 2, xbm = 3;
    struct Case {
        const char* name;
        std::size_t filter;
        int answer;
        const char* renders;  // the renderer's options for the same bytes; null: nothing written
        bool asks;
    };
    const Case cases[] = {
        {"mismatch.xbm", pages, plat::kBoxAnswerYes, "--name mismatch --export xbm", true},
        {"kept_pages.xbm", pages, plat::kBoxAnswerNo, "--export pages", true},
        {"cancelled.xbm", pages, plat::kBoxAnswerCancel, nullptr, true},
        {"UPPER.PBM", pages, plat::kBoxAnswerYes, "--export pbm", true},
        {"logo.h", xbm, plat::kBoxAnswerYes, "--name logo --export c", true},
        {"logo.c", xbm, plat::kBoxAnswerYes, "--name logo --export c", true},
        {"rows.bin", rows, plat::kBoxAnswerOk, "--export rows", false},  // .bin keeps the filter's layout
        {"agree.xbm", xbm, plat::kBoxAnswerOk, "--name agree --export xbm", false},
        {"other.dat", rows, plat::kBoxAnswerOk, "--export rows", false},  // no known extension: the filter
        {"pages.bin", xbm, plat::kBoxAnswerYes, "--export pages", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.boxes.clear();
        boxes.answer = c.answer;
        const fs::path out = dir / c.name;
        dialogs.Answer(out, c.filter);
        Choose("내보내기");
        EXPECT_EQ(boxes.boxes.size(), c.asks ? 1u : 0u);
        if (c.asks && !boxes.boxes.empty()) {
            EXPECT_EQ(boxes.boxes[0].type & 0x0F, plat::kBoxYesNoCancel);
            EXPECT_EQ(boxes.boxes[0].caption, "LCD Simulator");
        }
        if (c.renders == nullptr) {
            EXPECT_FALSE(fs::exists(out));
            continue;
        }
        EXPECT_EQ(ReadFile(out), RenderFile(c.renders, script, dir / "render.out"));
    }
    boxes.answer = plat::kBoxAnswerOk;
}

// A script written in two pieces half a second apart: the half-written file
// costs no box, and the finished one runs.
TEST_F(PanelTools, WatchingWaitsForQuietAndReportsWithoutABox) {
    const fs::path script = Script("chunks.lcd", "matrix 30 10 2\n");
    dialogs.Answer(script);
    Choose("스크립트 실행");
    Choose("파일이 바뀌면 다시 실행");
    ASSERT_TRUE(dlg.Tools().IsWatching());

    const std::string whole = "matrix 30 10 2\ntext 0 0 \"AB\"\ndot 29 9\n";
    const std::size_t cut = whole.find("AB") + 1;  // inside the string
    {
        std::ofstream out(script, std::ios::binary | std::ios::trunc);
        out << whole.substr(0, cut) << std::flush;
        QTest::qWait(500);
        out << whole.substr(cut) << std::flush;
    }
    const std::string expected = RenderCells(script);
    EXPECT_TRUE(QTest::qWaitFor([&] { return PanelCells() == expected; }, 5000));
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
    EXPECT_EQ(dlg.Tools().Status(), "");

    // Two writes closer together than the quiet time make one run.
    const std::string firstCells = RenderCells(Script("first.lcd", "matrix 30 10 2\ndot 1 1\n"));
    WriteFile(script, "matrix 30 10 2\ndot 1 1\n");
    QTest::qWait(60);
    WriteFile(script, "matrix 30 10 2\ndot 2 2\n");
    const std::string last = RenderCells(script);
    int firstShown = 0;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        firstShown += PanelCells() == firstCells;
        return PanelCells() == last;
    }, 5000)) << PanelCells();
    EXPECT_EQ(firstShown, 0) << "the first write never ran on its own";
}

// The look, the scale, the folders and the watched script outlive the
// dialog; the next run's dialogs suggest the script's name.
TEST_F(PanelTools, ChoicesAreKeptForTheNextRun) {
    const fs::path script = Script("kept.lcd", "matrix 20 10 2\ndot 3 3\n");
    dialogs.Answer(script);
    Choose("스크립트 실행");
    Choose("oled-blue", "그림 모양");
    Choose("×4", "그림 배율");
    Choose("파일이 바뀌면 다시 실행");
    const fs::path pictures = dir / "pictures";
    fs::create_directory(pictures);
    dialogs.Answer(pictures / "first.png");
    Choose("PNG로 저장");
    ASSERT_TRUE(fs::exists(pictures / "first.png"));
    dlg.DestroyWindow();

    // The next run.
    SimulatorDlg next;
    ASSERT_TRUE(next.Create());
    guitest::PumpEvents();
    EXPECT_EQ(next.Tools().Scale(), 4);
    EXPECT_EQ(next.Tools().LookIndex(), dlg.Tools().LookIndex());
    EXPECT_EQ(next.Tools().Script(), script.string());
    EXPECT_TRUE(next.Tools().IsWatching());
    const std::size_t asked = dialogs.requests.size();
    const_cast<::PanelTools&>(next.Tools()).Execute(ID_PANEL_SAVE_PNG);
    ASSERT_EQ(dialogs.requests.size(), asked + 1);
    EXPECT_EQ(dialogs.requests.back().initialPath, (pictures / "kept.png").string());
    const_cast<::PanelTools&>(next.Tools()).Execute(ID_PANEL_EXPORT);
    EXPECT_EQ(dialogs.requests.back().initialPath, (dir / "kept.bin").string()) << "the script's folder";
    // What the start-up shows is still the demonstration and its fields.
    EXPECT_EQ(next.Panel().Cols(), 256);
    EXPECT_EQ(next.FindControl(IDC_WIDTH)->GetWindowText(), "128");
    next.DestroyWindow();
}

TEST_F(PanelTools, QtsOwnDialogsSpeakKorean) {
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Save"), "저장(&S)");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "취소");
}

}  // namespace
}  // namespace simtest

namespace simtest {
namespace {

// The largest matrix at the largest pitch; a smaller pitch where the
// sanitizers make the work many times slower and larger.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kLargePitch = 4;
#else
constexpr int kLargePitch = 10;
#endif

// Ticks of a timer while something runs: the longest the event loop went
// without answering, and how often it answered.
class LoopProbe {
public:
    LoopProbe() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            longestGapMs = std::max(longestGapMs, now - m_last);
            m_last = now;
            ++ticks;
            if (onTick) onTick();
        });
        m_clock.start();
        m_timer.start();
    }
    std::function<void()> onTick;
    qint64 longestGapMs = 0;
    int ticks = 0;

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
};

class LargePicture : public PanelTools {
protected:
    void SetUp() override {
        PanelTools::SetUp();
        const fs::path script = Script("large.lcd", "matrix 1280 1024 " + std::to_string(kLargePitch) +
                                                        "\ncircle 640 512 500\ntext 10 10 \"큰 그림\"\n");
        dialogs.Answer(script);
        Choose("스크립트 실행");
        ASSERT_EQ(Panel().Cols(), 1280);
    }
    static QProgressDialog* ShownProgress() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<QProgressDialog*>(w); p != nullptr && p->isVisible()) return p;
        return nullptr;
    }
};

TEST_F(LargePicture, SaveRunsBehindAProgressDialogWhileTheWindowAnswers) {
    const fs::path png = dir / "large.png";
    dialogs.Answer(png);
    bool progressSeen = false;
    LoopProbe probe;
    probe.onTick = [&] { progressSeen = progressSeen || ShownProgress() != nullptr; };
    Key(PanelWidget(), Qt::Key_S, Qt::ControlModifier);
    const int ticks = probe.ticks;
    EXPECT_TRUE(progressSeen) << "the loop answered while the picture was made";
    EXPECT_GT(ticks, 1);
    // How long the window went unanswered is a figure, not a pass mark: a
    // loaded machine stretches it. It is printed for the record.
    RecordProperty("longest_gap_ms", static_cast<int>(probe.longestGapMs));
    std::printf("longest event-loop gap during the save: %lld ms\n", static_cast<long long>(probe.longestGapMs));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(ReadFile(png), RenderFile("--png", dir / "large.lcd", dir / "render.png"));
    EXPECT_EQ(ShownProgress(), nullptr) << "the progress dialog is gone";
}

TEST_F(LargePicture, CancelledSaveLeavesTheOldFileAsItWas) {
    const fs::path png = dir / "old.png";
    WriteFile(png, "the old file");
    dialogs.Answer(png);
    LoopProbe probe;
    probe.onTick = [&] {
        if (QProgressDialog* p = ShownProgress(); p != nullptr && !p->wasCanceled())
            if (auto* cancel = p->findChild<QPushButton*>()) cancel->click();
    };
    Key(PanelWidget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadFile(png), "the old file");
    EXPECT_TRUE(boxes.boxes.empty()) << "a cancel is no error";
    const auto left = std::count_if(fs::directory_iterator(dir), fs::directory_iterator(), [](const auto& e) {
        return e.path().filename().string().starts_with(".lcdsim-");
    });
    EXPECT_EQ(left, 0) << "no temporary file left";
}

// What another program pastes is the PNG made at the copy; the simulator
// encodes nothing more when asked for it.
TEST_F(LargePicture, CopyEncodesOncePastesNeverWait) {
    QApplication::clipboard()->clear();
    LoopProbe probe;
    Key(PanelWidget(), Qt::Key_C, Qt::ControlModifier);
    RecordProperty("longest_gap_ms", static_cast<int>(probe.longestGapMs));
    std::printf("longest event-loop gap during the copy: %lld ms\n", static_cast<long long>(probe.longestGapMs));
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->formats().contains("image/png"));
    // The bytes are there already: a paste copies them and encodes nothing.
    const QByteArray bytes = data->data("image/png");
    const std::string rendered = RenderFile("--png", dir / "large.lcd", dir / "render.png");
    EXPECT_EQ(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())), rendered);
}

}  // namespace
}  // namespace simtest
