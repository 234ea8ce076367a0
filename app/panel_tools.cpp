/*
 * Carries out the panel's commands. Menu choices reach Execute by id, which stores a look or scale
 * or starts a picture, an export or a script. Pictures are painted from a copy of the panel and
 * encoded before they go to a file or the clipboard, and exports are built straight from the
 * cells. Scripts run on a separate panel whose cells then replace the live ones. Progress and
 * message boxes can let further events in, so m_busy turns commands away and m_running postpones
 * watcher reports.
 */
#include "app/panel_tools.h"

#include <array>
#include <cctype>
#include <new>
#include <vector>

#include "app/gui_messages.h"

#include "file_io/safe_file.h"
#include "platform/message_box.h"
#include "render/execute.h"
#include "formats/export.h"
#include "formats/looks.h"
#include "formats/panel_picture.h"
#include "render/script.h"
#include "render/script_source.h"
#include "formats/writers.h"
#include "res/resource.h"

namespace lcdsim {

namespace {

constexpr const char* kCaption = "LCD Simulator";

// Where the choices kept between runs live.
constexpr const char* kLookKey = "picture/look";
constexpr const char* kScaleKey = "picture/scale";
constexpr const char* kPictureFolderKey = "folders/picture";
constexpr const char* kExportFolderKey = "folders/export";
constexpr const char* kScriptFolderKey = "folders/script";
// Holds the format's name rather than its position, so reordering kExportChoices keeps the saved
// choice valid.
constexpr const char* kExportFilterKey = "export/filter";
// An empty value means that no watch is resumed at the next start.
constexpr const char* kWatchedKey = "script/watched";
// Both the menu's offer and the values Attach accepts from the settings. A saved text equal to
// none of them leaves the scale at 1.
constexpr std::array<int, 6> kScales = {1, 2, 3, 4, 6, 8};
// Where a menu asked for from the keyboard opens, in panel client pixels.
constexpr plat::Point kKeyboardMenuAt{8, 8};

// The look at `index`: 0 the panel's own colours, then the module looks.
formats::Look LookAt(std::size_t index, const LcdWnd& lcd) {
    // An index past the last module look falls back to the panel's own colours.
    const auto modules = formats::ModuleLooks();
    return index >= 1 && index <= modules.size() ? modules[index - 1] : formats::WindowLook(lcd);
}

// Gives `to` the matrix of `from`, cell for cell, through the dot
// operations; `to` keeps its colours.
void CopyCells(const LcdWnd& from, LcdWnd& to) {
    // The target is emptied before the source is read, so the two must be different panels. Only
    // lit cells are copied, which relies on the new matrix starting dark.
    to.FreeMatrix();
    to.SetMatrix(from.Rows(), from.Cols(), from.DotSize());
    // One whole repaint; the cells' own requests then fall inside it.
    to.Invalidate(true);
    for (std::int32_t y = 0; y < from.Rows(); ++y)
        for (std::int32_t x = 0; x < from.Cols(); ++x)
            if (from.CellAt(x, y) == 1) to.SetDot(x, y);
}

// A panel without a window holding what `lcd` holds, colours too, to be
// painted off the screen: the live panel's window stays its own.
void CopyPanel(const LcdWnd& lcd, LcdWnd& copy) {
    CopyCells(lcd, copy);
    copy.SetGridColor(lcd.GridColor());
    copy.SetDotColor(lcd.DotColor());
    copy.SetBackColor(lcd.BackColor());
}

// The array name of a C header or an XBM: the file's name without its
// extension, made an identifier; "lcd" when nothing usable is left.
std::string ExportNameFor(const std::string& path) {
    // Example: "/tmp/1st-logo.v2.h" becomes "1st-logo.v2.h", is cut at the first dot to
    // "1st-logo", turns into "1st_logo" and ends as "lcd_1st_logo". A path without a slash works
    // too, because npos + 1 is 0.
    std::string base = path.substr(path.rfind('/') + 1);
    if (const std::size_t dot = base.find('.'); dot != std::string::npos) base.resize(dot);
    for (char& c : base) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) c = '_';
    }
    if (!base.empty() && base[0] >= '0' && base[0] <= '9') base.insert(0, "lcd_");
    // CheckExportName reports a problem, so a result that tests false means the name can be used.
    return !base.empty() && !formats::CheckExportName(base) ? base : std::string(formats::kDefaultExportName);
}

