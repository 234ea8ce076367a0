// The live window on Qt's offscreen platform: events injected into its
// widget come back through lcdsim_window_wait with the right cells and
// keys, and the window shows the panel's own painting. Each test runs in a
// process of its own (ctest), since some start Qt and some bring their own.
#include <gtest/gtest.h>
#include <lcdsim/lcdsim.h>

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstring>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

QWidget* WindowTitled(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == title) return w;
    return nullptr;
}

lcdsim_event Next(lcdsim_window* w, int timeout = 1000) {
    lcdsim_event ev;
    std::memset(&ev, 0, sizeof ev);
    EXPECT_EQ(lcdsim_window_wait(w, &ev, timeout), 1) << lcdsim_last_error();
    return ev;
}

// A 32 by 16 panel at pitch 2 in a window at scale 2: 4 window pixels a
// cell, 130 by 66 pixels in all.
class LiveWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr) GTEST_SKIP() << "needs a process without Qt";
        panel = lcdsim_panel_new(32, 16, 2);
        lcdsim_save_options look = LCDSIM_SAVE_OPTIONS_INIT;
        look.look = "stn-blue";
        look.scale = 2;
        window = lcdsim_window_open(panel, "events", &look);
        ASSERT_NE(window, nullptr) << lcdsim_last_error();
        widget = WindowTitled("events");
        ASSERT_NE(widget, nullptr);
    }
    void TearDown() override {
        lcdsim_window_close(window);
        lcdsim_panel_free(panel);
    }

    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    void ExpectNoEvent() {
        lcdsim_event ev;
        EXPECT_EQ(lcdsim_window_wait(window, &ev, 0), 0);
    }

    lcdsim_panel* panel = nullptr;
    lcdsim_window* window = nullptr;
    QWidget* widget = nullptr;
};

TEST_F(LiveWindow, StartsQtAndShowsThePanelsPainting) {
    EXPECT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(widget->size(), QSize(130, 66));
    lcdsim_text_utf8(panel, 0, 0, "A가", 0);
    lcdsim_line(panel, 0, 15, 32, 10);
    ASSERT_EQ(lcdsim_window_present(window), LCDSIM_OK);
    const std::string png = (std::filesystem::temp_directory_path() / "lcdsim_window_frame.png").string();
    lcdsim_save_options look = LCDSIM_SAVE_OPTIONS_INIT;
    look.look = "stn-blue";
    look.scale = 2;
    ASSERT_EQ(lcdsim_save(panel, png.c_str(), "png", &look), LCDSIM_OK);
    const QImage saved = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
    std::filesystem::remove(png);
    const QImage shown = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.size(), saved.size());
    EXPECT_TRUE(shown == saved);

    // A resized panel resizes the window at the next present.
    ASSERT_EQ(lcdsim_resize(panel, 40, 8, 1), LCDSIM_OK);
    ASSERT_EQ(lcdsim_window_present(window), LCDSIM_OK);
    EXPECT_EQ(widget->size(), QSize(82, 18));
}

