// What the panel's context menu does: pictures and device exports of the
// panel, the clipboard, and lcdsim-render scripts run on the panel, again
// on request or whenever the script file is saved.
//
// Large pictures are painted and encoded on a thread of their own behind a
// progress dialog that can cancel, so the windows keep painting. The
// chosen look and scale, the folders last used and the watched script are
// kept between runs.
//
// Files are only ever written where the user chose in a save dialog, and
// through the project's one file writer (file_io/safe_file.h): a complete
// new file or none, and never a device or link replaced by a file.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "lcd_wnd/lcd_wnd.h"
#include "platform/geometry.h"
#include "platform/pixel_buffer.h"
#include "platform/shell.h"
#include "platform/window.h"

namespace lcdsim {

class PanelTools {
public:
    // `owner` owns the message boxes and the file dialogs, and gets the
    // accelerators.
    PanelTools(LcdWnd& lcd, plat::Window& owner);
    ~PanelTools();
    PanelTools(const PanelTools&) = delete;
    PanelTools& operator=(const PanelTools&) = delete;

    // Once both windows exist: the accelerators on the owner, dropped
    // files on the panel, and the choices kept from the last run.
    void Attach();

    // Called after a script has replaced the panel's matrix.
    void OnScriptRan(std::function<void()> ran) { m_scriptRan = std::move(ran); }

    // The context menu at `screenPoint` (kContextMenuFromKeyboard: at the
    // panel's top-left corner), then the chosen command.
    void ShowMenu(plat::Point screenPoint);
    // ID_PANEL_* from res/resource.h.
    void Execute(int commandId);

    // Reads, parses and runs the script at `path`, starting from the
    // panel lcdsim-render starts from, so the panel ends as lcdsim-render
    // would leave it. On any error the panel is left as it was and the
    // error, naming the file (and the line), goes to a message box, or,
    // for a run the watcher started, to the status tip over the panel
    // (Status()). Becomes the script that rerunning and watching use, even
    // when it fails.
    bool RunScript(const std::string& path, bool watched = false);

    // The last watched run's error; empty once a run succeeds.
    const std::string& Status() const { return m_status; }

    const std::string& Script() const { return m_script; }
    bool IsWatching() const { return m_watcher.IsWatching(); }
    // 0 is the panel's own look, then the module looks.
    std::size_t LookIndex() const { return m_look; }
    int Scale() const { return m_scale; }

    // The panel painted in the chosen look and scale; nullopt (after a
    // message box) when the picture would be too large.
    std::optional<plat::PixelBuffer> Picture();

    // Pictures of more pixels than this are made behind a progress dialog.
    static constexpr std::int64_t kBackgroundPixels = std::int64_t{1} << 21;

private:
    // The PNG of the panel in the chosen look and scale, made behind a
    // progress dialog when it is large; nullopt after a message box, or
    // when the user cancelled.
    std::optional<std::string> PanelPng(const char* doing);
    // Where a file dialog opens: the folder kept under `folderKey`, the
    // script's base name (or "lcd") with `suffix`.
    std::string SuggestedPath(const char* folderKey, const std::string& suffix) const;
    void KeepFolder(const char* folderKey, const std::string& path) const;
    void ShowStatus(const std::string& text);
    void SavePicture();
    void ExportCells();
    void CopyPicture();
    void ChooseScript();
    void RerunScript();
    void ToggleWatch();
    void OnScriptChanged();
    void ShowError(const std::string& text) const;
    bool Write(const std::string& path, const std::string& bytes) const;

    LcdWnd& m_lcd;
    plat::Window& m_owner;
    std::string m_script;
    plat::FileWatcher m_watcher;
    std::size_t m_look = 0;
    int m_scale = 1;
    std::string m_status;
    std::function<void()> m_scriptRan;
    // A picture is being made; commands wait for it.
    bool m_busy = false;
    // A run shows message boxes and so a loop of its own, in which the
    // watcher may report again; that report waits for the run to end.
    bool m_running = false;
    bool m_rerunPending = false;
};

}  // namespace lcdsim
