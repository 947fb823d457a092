// The main window's fixed measures in pixels, shared by the controls and the status bar's progress
// section: the client area and the status bar along its foot.
#pragma once

namespace quandrel {

inline constexpr int kClientWidth = 441;
inline constexpr int kClientHeight = 474;
inline constexpr int kStatusTop = 455;
inline constexpr int kStatusHeight = 19;

}  // namespace quandrel