// One row of the export dialog's file type list, with the suffix written without its dot.
struct ExportChoice {
    formats::ExportFormat format;
    const char* label;
    const char* patterns;
    const char* suffix;
};

// A row's position is also its filter number in the dialog, so ExportCells can index this table
// with the user's choice. Three rows share "*.bin", which is why an extension alone cannot tell
// the raw layouts apart.
constexpr std::array<ExportChoice, 6> kExportChoices = {{
    {formats::ExportFormat::Pages, "페이지 순서 (SSD1306, ST7565, KS0108 RAM)", "*.bin", "bin"},
    {formats::ExportFormat::Ks0108, "KS0108 컨트롤러별 절반", "*.bin", "bin"},
    {formats::ExportFormat::Rows, "행 순서 (ST7920, 샤프 메모리 LCD)", "*.bin", "bin"},
    {formats::ExportFormat::Xbm, "XBM 비트맵", "*.xbm", "xbm"},
    {formats::ExportFormat::Pbm, "PBM 비트맵", "*.pbm", "pbm"},
    {formats::ExportFormat::C, "C 헤더", "*.h", "h"},
}};

const auto& kExports = kExportChoices;

bool IsRaw(formats::ExportFormat f) {
    return f == formats::ExportFormat::Pages || f == formats::ExportFormat::Ks0108 || f == formats::ExportFormat::Rows;
}

// The format a typed extension names, in any case: .xbm, .pbm, .h or .c,
// and .bin for raw bytes in `filtered`'s layout (pages when `filtered` is
// no raw layout); nullopt for any other extension or none.
std::optional<formats::ExportFormat> FormatOfExtension(const std::string& path, formats::ExportFormat filtered) {
    // The folder part goes first, so a dot in a directory name is not taken for an extension.
    const std::string base = path.substr(path.rfind('/') + 1);
    const std::size_t dot = base.rfind('.');
    // A leading dot marks a hidden file, not an extension: ".h" gives nullopt.
    if (dot == std::string::npos || dot == 0) return std::nullopt;
    std::string ext = base.substr(dot + 1);
    // The cast matters for bytes above 127, as in Korean names: std::tolower is undefined for
    // negative values other than EOF.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "xbm") return formats::ExportFormat::Xbm;
    if (ext == "pbm") return formats::ExportFormat::Pbm;
    if (ext == "h" || ext == "c") return formats::ExportFormat::C;
    // "a.bin" under the KS0108 filter stays KS0108; under the XBM filter it becomes Pages.
    if (ext == "bin") return IsRaw(filtered) ? filtered : formats::ExportFormat::Pages;
    return std::nullopt;
}

const ExportChoice& ChoiceFor(formats::ExportFormat f) {
    for (const ExportChoice& e : kExportChoices)
        if (e.format == f) return e;
    // Reached only for a format without a row in the table.
    return kExportChoices.front();
}

// Base names of paths for the dialogs' suggestions.
std::string StemOf(const std::string& path) {
    // Cuts at the last dot, unlike ExportNameFor: "demo.v2.lcd" gives "demo.v2", and ".lcd" is
    // kept whole.
    std::string base = path.substr(path.rfind('/') + 1);
    if (const std::size_t dot = base.rfind('.'); dot != std::string::npos && dot > 0) base.resize(dot);
    return base;
}

// "/x/a.lcd" gives "/x", "/a.lcd" gives "/", and a bare "a.lcd" gives an empty string, which
// SuggestedPath treats as no folder.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The panel as the worker thread gets it: a copy taken on this thread, so
// the live panel may change while a picture of it is made.
struct PanelCopy {
    std::int32_t rows = 0, cols = 0, pitch = 1;
    plat::Colour grid = 0, dot = 0, back = 0;
    formats::CellMatrix cells;

