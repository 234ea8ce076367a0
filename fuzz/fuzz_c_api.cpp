// The C API's text, import and save paths over arbitrary bytes: every call
// returns LCDSIM_OK or one of the documented codes, a failure names its
// function in the message, a failed call leaves the panel as it was, and
// no call crashes or takes more than a second (-timeout=1).
#include <lcdsim/lcdsim.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"

namespace {

// Dots are read back through the API row by row, x fastest, so two snapshots of one panel can be
// compared with ==.
std::vector<unsigned char> Cells(const lcdsim_panel* p) {
    std::vector<unsigned char> cells;
    for (int y = 0; y < lcdsim_height(p); ++y)
        for (int x = 0; x < lcdsim_width(p); ++x) cells.push_back(static_cast<unsigned char>(lcdsim_get_dot(p, x, y)));
    return cells;
}

void CheckResult(int rc, const char* function, const lcdsim_panel* p, const std::vector<unsigned char>& before) {
    // The codes run downward from LCDSIM_EINVAL to LCDSIM_EWINDOW, so a range test covers them.
    FUZZ_CHECK(rc == LCDSIM_OK || (rc <= LCDSIM_EINVAL && rc >= LCDSIM_EWINDOW));
    if (rc == LCDSIM_OK) return;
    FUZZ_CHECK(lcdsim_last_error_code() == rc);
    // rfind with position 0 matches only at the start, making this a prefix test.
    FUZZ_CHECK(std::string(lcdsim_last_error()).rfind(std::string(function) + ": ", 0) == 0);
    FUZZ_CHECK(Cells(p) == before);
}

constexpr const char* kFormats[] = {"png", "cells", "pages", "ks0108", "rows", "xbm", "pbm", "c", "bmp"};
constexpr const char* kLooks[] = {nullptr, "window", "stn-blue", "oled-yellow-blue", "sepia"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    // Width is 0 to 79, height 0 to 39 and pitch 1 to 3, so panels without cells are tried too.
    const int width = data[1] % 80, height = data[2] % 40, pitch = 1 + data[3] % 3;
    lcdsim_panel* p = lcdsim_panel_new(width, height, pitch);
    FUZZ_CHECK(p != nullptr);
    const std::string rest(reinterpret_cast<const char*>(data + 4), size - 4);
    const std::vector<unsigned char> before = Cells(p);
    // The size bytes serve again as signed positions: 200 gives width 40 but x -56, left of the
    // panel.
    const int x = static_cast<signed char>(data[1]), y = static_cast<signed char>(data[2]);
    switch (data[0] % 4) {
    case 0: CheckResult(lcdsim_text(p, x, y, rest.c_str()), "lcdsim_text", p, before); break;
    case 1:
        CheckResult(lcdsim_text_utf8(p, x, y, rest.c_str(), data[3] % 3), "lcdsim_text_utf8", p, before);
        break;
    case 2: {
        const auto layout = static_cast<lcdsim_layout>(data[3] % 3);
        const std::size_t need = lcdsim_frame_size(p, layout);
        std::vector<unsigned char> frame(reinterpret_cast<const unsigned char*>(rest.data()),
                                         reinterpret_cast<const unsigned char*>(rest.data()) + rest.size());
        const int rc = lcdsim_import_frame(p, layout, frame.data(), frame.size());
        CheckResult(rc, "lcdsim_import_frame", p, before);
        // Checked both ways: a frame of the needed size must be accepted, and one of another size
        // refused.
        FUZZ_CHECK((rc == LCDSIM_OK) == (frame.size() == need));
        break;
    }
    default: {
        lcdsim_text_utf8(p, 0, 0, "A가", 0);
        lcdsim_save_options opt = LCDSIM_SAVE_OPTIONS_INIT;
        opt.look = kLooks[data[3] % std::size(kLooks)];
        // One byte sets look and scale: 0x25 (37) picks kLooks[2], "stn-blue", and scale 2. Scale
        // 0 occurs below 16.
        opt.scale = data[3] / 16;
        opt.name = rest.size() < 40 ? rest.c_str() : nullptr;
        // Taken after the text is drawn, since `before` no longer describes the panel.
        const std::vector<unsigned char> drawn = Cells(p);
        const int rc = lcdsim_save(p, "/dev/null", kFormats[data[1] % std::size(kFormats)], &opt);
        CheckResult(rc, "lcdsim_save", p, drawn);
        // CheckResult returns early on LCDSIM_OK, so this covers successful saves, which must not
        // alter the cells either.
        FUZZ_CHECK(Cells(p) == drawn);
    }
    }
    lcdsim_panel_free(p);
    return 0;
}
