// Every module, driven by bus logs and by raw command streams. The first
// byte picks the module and the form of the rest. A raw stream is a run of
// transactions: a header byte (its low two bits: command, data, reset,
// power-on with a seed; the rest the chip, 0 for all), a length byte, and
// that many bytes. After each input the glass holds only 0 and 1, and
// lighting it afresh from RAM and registers gives the same cells, so the
// cells written byte by byte are the ones the state shows.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "controllers/bus_log.h"
#include "controllers/modules.h"
#include "fuzz/fuzz_check.h"

using namespace lcdsim;

namespace {

void CheckGlass(lcdsim::controllers::Module& m) {
    lcdsim::controllers::Glass& glass = m.GetGlass();
    std::vector<Cell> before;
    for (int y = 0; y < glass.Height(); ++y)
        for (int x = 0; x < glass.Width(); ++x) {
            FUZZ_CHECK(glass.At(x, y) <= 1);
            before.push_back(glass.At(x, y));
        }
    const lcdsim::controllers::Area changed = glass.TakeChanged();
    FUZZ_CHECK(changed.Empty() || (changed.x0 >= 0 && changed.y0 >= 0 && changed.x1 <= glass.Width() &&
                                   changed.y1 <= glass.Height()));
    m.Chip().Refresh();
    std::size_t i = 0;
    for (int y = 0; y < glass.Height(); ++y)
        for (int x = 0; x < glass.Width(); ++x) FUZZ_CHECK(glass.At(x, y) == before[i++]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > (1u << 16)) return 0;
    const auto modules = lcdsim::controllers::Modules();
    const lcdsim::controllers::ModuleInfo& info = modules[(data[0] & 0x7Fu) % modules.size()];
    const bool log = (data[0] & 0x80) != 0;
    lcdsim::controllers::Module m(info);
    ++data, --size;
    if (log) {
        lcdsim::controllers::BusPlayer player(m.Chip(), (size & 1) != 0);
        std::string_view text(reinterpret_cast<const char*>(data), size);
        std::size_t line = 0;
        while (!text.empty()) {
            const std::size_t nl = text.find('\n');
            (void)player.Play(text.substr(0, nl), ++line);
            (void)player.TakeExplained();
            if (nl == std::string_view::npos) break;
            text.remove_prefix(nl + 1);
        }
        FUZZ_CHECK(player.Ignored() == m.Chip().IgnoredBytes());
    } else {
        std::size_t i = 0;
        while (i + 2 <= size) {
            const std::uint8_t header = data[i];
            const std::size_t n = std::min<std::size_t>(data[i + 1], size - i - 2);
            const std::uint8_t* bytes = data + i + 2;
            const int chip = (header >> 2) % (info.chips + 1);
            switch (header & 3) {
            case 0: FUZZ_CHECK(m.Chip().Command(chip, bytes, n)); break;
            case 1: FUZZ_CHECK(m.Chip().Data(chip, bytes, n)); break;
            case 2: m.Chip().Reset(); break;
            case 3: m.Chip().PowerOn({true, header}); break;
            }
            i += 2 + n;
        }
        FUZZ_CHECK(!m.Chip().Command(info.chips + 1, data, 0));
    }
    CheckGlass(m);
    return 0;
}
