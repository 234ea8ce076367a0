// Runs bus logs on modules and compares the glass with what the module
// would show.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controllers/bus_log.h"
#include "controllers/modules.h"

using namespace lcdsim;

namespace ctltest {

using lcdsim::controllers::Area;

// A module after a bus log played from power-on; the log must be valid.
inline std::unique_ptr<lcdsim::controllers::Module> Play(std::string_view module, std::string_view log,
                                                 const lcdsim::controllers::PowerOnRam& ram = {}) {
    const lcdsim::controllers::ModuleInfo* info = lcdsim::controllers::FindModule(module);
    EXPECT_NE(info, nullptr) << module;
    if (info == nullptr) return nullptr;
    auto m = std::make_unique<lcdsim::controllers::Module>(*info, ram);
    lcdsim::controllers::BusPlayer player(m->Chip());
    std::size_t lineNo = 0;
    while (!log.empty()) {
        const std::size_t nl = log.find('\n');
        const std::string_view line = log.substr(0, nl);
        log = nl == std::string_view::npos ? std::string_view{} : log.substr(nl + 1);
        auto error = player.Play(line, ++lineNo);
        EXPECT_FALSE(error) << module << " line " << lineNo << ": " << *error;
    }
    return m;
}

inline std::string DescribeCell(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// Every cell of the glass against `lit`; reports the first few that differ.
inline ::testing::AssertionResult GlassIs(const lcdsim::controllers::Glass& glass, const std::function<bool(int, int)>& lit) {
    std::string diffs;
    int count = 0;
    for (int y = 0; y < glass.Height(); ++y)
        for (int x = 0; x < glass.Width(); ++x)
            if ((glass.At(x, y) == 1) != lit(x, y)) {
                if (++count <= 6) diffs += " " + DescribeCell(x, y) + (lit(x, y) ? " dark" : " lit");
            }
    if (count == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << count << " cells differ:" << diffs << (count > 6 ? " ..." : "");
}

inline bool InAny(const std::vector<Area>& areas, int x, int y) {
    for (const Area& a : areas)
        if (x >= a.x0 && x < a.x1 && y >= a.y0 && y < a.y1) return true;
    return false;
}

// Exactly the cells of `areas` lit.
inline ::testing::AssertionResult LitExactly(const lcdsim::controllers::Glass& glass, const std::vector<Area>& areas) {
    return GlassIs(glass, [&](int x, int y) { return InAny(areas, x, y); });
}

// A log line of data bytes.
inline std::string DataLine(const std::vector<std::uint8_t>& bytes, std::string_view prefix = "d") {
    std::string out(prefix);
    static const char* const kHex = "0123456789ABCDEF";
    for (std::uint8_t b : bytes) {
        out += ' ';
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out + "\n";
}

// A frame of page bytes from a seed: what a driver's frame buffer holds.
inline std::vector<std::uint8_t> Picture(std::size_t n, std::uint32_t seed) {
    std::vector<std::uint8_t> out(n);
    lcdsim::controllers::SeedPattern(out.data(), n, seed);
    return out;
}

}  // namespace ctltest
