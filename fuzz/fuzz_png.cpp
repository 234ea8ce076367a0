// The PNG reader over arbitrary bytes, with its bounds: a file is a frame
// of one pixel a cell or refused with an error starting with "expected",
// libpng never holds more than its working state, and a picture is read
// back as a panel's painting or refused the same way. -timeout=1 makes a
// slow file a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "cells/cell_model.h"
#include "formats/import_png.h"
#include "formats/picture_cells.h"

using namespace lcdsim;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    formats::PngReadCost cost;
    const formats::DecodedFrame decoded = formats::DecodePngFrame(bytes, &cost);
    if (decoded.cells) {
        FUZZ_CHECK(decoded.error.empty());
        FUZZ_CHECK(decoded.cells->cols > 0 && decoded.cells->rows > 0);
        FUZZ_CHECK(decoded.cells->cells.size() ==
                   static_cast<std::size_t>(decoded.cells->cols) * static_cast<std::size_t>(decoded.cells->rows));
    } else {
        FUZZ_CHECK(decoded.error.starts_with("expected"));
    }
    FUZZ_CHECK(cost.peakLibpngBytes < (std::size_t{8} << 20));
    // A picture of a small panel's painting, in any look, pitch and scale.
    CellModel lcd;
    lcd.SetMatrix(3, 5, 1);
    std::string error;
    const auto cells = formats::CellsOfPanelPicture(bytes, lcd, error);
    if (cells) {
        FUZZ_CHECK(cells->cols == 5 && cells->rows == 3);
    } else {
        FUZZ_CHECK(error.starts_with("expected"));
    }
    return 0;
}
