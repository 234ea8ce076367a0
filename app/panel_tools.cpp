#include "app/panel_tools.h"

#include <array>
#include <new>
#include <vector>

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
constexpr std::array<int, 6> kScales = {1, 2, 3, 4, 6, 8};
// Where a menu asked for from the keyboard opens, in panel client pixels.
constexpr plat::Point kKeyboardMenuAt{8, 8};

// The look at `index`: 0 the panel's own colours, then the module looks.
formats::Look LookAt(std::size_t index, const LcdWnd& lcd) {
    const auto modules = formats::ModuleLooks();
    return index >= 1 && index <= modules.size() ? modules[index - 1] : formats::WindowLook(lcd);
}

// Gives `to` the matrix of `from`, cell for cell, through the dot
// operations; `to` keeps its colours.
void CopyCells(const LcdWnd& from, LcdWnd& to) {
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
    std::string base = path.substr(path.rfind('/') + 1);
    if (const std::size_t dot = base.find('.'); dot != std::string::npos) base.resize(dot);
    for (char& c : base) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) c = '_';
    }
    if (!base.empty() && base[0] >= '0' && base[0] <= '9') base.insert(0, "lcd_");
    return !base.empty() && !formats::CheckExportName(base) ? base : std::string(formats::kDefaultExportName);
}

struct ExportChoice {
    formats::ExportFormat format;
    const char* label;
    const char* patterns;
    const char* suffix;
};

constexpr std::array<ExportChoice, 6> kExports = {{
    {formats::ExportFormat::Pages, "페이지 순서 (SSD1306, ST7565, KS0108 RAM)", "*.bin", "bin"},
    {formats::ExportFormat::Ks0108, "KS0108 컨트롤러별 절반", "*.bin", "bin"},
    {formats::ExportFormat::Rows, "행 순서 (ST7920, 샤프 메모리 LCD)", "*.bin", "bin"},
    {formats::ExportFormat::Xbm, "XBM 비트맵", "*.xbm", "xbm"},
    {formats::ExportFormat::Pbm, "PBM 비트맵", "*.pbm", "pbm"},
    {formats::ExportFormat::C, "C 헤더", "*.h", "h"},
}};

const std::vector<plat::FileFilter> kScriptFilters = {
    {"lcdsim-render 스크립트", "*.lcd *.txt", ""},
    {"모든 파일", "*", ""},
};

}  // namespace

PanelTools::PanelTools(LcdWnd& lcd, plat::Window& owner)
    : m_lcd(lcd), m_owner(owner), m_watcher([this] { OnScriptChanged(); }) {}

PanelTools::~PanelTools() = default;

void PanelTools::Attach() {
    plat::AddAccelerator(m_owner, {'S', plat::kModControl, ID_PANEL_SAVE_PNG});
    plat::AddAccelerator(m_owner, {'C', plat::kModControl, ID_PANEL_COPY});
    plat::AddAccelerator(m_owner, {plat::kKeyF5, 0, ID_PANEL_RERUN_SCRIPT});
    m_lcd.DragAcceptFiles(true);
}

void PanelTools::ShowMenu(plat::Point screenPoint) {
    if (screenPoint == plat::kContextMenuFromKeyboard) screenPoint = m_lcd.ClientToScreen(kKeyboardMenuAt);
    const bool haveScript = !m_script.empty();

    std::vector<plat::MenuItem> looks;
    looks.push_back({ID_PANEL_LOOK_FIRST, "패널 그대로", true, true, m_look == 0, {}, true});
    const auto modules = formats::ModuleLooks();
    for (std::size_t i = 0; i < modules.size(); ++i)
        looks.push_back({ID_PANEL_LOOK_FIRST + static_cast<int>(i) + 1, std::string(modules[i].name), true, true,
                         m_look == i + 1, {}, true});
    std::vector<plat::MenuItem> scales;
    for (const int s : kScales)
        scales.push_back({ID_PANEL_SCALE_FIRST + s, "×" + std::to_string(s), true, true, m_scale == s, {}, true});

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
    if (const int chosen = plat::TrackPopupMenu(menu, m_lcd, screenPoint)) Execute(chosen);
}

