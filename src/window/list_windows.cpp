/*
 * Opens list windows and ties each to its main window: the row opener leads back into the form,
 * and closing the form closes the list window.
 */
#include "window/list_windows.h"

#include "window/list_window.h"
#include "window/main_window.h"
#include "workbench/workbench.h"

namespace quandrel {

TListForm* OpenListWindow(TMirolForm1& form, Workbench& workbench, const std::vector<std::string>& items) {
    auto* list = new TListForm(workbench.ProgramConfig().German);
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->SetModalRunner(form.Runner());
    TMirolForm1* window = &form;
    Workbench* bench = &workbench;
    // The opener keeps plain pointers, so the form and the workbench must outlive any call from
    // the list window.
    list->SetMainWindowOpener(
        [window, bench](const std::string& path, const std::string& typeName, const std::string& checksum) {
            if (window->WorkRunning()) {
                return;
            }
            window->RunGuarded([&] {
                bench->FileDropped(path);
                // An empty type name selects index -1 instead of being looked up.
                window->SelectType(typeName.empty() ? -1 : bench->FindTypeIndex(typeName));
                window->SetFieldText(Field::File_Checksumme, checksum);
            });
            window->show();
            window->raise();
            window->activateWindow();
        });
    // Closing the main window ends the program, its list windows with it.
    QObject::connect(window, &TMirolForm1::windowClosed, list, &QWidget::close);
    // Shown first, so that the window is already up when AddItems starts its work.
    list->show();
    list->List().AddItems(items);
    return list;
}

void BindListWindows(TMirolForm1& form, Workbench& workbench) {
    TMirolForm1* window = &form;
    Workbench* bench = &workbench;
    form.SetListOpener(
        [window, bench](const std::vector<std::string>& items) { OpenListWindow(*window, *bench, items); });
}

}  // namespace quandrel
