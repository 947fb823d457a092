// The window as a module of its own: the program loads it, and with it Qt, only when a display can
// be used, so that a run without a window starts without the window's libraries.
#pragma once

#include "workbench/open_with.h"
#include "workbench/workbench.h"

namespace quandrel {

// The module's file, beside the program or in its library folder.
inline constexpr char kWindowModuleFile[] = "quandrel-window.so";
inline constexpr char kWindowMainSymbol[] = "QuandrelWindowMain";

// The module's entry: runs the window on the workbench's environment with the Qt platform given
// (empty: Qt's own choice) and returns the exit status. program is the program's argv[0].
using WindowMain = int (*)(const char* program, WorkbenchEnvironment* environment, const char* platform);

}  // namespace quandrel
