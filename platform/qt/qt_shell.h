// The Qt backend's shell operations (platform/shell.h).
#pragma once

#include "platform/shell.h"

namespace lcdsim::plat::qt {

// Adds no fields to ShellBackend, so state that an operation needs must live elsewhere. Window's
// wrappers and the free AddAccelerator() check for a native window before they call in here.
class ShellBackendImpl : public ShellBackend {
public:
    int TrackPopupMenu(const std::vector<MenuItem>& items, const Window& owner, Point screenPoint) override;
    void AddAccelerator(Window& window, const Accelerator& accelerator) override;
    void ShowTooltip(Window& window, Point clientPoint, std::string_view utf8) override;
    void HideTooltip(Window& window) override;
    void SetFocus(Window& window) override;
    void DragAcceptFiles(Window& window, bool accept) override;
    bool SetClipboardPng(std::string png) override;
    bool RunWithProgress(const Window* owner, std::string_view label, const LongWork& work) override;
    std::optional<std::string> LoadSetting(std::string_view key) override;
    void SaveSetting(std::string_view key, std::string_view value) override;
    // The result is owned by `watcher`, which destroys it in Stop() and so before a new watch
    // begins. Null makes FileWatcher::Watch() return false.
    std::unique_ptr<NativeFileWatcher> CreateFileWatcher(FileWatcher& watcher, const std::string& path) override;
};

// Qt's own QFileDialog, modal over the owner's window.
std::optional<FileDialogChoice> PresentFileDialog(const FileDialogRequest& request);

}  // namespace plat::qt
