// The main window TMirolForm1: the type list and the mode switch at the top, the Text page and the
// File page below them, the decorative and the language picture on the left, the status bar at the
// foot. It holds the workbench's window state in its controls (each named after its control, also
// as objectName) and serves the workbench through the window port; its only logic of its own is the
// link label. The controls' events are bound to the workbench in bindings.cpp.
//
// Glossary of the German control words: Datei = file, Erstellen = create, Vergleichen = compare,
// Speichern = save, Laden = load, Checksumme = checksum, Dateipfad = file path, Typ = type.
#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "window/click_label.h"
#include "window/modal_runner.h"
#include "workbench/window_port.h"

class QComboBox;
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QStyle;
class QTranslator;

namespace quandrel {

// The address the link label shows and opens.
inline constexpr char kProjectAddress[] = "https://github.com/quandrel/quandrel";

class TMirolForm1 final : public QWidget, public WindowPort {
    Q_OBJECT

public:
    explicit TMirolForm1(QWidget* parent = nullptr);
    ~TMirolForm1() override;

    // The window port.
    std::string FieldText(Field field) override;
    void SetFieldText(Field field, const std::string& text) override;
    void FillTypeList(const std::vector<std::string>& names) override;
    int TypeCount() override;
    std::string TypeEntry(int index) override;
    int SelectedType() override;
    void SelectType(int index) override;
    Mode CurrentMode() override;
    void ShowMode(Mode mode) override;
    void EnableSaveButton(SaveButton button) override;
    bool SaveButtonEnabled(SaveButton button) override;
    std::string StatusText() override;
    void SetStatusText(const std::string& text) override;
    void SetControlText(const std::string& control, const std::string& property,
                        const std::string& text) override;
    void SetLanguagePicture(const std::string& name) override;
    void SetHintHidePause(int milliseconds) override;
    int MessageBox(const std::string& text, DialogType type, Buttons buttons) override;
    FileDialogState& Dialog(DialogKind kind) override;
    bool ExecuteDialog(DialogKind kind) override;
    void Close() override;
    // Once the window is shown: runs work on a worker thread while the window goes on repainting,
    // with the progress and Cancel in the status bar and every control that starts work disabled.
    // While the window is hidden (a command line that ends with exit) it runs work here, as the
    // headless port does.
    void RunLongWork(const std::function<void(WorkProgress& progress)>& work, const WorkInfo& info) override;
    // Hands the items to the list opener; false when none is set or the window is hidden.
    bool OpenList(const std::vector<std::string>& items) override;
    using ListOpener = std::function<void(const std::vector<std::string>& items)>;
    void SetListOpener(ListOpener opener) { m_listOpener = std::move(opener); }

    // What the worker thread and the window's thread share while a long operation runs.
    struct LongWork;
    // Whether a long operation runs.
    bool WorkRunning() const { return m_work != nullptr; }
    // The progress last shown: bytes done and bytes in all.
    int64_t WorkDone() const { return m_workDone; }
    int64_t WorkTotal() const { return m_workTotal; }
    // Ends the running long operation at its next piece; nothing when none runs.
    void CancelWork();
    // Runs the command line's passes in the shown window. Once the user cancels one of its long
    // operations (or closes the window during one), every later one of the command line ends at
    // once as cancelled: the user asked to stop the command line's work, not just one piece of it.
    void RunCommandLine(const std::function<void()>& passes);

    // Runs one event's operation to its end; an error it raises ends it and is shown in the general
    // error report, after which the window goes on as before.
    void RunGuarded(const std::function<void()>& operation);
    // Shows the general error report for message.
    void ShowErrorReport(const QString& message);

    // The link label's click: asks the desktop to open the address; the outcome is ignored.
    void Label6Click();

    // Whether Close was requested (during start-up: end without showing the window).
    bool CloseRequested() const { return m_closeRequested; }
    // The name of the language picture shown ("German" or "English"), empty before the first.
    QString LanguagePictureName() const { return m_languagePicture; }