    static PanelCopy Of(const LcdWnd& lcd) {
        // The values fill the fields by position, so they must follow the declaration order.
        // Swapped rows and columns, or two swapped colours, would still compile.
        return {lcd.Rows(), lcd.Cols(), lcd.DotSize(), lcd.GridColor(), lcd.DotColor(), lcd.BackColor(),
                formats::CellMatrix::Of(lcd)};
    }
    // Rebuilds the panel in an LcdWnd that the worker makes for itself, so painting never reads
    // the live one. As in CopyCells, only lit cells are set.
    void Into(LcdWnd& lcd) const {
        lcd.FreeMatrix();
        lcd.SetMatrix(rows, cols, pitch);
        lcd.SetGridColor(grid);
        lcd.SetDotColor(dot);
        lcd.SetBackColor(back);
        for (std::int32_t y = 0; y < rows; ++y)
            for (std::int32_t x = 0; x < cols; ++x)
                if (cells.At(x, y) == 1) lcd.SetDot(x, y);
    }
};

const std::vector<plat::FileFilter> kScriptFilters = {
    {"lcdsim-render 스크립트", "*.lcd *.txt", ""},
    {"모든 파일", "*", ""},
};

}  // namespace

// The callback keeps `this`, which holds because the class cannot be copied and the watcher is a
// member that goes away with it. No watch starts before Attach.
PanelTools::PanelTools(LcdWnd& lcd, plat::Window& owner)
    : m_lcd(lcd), m_owner(owner), m_watcher([this] { OnScriptChanged(); }) {}

PanelTools::~PanelTools() = default;

void PanelTools::Attach() {
    plat::AddAccelerator(m_owner, {'S', plat::kModControl, ID_PANEL_SAVE_PNG});
    plat::AddAccelerator(m_owner, {'C', plat::kModControl, ID_PANEL_COPY});
    plat::AddAccelerator(m_owner, {plat::kKeyF5, 0, ID_PANEL_RERUN_SCRIPT});
    m_lcd.DragAcceptFiles(true);

    // The look is saved by name, so the order of the module looks may change between runs. A name
    // no longer in the list leaves m_look as it was. The index is shifted by one because 0 stands
    // for the panel's own look.
    if (const auto look = plat::LoadSetting(kLookKey)) {
        const auto modules = formats::ModuleLooks();
        for (std::size_t i = 0; i < modules.size(); ++i)
            if (modules[i].name == *look) m_look = i + 1;
    }
    if (const auto scale = plat::LoadSetting(kScaleKey))
        for (const int s : kScales)
            if (*scale == std::to_string(s)) m_scale = s;
    // The watch goes on where it was left; the script runs when it next
    // changes, or on F5, so the start-up picture stays as it is.
    if (const auto watched = plat::LoadSetting(kWatchedKey); watched && !watched->empty()) {
        m_script = *watched;
        // A script that cannot be watched now is dropped for this run, which leaves the rerun and
        // watch items disabled. The saved setting is not touched, so the next start tries again.
        if (!m_watcher.Watch(m_script)) m_script.clear();
    }
}

void PanelTools::ShowMenu(plat::Point screenPoint) {
    if (screenPoint == plat::kContextMenuFromKeyboard) screenPoint = m_lcd.ClientToScreen(kKeyboardMenuAt);
    const bool haveScript = !m_script.empty();

    std::vector<plat::MenuItem> looks;
    looks.push_back({ID_PANEL_LOOK_FIRST, "패널 그대로", true, true, m_look == 0, {}, true});
    const auto modules = formats::ModuleLooks();
    // The command id carries the look index: module i gets ID_PANEL_LOOK_FIRST + i + 1, and
    // Execute subtracts the base again.
    for (std::size_t i = 0; i < modules.size(); ++i)
        looks.push_back({ID_PANEL_LOOK_FIRST + static_cast<int>(i) + 1, std::string(modules[i].name), true, true,
                         m_look == i + 1, {}, true});
    std::vector<plat::MenuItem> scales;
    // The id carries the scale itself, so ×4 is ID_PANEL_SCALE_FIRST + 4.
    for (const int s : kScales)
        scales.push_back({ID_PANEL_SCALE_FIRST + s, "×" + std::to_string(s), true, true, m_scale == s, {}, true});

    // The two submenu entries have id 0 because they are no commands. The key names after the tabs
    // are only text; the keys themselves are registered in Attach and must be kept in step.
    const std::vector<plat::MenuItem> menu = {
        {ID_PANEL_SAVE_PNG, "PNG로 저장…\tCtrl+S", true, false, false, {}},
        {ID_PANEL_EXPORT, "내보내기…", true, false, false, {}},
        {ID_PANEL_COPY, "클립보드에 복사\tCtrl+C", true, false, false, {}},
        {0, "그림 모양", true, false, false, looks},
        {0, "그림 배율", true, false, false, scales},
        plat::MenuItem::Separator(),
        {ID_PANEL_RUN_SCRIPT, "스크립트 실행…", true, false, false, {}},
        {ID_PANEL_RERUN_SCRIPT, "스크립트 다시 실행\tF5", haveScript, false, false, {}},
        {ID_PANEL_WATCH_SCRIPT, "파일이 바뀌면 다시 실행", haveScript, true, IsWatching(), {}},
    };
    // A result of 0 means nothing was chosen.
    if (const int chosen = plat::TrackPopupMenu(menu, m_lcd, screenPoint)) Execute(chosen);
}

