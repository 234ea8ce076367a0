// lcdsim-bus-view: the glass of a module in the library's window, following
// a bus log as it grows (a file being written, a pipe, standard input), so
// that a firmware's host build can pipe its bus straight into it.
//
//   lcdsim-bus-view [--look NAME] [--scale N] [--seed N] MODULE [FILE]
//
// Bytes are played as soon as whole lines arrive; the window repaints at
// most 60 times a second, and once more when the input ends. A regular
// file is followed at its end as `tail -f` does; a pipe's end stops the
// reading and leaves the last glass on show until the window is closed.
// Under LCDSIM_DUMP no window opens: the log is played to its end and the
// glass written there as PNG.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <lcdsim/lcdsim.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "controllers/bus_log.h"
#include "controllers/modules.h"

namespace {

constexpr auto kFrameTime = std::chrono::microseconds(1000000 / 60);
constexpr int kFollowPollMs = 20;

int Usage(const char* message) {
    std::fprintf(stderr, "lcdsim-bus-view: %s (see --help)\n", message);
    return 2;
}

void Help() {
    std::printf(
        "Usage: lcdsim-bus-view [OPTION]... MODULE [FILE]\n"
        "Show a display module's glass in a window, following its bus log as it grows.\n"
        "\n"
        "FILE is a bus log (see lcdsim-render --help, --bus); without FILE, or when it\n"
        "is -, the log comes from standard input, so that a firmware's host build can\n"
        "pipe its bus in. Lines are played on the module's controller as soon as they\n"
        "are whole; a file is followed at its end as it grows, the end of a pipe\n"
        "leaves the last glass on show until the window is closed. The window\n"
        "repaints at most 60 times a second.\n"
        "\n"
        "Options:\n"
        "  --look NAME   the module's look (window, stn-yellow-green, stn-blue,\n"
        "                oled-white, oled-blue, oled-yellow-blue)\n"
        "  --scale N     each pixel N by N, 1 to 16 (default 1)\n"
        "  --seed N      the RAM at power-on holds a pattern from N instead of zeros\n"
        "  --help        this help; --version the version\n"
        "\n"
        "Modules:\n");
    for (const lcdsim::controllers::ModuleInfo& m : lcdsim::controllers::Modules())
        std::printf("  %-16s %s, %dx%d%s\n", m.name, m.controller, m.width, m.height,
                    m.chips > 1 ? (", " + std::to_string(m.chips) + " chips").c_str() : "");
    std::printf(
        "\n"
        "With LCDSIM_DUMP=FILE.png no window opens: the log is played to its end and\n"
        "the glass written there as PNG.\n"
        "\n"
        "Exit status: 0 when the window is closed or the dump written; 1 when the\n"
        "log has a malformed line (reported as FILE:LINE: expected ...) or the\n"
        "window cannot open; 2 for a usage error.\n");
}

bool Number(const char* text, unsigned long max, unsigned long& out) {
    const std::string_view s(text);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size() && !s.empty() && out <= max;
}

// Plays whole lines of the log on the controller through the C API, as a
// firmware's driver calls it.
class Follower {
public:
    Follower(lcdsim_controller* c, int chips, std::string name) : m_c(c), m_chips(chips), m_name(std::move(name)) {}

    // Plays every whole line of `bytes`; false after a malformed line, which
    // is reported and stops the playing.
    bool Feed(std::string_view bytes) {
        m_pending.append(bytes);
        std::size_t start = 0;
        for (std::size_t nl; (nl = m_pending.find('\n', start)) != std::string::npos; start = nl + 1)
            if (!Line(std::string_view(m_pending).substr(start, nl - start))) return false;
        m_pending.erase(0, start);
        return true;
    }
    // The input ended: a last line without its line feed counts.
    bool End() {
        const std::string rest = std::move(m_pending);
        m_pending.clear();
        return rest.empty() || Line(rest);
    }

private:
    bool Line(std::string_view text) {
        ++m_lineNo;
        if (auto error = lcdsim::controllers::ParseBusLine(text, m_chips, m_line)) {
            std::fprintf(stderr, "lcdsim-bus-view: %s:%zu: %s\n", m_name.c_str(), m_lineNo, error->c_str());
            return false;
        }
        switch (m_line.kind) {
        case lcdsim::controllers::BusKind::Command:
            lcdsim_controller_command(m_c, m_line.chip, m_line.bytes.data(), m_line.bytes.size());
            break;
        case lcdsim::controllers::BusKind::Data: lcdsim_controller_data(m_c, m_line.chip, m_line.bytes.data(), m_line.bytes.size()); break;
        case lcdsim::controllers::BusKind::Reset: lcdsim_controller_reset(m_c); break;
        case lcdsim::controllers::BusKind::Frame:
        case lcdsim::controllers::BusKind::Blank: break;
        }
        return true;
    }