TEST_F(LiveWindow, KeysComeBackNamedOrAsText) {
    struct Case {
        Qt::Key qtKey;
        QString text;
        lcdsim_key key;
        std::string expectText;
    };
    const Case cases[] = {
        {Qt::Key_Up, "", LCDSIM_KEY_UP, ""},
        {Qt::Key_Down, "", LCDSIM_KEY_DOWN, ""},
        {Qt::Key_Left, "", LCDSIM_KEY_LEFT, ""},
        {Qt::Key_Right, "", LCDSIM_KEY_RIGHT, ""},
        {Qt::Key_Return, "\r", LCDSIM_KEY_ENTER, ""},
        {Qt::Key_Enter, "\r", LCDSIM_KEY_ENTER, ""},
        {Qt::Key_Escape, "\x1b", LCDSIM_KEY_ESCAPE, ""},
        {Qt::Key_Backspace, "\b", LCDSIM_KEY_BACKSPACE, ""},
        {Qt::Key_Tab, "\t", LCDSIM_KEY_TAB, ""},
        {Qt::Key_Space, " ", LCDSIM_KEY_SPACE, " "},
        {Qt::Key_A, "a", LCDSIM_KEY_OTHER, "a"},
        {Qt::Key_F1, "", LCDSIM_KEY_OTHER, ""},
        {Qt::Key_unknown, QString::fromUtf8("한"), LCDSIM_KEY_OTHER, "한"},
        // Text is cut to 15 bytes, never inside a character.
        {Qt::Key_unknown, QString(20, 'x'), LCDSIM_KEY_OTHER, std::string(15, 'x')},
        {Qt::Key_unknown, QString::fromUtf8("가나다라마바"), LCDSIM_KEY_OTHER, "가나다라마"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectText + " key " + std::to_string(static_cast<int>(c.qtKey)));
        QTest::sendKeyEvent(QTest::Press, widget, c.qtKey, c.text, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, c.qtKey, c.text, Qt::NoModifier);
        const lcdsim_event down = Next(window);
        EXPECT_EQ(down.type, LCDSIM_EVENT_KEY_DOWN);
        EXPECT_EQ(down.key, c.key);
        EXPECT_EQ(std::string(down.text), c.expectText);
        const lcdsim_event up = Next(window);
        EXPECT_EQ(up.type, LCDSIM_EVENT_KEY_UP);
        EXPECT_EQ(up.key, c.key);
    }
    // An input method's finished syllable comes as a key that typed it.
    QInputMethodEvent preedit(QString::fromUtf8("ㅎ"), {});
    QApplication::sendEvent(widget, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("한"));
    QApplication::sendEvent(widget, &commit);
    for (lcdsim_event_type type : {LCDSIM_EVENT_KEY_DOWN, LCDSIM_EVENT_KEY_UP}) {
        const lcdsim_event ev = Next(window);
        EXPECT_EQ(ev.type, type);
        EXPECT_EQ(ev.key, LCDSIM_KEY_OTHER);
        EXPECT_STREQ(ev.text, "한");
    }
    // A commit longer than the event's text is cut as key text is: whole
    // characters, 15 bytes at most.
    QInputMethodEvent longCommit;
    longCommit.setCommitString(QString::fromUtf8("가나다라마바사"));
    QApplication::sendEvent(widget, &longCommit);
    for (lcdsim_event_type type : {LCDSIM_EVENT_KEY_DOWN, LCDSIM_EVENT_KEY_UP}) {
        const lcdsim_event ev = Next(window);
        EXPECT_EQ(ev.type, type);
        EXPECT_STREQ(ev.text, "가나다라마");
    }
    // A held key repeats its down events and goes up once.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
    QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(widget, &repeat);
    QApplication::sendEvent(widget, &repeatUp);
    EXPECT_EQ(Next(window).type, LCDSIM_EVENT_KEY_DOWN);
    ExpectNoEvent();
}

TEST_F(LiveWindow, MouseComesBackInCells) {
    struct Case {
        QPoint at;
        int x, y;
    };
    // 4 window pixels a cell; the closing grid lines lie past the last cell.
    const Case cases[] = {{{0, 0}, 0, 0}, {{3, 3}, 0, 0}, {{4, 7}, 1, 1}, {{127, 63}, 31, 15},
                          {{128, 64}, 32, 16}, {{-1, -5}, -1, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x()) + "," + std::to_string(c.at.y()));
        Send(QEvent::MouseButtonPress, c.at, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, c.at, Qt::LeftButton);
        lcdsim_event ev = Next(window);
        EXPECT_EQ(ev.type, LCDSIM_EVENT_MOUSE_DOWN);
        EXPECT_EQ(ev.button, LCDSIM_BUTTON_LEFT);
        EXPECT_EQ(ev.x, c.x);
        EXPECT_EQ(ev.y, c.y);
        ev = Next(window);
        EXPECT_EQ(ev.type, LCDSIM_EVENT_MOUSE_UP);
        EXPECT_EQ(ev.button, LCDSIM_BUTTON_LEFT);
        EXPECT_EQ(ev.x, c.x);
        EXPECT_EQ(ev.y, c.y);
    }
    for (const auto& [qtButton, button] : {std::pair{Qt::RightButton, LCDSIM_BUTTON_RIGHT},
                                           std::pair{Qt::MiddleButton, LCDSIM_BUTTON_MIDDLE}}) {
        Send(QEvent::MouseButtonPress, {9, 9}, qtButton);
        const lcdsim_event ev = Next(window);
        EXPECT_EQ(ev.type, LCDSIM_EVENT_MOUSE_DOWN);
        EXPECT_EQ(ev.button, button);
        EXPECT_EQ(ev.x, 2);
    }
    Send(QEvent::MouseMove, {21, 13}, Qt::NoButton);
    const lcdsim_event ev = Next(window);
    EXPECT_EQ(ev.type, LCDSIM_EVENT_MOUSE_MOVE);
    EXPECT_EQ(ev.button, LCDSIM_BUTTON_NONE);
    EXPECT_EQ(ev.x, 5);
    EXPECT_EQ(ev.y, 3);
}

