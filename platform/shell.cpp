/*
 * Forwards desktop operations to the installed ShellBackend and supplies the fallback when there
 * is none. File dialogs go through a replaceable presenter instead, so they need no backend. A
 * FileWatcher works by comparing stamps: Watch() records one, the backend calls Poke() on a hint
 * of change, and the callback runs only if the file exists and its stamp differs. The backend
 * pointer, the presenter and the fallback settings are shared by the whole process.
 */
#include "platform/shell.h"

#include <sys/stat.h>

#include <map>
#include <utility>

#include "platform/window.h"

namespace lcdsim::plat {

namespace {
// Borrowed and not deleted here, so a backend must stay alive while it is installed.
ShellBackend* g_shell = nullptr;
FileDialogPresenter g_fileDialogs;

// Widens the seconds first so that the product is computed in 64 bits; 2 s and 5 ns give
// 2'000'000'005.
std::int64_t Nanoseconds(const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }
}  // namespace

ShellBackend* CurrentShellBackend() { return g_shell; }
void SetShellBackend(ShellBackend* backend) { g_shell = backend; }

FileDialogPresenter SetFileDialogPresenter(FileDialogPresenter presenter) {
    return std::exchange(g_fileDialogs, std::move(presenter));
}

std::optional<FileDialogChoice> ShowFileDialog(const FileDialogRequest& request) {
    if (!g_fileDialogs) return std::nullopt;
    // A copy: the presenter may install another one while it runs.
    const FileDialogPresenter presenter = g_fileDialogs;
    return presenter(request);
}

int TrackPopupMenu(const std::vector<MenuItem>& items, const Window& owner, Point screenPoint) {
    return g_shell != nullptr ? g_shell->TrackPopupMenu(items, owner, screenPoint) : 0;
}

void AddAccelerator(Window& window, const Accelerator& accelerator) {
    // Without a native window the accelerator is dropped, not kept for a later attach.
    if (g_shell != nullptr && window.HasNativeWindow()) g_shell->AddAccelerator(window, accelerator);
}

bool SetClipboardPng(std::string png) { return g_shell != nullptr && g_shell->SetClipboardPng(std::move(png)); }

namespace {
class InlineProgress : public Progress {
public:
    bool Cancelled() const override { return false; }
    void Report(double) override {}
};
std::map<std::string, std::string, std::less<>> g_settings;
}  // namespace

bool RunWithProgress(const Window* owner, std::string_view label, const LongWork& work) {
    if (g_shell != nullptr) return g_shell->RunWithProgress(owner, label, work);
    InlineProgress progress;
    work(progress);
    return true;
}

std::optional<std::string> LoadSetting(std::string_view key) {
    if (g_shell != nullptr) return g_shell->LoadSetting(key);
    const auto it = g_settings.find(key);
    if (it == g_settings.end()) return std::nullopt;
    return it->second;
}

void SaveSetting(std::string_view key, std::string_view value) {
    if (g_shell != nullptr) return g_shell->SaveSetting(key, value);
    g_settings[std::string(key)] = std::string(value);
}

FileStamp StampOf(const std::string& path) {
    struct stat st {};
    // Any failure of stat, not just a missing file, gives the default stamp with `exists` false.
    if (stat(path.c_str(), &st) != 0) return {};
    return {true,
            static_cast<std::uint64_t>(st.st_dev),
            static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::int64_t>(st.st_size),
            Nanoseconds(st.st_mtim),
            Nanoseconds(st.st_ctim)};
}

FileWatcher::FileWatcher(std::function<void()> changed) : m_changed(std::move(changed)) {}

FileWatcher::~FileWatcher() = default;

bool FileWatcher::Watch(const std::string& path) {
    Stop();
    if (g_shell == nullptr) return false;
    m_path = path;
    // Taken before the native watcher exists, so a change made during its setup still shows at the
    // next Poke().
    m_stamp = StampOf(path);
    m_native = g_shell->CreateFileWatcher(*this, path);
    return m_native != nullptr;
}

void FileWatcher::Stop() {
    m_native.reset();
    m_path.clear();
}

void FileWatcher::Poke() {
    if (!m_native) return;
    const FileStamp now = StampOf(m_path);
    // A file that went away is waited for: the rename of a save brings it back.
    if (now == m_stamp || !now.exists) return;
    // Stored before the callback, so that a Poke() from inside it does not report the same change
    // again.
    m_stamp = now;
    if (m_changed) m_changed();
}

}  // namespace plat