    lcdsim_controller* m_c;
    int m_chips;
    std::string m_name;
    std::string m_pending;
    lcdsim::controllers::BusLine m_line;
    std::size_t m_lineNo = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const char* look = nullptr;
    unsigned long scale = 1, seed = 0;
    bool seeded = false;
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
        const std::string option = argv[i];
        if (option == "--help") {
            Help();
            return 0;
        }
        if (option == "--version") {
            std::printf("lcdsim-bus-view %s\n", lcdsim_version());
            return 0;
        }
        if (i + 1 >= argc) return Usage(("expected a value after " + option).c_str());
        if (option == "--look") {
            look = argv[++i];
        } else if (option == "--scale") {
            if (!Number(argv[++i], 16, scale) || scale < 1) return Usage("expected a --scale from 1 to 16");
        } else if (option == "--seed") {
            if (!Number(argv[++i], 0xFFFFFFFFul, seed)) return Usage("expected a --seed from 0 to 4294967295");
            seeded = true;
        } else {
            return Usage(("unknown option " + option).c_str());
        }
    }
    if (i >= argc) return Usage("expected a MODULE");
    const lcdsim::controllers::ModuleInfo* info = lcdsim::controllers::FindModule(argv[i]);
    if (info == nullptr) return Usage(("unknown module " + std::string(argv[i])).c_str());
    const std::string path = i + 1 < argc ? argv[i + 1] : "-";
    if (i + 2 < argc) return Usage("expected at most one FILE");

    const int fd = path == "-" ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "lcdsim-bus-view: %s: %s\n", path.c_str(), std::strerror(errno));
        return 2;
    }
    struct stat st {};
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // A FIFO opened before its writer reads as ended until the writer comes.
    const bool fifo = path != "-" && S_ISFIFO(st.st_mode);
    if (!regular) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    const bool dump = std::getenv("LCDSIM_DUMP") != nullptr && *std::getenv("LCDSIM_DUMP") != '\0';

    lcdsim_panel* panel = lcdsim_panel_new(1, 1, 2);
    lcdsim_controller* c = panel != nullptr ? lcdsim_controller_new(panel, info->name) : nullptr;
    if (c == nullptr || (seeded && lcdsim_controller_power_on(c, 1, static_cast<unsigned>(seed)) != LCDSIM_OK)) {
        std::fprintf(stderr, "lcdsim-bus-view: %s\n", lcdsim_last_error());
        return 1;
    }
    lcdsim_save_options options = LCDSIM_SAVE_OPTIONS_INIT;
    options.look = look;
    options.scale = static_cast<int>(scale);
    lcdsim_window* w = nullptr;
    if (!dump) {
        w = lcdsim_window_open(panel, (std::string(info->name) + " \u2014 " + (path == "-" ? "<stdin>" : path)).c_str(), &options);
        if (w == nullptr) {
            std::fprintf(stderr, "lcdsim-bus-view: %s\n", lcdsim_last_error());
            return 1;
        }
    }

    Follower follower(c, info->chips, path == "-" ? "<stdin>" : path);
    bool reading = true, changed = true, failed = false, seen = false;
    auto lastPresent = std::chrono::steady_clock::now() - kFrameTime;
    char buffer[1 << 16];
    for (;;) {
        bool got = false;
        if (reading) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0) {
                got = changed = seen = true;
                if (!follower.Feed(std::string_view(buffer, static_cast<std::size_t>(n)))) reading = false, failed = true;
            } else if (n == 0 && fifo && !seen) {
                // No writer yet: wait for one.
            } else if (n == 0 && (!regular || dump)) {
                // The end of a pipe, or of a file when there is no window to follow it in.
                if (!follower.End()) failed = true;
                reading = false;
                changed = true;
            } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                std::fprintf(stderr, "lcdsim-bus-view: %s: %s\n", path.c_str(), std::strerror(errno));
                reading = false, failed = true;
            }
        }
        if (dump) {
            if (reading) {
                if (!got) {
                    pollfd wait{fd, POLLIN, 0};
                    poll(&wait, 1, kFollowPollMs);  // nothing yet: wait a little, not spin
                }
                continue;
            }
            const int status = lcdsim_save(panel, std::getenv("LCDSIM_DUMP"), "png", &options);
            if (status != LCDSIM_OK) std::fprintf(stderr, "lcdsim-bus-view: %s\n", lcdsim_last_error());
            lcdsim_controller_free(c);
            lcdsim_panel_free(panel);
            return failed || status != LCDSIM_OK ? 1 : 0;
        }
        const auto now = std::chrono::steady_clock::now();
        int timeout = got ? 0 : (reading ? kFollowPollMs : -1);
        if (changed) {
            if (now - lastPresent >= kFrameTime) {
                if (lcdsim_window_present(w) != LCDSIM_OK) break;
                lastPresent = now;
                changed = false;
            } else if (!got) {
                // Too soon for the next repaint: wait out the rest of the frame.
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(kFrameTime - (now - lastPresent));
                timeout = static_cast<int>(left.count()) + 1;
            }
        }
        lcdsim_event ev;
        const int r = lcdsim_window_wait(w, &ev, timeout);
        if (r < 0 || (r > 0 && ev.type == LCDSIM_EVENT_CLOSE)) break;
    }
    lcdsim_window_close(w);
    lcdsim_controller_free(c);
    lcdsim_panel_free(panel);
    if (fd != STDIN_FILENO) close(fd);
    return failed ? 1 : 0;
}