    // Replaces how dialogs are run; tests answer them without a modal loop. Not owned.
    void SetModalRunner(ModalRunner* runner) { m_runner = runner != nullptr ? runner : &m_realRunner; }
    ModalRunner* Runner() const { return m_runner; }
    // The live Qt dialog behind OpenDialog1 or SaveDialog1 (created on first use).
    QFileDialog& FileDialog(DialogKind kind);

    // The controls, by their control names.
    ClickLabel* Label6 = nullptr;
    QFrame* Bevel3 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QFrame* Bevel1 = nullptr;
    QRadioButton* Radio_Text1 = nullptr;
    QRadioButton* Radio_Datei1 = nullptr;
    QStackedWidget* PageControl1 = nullptr;
    ClickLabel* LangImage = nullptr;
    QLabel* Statusbar = nullptr;
    // The status bar's second section, shown only while a long operation runs.
    QProgressBar* Statusbar_Fortschritt = nullptr;
    QPushButton* Button_Abbrechen = nullptr;

    // Text page (page 0).
    QLabel* Label5 = nullptr;
    QPlainTextEdit* Memo_Text = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Edit_Checksumme = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QPushButton* Button_TextErstellen = nullptr;
    QPushButton* Button_TextVergleichen = nullptr;
    QPushButton* Button_TextSpeichern = nullptr;
    QPushButton* Button_TextLaden = nullptr;

    // File page (page 1).
    QLabel* Label1 = nullptr;
    QLineEdit* Edit_Dateipfad = nullptr;
    QPushButton* Button_DateiAuswahl = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* File_Checksumme = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QPushButton* Button_DateiErstellen = nullptr;
    QPushButton* Button_DateiVergleichen = nullptr;
    QPushButton* Button_DateiSpeichern = nullptr;
    QPushButton* Button_DateiLaden = nullptr;

signals:
    // The user picked another filter in the open save dialog; filterIndex is 1-based.
    void saveDialogFilterChanged(int filterIndex);
    // The window was closed, which ends the program: the list windows beside it close too.
    void windowClosed();

protected:
    void showEvent(QShowEvent* event) override;
    // Closing during a long operation cancels it and closes once it has ended.
    void closeEvent(QCloseEvent* event) override;
    // Enter on a focused button presses it; Escape cancels the running long operation.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void CreateTextPage(QWidget* page);
    void CreateFilePage(QWidget* page);
    void SetKeyboardOrder();
    void SetGroupBoxStyle(QGroupBox* group);
    // A label sizes itself to its text, keeping its left and top (Label3, right-aligned, its right).
    void FitLabel(QLabel* label);
    // A radio button grows to its caption when the caption is wider than its box.
    void FitRadioButton(QRadioButton* button);
    void SaveDialogFilterSelected(const QString& nameFilter);
    // Installs Qt's German translations (dialogs, context menus) or removes them.
    void SpeakGermanInQtTexts(bool german);
    void CreateProgressSection();
    // Disables the controls that start work and shows the second status section; EndWork undoes it.
    void BeginWork(const WorkInfo& info);
    void EndWork();
    // Shows the latest progress of the running operation (on the window's thread).
    void ShowWorkProgress();

    ModalRunner m_realRunner;
    ModalRunner* m_runner = &m_realRunner;
    FileDialogState m_openDialog1;
    FileDialogState m_saveDialog1;
    QFileDialog* m_openDialog = nullptr;
    QFileDialog* m_saveDialog = nullptr;
    QStyle* m_groupBoxStyle = nullptr;
    QString m_languagePicture;
    std::unique_ptr<QTranslator> m_qtTranslator;  // Qt's German texts while the interface is German
    int m_label3Right = 0;
    bool m_closeRequested = false;
    bool m_centred = false;

    std::shared_ptr<LongWork> m_work;
    QString m_workDetail;
    bool m_workShowsSpeed = true;  // false when the bar has no room for the speed
    QElapsedTimer m_workClock;
    int64_t m_workDone = 0;
    int64_t m_workTotal = 0;
    std::vector<std::pair<QWidget*, bool>> m_disabledForWork;  // each control and its former state
    QWidget* m_focusBeforeWork = nullptr;
    bool m_closeAfterWork = false;
    bool m_inCommandLine = false;
    bool m_commandLineCancelled = false;
    ListOpener m_listOpener;
};

}  // namespace quandrel