void PanelTools::Execute(int commandId) {
    // While a picture is being made, the progress dialog can still let commands in. They are
    // dropped here, not queued, so a second picture cannot start inside the first.
    if (m_busy) return;
    // One more than the module looks, for the panel's own. With 3 modules the accepted offsets are
    // 0 to 3, and offset 2 names ModuleLooks()[1].
    const int lookCount = static_cast<int>(formats::ModuleLooks().size()) + 1;
    if (commandId >= ID_PANEL_LOOK_FIRST && commandId < ID_PANEL_LOOK_FIRST + lookCount) {
        m_look = static_cast<std::size_t>(commandId - ID_PANEL_LOOK_FIRST);
        plat::SaveSetting(kLookKey, m_look == 0 ? formats::kWindowLookName : formats::ModuleLooks()[m_look - 1].name);
        return;
    }
    // The lower bound is exclusive because a scale of 0 does not exist.
    if (commandId > ID_PANEL_SCALE_FIRST && commandId <= ID_PANEL_SCALE_FIRST + formats::kMaxScale) {
        m_scale = commandId - ID_PANEL_SCALE_FIRST;
        plat::SaveSetting(kScaleKey, std::to_string(m_scale));
        return;
    }
    switch (commandId) {
    case ID_PANEL_SAVE_PNG: SavePicture(); break;
    case ID_PANEL_EXPORT: ExportCells(); break;
    case ID_PANEL_COPY: CopyPicture(); break;
    case ID_PANEL_RUN_SCRIPT: ChooseScript(); break;
    case ID_PANEL_RERUN_SCRIPT: RerunScript(); break;
    case ID_PANEL_WATCH_SCRIPT: ToggleWatch(); break;
    default: break;
    }
}

void PanelTools::ShowError(const std::string& text) const {
    plat::ShowMessageBox(&m_owner, text, kCaption, plat::kBoxIconError);
}

bool PanelTools::Write(const std::string& path, const std::string& bytes) const {
    // The result holds a value only on failure, and that value is the English message.
    if (auto error = fileio::WriteFile(path, bytes)) {
        ShowError("파일을 저장하지 못했습니다.\n\n" + KoreanWriteError(*error));
        return false;
    }
    return true;
}

// With the script "/work/demo.lcd", no kept folder and the suffix "png" this gives
// "/work/demo.png"; with neither script nor folder, "lcd.png". A kept folder wins over the
// script's own, and the root folder does not get a second slash.
std::string PanelTools::SuggestedPath(const char* folderKey, const std::string& suffix) const {
    const std::string stem = m_script.empty() ? std::string("lcd") : StemOf(m_script);
    std::string folder = plat::LoadSetting(folderKey).value_or(std::string());
    if (folder.empty() && !m_script.empty()) folder = FolderOf(m_script);
    const std::string name = stem + (suffix.empty() ? "" : "." + suffix);
    return folder.empty() ? name : folder + (folder.back() == '/' ? "" : "/") + name;
}

