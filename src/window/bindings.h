// Connects the main window's controls to the workbench operations they call.
#pragma once

namespace quandrel {

class TMirolForm1;
class Workbench;

// Every event runs its operation through the window's general error report. The workbench must
// live as long as the window.
void BindWorkbench(TMirolForm1& form, Workbench& workbench);

}  // namespace quandrel
