// The start of the shown window: FormCreate's steps around showing the window.
#pragma once

namespace quandrel {

class TMirolForm1;
class Workbench;

// Runs start-up and shows the window; false when the command line asked to end without showing it
// (the program then ends). A command line that keeps the window (no exit item) runs once the
// window is shown, so that its hashing shows progress and can be cancelled; otherwise everything
// runs before, as the window must stay hidden. An error ends start-up there and is reported.
bool StartWindow(TMirolForm1& form, Workbench& workbench);

}  // namespace quandrel