void PanelTools::KeepFolder(const char* folderKey, const std::string& path) const {
    plat::SaveSetting(folderKey, FolderOf(path));
}

// The largest picture is what the dialog can show at the largest scale
// that fits; the message says so in the dialog's words.
std::optional<plat::PixelBuffer> PanelTools::Picture() {
    LcdWnd copy;
    CopyPanel(m_lcd, copy);
    // CheckScale answers with a problem when the scale does not fit. It is asked before painting,
    // so no buffer is requested for a picture that is too large.
    if (formats::CheckScale(m_scale, formats::PictureWidth(copy), formats::PictureHeight(copy))) {
        ShowError("그림이 너무 큽니다. 그림 배율을 ×" + std::to_string(m_scale) + "보다 작게 고르십시오.");
        return std::nullopt;
    }
    return formats::PaintLook(copy, LookAt(m_look, copy), m_scale);
}

std::optional<std::string> PanelTools::PanelPng(const char* doing) {
    // Held in 64 bits so that the pixel count below, with the scale multiplied in twice, is not
    // computed in int.
    const std::int64_t width = formats::PictureWidth(m_lcd), height = formats::PictureHeight(m_lcd);
    if (formats::CheckScale(m_scale, width, height)) {
        ShowError("그림이 너무 큽니다. 그림 배율을 ×" + std::to_string(m_scale) + "보다 작게 고르십시오.");
        return std::nullopt;
    }
    // The panel, look and scale are taken before the work starts, so the worker reads no member
    // that this thread might change meanwhile.
    const PanelCopy panel = PanelCopy::Of(m_lcd);
    const std::size_t look = m_look;
    const int scale = m_scale;
    std::string png, error;
    bool encoded = false;
    // Writes png, error and encoded through references to this function's locals. They are read
    // only after the call that runs the work returns, so that call must not return before the work
    // has ended.
    const auto work = [&](plat::Progress& progress) {
        LcdWnd copy;
        panel.Into(copy);
        formats::PaintLook(copy, LookAt(look, copy), scale, [&](const plat::PixelBuffer& picture) {
            if (progress.Cancelled()) return;
            progress.Report(0.1);
            const auto sink = [&png](std::string_view bytes) { png.append(bytes); };
            encoded = formats::EncodePng(picture, sink, error, [&](std::int32_t done, std::int32_t rows) {
                // Painting counts as the first tenth and the rows share the rest: 50 of 200 rows
                // gives 0.1 + 0.9 * 50 / 200 = 0.325. Multiplying by 0.9 first keeps the division
                // out of integers.
                progress.Report(0.1 + 0.9 * done / rows);
                // The encoder is told after each report whether to go on, which is how a cancel
                // takes effect in the middle of a picture.
                return !progress.Cancelled();
            });
        });
    };
    // Set before the dialog can open and cleared on the return paths below, including the one for
    // exhausted memory; left set, it would make Execute ignore every command.
    m_busy = true;
    bool finished = false;
    try {
        // The limit is 2,097,152 pixels. A 1000 by 600 picture stays under it at ×1 with 600,000,
        // but at ×2 has 2,400,000 and goes to the background.
        if (width * height * scale * scale > kBackgroundPixels) {
            finished = plat::RunWithProgress(&m_owner, doing, work);
        } else {
            // Done before a progress dialog could even be seen.
            struct Plain : plat::Progress {
                bool Cancelled() const override { return false; }
                void Report(double) override {}
            } plain;
            work(plain);
            finished = true;
        }
    } catch (const std::bad_alloc&) {
        m_busy = false;
        ShowError("메모리가 모자라 그림을 만들지 못했습니다.");
        return std::nullopt;
    }
    m_busy = false;
    // Tested before `encoded`, because a cancelled picture is not encoded either and would
    // otherwise raise an error box.
    if (!finished) return std::nullopt;
    if (!encoded) {
        ShowError("PNG를 만들지 못했습니다.\n\n" + error);
        return std::nullopt;
    }
    return png;
}

