// The firmware text kit over arbitrary bytes, frame sizes, layouts and
// positions: it never reads or writes outside its frame (the frame is a
// heap block of exactly its size, so the sanitizers see every stray byte),
// and the frame it leaves is the panel's, or the frame it was given when it
// refuses malformed UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "lcd_util/cp949.h"
#include "tests/fwtext/panel_frames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) return 0;
    const int width = 1 + data[0] % 160;
    const int height = 1 + data[1] % 48;
    const int layout = data[2] % 3;
    const int x = static_cast<int>(data[3]) - 64;
    const int y = static_cast<int>(data[4] % 96) - 24;
    const bool cp949 = (data[5] & 1) != 0;
    const std::string text(reinterpret_cast<const char*>(data + 6), size - 6);

    fwtest::Panel panel(width, height);
    for (int cy = 0; cy < height; ++cy)
        for (int cx = 0; cx < width; ++cx)
            if ((cx * 7 + cy * 3) % 5 < 2) panel.Set(cx, cy);
    const fwtest::Frame before = panel.Export(layout);
    fwtest::Frame frame = before;
    const int end = cp949 ? lcdsim_fw_text_cp949(frame.data(), width, height, layout, x, y, text.c_str())
                          : lcdsim_fw_text(frame.data(), width, height, layout, x, y, text.c_str());
    if (!cp949 && FindMalformedUtf8(text.c_str())) {
        FUZZ_CHECK(end == LCDSIM_FW_ERROR);
        FUZZ_CHECK(frame == before);
        return 0;
    }
    FUZZ_CHECK(end != LCDSIM_FW_ERROR);
    if (cp949) panel.TextCp949(x, y, text);
    else panel.TextUtf8(x, y, text.c_str());
    FUZZ_CHECK(frame == panel.Export(layout));
    return 0;
}
