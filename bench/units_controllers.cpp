// Controller units: a whole SSD1306 frame in horizontal addressing, data
// byte by data byte straight into the glass, and the same frame as a bus
// log line, hex byte by hex byte from the text.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/units.h"
#include "controllers/bus_log.h"
#include "controllers/modules.h"

using namespace lcdsim;

namespace {

constexpr int kFrame = 1024;

struct Lit {
    Lit() : module(*lcdsim::controllers::FindModule("ssd1306-128x64")) {
        const std::uint8_t init[] = {0x8D, 0x14, 0x20, 0x00, 0xA1, 0xC8, 0xAF};
        module.Chip().Command(1, init, sizeof init);
        frame.resize(kFrame);
        lcdsim::controllers::SeedPattern(frame.data(), frame.size(), 3);
    }
    lcdsim::controllers::Module module;
    std::vector<std::uint8_t> frame;
};

LCDSIM_UNIT({"ctl_data_horizontal", "SSD1306 data byte, horizontal addressing, 8 cells of the glass", kFrame, [] {
                 auto state = std::make_shared<Lit>();
                 return [state] {
                     state->module.Chip().Data(1, state->frame.data(), state->frame.size());
                     (void)state->module.GetGlass().TakeChanged();
                 };
             }});

struct Played : Lit {
    Played() : player(module.Chip()) {
        static const char* const kHex = "0123456789ABCDEF";
        for (std::uint8_t b : frame) line += {' ', kHex[b >> 4], kHex[b & 15]};
    }
    lcdsim::controllers::BusPlayer player;
    std::string line = "d";
};

LCDSIM_UNIT({"ctl_bus_hex", "bus log hex byte: a 1024-byte data line read and played", kFrame, [] {
                 auto state = std::make_shared<Played>();
                 return [state] {
                     (void)state->player.Play(state->line, 1);
                     (void)state->module.GetGlass().TakeChanged();
                 };
             }});

}  // namespace