void PanelTools::SavePicture() {
    plat::FileDialogRequest request;
    request.owner = &m_owner;
    request.save = true;
    request.caption = "PNG로 저장";
    request.filters = {{"PNG 그림", "*.png", "png"}};
    request.initialPath = SuggestedPath(kPictureFolderKey, "png");
    const std::optional<plat::FileDialogChoice> choice = plat::ShowFileDialog(request);
    if (!choice) return;
    // Kept as soon as a path is chosen, so the next dialog opens there even if the picture is then
    // cancelled or cannot be written.
    KeepFolder(kPictureFolderKey, choice->path);
    // A cancelled picture writes nothing: the file stays as it was.
    if (const std::optional<std::string> png = PanelPng("PNG 그림을 만드는 중…")) Write(choice->path, *png);
}

void PanelTools::ExportCells() {
    plat::FileDialogRequest request;
    request.owner = &m_owner;
    request.save = true;
    request.caption = "내보내기";
    // Filters are added in table order, which makes choice->filter an index into kExports.
    for (const ExportChoice& e : kExports) request.filters.push_back({e.label, e.patterns, e.suffix});
    if (const auto kept = plat::LoadSetting(kExportFilterKey))
        for (std::size_t i = 0; i < kExports.size(); ++i)
            if (*kept == formats::ExportFormatName(kExports[i].format)) request.initialFilter = i;
    request.initialPath = SuggestedPath(kExportFolderKey, kExports[request.initialFilter].suffix);
    const std::optional<plat::FileDialogChoice> choice = plat::ShowFileDialog(request);
    if (!choice || choice->filter >= kExports.size()) return;
    KeepFolder(kExportFolderKey, choice->path);
    // Remembers the filter picked in the list, even when the answer below makes the typed
    // extension decide the format.
    plat::SaveSetting(kExportFilterKey, formats::ExportFormatName(kExports[choice->filter].format));

    const formats::ExportFormat filtered = kExports[choice->filter].format;
    formats::ExportFormat format = filtered;
    // Asks only when name and filter disagree. "logo.h" under the PBM filter asks; "logo.bin"
    // under KS0108 does not, since .bin takes the filter's raw layout; a name without a known
    // extension quietly follows the filter.
    if (const auto typed = FormatOfExtension(choice->path, filtered); typed && *typed != filtered) {
        // A recognised format implies a dot in the file name, so rfind cannot fail here.
        const std::string ext = choice->path.substr(choice->path.rfind('.'));
        const std::string question = "파일 이름의 확장자(" + ext + ")는 \"" + ChoiceFor(*typed).label +
                                     "\" 형식이고, 고른 파일 형식은 \"" + ChoiceFor(filtered).label +
                                     "\"입니다.\n\n확장자대로 \"" + ChoiceFor(*typed).label +
                                     "\" 형식으로 저장할까요?\n(아니요: \"" + ChoiceFor(filtered).label +
                                     "\" 형식으로 저장)";
        const int answer = plat::ShowMessageBox(&m_owner, question, kCaption,
                                                plat::kBoxYesNoCancel | plat::kBoxIconWarning);
        // Yes follows the extension and No the filter; any other answer leaves without writing.
        if (answer == plat::kBoxAnswerYes) format = *typed;
        else if (answer != plat::kBoxAnswerNo) return;
    } else if (typed) {
        format = *typed;
    }
    // Works on the live cells, so the chosen look and scale have no effect on an export.
    Write(choice->path, formats::Export(format, formats::CellMatrix::Of(m_lcd), ExportNameFor(choice->path)));
}

void PanelTools::CopyPicture() {
    // Encoded once, here: another program's paste takes these bytes and
    // never waits for the simulator.
    if (std::optional<std::string> png = PanelPng("클립보드에 넣을 그림을 만드는 중…"))
        if (!plat::SetClipboardPng(std::move(*png))) ShowError("클립보드를 쓸 수 없습니다.");
}

void PanelTools::ChooseScript() {
    plat::FileDialogRequest request;
    request.owner = &m_owner;
    request.caption = "스크립트 실행";
    request.filters = kScriptFilters;
    // Opens at the current script when there is one, otherwise in the folder last used for
    // scripts.
    request.initialPath = !m_script.empty() ? m_script : plat::LoadSetting(kScriptFolderKey).value_or("");
    if (const std::optional<plat::FileDialogChoice> choice = plat::ShowFileDialog(request)) {
        KeepFolder(kScriptFolderKey, choice->path);
        RunScript(choice->path);
    }
}

