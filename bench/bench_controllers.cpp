// The controllers against the fastest real bus: 10 MHz SPI carries
// 1.25 MB/s, and the emulation is to take bytes at least 100 times as fast.
// Each benchmark reports `bus_x`, its bytes a second over 1.25 MB/s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "controllers/bus_log.h"
#include "controllers/modules.h"

using namespace lcdsim;

namespace {

constexpr double kSpiBytesPerSecond = 1.25e6;

struct Lit {
    explicit Lit(const char* module, std::vector<std::uint8_t> init) : m(*lcdsim::controllers::FindModule(module)) {
        m.Chip().Command(0, init.data(), init.size());
        frame.resize(static_cast<std::size_t>(m.Info().width * m.Info().height / 8));
        lcdsim::controllers::SeedPattern(frame.data(), frame.size(), 1);
    }
    lcdsim::controllers::Module m;
    std::vector<std::uint8_t> frame;
};

void Report(benchmark::State& state, std::size_t bytesPerIteration) {
    const auto bytes = static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytesPerIteration);
    state.SetBytesProcessed(bytes);
    state.counters["bus_x"] = benchmark::Counter(static_cast<double>(bytes) / kSpiBytesPerSecond, benchmark::Counter::kIsRate);
}

// A whole frame as the family's drivers send it: one transaction where the
// addressing runs through the frame, else a page (a GDRAM row) at a time
// after its address commands. Only the data bytes count.
struct FrameCase {
    const char* module;
    std::vector<std::uint8_t> init;
    int pieces;                                  // transactions of data a frame
    std::vector<std::uint8_t> (*address)(int);  // the commands before piece i, or null
};

const FrameCase kFrameCases[] = {
    {"ssd1306-128x64", {0x8D, 0x14, 0x20, 0x00, 0xA1, 0xC8, 0xAF}, 1, nullptr},
    {"st7565-128x64", {0x2F, 0xA1, 0xAF}, 8, [](int p) { return std::vector<std::uint8_t>{static_cast<std::uint8_t>(0xB0 + p), 0x10, 0x00}; }},
    {"ks0108-128x64", {0x3F}, 16, [](int p) { return std::vector<std::uint8_t>{static_cast<std::uint8_t>(0xB8 + p % 8), 0x40}; }},
    {"pcd8544-84x48", {0x20, 0x0C}, 1, nullptr},
    {"st7920-128x64", {0x30, 0x0C, 0x34, 0x36}, 64,
     [](int y) { return std::vector<std::uint8_t>{static_cast<std::uint8_t>(0x80 + y % 32), static_cast<std::uint8_t>(0x80 + y / 32 * 8)}; }},
};

void BM_ControllerFrame(benchmark::State& state) {
    const FrameCase& c = kFrameCases[state.range(0)];
    Lit lit(c.module, c.init);
    state.SetLabel(c.module);
    const std::size_t piece = lit.frame.size() / static_cast<std::size_t>(c.pieces);
    std::vector<std::vector<std::uint8_t>> addresses;
    for (int i = 0; i < c.pieces; ++i) addresses.push_back(c.address ? c.address(i) : std::vector<std::uint8_t>{});
    const int chips = lit.m.Chip().Chips();
    for (auto _ : state) {
        for (int i = 0; i < c.pieces; ++i) {
            const int chip = chips == 1 ? 1 : 1 + i / 8;
            if (!addresses[static_cast<std::size_t>(i)].empty())
                lit.m.Chip().Command(chip, addresses[static_cast<std::size_t>(i)].data(), addresses[static_cast<std::size_t>(i)].size());
            lit.m.Chip().Data(chip, lit.frame.data() + static_cast<std::size_t>(i) * piece, piece);
        }
        benchmark::DoNotOptimize(lit.m.GetGlass().TakeChanged());
    }
    Report(state, piece * static_cast<std::size_t>(c.pieces));
}
BENCHMARK(BM_ControllerFrame)->DenseRange(0, 4);

// The same SSD1306 frame as a bus log line: text read, bytes played.
void BM_BusLogFrame(benchmark::State& state) {
    Lit lit("ssd1306-128x64", {0x8D, 0x14, 0x20, 0x00, 0xA1, 0xC8, 0xAF});
    std::string line = "d";
    static const char* const kHex = "0123456789ABCDEF";
    for (std::uint8_t b : lit.frame) line += {' ', kHex[b >> 4], kHex[b & 15]};
    lcdsim::controllers::BusPlayer player(lit.m.Chip());
    for (auto _ : state) {
        benchmark::DoNotOptimize(player.Play(line, 1));
        benchmark::DoNotOptimize(lit.m.GetGlass().TakeChanged());
    }
    Report(state, lit.frame.size());
}
BENCHMARK(BM_BusLogFrame);

}  // namespace
