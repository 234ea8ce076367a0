// The export writers and readers. A matrix made from the input (its first
// two bytes the size, the rest the cells' bits) must read back from every
// layout; and the input read as a PBM, an XBM or a C header must either be
// refused or give a matrix that writes back to itself.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/export.h"
#include "fuzz/fuzz_check.h"

using namespace lcdsim;

namespace {

using namespace render;
using namespace formats;
using testsupport::FromCHeader, testsupport::FromPbm, testsupport::FromXbm;

CellMatrix FromBits(const std::uint8_t* data, std::size_t size) {
    CellMatrix m(data[0] % 140, data[1] % 70);
    const std::size_t bits = 8 * (size - 2);
    for (std::size_t i = 0; i < m.cells.size() && i < bits; ++i) m.cells[i] = (data[2 + i / 8] >> (i % 8)) & 1;
    return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& read : {FromPbm(text), FromXbm(text), FromCHeader(text)})
        if (read) CheckExportsReadBack(*read);
    if (size >= 2) CheckExportsReadBack(FromBits(data, size));
    return 0;
}