void PanelTools::ShowStatus(const std::string& text) {
    m_status = text;
    // The cell tip keeps saying it while the pointer is over the panel.
    m_lcd.SetTipNote(text);
    if (text.empty()) {
        m_lcd.HideTooltip();
        return;
    }
    // Over the panel's lower left corner, where it covers the least.
    const plat::Size client = m_lcd.Native() != nullptr ? m_lcd.Native()->ClientSize() : plat::Size{};
    // The tip sits 24 pixels above the bottom edge: a height of 100 gives y = 76, and a panel
    // lower than 24 gives 0 instead of a negative position.
    m_lcd.ShowTooltip({4, std::max(client.cy - 24, 0)}, text);
}

bool PanelTools::RunScript(const std::string& path, bool watched) {
    // "-" is standard input to the reader; a file of that name is meant.
    const std::string file = path == "-" ? "./-" : path;
    // The script is remembered before it is read, so one that fails can be mended and run again
    // with F5. An active watch moves to the new file, and so does the saved setting.
    if (file != m_script) {
        m_script = file;
        if (IsWatching()) {
            m_watcher.Watch(m_script);
            plat::SaveSetting(kWatchedKey, m_script);
        }
    }
    // A run the watcher started reports in the status tip: the next save
    // of the file may well mend it, and no box waits for an answer.
    const auto report = [&](const std::string& text) {
        if (watched) ShowStatus("스크립트를 실행하지 않았습니다: " + text);
        else ShowError(text);
    };
    // From here until it is cleared, OnScriptChanged only notes a change. Without this, a save
    // made while an error box is open would start a second run inside this one.
    m_running = true;
    bool ran = false;
    try {
        const render::ScriptSource source = render::ReadScriptSource(file);
        if (source.error) {
            report("스크립트를 읽지 못했습니다.\n\n" + KoreanReadError(*source.error));
        } else if (const render::ParsedScript script = render::ParseScript(source.text); script.error) {
            report("스크립트에 오류가 있어 실행하지 않았습니다.\n\n" + KoreanScriptError(source.name, *script.error));
        } else {
            // Run aside, then shown whole: the panel never holds half a run.
            LcdWnd result;
            render::RunCommands(script.commands, result);
            // Only size, pitch and lit cells are taken over; the live panel keeps its own colours.
            CopyCells(result, m_lcd);
            ran = true;
            // A success removes the error left by an earlier watched run.
            if (!m_status.empty()) ShowStatus("");
            if (m_scriptRan) m_scriptRan();
        }
    } catch (const std::bad_alloc&) {
        report("메모리가 모자라 스크립트를 실행하지 못했습니다.");
    }
    m_running = false;
    // Changes noted during the run are made up for by one further run, however many there were.
    // The flag is cleared first so that the new run starts fresh. It counts as watched, so its
    // errors go to the status tip, and its result is what the caller gets.
    if (m_rerunPending) {
        m_rerunPending = false;
        return RunScript(m_script, true);
    }
    return ran;
}

void PanelTools::RerunScript() {
    if (!m_script.empty()) RunScript(m_script);
}

void PanelTools::ToggleWatch() {
    // Stopping keeps m_script, so F5 still reruns it, but empties the setting so that the next
    // start does not watch.
    if (IsWatching()) {
        m_watcher.Stop();
        plat::SaveSetting(kWatchedKey, "");
    } else if (!m_script.empty() && !m_watcher.Watch(m_script)) {
        ShowError("이 파일은 지켜볼 수 없습니다.\n\n" + m_script);
    } else if (!m_script.empty()) {
        plat::SaveSetting(kWatchedKey, m_script);
    }
}

void PanelTools::OnScriptChanged() {
    // A report during a run sets a flag, and RunScript looks at it when the current run ends.
    if (m_running) {
        m_rerunPending = true;
        return;
    }
    RunScript(m_script, true);
}

}  // namespace lcdsim