// Enlarged, the picture grows by the largest whole factor that fits,
// centred, and the mouse still names the cell under it; Ctrl+0 gives back
// the original size and F11 puts the window full screen and back.
TEST_F(LiveWindow, ResizedWindowScalesByWholeFactorsAndMapsTheMouse) {
    EXPECT_LT(widget->minimumWidth(), 130) << "the window can be resized";
    widget->resize(400, 208);  // 3 times 130 by 66 fits, with 5 pixels spare each way
    QCoreApplication::processEvents();
    ASSERT_EQ(widget->size(), QSize(400, 208));
    ASSERT_EQ(lcdsim_window_present(window), LCDSIM_OK);
    EXPECT_EQ(widget->size(), QSize(400, 208)) << "a present keeps the size the user gave";
    // 4 picture pixels a cell, 3 window pixels a picture pixel: 12 a cell,
    // from (5, 5).
    struct Case {
        QPoint at;
        int x, y;
    };
    const Case cases[] = {{{5, 5}, 0, 0},     {{16, 16}, 0, 0},   {{17, 17}, 1, 1},   {{4, 4}, -1, -1},
                          {{5 + 12 * 31 + 11, 5 + 12 * 15 + 11}, 31, 15}, {{5 + 12 * 32, 5}, 32, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x()) + "," + std::to_string(c.at.y()));
        Send(QEvent::MouseButtonPress, c.at, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, c.at, Qt::LeftButton);
        const lcdsim_event down = Next(window);
        EXPECT_EQ(down.type, LCDSIM_EVENT_MOUSE_DOWN);
        EXPECT_EQ(down.x, c.x);
        EXPECT_EQ(down.y, c.y);
        Next(window);
    }
    // What it shows: each picture pixel a 3 by 3 square, black around.
    const QImage shown = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const std::string png = (std::filesystem::temp_directory_path() / "lcdsim_window_big.png").string();
    lcdsim_save_options look = LCDSIM_SAVE_OPTIONS_INIT;
    look.look = "stn-blue";
    look.scale = 2;
    ASSERT_EQ(lcdsim_save(panel, png.c_str(), "png", &look), LCDSIM_OK);
    const QImage saved = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
    std::filesystem::remove(png);
    EXPECT_TRUE(shown.copy(5, 5, 390, 198) == saved.scaled(390, 198, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    EXPECT_EQ(shown.pixel(2, 2), qRgb(0, 0, 0));

    QTest::keyClick(widget, Qt::Key_0, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(widget->size(), QSize(130, 66));
    QTest::keyClick(widget, Qt::Key_F11);
    EXPECT_TRUE(widget->isFullScreen());
    QTest::keyClick(widget, Qt::Key_F11);
    EXPECT_FALSE(widget->isFullScreen());
    // The window's own keys are not the program's: only the Control key of
    // Ctrl+0 came through, down and up.
    int events = 0;
    lcdsim_event ev;
    while (lcdsim_window_wait(window, &ev, 0) == 1) {
        ++events;
        EXPECT_STREQ(ev.text, "");
    }
    EXPECT_EQ(events, 2);
}

// A position inside a device pixel is that pixel's, floored, never rounded
// to its neighbour: at every device pixel of a row of cells the cell under
// it comes back. (Run again under QT_SCALE_FACTOR=1.5 and 2.)
TEST_F(LiveWindow, MouseIsFlooredToTheCellUnderItAtAnyRatio) {
    const double ratio = widget->devicePixelRatioF();
    // The picture's whole factor in device pixels, as the window shows it.
    const int factor = std::max(1, static_cast<int>(std::lround(ratio)));
    const int cellDevice = 4 * factor;  // 4 picture pixels a cell
    for (int x = 0; x < 6 * cellDevice; ++x) {
        SCOPED_TRACE("device pixel " + std::to_string(x));
        // Three quarters into the device pixel, on the second row of cells.
        const QPointF at((x + 0.75) / ratio, (cellDevice + 0.75) / ratio);
        QMouseEvent event(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
        const lcdsim_event ev = Next(window);
        EXPECT_EQ(ev.x, x / cellDevice);
        EXPECT_EQ(ev.y, 1);
    }
}

TEST_F(LiveWindow, CloseIsReportedAndTheWindowStays) {
    widget->close();
    EXPECT_EQ(Next(window).type, LCDSIM_EVENT_CLOSE);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(lcdsim_window_present(window), LCDSIM_OK);
}

TEST_F(LiveWindow, WaitTimesOutOrWakesForAnEvent) {
    lcdsim_event ev;
    EXPECT_EQ(lcdsim_window_wait(window, &ev, 0), 0);
    EXPECT_EQ(lcdsim_window_wait(window, &ev, 20), 0);
    QTimer::singleShot(10, widget, [this] { QTest::keyClick(widget, Qt::Key_Escape); });
    ASSERT_EQ(lcdsim_window_wait(window, &ev, -1), 1);
    EXPECT_EQ(ev.type, LCDSIM_EVENT_KEY_DOWN);
    EXPECT_EQ(ev.key, LCDSIM_KEY_ESCAPE);
}

TEST(LiveWindowHost, AProgramsOwnApplicationIsKept) {
    if (QCoreApplication::instance() != nullptr) GTEST_SKIP() << "needs a process without Qt";
    int argc = 1;
    char name[] = "host";
    char* argv[] = {name, nullptr};
    QApplication host(argc, argv);
    lcdsim_panel* p = lcdsim_panel_new(16, 8, 1);
    lcdsim_window* w = lcdsim_window_open(p, "hosted", nullptr);
    ASSERT_NE(w, nullptr) << lcdsim_last_error();
    EXPECT_EQ(QCoreApplication::instance(), &host);
    QWidget* widget = WindowTitled("hosted");
    ASSERT_NE(widget, nullptr);
    QTest::keyClick(widget, Qt::Key_Right);
    EXPECT_EQ(Next(w).key, LCDSIM_KEY_RIGHT);

    // Off the application's thread windows are refused, new or open.
    std::thread([p, w] {
        EXPECT_EQ(lcdsim_window_open(p, "elsewhere", nullptr), nullptr);
        EXPECT_EQ(lcdsim_last_error_code(), LCDSIM_EWINDOW);
        lcdsim_event ev;
        EXPECT_EQ(lcdsim_window_present(w), LCDSIM_EWINDOW);
        EXPECT_EQ(lcdsim_window_wait(w, &ev, 0), LCDSIM_EWINDOW);
    }).join();
    lcdsim_window_close(w);
    EXPECT_EQ(WindowTitled("hosted"), nullptr);
    lcdsim_panel_free(p);
}

TEST(LiveWindowHost, ACoreApplicationCannotShowWidgets) {
    if (QCoreApplication::instance() != nullptr) GTEST_SKIP() << "needs a process without Qt";
    int argc = 1;
    char name[] = "core";
    char* argv[] = {name, nullptr};
    QCoreApplication core(argc, argv);
    lcdsim_panel* p = lcdsim_panel_new(16, 8, 1);
    EXPECT_EQ(lcdsim_window_open(p, "x", nullptr), nullptr);
    EXPECT_EQ(lcdsim_last_error_code(), LCDSIM_EWINDOW);
    EXPECT_NE(std::string(lcdsim_last_error()).find("QApplication"), std::string::npos);
    lcdsim_panel_free(p);
}

TEST(LiveWindowHost, StartingQtOffTheMainThreadIsRefused) {
    if (QCoreApplication::instance() != nullptr) GTEST_SKIP() << "needs a process without Qt";
    lcdsim_panel* p = lcdsim_panel_new(16, 8, 1);
    std::thread([p] {
        EXPECT_EQ(lcdsim_window_open(p, "x", nullptr), nullptr);
        EXPECT_EQ(lcdsim_last_error_code(), LCDSIM_EWINDOW);
    }).join();
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    lcdsim_panel_free(p);
}

}  // namespace
