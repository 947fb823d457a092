// The checksum-list window TListForm, beside the main window: one row per file (name, type,
// expected and computed checksum, result, size), the actions above the rows, the progress of the
// whole run and Cancel below them. It implements the list port with widgets; what it does is the
// workbench's ChecksumList. Each widget's objectName is its control name.
#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "window/modal_runner.h"
#include "window/type_choice.h"
#include "workbench/checksum_list.h"
#include "workbench/list_port.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;

namespace quandrel {

class ListTableModel;

class TListForm final : public QWidget, public ListPort {
    Q_OBJECT

public:
    // Shows a file in the main window: path, type's display name (or empty), reference checksum.
    using MainWindowOpener = std::function<void(const std::string& path, const std::string& typeName,
                                                const std::string& checksum)>;

    explicit TListForm(bool german, QWidget* parent = nullptr);
    ~TListForm() override;

    ChecksumList& List() { return *m_list; }
    void SetMainWindowOpener(MainWindowOpener opener) { m_openInMainWindow = std::move(opener); }
    // Replaces how dialogs are run; tests answer them without a modal loop. Not owned.
    void SetModalRunner(ModalRunner* runner) { m_runner = runner != nullptr ? runner : &m_realRunner; }
    // The rows chosen in the table, in order; the current row when none is chosen.
    std::vector<size_t> ChosenRows() const;

    // The list port.
    void SetTitle(const std::string& title) override;
    void SetControlText(const std::string& control, const std::string& property,
                        const std::string& text) override;
    void RowsInserted(size_t first, size_t count) override;
    void RowsRemoved(size_t first, size_t count) override;
    void RowsChanged(size_t first, size_t last) override;
    void ShowProgress(const ListProgress& progress, const std::string& text) override;
    void ShowSignature(const std::string& text, bool trusted) override;
    void SetStatusText(const std::string& text) override;
    int MessageBox(const std::string& text, DialogType type, Buttons buttons) override;
    bool ExecuteSaveDialog(ListSaveDialog& dialog) override;
    std::optional<std::string> ExecuteOpenDialog(const std::string& title,
                                                 const std::string& filter) override;
    void CopyText(const std::string& text) override;
    void OpenInMainWindow(const std::string& path, const std::string& typeName,
                          const std::string& checksum) override;

    // The controls, by their control names.
    QLabel* Label_Signatur = nullptr;
    QLabel* Label_Typ = nullptr;
    TypeChoice* ComboBox_Typ = nullptr;  // the types of the files without a list
    QPushButton* Button_ListePruefen = nullptr;
    QPushButton* Button_Hinzufuegen = nullptr;
    QPushButton* Button_Kopieren = nullptr;
    QPushButton* Button_Speichern = nullptr;
    QPushButton* Button_Hauptfenster = nullptr;
    QTableView* Table_Liste = nullptr;
    QProgressBar* Progress_Liste = nullptr;
    QPushButton* Button_Abbrechen = nullptr;
    QLabel* Statusbar = nullptr;

protected:
    // Closing cancels the run and waits for it.
    void closeEvent(QCloseEvent* event) override;
    // The table's own Ctrl+C would copy the cell under the cursor (a name); the row's checksum it is.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CreateShortcuts();

    ModalRunner m_realRunner;
    ModalRunner* m_runner = &m_realRunner;
    ListTableModel* m_model = nullptr;
    std::unique_ptr<ChecksumList> m_list;
    MainWindowOpener m_openInMainWindow;
    QTimer m_poll;
    std::vector<QWidget*> m_idleOnly;  // the controls disabled while a run goes on
};

}  // namespace quandrel
