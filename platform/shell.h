// What the desktop offers a window beyond painting: pop-up menus, key
// accelerators, tooltips, the keyboard focus, dropped files, the clipboard,
// the file dialogs, watching a file, long work with a progress dialog and
// the settings kept between runs.
//
// A backend installs a ShellBackend; without one (headless) menus choose
// nothing, the clipboard refuses, tooltips and accelerators do nothing, a
// watcher never reports, long work runs on the calling thread and settings
// live only as long as the process. File dialogs go through one presenter, as message
// boxes do, so that a test can answer them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/pixel_buffer.h"

namespace lcdsim::plat {

class Window;

// One entry of a pop-up menu. An item without text is a separator; an item
// with a submenu opens it and has no command of its own.
struct MenuItem {
    int id = 0;        // the command it gives; 0 for a separator or a submenu
    std::string text;  // UTF-8; text after a tab is the shortcut it shows
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    std::vector<MenuItem> submenu;
    // Checkable items marked radio that follow one another are one choice:
    // checking one unchecks the rest.
    bool radio = false;

    static MenuItem Separator() { return {}; }
};

// Key codes of accelerators: 'A' to 'Z' and '0' to '9' stand for
// themselves; the function keys follow.
inline constexpr unsigned kKeyF1 = 0x70;
inline constexpr unsigned kKeyF5 = kKeyF1 + 4;
inline constexpr unsigned kKeyF12 = kKeyF1 + 11;
inline constexpr unsigned kModControl = 0x1;
inline constexpr unsigned kModShift = 0x2;
inline constexpr unsigned kModAlt = 0x4;

// A key that gives the command `commandId` to the window it belongs to
// while that window's top-level window is active. Keys that the focused
// control uses itself (Ctrl+C in an edit field) stay the control's.
struct Accelerator {
    unsigned key = 0;
    unsigned modifiers = 0;
    int commandId = 0;
};

struct FileFilter {
    std::string label;     // UTF-8, shown in the dialog
    std::string patterns;  // "*.png", or several separated by spaces
    std::string suffix;    // added to a name typed without one when saving; may be empty
};

struct FileDialogRequest {
    const Window* owner = nullptr;
    bool save = false;
    std::string caption;  // UTF-8
    std::vector<FileFilter> filters;
    std::size_t initialFilter = 0;
    std::string initialPath;  // a directory or a file; empty for the current directory
};

struct FileDialogChoice {
    std::string path;        // absolute
    std::size_t filter = 0;  // index into the request's filters
};

// A presenter asks before a save replaces an existing file and returns the
// choice only when the user agreed; nullopt when the user cancelled.
using FileDialogPresenter = std::function<std::optional<FileDialogChoice>(const FileDialogRequest&)>;

// Installs `presenter` and returns the one it replaces. Without any, every
// dialog is cancelled.
FileDialogPresenter SetFileDialogPresenter(FileDialogPresenter presenter);
std::optional<FileDialogChoice> ShowFileDialog(const FileDialogRequest& request);

// Where a file stands now; two stamps differ when the file was written,
// replaced, created or removed in between.
struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
    std::int64_t ctimeNs = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
FileStamp StampOf(const std::string& path);

// What a backend does for one watcher: call FileWatcher::Poke() whenever
// the file, or the directory it lies in, may have changed. Editors often
// save by writing a new file and renaming it over the old one, so the
// backend watches the name, not the file it named when watching began.
class NativeFileWatcher {
public:
    virtual ~NativeFileWatcher() = default;
};

// Reports each change of one file, after the writes of a save have settled:
// the callback runs once the file's stamp differs from the one it had at
// the last report (or when watching began).
class FileWatcher {
public:
    explicit FileWatcher(std::function<void()> changed);
    ~FileWatcher();
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    // Starts watching `path` (stopping any watch before); false when the
    // backend cannot watch it.
    bool Watch(const std::string& path);
    void Stop();
    bool IsWatching() const { return m_native != nullptr; }
    const std::string& Path() const { return m_path; }

    // Called by backends: the file may have changed.
    void Poke();

private:
    std::function<void()> m_changed;
    std::unique_ptr<NativeFileWatcher> m_native;
    std::string m_path;
    FileStamp m_stamp;
};

// What long work sees of its progress dialog. Both may be called from the
// worker thread.
class Progress {
public:
    virtual ~Progress() = default;
    // The user asked to stop: the work should end soon, leaving nothing.
    virtual bool Cancelled() const = 0;
    // How far the work has come, from 0 to 1.
    virtual void Report(double fraction) = 0;
};

using LongWork = std::function<void(Progress&)>;

class ShellBackend {
public:
    virtual ~ShellBackend() = default;
    // Shows the menu at `screenPoint` and waits; the chosen item's id, or 0.
    virtual int TrackPopupMenu(const std::vector<MenuItem>& items, const Window& owner,
                               Point screenPoint) = 0;
    virtual void AddAccelerator(Window& window, const Accelerator& accelerator) = 0;
    virtual void ShowTooltip(Window& window, Point clientPoint, std::string_view utf8) = 0;
    virtual void HideTooltip(Window& window) = 0;
    virtual void SetFocus(Window& window) = 0;
    virtual void DragAcceptFiles(Window& window, bool accept) = 0;
    // `png` is a finished PNG file: what other programs paste is these
    // bytes, so that a paste never waits for an encoder.
    virtual bool SetClipboardPng(std::string png) = 0;
    // Runs `work` on a thread of its own while a modal progress dialog over
    // `owner` keeps the windows painting and offers to cancel; returns once
    // the work has ended. False when the user cancelled.
    virtual bool RunWithProgress(const Window* owner, std::string_view label, const LongWork& work) = 0;
    virtual std::optional<std::string> LoadSetting(std::string_view key) = 0;
    virtual void SaveSetting(std::string_view key, std::string_view value) = 0;
    virtual std::unique_ptr<NativeFileWatcher> CreateFileWatcher(FileWatcher& watcher,
                                                                 const std::string& path) = 0;
};

ShellBackend* CurrentShellBackend();
void SetShellBackend(ShellBackend* backend);

// The menu as a context menu of `owner`; 0 when nothing was chosen or no
// backend can show menus.
int TrackPopupMenu(const std::vector<MenuItem>& items, const Window& owner, Point screenPoint);
void AddAccelerator(Window& window, const Accelerator& accelerator);
// Puts a PNG picture on the clipboard; false when there is no clipboard.
bool SetClipboardPng(std::string png);
// See ShellBackend::RunWithProgress; headless, `work` runs here and now.
bool RunWithProgress(const Window* owner, std::string_view label, const LongWork& work);
// Values kept between runs (UTF-8); nullopt when none is kept under `key`.
std::optional<std::string> LoadSetting(std::string_view key);
void SaveSetting(std::string_view key, std::string_view value);

}  // namespace plat
