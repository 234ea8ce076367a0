// Whether Qt can start a platform here, found out before Qt is started.
//
// Qt ends the process (qFatal, exit 134) when no platform plugin of its
// list starts, so a library that starts Qt inside someone else's program
// must know beforehand. The list is QT_QPA_PLATFORM's (names separated by
// ';', each with optional ':'-options); without it, Qt 6 on Linux tries
// Wayland first when WAYLAND_DISPLAY is set or the session is a Wayland one,
// then X11. A name counts when an installed plugin declares it; the X11 and
// Wayland ones also need their server to answer, which is asked of the
// client libraries their plugins use themselves (libxcb, libwayland-client),
// loaded here at run time so that nothing links them.
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QStringList>
#include <cstdlib>
#include <dlfcn.h>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qt/qt_backend.h"

namespace lcdsim::plat::qt {

namespace {

std::optional<std::string> Env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Every key the installed platform plugins declare, lower case, as Qt
// compares them.
std::set<std::string> PlatformKeys() {
    QStringList dirs;
    if (auto path = Env("QT_QPA_PLATFORM_PLUGIN_PATH")) dirs << QString::fromLocal8Bit(path->c_str());
    if (auto path = Env("QT_PLUGIN_PATH"))
        for (const QString& dir : QString::fromLocal8Bit(path->c_str()).split(u':', Qt::SkipEmptyParts))
            dirs << dir + QStringLiteral("/platforms");
    dirs << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    std::set<std::string> keys;
    for (const QString& dir : dirs) {
        const QDir d(dir);
        for (const QString& file : d.entryList(QDir::Files)) {
            // Reads the plugin's metadata without loading it.
            const QPluginLoader loader(d.filePath(file));
            const QJsonArray declared = loader.metaData().value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Keys")).toArray();
            for (const auto& key : declared) keys.insert(Lower(key.toString().toStdString()));
        }
    }
    return keys;
}

void* OpenLibrary(const char* soname) { return dlopen(soname, RTLD_NOW | RTLD_LOCAL); }

// Nullopt when the X server DISPLAY names accepts a connection.
std::optional<std::string> XProblem() {
    const auto display = Env("DISPLAY");
    if (!display) return "DISPLAY is not set";
    void* xcb = OpenLibrary("libxcb.so.1");
    if (xcb == nullptr) return "libxcb.so.1, which X11 needs, cannot be loaded";
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    const auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    std::optional<std::string> problem;
    if (connect == nullptr || hasError == nullptr || disconnect == nullptr) {
        problem = "libxcb.so.1 lacks xcb_connect";
    } else {
        // A failed connection is still an object to free.
        void* connection = connect(display->c_str(), nullptr);
        if (connection == nullptr || hasError(connection) != 0)
            problem = "cannot connect to the X server \"" + *display + "\" that DISPLAY names";
        if (connection != nullptr) disconnect(connection);
    }
    dlclose(xcb);
    return problem;
}

// Nullopt when the Wayland compositor WAYLAND_DISPLAY names (wayland-0 when
// unset, in XDG_RUNTIME_DIR unless a path) accepts a connection.
std::optional<std::string> WaylandProblem() {
    const std::string name = Env("WAYLAND_DISPLAY").value_or("wayland-0");
    // libwayland finds a relative name in XDG_RUNTIME_DIR (and complains on
    // standard error when that is unset).
    if (!name.starts_with('/') && !Env("XDG_RUNTIME_DIR"))
        return "XDG_RUNTIME_DIR is not set, so the Wayland compositor \"" + name + "\" cannot be found";
    void* wayland = OpenLibrary("libwayland-client.so.0");
    if (wayland == nullptr) return "libwayland-client.so.0, which Wayland needs, cannot be loaded";
    using Connect = void* (*)(const char*);
    using Disconnect = void (*)(void*);
    const auto connect = reinterpret_cast<Connect>(dlsym(wayland, "wl_display_connect"));
    const auto disconnect = reinterpret_cast<Disconnect>(dlsym(wayland, "wl_display_disconnect"));
    std::optional<std::string> problem;
    if (connect == nullptr || disconnect == nullptr) {
        problem = "libwayland-client.so.0 lacks wl_display_connect";
    } else if (void* display = connect(nullptr); display == nullptr) {
        problem = "cannot connect to the Wayland compositor \"" + name + "\"" +
                  (Env("WAYLAND_DISPLAY") ? " that WAYLAND_DISPLAY names" : " (WAYLAND_DISPLAY is not set)");
    } else {
        disconnect(display);
    }
    dlclose(wayland);
    return problem;
}

// The platforms Qt would try, in its order, without their options.
std::vector<std::string> Candidates(bool& fromEnvironment) {
    std::vector<std::string> names;
    const auto platform = Env("QT_QPA_PLATFORM");
    fromEnvironment = platform.has_value();
    if (!platform) {
        if (Env("WAYLAND_DISPLAY") || Env("XDG_SESSION_TYPE") == "wayland") names.emplace_back("wayland");
        names.emplace_back("xcb");
        return names;
    }
    std::string_view list = *platform;
    while (true) {
        const std::size_t semicolon = list.find(';');
        std::string_view entry = list.substr(0, semicolon);
        entry = entry.substr(0, entry.find(':'));
        names.emplace_back(entry);
        if (semicolon == std::string_view::npos) break;
        list.remove_prefix(semicolon + 1);
    }
    return names;
}

}  // namespace

std::optional<std::string> DisplayProblem() {
    bool fromEnvironment = false;
    const std::vector<std::string> names = Candidates(fromEnvironment);
    std::set<std::string> keys;
    bool keysRead = false;
    std::string reasons;
    for (const std::string& name : names) {
        std::optional<std::string> problem;
        const std::string key = Lower(name);
        if (key.empty()) {
            problem = "an empty platform name";
        } else if (key == "xcb") {
            problem = XProblem();
        } else if (key.starts_with("wayland")) {
            problem = WaylandProblem();
        }
        if (!problem) {
            if (!keysRead) {
                keys = PlatformKeys();
                keysRead = true;
            }
            if (keys.count(key) == 0) {
                std::string installed;
                for (const std::string& k : keys) installed += (installed.empty() ? "" : ", ") + k;
                problem = "Qt has no platform plugin \"" + name + "\"" +
                          (fromEnvironment ? " (QT_QPA_PLATFORM)" : "") + "; installed: " +
                          (installed.empty() ? "none" : installed);
            }
        }
        if (!problem) return std::nullopt;
        if (!reasons.empty()) reasons += "; ";
        reasons += *problem;
    }
    return reasons;
}

bool DisplayAvailable() { return !DisplayProblem().has_value(); }

}  // namespace plat::qt
