// lcdsim-screenshot OUT.png [DELAY_MS]: saves the whole screen of the
// current display as a PNG after an optional delay. Used to look at the
// simulator under a virtual X server, where no desktop tool is at hand.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: lcdsim-screenshot OUT.png [DELAY_MS]\n");
        return 2;
    }
    const char* out = argv[1];
    const long delay = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    if (delay > 0) QThread::msleep(static_cast<unsigned long>(delay));
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        std::fprintf(stderr, "lcdsim-screenshot: no screen\n");
        return 1;
    }
    const QPixmap shot = screen->grabWindow(0);
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(out), "PNG")) {
        std::fprintf(stderr, "lcdsim-screenshot: could not grab or save %s\n", out);
        return 1;
    }
    return 0;
}
