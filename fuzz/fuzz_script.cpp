// The script reader over arbitrary bytes, on either text path (chosen by
// the first byte). It must end in commands or in one "expected ..." error
// on a line the script has; whatever it accepts must run, explain and
// export without harm, and every export must read back to the same cells.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lcd_wnd/lcd_wnd.h"
#include "render/execute.h"
#include "render/explain_script.h"
#include "render/explain_sheet.h"
#include "formats/export.h"
#include "fuzz/fuzz_check.h"
#include "render/script.h"

using namespace lcdsim;

namespace {

using namespace render;
using namespace formats;

// Bounds small enough that inputs reach both limit errors; the bounds
// themselves are tested.
constexpr ScriptLimits kLimits{512, 24};
// Exports read back only for matrices a script made small: the default
// panel's 32,768 cells would cost every input six exports and six reads,
// and fuzz_export covers the layouts themselves.
constexpr std::int64_t kMaxExportedCells = 1 << 12;

std::size_t LineCount(std::string_view script) {
    std::size_t lines = 1;
    for (const char c : script) lines += c == '\n';
    return lines;
}

void CheckError(const ScriptError& error, std::size_t lines) {
    FUZZ_CHECK(error.line >= 1 && error.line <= lines);
    FUZZ_CHECK(error.message.rfind("expected", 0) == 0);
}

void CheckCommands(const std::vector<Command>& commands, std::size_t lines) {
    std::size_t previous = 0;
    for (const Command& c : commands) {
        FUZZ_CHECK(c.line > previous && c.line <= lines);
        previous = c.line;
        if (c.kind == CommandKind::Matrix) {
            FUZZ_CHECK(c.args[0] >= 0 && c.args[0] <= kMaxMatrixWidth);
            FUZZ_CHECK(c.args[1] >= 0 && c.args[1] <= kMaxMatrixHeight);
            FUZZ_CHECK(c.args[2] >= kMinPitch && c.args[2] <= kMaxPitch);
        }
    }
}

void CheckPanelExportsReadBack(const LcdWnd& lcd) {
    if (std::int64_t{lcd.Cols()} * lcd.Rows() > kMaxExportedCells) return;
    CheckExportsReadBack(CellMatrix::Of(lcd));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const TextPath path = (data[0] & 1) != 0 ? TextPath::Unicode : TextPath::Cp949;
    const std::string_view script(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t lines = LineCount(script);
    const ParsedScript parsed = ParseScript(script, kLimits, path);
    if (parsed.error) {
        CheckError(*parsed.error, lines);
        return 0;
    }
    CheckCommands(parsed.commands, lines);

    LcdWnd lcd;
    RunCommands(parsed.commands, lcd, path);
    const ScriptExplainer explainer(parsed.commands, "fuzz", path, true);
    std::size_t written = 0;
    explainer.Write([&](std::string_view line) { written += line.size(); });
    FUZZ_CHECK(explainer.Any() == (written != 0));
    FUZZ_CHECK(explainer.SheetReports().size() <= static_cast<std::size_t>(kMaxSheetChars));
    LcdWnd sheet;
    DrawSheet(sheet, explainer.SheetReports());
    CheckPanelExportsReadBack(lcd);
    return 0;
}
