// The binding of each control's event to its operation, and nothing else.

#include "window/bindings.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "window/click_label.h"
#include "window/file_drop.h"
#include "window/list_windows.h"
#include "window/main_window.h"
#include "workbench/workbench.h"

namespace quandrel {

// Call it once, after the form's controls exist: a second call would connect the events again and
// run each operation twice. The lambdas keep plain pointers to the form and the workbench and own
// neither.
void BindWorkbench(TMirolForm1& form, Workbench& workbench) {
    TMirolForm1* window = &form;
    Workbench* bench = &workbench;
    // With the window as context object, Qt drops each connection when the window is destroyed.
    // The lambda ignores the bool that a button's clicked signal carries, so one helper serves
    // buttons and ClickLabel alike.
    const auto bind = [window, bench](auto* control, auto event, void (Workbench::*operation)()) {
        QObject::connect(control, event, window,
                         [window, bench, operation] { window->RunGuarded([&] { (bench->*operation)(); }); });
    };

    // clicked comes from the user, not from setChecked in code, so setting a radio button by
    // program does not run these operations; clicking the one already chosen runs its operation
    // again.
    bind(form.Radio_Text1, &QRadioButton::clicked, &Workbench::Radio_Text1Click);
    bind(form.Radio_Datei1, &QRadioButton::clicked, &Workbench::Radio_Datei1Click);
    bind(form.Button_TextErstellen, &QPushButton::clicked, &Workbench::Button_TextErstellenClick);
    bind(form.Button_TextVergleichen, &QPushButton::clicked, &Workbench::Button_TextVergleichenClick);
    bind(form.Button_TextSpeichern, &QPushButton::clicked, &Workbench::Button_TextSpeichernClick);
    bind(form.Button_TextLaden, &QPushButton::clicked, &Workbench::Button_TextLadenClick);
    bind(form.Button_DateiErstellen, &QPushButton::clicked, &Workbench::Button_DateiErstellenClick);
    bind(form.Button_DateiVergleichen, &QPushButton::clicked, &Workbench::Button_DateiVergleichenClick);
    bind(form.Button_DateiSpeichern, &QPushButton::clicked, &Workbench::Button_DateiSpeichernClick);
    bind(form.Button_DateiLaden, &QPushButton::clicked, &Workbench::Button_DateiLadenClick);
    bind(form.Button_DateiAuswahl, &QPushButton::clicked, &Workbench::Button_DateiAuswahlClick);
    bind(form.LangImage, &ClickLabel::clicked, &Workbench::LangImageClick);

    // Enter in a checksum field compares, as its page's Compare button does.
    const auto compareOnEnter = [window, bench](QLineEdit* field, QPushButton* compare,
                                                void (Workbench::*operation)()) {
        // A disabled button emits no click, but returnPressed knows nothing of the button, so this
        // path tests isEnabled itself, at the key press and not at binding.
        QObject::connect(field, &QLineEdit::returnPressed, window, [window, bench, compare, operation] {
            if (compare->isEnabled() && !window->WorkRunning()) {
                window->RunGuarded([&] { (bench->*operation)(); });
            }
        });
    };
    compareOnEnter(form.Edit_Checksumme, form.Button_TextVergleichen,
                   &Workbench::Button_TextVergleichenClick);
    compareOnEnter(form.File_Checksumme, form.Button_DateiVergleichen,
                   &Workbench::Button_DateiVergleichenClick);

    // Label6Click belongs to the window, not the workbench, so bind's member pointer does not fit.
    QObject::connect(form.Label6, &ClickLabel::clicked, window,
                     [window] { window->RunGuarded([window] { window->Label6Click(); }); });
    // A dropped file is taken as the chooser takes it, several files or a folder open the list
    // window; not while a long operation runs, when the controls that start work are disabled too.
    new FileDrop(form, [window, bench](const std::vector<std::string>& paths) {
        // FileDrop has already accepted the drop here, so paths that arrive during work are
        // discarded, not queued.
        if (!window->WorkRunning()) {
            window->RunGuarded([bench, &paths] { bench->ItemsDropped(paths); });
        }
    });
    BindListWindows(form, workbench);
    // Connected by hand because the signal's filter index has to reach the operation.
    QObject::connect(window, &TMirolForm1::saveDialogFilterChanged, window, [window, bench](int filterIndex) {
        window->RunGuarded([bench, filterIndex] { bench->SaveDialog1TypeChange(filterIndex); });
    });
}

}  // namespace quandrel
