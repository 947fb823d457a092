// Whether the window can be shown, decided before any window library is loaded, so that a run
// without a usable display stays headless instead of letting Qt abort.
#pragma once

#include <optional>
#include <string>

namespace quandrel {

// The Qt platform to start the window with: the first entry of QT_QPA_PLATFORM (with its options)
// that can start here, or, without that variable, an empty name (Qt's own choice) when an X11
// display (DISPLAY) or a Wayland compositor (WAYLAND_DISPLAY) can be reached. Nothing when no
// display can be used.
std::optional<std::string> UsablePlatform();

}  // namespace quandrel
