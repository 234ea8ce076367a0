// What the panel's context menu does: pictures and device exports of the
// panel, the clipboard, and lcdsim-render scripts run on the panel, again
// on request or whenever the script file is saved.
//
// Files are only ever written where the user chose in a save dialog, and
// through the project's one file writer (file_io/safe_file.h): a complete
// new file or none, and never a device or link replaced by a file.
#pragma once

#include <cstddef>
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

    // Once both windows exist: the accelerators on the owner and dropped
    // files on the panel.
    void Attach();

    // The context menu at `screenPoint` (kContextMenuFromKeyboard: at the
    // panel's top-left corner), then the chosen command.
    void ShowMenu(plat::Point screenPoint);
    // ID_PANEL_* from res/resource.h.
    void Execute(int commandId);

    // Reads, parses and runs the script at `path`, starting from the
    // panel lcdsim-render starts from, so the panel ends as lcdsim-render
    // would leave it. On any error the panel is left as it was and a
    // message box names the file (and the line). Becomes the script that
    // rerunning and watching use, even when it fails.
    bool RunScript(const std::string& path);

    const std::string& Script() const { return m_script; }
    bool IsWatching() const { return m_watcher.IsWatching(); }
    // 0 is the panel's own look, then the module looks.
    std::size_t LookIndex() const { return m_look; }
    int Scale() const { return m_scale; }

    // The panel painted in the chosen look and scale; nullopt (after a
    // message box) when the picture would be too large.
    std::optional<plat::PixelBuffer> Picture();

private:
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
    // A run shows message boxes and so a loop of its own, in which the
    // watcher may report again; that report waits for the run to end.
    bool m_running = false;
    bool m_rerunPending = false;
};

}  // namespace lcdsim
