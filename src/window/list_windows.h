// The list windows beside the main window: each opened on files, folders or sums lists, in the
// main window's language, with its rows able to open in the main window.
#pragma once

#include <string>
#include <vector>

namespace quandrel {

class TListForm;
class TMirolForm1;
class Workbench;

// Opens a list window on the items and starts hashing them; it deletes itself when closed.
TListForm* OpenListWindow(TMirolForm1& form, Workbench& workbench, const std::vector<std::string>& items);

// Makes the main window open a list window where the workbench asks for one.
void BindListWindows(TMirolForm1& form, Workbench& workbench);

}  // namespace quandrel