void PanelTools::Execute(int commandId) {
    const int lookCount = static_cast<int>(formats::ModuleLooks().size()) + 1;
    if (commandId >= ID_PANEL_LOOK_FIRST && commandId < ID_PANEL_LOOK_FIRST + lookCount) {
        m_look = static_cast<std::size_t>(commandId - ID_PANEL_LOOK_FIRST);
        return;
    }
    if (commandId > ID_PANEL_SCALE_FIRST && commandId <= ID_PANEL_SCALE_FIRST + formats::kMaxScale) {
        m_scale = commandId - ID_PANEL_SCALE_FIRST;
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
    if (auto error = fileio::WriteFile(path, bytes)) {
        ShowError("파일을 저장하지 못했습니다.\n\n" + *error);
        return false;
    }
    return true;
}

std::optional<plat::PixelBuffer> PanelTools::Picture() {
    LcdWnd copy;
    CopyPanel(m_lcd, copy);
    if (auto error = formats::CheckScale(m_scale, formats::PictureWidth(copy), formats::PictureHeight(copy))) {
        ShowError("그림이 너무 큽니다. 배율을 줄이십시오.\n\n" + *error);
        return std::nullopt;
    }
    return formats::PaintLook(copy, LookAt(m_look, copy), m_scale);
}

void PanelTools::SavePicture() {
    plat::FileDialogRequest request;
    request.owner = &m_owner;
    request.save = true;
    request.caption = "PNG로 저장";
    request.filters = {{"PNG 그림", "*.png", "png"}};
    const std::optional<plat::FileDialogChoice> choice = plat::ShowFileDialog(request);
    if (!choice) return;
    try {
        const std::optional<plat::PixelBuffer> picture = Picture();
        if (!picture) return;
        std::string png, error;
        if (!formats::EncodePng(*picture, png, error)) return ShowError("PNG를 만들지 못했습니다.\n\n" + error);
        Write(choice->path, png);
    } catch (const std::bad_alloc&) {
        ShowError("메모리가 모자라 그림을 만들지 못했습니다.");
    }
}

void PanelTools::ExportCells() {
    plat::FileDialogRequest request;
    request.owner = &m_owner;
    request.save = true;
    request.caption = "내보내기";
    for (const ExportChoice& e : kExports) request.filters.push_back({e.label, e.patterns, e.suffix});
    const std::optional<plat::FileDialogChoice> choice = plat::ShowFileDialog(request);
    if (!choice || choice->filter >= kExports.size()) return;
    const formats::ExportFormat format = kExports[choice->filter].format;
    Write(choice->path, formats::Export(format, formats::CellMatrix::Of(m_lcd), ExportNameFor(choice->path)));
}

void PanelTools::CopyPicture() {
    try {
        const std::optional<plat::PixelBuffer> picture = Picture();
        if (picture && !plat::SetClipboardImage(*picture)) ShowError("클립보드를 쓸 수 없습니다.");
    } catch (const std::bad_alloc&) {
        ShowError("메모리가 모자라 그림을 만들지 못했습니다.");
    }
}

void PanelTools::ChooseScript() {
    plat::FileDialogRequest request;
    request.owner = &m_owner;
    request.caption = "스크립트 실행";
    request.filters = kScriptFilters;
    request.initialPath = m_script;
    if (const std::optional<plat::FileDialogChoice> choice = plat::ShowFileDialog(request))
        RunScript(choice->path);
}

bool PanelTools::RunScript(const std::string& path) {
    // "-" is standard input to the reader; a file of that name is meant.
    const std::string file = path == "-" ? "./-" : path;
    if (file != m_script) {
        m_script = file;
        if (IsWatching()) m_watcher.Watch(m_script);
    }
    m_running = true;
    bool ran = false;
    try {
        const render::ScriptSource source = render::ReadScriptSource(file);
        if (source.error) {
            ShowError("스크립트를 읽지 못했습니다.\n\n" + *source.error);
        } else if (const render::ParsedScript script = render::ParseScript(source.text); script.error) {
            ShowError("스크립트에 오류가 있어 실행하지 않았습니다.\n\n" +
                      render::FormatScriptError(source.name, *script.error));
        } else {
            // Run aside, then shown whole: the panel never holds half a run.
            LcdWnd result;
            render::RunCommands(script.commands, result);
            CopyCells(result, m_lcd);
            ran = true;
        }
    } catch (const std::bad_alloc&) {
        ShowError("메모리가 모자라 스크립트를 실행하지 못했습니다.");
    }
    m_running = false;
    if (m_rerunPending) {
        m_rerunPending = false;
        return RunScript(m_script);
    }
    return ran;
}

void PanelTools::RerunScript() {
    if (!m_script.empty()) RunScript(m_script);
}

void PanelTools::ToggleWatch() {
    if (IsWatching()) {
        m_watcher.Stop();
    } else if (!m_script.empty() && !m_watcher.Watch(m_script)) {
        ShowError("이 파일은 지켜볼 수 없습니다.\n\n" + m_script);
    }
}

void PanelTools::OnScriptChanged() {
    if (m_running) {
        m_rerunPending = true;
        return;
    }
    RunScript(m_script);
}

}  // namespace lcdsim
