/*
 * Builds the checksum-list window and joins its widgets to a ChecksumList in both directions.
 * Buttons, shortcuts, drops and the type choice call the list; the list answers through the port
 * methods, which update the table model, the bar and the labels or run a dialog. A timer calls
 * Poll on the window's thread, so results come in while the event loop runs. The controls must
 * exist before the list, which is handed the window as its port, and a run is cancelled and waited
 * for before the window goes.
 */
#include "window/list_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "hash/hash_types.h"
#include "window/file_dialog.h"
#include "window/file_drop.h"
#include "window/list_table_model.h"
#include "window/message_box.h"
#include "window/pictures.h"

namespace quandrel {

namespace {

constexpr int kPollMilliseconds = 100;  // how often the results of the run are taken and shown
constexpr int kBarScale = 1000;

// The object name is what SetControlText searches by, so a control made without it would never get
// its text.
template <typename Widget>
Widget* Make(QWidget* parent, const char* name) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

// The list is made after the controls, so that calls it makes on its port find the widgets and the
// model in place. The model gets its list next, before the timer or a drop can bring rows.
TListForm::TListForm(bool german, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ListForm"));
    setWindowFlag(Qt::Window, true);
    setWindowIcon(WindowIcon());
    resize(900, 520);
    CreateControls();
    CreateShortcuts();
    m_list = std::make_unique<ChecksumList>(*this, german);
    m_model->SetList(m_list.get());
    ComboBox_Typ->SetChosen(m_list->FileTypes());
    // Connected after the first choice is set, so that taking over the list's own types cannot
    // send them back to it.
    connect(ComboBox_Typ, &TypeChoice::ChosenChanged, this,
            [this] { m_list->SetFileTypes(ComboBox_Typ->Chosen()); });
    connect(&m_poll, &QTimer::timeout, this, [this] { m_list->Poll(); });
    m_poll.start(kPollMilliseconds);
    new FileDrop(*this, [this](const std::vector<std::string>& paths) { m_list->AddItems(paths); });
}

// Covers deletion without a close event too. The timer stops first so that no more polls start;
// Cancel comes before the wait, which would otherwise last until the run had finished by itself.
// Both happen while the widgets still exist.
TListForm::~TListForm() {
    m_poll.stop();
    m_list->Cancel();
    m_list->WaitForRun();
}

void TListForm::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    Label_Signatur = Make<QLabel>(this, "Label_Signatur");
    Label_Signatur->setWordWrap(true);
    Label_Signatur->hide();
    layout->addWidget(Label_Signatur);

    auto* actions = new QHBoxLayout;
    Label_Typ = Make<QLabel>(this, "Label_Typ");
    ComboBox_Typ = Make<TypeChoice>(this, "ComboBox_Typ");
    Label_Typ->setBuddy(ComboBox_Typ);
    Button_ListePruefen = Make<QPushButton>(this, "Button_ListePruefen");
    Button_Hinzufuegen = Make<QPushButton>(this, "Button_Hinzufuegen");
    Button_Kopieren = Make<QPushButton>(this, "Button_Kopieren");
    Button_Speichern = Make<QPushButton>(this, "Button_Speichern");
    Button_Hauptfenster = Make<QPushButton>(this, "Button_Hauptfenster");
    actions->addWidget(Label_Typ);
    actions->addWidget(ComboBox_Typ);
    for (QPushButton* button :
         {Button_ListePruefen, Button_Hinzufuegen, Button_Kopieren, Button_Speichern, Button_Hauptfenster}) {
        button->setAutoDefault(false);
        actions->addWidget(button);
    }
    actions->addStretch(1);
    layout->addLayout(actions);

    m_model = new ListTableModel(this);
    Table_Liste = Make<QTableView>(this, "Table_Liste");
    Table_Liste->setModel(m_model);
    Table_Liste->installEventFilter(this);
    Table_Liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table_Liste->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Table_Liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table_Liste->verticalHeader()->hide();
    Table_Liste->verticalHeader()->setDefaultSectionSize(Table_Liste->fontMetrics().height() + 6);
    Table_Liste->horizontalHeader()->setStretchLastSection(false);
    // Name takes the width the other columns leave; these start at 620 pixels together.
    Table_Liste->horizontalHeader()->setSectionResizeMode(ListTableModel::Name, QHeaderView::Stretch);
    Table_Liste->setColumnWidth(ListTableModel::Type, 90);
    Table_Liste->setColumnWidth(ListTableModel::Expected, 170);
    Table_Liste->setColumnWidth(ListTableModel::Computed, 170);
    Table_Liste->setColumnWidth(ListTableModel::Result, 100);
    Table_Liste->setColumnWidth(ListTableModel::Size, 90);
    Table_Liste->setWordWrap(false);
    Table_Liste->setTextElideMode(Qt::ElideMiddle);
    layout->addWidget(Table_Liste, 1);

