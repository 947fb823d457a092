#include "app/display_probe.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace quandrel {

namespace {

const char* Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start) {
            parts.emplace_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

// Connects to the X server of DISPLAY, authentication included, as Qt's xcb platform would. libxcb
// is loaded only here, so that a run without DISPLAY never pays for it.
bool X11Reachable() {
    if (Variable("DISPLAY") == nullptr) {
        return false;
    }
    void* xcb = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (xcb == nullptr) {
        return false;  // Qt's xcb platform could not start either
    }
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    auto connect = reinterpret_cast<Connect>(::dlsym(xcb, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(::dlsym(xcb, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(::dlsym(xcb, "xcb_disconnect"));
    bool ok = false;
    if (connect != nullptr && hasError != nullptr && disconnect != nullptr) {
        int screen = 0;
        void* connection = connect(nullptr, &screen);
        ok = connection != nullptr && hasError(connection) == 0;
        if (connection != nullptr) {
            disconnect(connection);  // also frees a connection that failed
        }
    }
    ::dlclose(xcb);
    return ok;
}

// Whether Qt has a Wayland platform plugin: one of its platform folders holds a libqwayland-* file.
bool WaylandPluginPresent() {
    std::vector<std::string> folders;
    if (const char* path = Variable("QT_QPA_PLATFORM_PLUGIN_PATH")) {
        folders.emplace_back(path);
    }
    if (const char* paths = Variable("QT_PLUGIN_PATH")) {
        for (const std::string& folder : Split(paths, ':')) {
            folders.push_back(folder + "/platforms");
        }
    }
    folders.emplace_back(QUANDREL_QT_PLUGINS "/platforms");
    for (const std::string& folder : folders) {
        DIR* directory = ::opendir(folder.c_str());
        if (directory == nullptr) {
            continue;
        }
        bool found = false;
        while (const dirent* entry = ::readdir(directory)) {
            found = found || std::string_view(entry->d_name).starts_with("libqwayland");
        }
        ::closedir(directory);
        if (found) {
            return true;
        }
    }
    return false;
}

// A compositor's socket: WAYLAND_DISPLAY, absolute or within XDG_RUNTIME_DIR.
bool WaylandReachable() {
    const char* display = Variable("WAYLAND_DISPLAY");
    if (display == nullptr) {
        return false;
    }
    std::string socket = display;
    if (socket.front() != '/') {
        const char* runtime = Variable("XDG_RUNTIME_DIR");
        if (runtime == nullptr) {
            return false;
        }
        socket = std::string(runtime) + "/" + socket;
    }
    struct stat st {};
    return ::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && WaylandPluginPresent();
}

// Whether the platform of this name starts here. The platforms that need a device or a GPU (eglfs,
// linuxfb, …) cannot be tried without risking Qt's abort, and count as not starting, as unknown
// names do.
bool PlatformStarts(std::string_view name) {
    if (name == "offscreen" || name == "minimal" || name == "vnc") {
        return true;  // they need no display
    }
    if (name == "xcb") {
        return X11Reachable();
    }
    if (name.starts_with("wayland")) {
        return WaylandReachable();
    }
    return false;
}

}  // namespace

std::optional<std::string> UsablePlatform() {
    if (const char* platforms = Variable("QT_QPA_PLATFORM")) {
        // Qt tries the entries of a ";"-separated list in turn; each may carry ":"-options.
        for (const std::string& entry : Split(platforms, ';')) {
            if (PlatformStarts(std::string_view(entry).substr(0, entry.find(':')))) {
                return entry;
            }
        }
        return std::nullopt;
    }
    if (WaylandReachable() || X11Reachable()) {
        return std::string();
    }
    return std::nullopt;
}

}  // namespace quandrel
