// liblcdsim units for callgrind (bench/callgrind.sh): a whole SSD1306 frame
// through lcdsim_controller_data in horizontal addressing, data byte by
// data byte, the panel's cells lit as the glass shows them.
#include <lcdsim/lcdsim.h>

#include <memory>
#include <vector>

#include "bench/units.h"

namespace {

struct Frame {
    Frame() {
        panel = lcdsim_panel_new(1, 1, 2);
        c = lcdsim_controller_new(panel, "ssd1306-128x64");
        const unsigned char init[] = {0x8D, 0x14, 0x20, 0x00, 0xA1, 0xC8, 0xAF};
        lcdsim_controller_command(c, 1, init, sizeof init);
        for (int f = 0; f < 2; ++f) {
            bytes[f].resize(1024);
            for (std::size_t i = 0; i < 1024; ++i) bytes[f][i] = static_cast<unsigned char>((i * 131 + 7) ^ (f ? 0xFF : 0));
        }
    }
    ~Frame() {
        lcdsim_controller_free(c);
        lcdsim_panel_free(panel);
    }
    lcdsim_panel* panel;
    lcdsim_controller* c;
    std::vector<unsigned char> bytes[2];  // a frame and its inverse
    int rep = 0;
};

LCDSIM_UNIT({"capi_data_horizontal", "lcdsim_controller_data byte, SSD1306 horizontal mode, 8 panel cells", 1024, [] {
                 auto state = std::make_shared<Frame>();
                 return [state] {
                     // A frame and its inverse in turn, so that every cell changes.
                     const auto& frame = state->bytes[++state->rep % 2];
                     lcdsim_controller_data(state->c, 1, frame.data(), frame.size());
                 };
             }});

}  // namespace