    auto* foot = new QHBoxLayout;
    Progress_Liste = Make<QProgressBar>(this, "Progress_Liste");
    Progress_Liste->setRange(0, kBarScale);
    Progress_Liste->setTextVisible(true);
    Progress_Liste->setAlignment(Qt::AlignCenter);
    Button_Abbrechen = Make<QPushButton>(this, "Button_Abbrechen");
    Button_Abbrechen->setEnabled(false);
    foot->addWidget(Progress_Liste, 1);
    foot->addWidget(Button_Abbrechen);
    layout->addLayout(foot);
    Statusbar = Make<QLabel>(this, "Statusbar");
    Statusbar->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(Statusbar);

    connect(Button_ListePruefen, &QPushButton::clicked, this, [this] { m_list->VerifyWithList(); });
    connect(Button_Hinzufuegen, &QPushButton::clicked, this, [this] { m_list->AddFilesByDialog(); });
    // Only the first chosen row is copied, which is the topmost since ChosenRows sorts; with no
    // row at all the click does nothing.
    connect(Button_Kopieren, &QPushButton::clicked, this, [this] {
        if (const std::vector<size_t> rows = ChosenRows(); !rows.empty()) {
            m_list->CopyChecksum(rows.front());
        }
    });
    connect(Button_Speichern, &QPushButton::clicked, this, [this] { m_list->SaveList(); });
    connect(Button_Hauptfenster, &QPushButton::clicked, this, [this] {
        if (const std::vector<size_t> rows = ChosenRows(); !rows.empty()) {
            m_list->OpenInMainWindow(rows.front());
        }
    });
    connect(Button_Abbrechen, &QPushButton::clicked, this, [this] { m_list->Cancel(); });
    connect(Table_Liste, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { m_list->OpenInMainWindow(static_cast<size_t>(index.row())); });
    // ShowProgress disables these while a run goes on; the other action buttons stay enabled.
    m_idleOnly = {Button_Speichern};
}

// Shortcuts that go through click() obey the button's enabled state: the Save key does nothing
// while ShowProgress has that button disabled. Delete, Escape and Ctrl+T act directly.
void TListForm::CreateShortcuts() {
    const auto shortcut = [this](QKeySequence keys, std::function<void()> action) {
        auto* made = new QShortcut(keys, this);
        made->setContext(Qt::WindowShortcut);
        connect(made, &QShortcut::activated, this, std::move(action));
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_L), [this] { Button_ListePruefen->click(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_O), [this] { Button_Hinzufuegen->click(); });
    shortcut(QKeySequence::Copy, [this] { Button_Kopieren->click(); });
    shortcut(QKeySequence::Save, [this] { Button_Speichern->click(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_T), [this] { ComboBox_Typ->setFocus(); });
    // Qt reports the main Return key and the keypad's Enter as different keys, so each needs its
    // own shortcut.
    shortcut(QKeySequence(Qt::Key_Return), [this] { Button_Hauptfenster->click(); });
    shortcut(QKeySequence(Qt::Key_Enter), [this] { Button_Hauptfenster->click(); });
    shortcut(QKeySequence::Delete, [this] { m_list->RemoveRows(ChosenRows()); });
    shortcut(QKeySequence(Qt::Key_Escape), [this] { m_list->Cancel(); });
}

// The selection comes in no promised order, so the rows are sorted: choosing row 7 and then row 2
// gives 2, 7. The result is empty only when the table has neither a selected row nor a current
// cell, so callers check before taking the front.
std::vector<size_t> TListForm::ChosenRows() const {
    std::vector<size_t> rows;
    for (const QModelIndex& index : Table_Liste->selectionModel()->selectedRows()) {
        rows.push_back(static_cast<size_t>(index.row()));
    }
    if (rows.empty() && Table_Liste->currentIndex().isValid()) {
        rows.push_back(static_cast<size_t>(Table_Liste->currentIndex().row()));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TListForm::SetTitle(const std::string& title) { setWindowTitle(QString::fromStdString(title)); }

// Column headings are not widgets, so the column names are tried first and go to the model,
// whatever the property: Column_Typ sets the heading of Type. Other names are looked up among the
// child widgets by object name; an unknown one is ignored.
void TListForm::SetControlText(const std::string& control, const std::string& property,
                               const std::string& text) {
    static const std::pair<const char*, ListTableModel::Column> kColumns[] = {
        {"Column_Name", ListTableModel::Name},         {"Column_Typ", ListTableModel::Type},
        {"Column_Erwartet", ListTableModel::Expected}, {"Column_Berechnet", ListTableModel::Computed},
        {"Column_Ergebnis", ListTableModel::Result},   {"Column_Groesse", ListTableModel::Size}};
    const QString value = QString::fromStdString(text);
    for (const auto& [name, column] : kColumns) {
        if (control == name) {
            m_model->SetHeader(column, value);
            return;
        }
    }
    QWidget* widget = findChild<QWidget*>(QString::fromStdString(control));
    if (widget == nullptr) {
        return;
    }
    // A hint works on any widget. Every other property is taken as the caption, which only buttons
    // and labels receive; other widgets stay unchanged.
    if (property == "hint") {
        widget->setToolTip(value);
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        button->setText(value);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(value);
    }
}

void TListForm::RowsInserted(size_t first, size_t count) { m_model->Inserted(first, count); }

void TListForm::RowsRemoved(size_t first, size_t count) { m_model->Removed(first, count); }

void TListForm::RowsChanged(size_t first, size_t last) { m_model->Changed(first, last); }

// The share goes by bytes; with no bytes to count, as when all files are empty, it goes by files,
// and it is 0 when both totals are 0. 300 of 1200 bytes is 0.25 and sets the bar to 250 of
// kBarScale.
void TListForm::ShowProgress(const ListProgress& progress, const std::string& text) {
    const double share =
        progress.BytesTotal > 0
            ? static_cast<double>(progress.BytesDone) / static_cast<double>(progress.BytesTotal)
            : (progress.FilesTotal > 0
                   ? static_cast<double>(progress.FilesDone) / static_cast<double>(progress.FilesTotal)
                   : 0.0);
    // Without a run the bar stands full, whatever share the figures give.
    Progress_Liste->setValue(progress.Running ? static_cast<int>(share * kBarScale) : kBarScale);
    Progress_Liste->setFormat(QString::fromStdString(text));
    Button_Abbrechen->setEnabled(progress.Running);
    for (QWidget* control : m_idleOnly) {
        control->setEnabled(!progress.Running);
    }
}

void TListForm::ShowSignature(const std::string& text, bool trusted) {
    Label_Signatur->setText(QString::fromStdString(text));
    Label_Signatur->setStyleSheet(trusted ? QStringLiteral("color: #106020;")
                                          : QStringLiteral("color: #b01010;"));
    // An empty text hides the label, so it takes no room above the actions.
    Label_Signatur->setVisible(!text.empty());
}

void TListForm::SetStatusText(const std::string& text) { Statusbar->setText(QString::fromStdString(text)); }

int TListForm::MessageBox(const std::string& text, DialogType type, Buttons buttons) {
    MessageDialog box(QString::fromStdString(text), type, buttons, this);
    m_runner->RunMessageBox(box);
    return box.Answer();
}

// The argument carries the proposal in and the choice out; on cancel it stays untouched, so the
// caller keeps its earlier name and filter.
bool TListForm::ExecuteSaveDialog(ListSaveDialog& dialog) {
    QFileDialog qt(this);
    FileDialogState state;
    state.Title = dialog.Title;
    state.Filter = dialog.Filter;
    state.FilterIndex = dialog.FilterIndex;
    state.FileName = dialog.FileName;
    state.Options = ofEnableSizing;
    PrepareFileDialog(qt, DialogKind::SaveDialog1, state);
    if (!m_runner->RunFileDialog(qt)) {
        return false;
    }
    const QStringList files = qt.selectedFiles();
    // encodeName turns Qt's text into the bytes of the local file system, the reverse of the
    // decodeName the table uses for names.
    dialog.FileName = files.isEmpty() ? std::string() : QFile::encodeName(files.front()).toStdString();
    const int index = FilterIndexOf(qt, qt.selectedNameFilter());
    dialog.FilterIndex = index > 0 ? index : dialog.FilterIndex;
    return true;
}

// No value comes back both when the dialog is cancelled and when nothing is selected.
std::optional<std::string> TListForm::ExecuteOpenDialog(const std::string& title, const std::string& filter) {
    QFileDialog qt(this);
    FileDialogState state;
    state.Title = title;
    state.Filter = filter;
    state.Options = ofFileMustExist | ofPathMustExist | ofEnableSizing;
    PrepareFileDialog(qt, DialogKind::OpenDialog1, state);
    if (!m_runner->RunFileDialog(qt) || qt.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return QFile::encodeName(qt.selectedFiles().front()).toStdString();
}

void TListForm::CopyText(const std::string& text) {
    QApplication::clipboard()->setText(QString::fromStdString(text));
}

void TListForm::OpenInMainWindow(const std::string& path, const std::string& typeName,
                                 const std::string& checksum) {
    // Without an opener the request is dropped; calling an empty std::function would throw.
    if (m_openInMainWindow) {
        m_openInMainWindow(path, typeName, checksum);
    }
}

// Returning true consumes the key press, so the table's own copying does not run after the
// button's; everything else goes to the base class.
bool TListForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Table_Liste && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        Button_Kopieren->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Waiting here blocks the window's thread until the run has stopped. With WA_DeleteOnClose, which
// OpenListWindow sets, the destructor makes the same two calls again, so both must accept a list
// with no run going on.
void TListForm::closeEvent(QCloseEvent* event) {
    m_list->Cancel();
    m_list->WaitForRun();
    QWidget::closeEvent(event);
}

}  // namespace quandrel
