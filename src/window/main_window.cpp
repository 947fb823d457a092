/*
 * Builds a window whose controls sit at fixed pixel positions and answers the workbench's calls by
 * reading and writing those controls directly, so texts, the selected type, the mode and the
 * status line have no second copy to keep in step. The constructor fills the file dialogs'
 * defaults, creates the controls and then links their Tab order; the port methods rely on the
 * control pointers this leaves behind. Captions and hints arrive by control name, which is why
 * every control is created with an object name. A file dialog makes a round trip: its stored state
 * is written into a Qt dialog, the dialog runs, and the result is read back only if it was
 * accepted. Message boxes and file dialogs both run through m_runner, so one replacement changes
 * how they are answered.
 */
#include "window/main_window.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleFactory>
#include <QTextDocument>
#include <QTranslator>
#include <QUrl>
#include <exception>

#include "hash/hash_types.h"
#include "window/click_label.h"
#include "window/error_report.h"
#include "window/file_dialog.h"
#include "window/geometry.h"
#include "window/message_box.h"
#include "window/pictures.h"
#include "window/whole_text_hint.h"

// The pictures live in a static library; its resources must be registered explicitly.
static void InitWindowResources() { Q_INIT_RESOURCE(resources); }

namespace quandrel {

namespace {

const char* const kWindowCaption = "Torvane - Quandrel";
const char* const kInitialStatus = ".::Torvane::. Quandrel(Modulrelease) V 1.1.2.1";
const char* const kLangImageHint = "switch beween German and English language";

// Cuts after the first "://". In an address that begins with https the separator is found at
// position 5, so the result starts at position 8. The constant must keep its scheme: without one,
// indexOf gives -1 and the cut would fall at position 2.
QString AddressWithoutScheme() {
    const QString address = QString::fromLatin1(kProjectAddress);
    return address.mid(address.indexOf(QLatin1String("://")) + 3);
}

// Creates a control that its parent owns and deletes. The name becomes the objectName, the key by
// which SetControlText finds the control, so it must be unique within the window. The position
// counts from the parent's corner, not the window's.
template <typename T>
T* Make(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

// A button for the row inside a group box. Buttons are 75 wide, so one at left 4 ends before 79
// and the next at 82 leaves a gap of 3; the step from 82 to 185 separates the two pairs.
QPushButton* MakeButton(QWidget* parent, const char* name, int left) {
    return Make<QPushButton>(parent, name, left, 16, 75, 25);
}

// The text of Memo_Text as the workbench sees it: lines separated by CR LF, none after the last.
// The raw text keeps no-break spaces, which the plain-text view would turn into blanks.
std::string MemoText(const QPlainTextEdit& memo) {
    QString text = memo.document()->toRawText();
    // In raw text a new paragraph is U+2029 and a line break inside a paragraph is U+2028. Both
    // become CR LF, so two lines holding a and b are returned as the four bytes a, CR, LF, b.
    text.replace(QChar(QChar::ParagraphSeparator), QStringLiteral("\r\n"));
    text.replace(QChar(QChar::LineSeparator), QStringLiteral("\r\n"));
    return text.toStdString();
}

}  // namespace

// The result of exec is dropped here; callers that need the choice ask the box itself afterwards,
// as MessageBox does with Answer.
void ModalRunner::RunMessageBox(QMessageBox& box) { box.exec(); }

bool ModalRunner::RunFileDialog(QFileDialog& dialog) { return dialog.exec() == QDialog::Accepted; }

TMirolForm1::TMirolForm1(QWidget* parent) : QWidget(parent) {
    // Registration has to come before the first picture is looked up, since a resource that is not
    // yet registered cannot be found.
    InitWindowResources();
    setObjectName(QStringLiteral("MirolForm1"));
    // A fixed client area with the window menu and a minimise button, but no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The controls have absolute positions and no layout, so nothing would rearrange them if the
    // window could be resized.
    setFixedSize(kClientWidth, kClientHeight);
    setWindowTitle(QString::fromLatin1(kWindowCaption));
    setWindowIcon(WindowIcon());
    // Set before the controls exist, because FitLabel measures a text in the font in force at that
    // moment; a later font change would leave labels at their old sizes.
    setFont(QFont(QStringLiteral("DejaVu Sans"), 8));

    m_openDialog1.Filter = "Alle Dateien|*.*";
    m_openDialog1.Options =
        ofHideReadOnly | ofPathMustExist | ofFileMustExist | ofCreatePrompt | ofEnableSizing;
    // Captions and patterns alternate between the bars, so this text offers four filters.
    // FilterIndex counts them from 1: the INI entry is 2.
    m_saveDialog1.Filter = "Checksummen-Datei|*.chksum|INI-Datei|*.ini|TXT-Datei|*.txt|Alle Dateien|*.*";
    m_saveDialog1.DefaultExt = "chksum";
    m_saveDialog1.Options = ofHideReadOnly | ofEnableSizing | ofNoPlacesBar;

    // The order matters: SetKeyboardOrder links the very widgets that CreateControls makes, and
    // before that the pointers are null.
    CreateControls();
    SetKeyboardOrder();
}

// Defined here rather than in the header because destroying m_qtTranslator needs the complete
// QTranslator type, which the header only declares.
TMirolForm1::~TMirolForm1() = default;

// Siblings created later lie on top of earlier ones, so the order of creation is also the stacking
// order.
void TMirolForm1::CreateControls() {
    Label6 = Make<ClickLabel>(this, "Label6", 0, 12, 94, 13);
    Label6->setText(AddressWithoutScheme());
    Label6->setToolTip(QStringLiteral("Link: ") + QString::fromLatin1(kProjectAddress));
    Label6->setCursor(Qt::PointingHandCursor);
    FitLabel(Label6);

    Bevel3 = Make<QFrame>(this, "Bevel3", 0, 24, 428, 2);
    Bevel3->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    Label7 = Make<QLabel>(this, "Label7", 266, 4, 168, 24);
    QFont titleFont(QStringLiteral("DejaVu Sans"));
    // A size in pixels does not change with the screen's resolution, unlike the window font, which
    // is given in points.
    titleFont.setPixelSize(21);
    Label7->setFont(titleFont);
    Label7->setText(QStringLiteral("Quandrel"));
    FitLabel(Label7);

    Image1 = Make<QLabel>(this, "Image1", 0, 32, 79, 337);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(DecorativePicture());

    Label3 = Make<QLabel>(this, "Label3", 101, 40, 119, 13);
    Label3->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // Remembers the edge that Label3 keeps when its text changes. QRect::right() is left + width -
    // 1, so the 1 is added back: 101 + 119 gives 220, five pixels short of the type list at 225.
    // It must be set before FitLabel is called for Label3.
    m_label3Right = Label3->geometry().right() + 1;

    ComboBox1 = Make<QComboBox>(this, "ComboBox1", 225, 36, 208, 21);
    ComboBox1->setEditable(true);
    // The list is editable so that a type can be typed, but typed text must not become an entry:
    // TypeCount and the indices would no longer match the names given to FillTypeList.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMaxVisibleItems(28);

    // The frame is created before the radio buttons so that it lies beneath them.
    Bevel1 = Make<QFrame>(this, "Bevel1", 92, 69, 341, 28);
    Bevel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    Radio_Text1 = Make<QRadioButton>(this, "Radio_Text1", 192, 75, 41, 17);
    Radio_Text1->setLayoutDirection(Qt::RightToLeft);  // its caption stands left of the button
    Radio_Datei1 = Make<QRadioButton>(this, "Radio_Datei1", 272, 76, 49, 15);
    Radio_Datei1->setChecked(true);
    // The checked button is the pair's one stop for the Tab key; arrows move between the two.
    for (QRadioButton* radio : {Radio_Text1, Radio_Datei1}) {
        // The starting policy is set by hand because Radio_Datei1 was checked before its toggled
        // signal was connected.
        radio->setFocusPolicy(radio->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
        connect(radio, &QRadioButton::toggled, radio,
                [radio](bool checked) { radio->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus); });
    }

    PageControl1 = Make<QStackedWidget>(this, "PageControl1", 84, 104, 354, 349);
    PageControl1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PageControl1->setLineWidth(2);
    PageControl1->setContentsMargins(2, 2, 2, 2);
    // The pages are created without a parent because addWidget hands them to the stack, which then
    // owns them.
    auto* textPage = new QWidget;
    textPage->setObjectName(QStringLiteral("TabSheet_Text"));
    auto* filePage = new QWidget;
    filePage->setObjectName(QStringLiteral("TabSheet_Datei"));
    // The order of these two calls fixes the page numbers, Text 0 and File 1. ShowMode and
    // CurrentMode convert between Mode and page number by a cast, so both must change together.
    PageControl1->addWidget(textPage);
    PageControl1->addWidget(filePage);
    CreateTextPage(textPage);
    CreateFilePage(filePage);
    // Agrees with Radio_Datei1, checked above; the page and the radio button must show the same
    // mode from the start.
    PageControl1->setCurrentIndex(static_cast<int>(Mode::File));

    LangImage = Make<ClickLabel>(this, "LangImage", 0, 378, 81, 25);
    LangImage->setAlignment(Qt::AlignCenter);
    LangImage->setToolTip(QString::fromLatin1(kLangImageHint));

    Statusbar = Make<QLabel>(this, "Statusbar", 0, kStatusTop, kClientWidth, kStatusHeight);
    // A label normally lets its parent's background show through; without this the Window colour
    // set below would not be painted.
    Statusbar->setAutoFillBackground(true);
    QPalette statusColours = Statusbar->palette();
    // The bar borrows the colours of selected text. Background and text are replaced as a pair so
    // that they stay readable together under any palette.
    statusColours.setColor(QPalette::Window, statusColours.color(QPalette::Highlight));
    statusColours.setColor(QPalette::WindowText, statusColours.color(QPalette::HighlightedText));
    Statusbar->setPalette(statusColours);
    Statusbar->setIndent(4);
    Statusbar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Statusbar->setText(QString::fromLatin1(kInitialStatus));
    CreateProgressSection();
}

void TMirolForm1::CreateTextPage(QWidget* page) {
    // Created without a text; SetControlText can supply the caption later and then fits the label
    // to it.
    Label5 = Make<QLabel>(page, "Label5", 8, 0, 24, 13);
    Memo_Text = Make<QPlainTextEdit>(page, "Memo_Text", 8, 14, 338, 230);
    Memo_Text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lines wrapped for display are not separators in the document, so MemoText returns a long
    // line unbroken.
    Memo_Text->setLineWrapMode(QPlainTextEdit::WidgetWidth);  // wrapped on screen only
    // Tab leaves the field instead of typing a tab character, otherwise the keyboard order would
    // end here.
    Memo_Text->setTabChangesFocus(true);
    Label4 = Make<QLabel>(page, "Label4", 8, 246, 64, 13);
    Edit_Checksumme = Make<QLineEdit>(page, "Edit_Checksumme", 8, 265, 334, 21);
    ShowWholeTextInHint(Edit_Checksumme);

    GroupBox2 = Make<QGroupBox>(page, "GroupBox2", 4, 291, 342, 49);
    Button_TextErstellen = MakeButton(GroupBox2, "Button_TextErstellen", 4);
    Button_TextVergleichen = MakeButton(GroupBox2, "Button_TextVergleichen", 82);
    Button_TextSpeichern = MakeButton(GroupBox2, "Button_TextSpeichern", 185);
    Button_TextLaden = MakeButton(GroupBox2, "Button_TextLaden", 263);
    // There is nothing to save at first; EnableSaveButton turns the button on.
    Button_TextSpeichern->setEnabled(false);
    SetGroupBoxStyle(GroupBox2);
}

void TMirolForm1::CreateFilePage(QWidget* page) {
    Label1 = Make<QLabel>(page, "Label1", 8, 0, 25, 13);
    Edit_Dateipfad = Make<QLineEdit>(page, "Edit_Dateipfad", 8, 16, 318, 21);
    // Read-only stops typing, not setText, so SetFieldText still reaches the field.
    Edit_Dateipfad->setReadOnly(true);  // only the file chooser and the command line fill it
    Button_DateiAuswahl = Make<QPushButton>(page, "Button_DateiAuswahl", 325, 16, 21, 21);
    Button_DateiAuswahl->setText(QStringLiteral("..."));
    Label2 = Make<QLabel>(page, "Label2", 8, 48, 64, 13);
    File_Checksumme = Make<QLineEdit>(page, "File_Checksumme", 8, 64, 338, 21);
    ShowWholeTextInHint(File_Checksumme);

    // Has the same place and size as GroupBox2 on the Text page, and its buttons the same offsets,
    // so the row does not jump when the mode changes.
    GroupBox1 = Make<QGroupBox>(page, "GroupBox1", 4, 291, 342, 49);
    Button_DateiErstellen = MakeButton(GroupBox1, "Button_DateiErstellen", 4);
    Button_DateiVergleichen = MakeButton(GroupBox1, "Button_DateiVergleichen", 82);
    Button_DateiSpeichern = MakeButton(GroupBox1, "Button_DateiSpeichern", 185);
    Button_DateiLaden = MakeButton(GroupBox1, "Button_DateiLaden", 263);
    Button_DateiSpeichern->setEnabled(false);
    SetGroupBoxStyle(GroupBox1);
}

void TMirolForm1::SetGroupBoxStyle(QGroupBox* group) {
    // The caption sits on the frame's top line, which leaves the buttons' row free; the buttons
    // inside keep the application's style.
    if (m_groupBoxStyle == nullptr) {
        // One style object serves both group boxes and is created at the first call. If Qt has no
        // style of this name the result is null, and the group box simply keeps the application's
        // style.
        m_groupBoxStyle = QStyleFactory::create(QStringLiteral("Windows"));
        if (m_groupBoxStyle == nullptr) {
            return;
        }
        // setStyle does not take ownership, so the window becomes the style's parent and deletes
        // it.
        m_groupBoxStyle->setParent(this);
    }
    group->setStyle(m_groupBoxStyle);
}

void TMirolForm1::SetKeyboardOrder() {
    // Top level, then the Text page, then the File page (its buttons first). The hidden page's
    // controls are skipped, so the order runs through the page that is shown.
    QWidget* const order[] = {ComboBox1,
                              Radio_Text1,
                              Radio_Datei1,
                              Memo_Text,
                              Edit_Checksumme,
                              Button_TextErstellen,
                              Button_TextVergleichen,
                              Button_TextSpeichern,
                              Button_TextLaden,
                              Button_DateiErstellen,
                              Button_DateiVergleichen,
                              Button_DateiSpeichern,
                              Button_DateiLaden,
                              Edit_Dateipfad,
                              Button_DateiAuswahl,
                              File_Checksumme};
    // Each call places one widget directly after its predecessor, so the chain must be built from
    // front to back. The condition i + 1 stops at the last pair: 16 controls need 15 calls.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget::setTabOrder(order[i], order[i + 1]);
    }
}

// Call it after every change of a label's text. Label3 stands right-aligned before the type list,
// so it is moved as well: with its right edge at 220, a width of 70 puts its left at 150.
void TMirolForm1::FitLabel(QLabel* label) {
    label->adjustSize();
    if (label == Label3) {
        label->move(m_label3Right - label->width(), label->y());
    }
}

void TMirolForm1::FitRadioButton(QRadioButton* button) {
    const int needed = button->sizeHint().width();
    // The button only grows. After a long caption it keeps the greater width when a shorter one
    // follows, and a caption that fits leaves the designed box as it is.
    if (needed > button->width()) {
        button->resize(needed, button->height());
    }
}

void TMirolForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_centred) {
        // Centring happens at the first showing only, so a window that is hidden and shown again
        // stays where the user moved it.
        m_centred = true;
        if (QScreen* screen = this->screen()) {
            move(screen->availableGeometry().center() - rect().center());
        }
    }
}

// ---- the window port ----

std::string TMirolForm1::FieldText(Field field) {
    switch (field) {
        case Field::Memo_Text:
            return MemoText(*Memo_Text);
        case Field::Edit_Checksumme:
            return Edit_Checksumme->text().toStdString();
        case Field::Edit_Dateipfad:
            return Edit_Dateipfad->text().toStdString();
        case Field::File_Checksumme:
            return File_Checksumme->text().toStdString();
    }
    // Reached only for a value that none of the cases names.
    return {};
}

void TMirolForm1::SetFieldText(Field field, const std::string& text) {
    const QString value = QString::fromStdString(text);
    QLineEdit* edit = nullptr;
    switch (field) {
        case Field::Memo_Text: {
            QString lines = value;
            // The counterpart of MemoText: each LF starts a new paragraph, and MemoText turns it
            // back into CR LF, so text with CR LF line ends survives being set and read again.
            lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            Memo_Text->setPlainText(lines);
            return;
        }
        case Field::Edit_Checksumme:
            edit = Edit_Checksumme;
            break;
        case Field::Edit_Dateipfad:
            edit = Edit_Dateipfad;
            break;
        case Field::File_Checksumme:
            edit = File_Checksumme;
            break;
    }
    edit->setText(value);
    // setText leaves the cursor at the end, which would scroll a long path or checksum to its last
    // characters.
    edit->setCursorPosition(0);  // show the beginning, as a freshly filled field does
}

void TMirolForm1::FillTypeList(const std::vector<std::string>& names) {
    ComboBox1->clear();
    for (const std::string& name : names) {
        ComboBox1->addItem(QString::fromStdString(name));
    }
    // Adding the first entry to an empty list selects it by itself, so the selection is cleared
    // once the list is filled. Until the user or SelectType chooses, SelectedType finds no type.
    ComboBox1->setCurrentIndex(-1);
}

int TMirolForm1::TypeCount() { return ComboBox1->count(); }

// An index outside the list gives an empty string, because itemText does.
std::string TMirolForm1::TypeEntry(int index) { return ComboBox1->itemText(index).toStdString(); }

int TMirolForm1::SelectedType() {
    // The edit field decides: a typed text that is no entry selects nothing.
    const QString text = ComboBox1->currentText();
    // currentIndex can still name the entry chosen last while the user has typed something else,
    // so it counts only if its text equals the field's. Checking it first also keeps the right one
    // of two entries with equal text, where findText would return the first.
    const int index = ComboBox1->currentIndex();
    if (index >= 0 && ComboBox1->itemText(index) == text) {
        return index;
    }
    const int exact = ComboBox1->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (exact != -1) {
        return exact;
    }
    // A short name ("sha256", "MD5") stands for its type's entry.
    const THashClass cls = FindHashTypeByShortName(text.toStdString());
    if (cls == nullptr) {
        return -1;
    }
    // The type is known but may not be in the list; findText then gives -1, the same answer as for
    // an unknown name.
    return ComboBox1->findText(QString::fromStdString(HashTypeName(cls)),
                               Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void TMirolForm1::SelectType(int index) {
    // Anything outside the list clears the selection: with 5 entries, 0 to 4 select one, while 5
    // or -1 selects none.
    ComboBox1->setCurrentIndex(index >= 0 && index < ComboBox1->count() ? index : -1);
}

Mode TMirolForm1::CurrentMode() {
    return PageControl1->currentIndex() == static_cast<int>(Mode::Text) ? Mode::Text : Mode::File;
}

void TMirolForm1::ShowMode(Mode mode) {
    // The page changes before the radio button, so whatever is bound to the button's toggled
    // signal already gets the new mode from CurrentMode. If the button is checked already, no
    // toggled signal follows.
    PageControl1->setCurrentIndex(static_cast<int>(mode));
    // The two buttons exclude each other: checking one unchecks the other.
    (mode == Mode::Text ? Radio_Text1 : Radio_Datei1)->setChecked(true);
}

void TMirolForm1::EnableSaveButton(SaveButton button) {
    (button == SaveButton::Button_TextSpeichern ? Button_TextSpeichern : Button_DateiSpeichern)
        ->setEnabled(true);
}

bool TMirolForm1::SaveButtonEnabled(SaveButton button) {
    return (button == SaveButton::Button_TextSpeichern ? Button_TextSpeichern : Button_DateiSpeichern)
        ->isEnabled();
}

std::string TMirolForm1::StatusText() { return Statusbar->text().toStdString(); }

void TMirolForm1::SetStatusText(const std::string& text) { Statusbar->setText(QString::fromStdString(text)); }

void TMirolForm1::SetControlText(const std::string& control, const std::string& property,
                                 const std::string& text) {
    // findChild searches all levels, so controls on the pages and in the group boxes are found
    // too. The window is not its own child, so its title cannot be set this way.
    auto* widget = findChild<QWidget*>(QString::fromStdString(control));
    const QString value = QString::fromStdString(text);
    if (widget == nullptr) {
        // An unknown control or property is logged and skipped without raising an error, so a
        // caller setting many texts can go on with the next.
        qWarning("SetControlText: no control %s", control.c_str());
        return;
    }
    if (property == "hint") {
        widget->setToolTip(DisplayText(value));
    } else if (property != "caption") {
        qWarning("SetControlText: no property %s", property.c_str());
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(value);
        // Fitting must follow the new text, since the size is taken from it.
        FitLabel(label);
    } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
        radio->setText(value);
        FitRadioButton(radio);
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        button->setText(value);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(value);
    } else {
        // Reached for example by the frames Bevel1 and Bevel3, the input fields and the type list.
        qWarning("SetControlText: %s has no caption", control.c_str());
    }
}

// The name decides two things, the picture and the language of Qt's own texts. Only "English"
// brings the German texts; any other name removes them.
void TMirolForm1::SetLanguagePicture(const std::string& name) {
    const QString pictureName = QString::fromStdString(name);
    LangImage->setPixmap(LanguagePicture(pictureName, LangImage->size()));
    m_languagePicture = pictureName;
    // The picture shows the language a click switches to: the English flags stand for a German
    // interface. Qt's own dialogs and menus follow.
    SpeakGermanInQtTexts(pictureName == QLatin1String("English"));
}

void TMirolForm1::SpeakGermanInQtTexts(bool german) {
    // A set m_qtTranslator means that the German texts are installed, so repeating the current
    // language does nothing. After a failed load it stays null, and the next request for German
    // tries again.
    if (german == (m_qtTranslator != nullptr)) {
        return;
    }
    if (!german) {
        m_qtTranslator.reset();  // a translator leaves the application when it is destroyed
        return;
    }
    auto translator = std::make_unique<QTranslator>();
    // If Qt's translation file cannot be loaded, the local translator is destroyed without having
    // been installed and Qt's texts stay as they were.
    if (translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // The application stores only the pointer, so m_qtTranslator must keep the object alive
        // for as long as it is installed.
        QCoreApplication::installTranslator(translator.get());
        m_qtTranslator = std::move(translator);
    }
}

void TMirolForm1::SetHintHidePause(int milliseconds) {
    setToolTipDuration(milliseconds);
    // A hint's duration is not inherited from the parent, so it is set on every widget at all
    // levels. The file dialogs are created on first use; one created after this call keeps Qt's
    // own duration until the next call.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setToolTipDuration(milliseconds);
    }
}

int TMirolForm1::MessageBox(const std::string& text, DialogType type, Buttons buttons) {
    MessageDialog box(QString::fromStdString(text), type, buttons, this);
    // A separate window does not take over its parent's font, so it is passed on explicitly.
    box.setFont(font());
    m_runner->RunMessageBox(box);
    return box.Answer();
}

// Returns the stored state itself, not a copy: what a caller changes here is what the next
// ExecuteDialog puts into the dialog.
FileDialogState& TMirolForm1::Dialog(DialogKind kind) {
    return kind == DialogKind::OpenDialog1 ? m_openDialog1 : m_saveDialog1;
}

QFileDialog& TMirolForm1::FileDialog(DialogKind kind) {
    // A reference to the member pointer, so the assignment below stores the new dialog in the
    // window and later calls reuse it.
    QFileDialog*& dialog = kind == DialogKind::OpenDialog1 ? m_openDialog : m_saveDialog;
    if (dialog == nullptr) {
        dialog = new QFileDialog(this);
        // Qt's own dialog is built from widgets, which the handler below searches for line edits;
        // a native dialog has none to find.
        dialog->setOption(QFileDialog::DontUseNativeDialog, true);
        dialog->setFont(font());
        // A completion list still open when the dialog closes (Enter on a typed path) would stay on
        // screen as the application's active pop-up, taking the next click and every hint.
        connect(dialog, &QDialog::finished, dialog, [dialog] {
            for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
                if (QCompleter* completer = edit->completer()) {
                    completer->popup()->hide();
                }
            }
        });
        if (kind == DialogKind::OpenDialog1) {
            dialog->setObjectName(QStringLiteral("OpenDialog1"));
        } else {
            dialog->setObjectName(QStringLiteral("SaveDialog1"));
            // Only the save dialog is connected, so m_saveDialog is set whenever
            // SaveDialogFilterSelected runs.
            connect(dialog, &QFileDialog::filterSelected, this, &TMirolForm1::SaveDialogFilterSelected);
        }
    }
    return *dialog;
}

bool TMirolForm1::ExecuteDialog(DialogKind kind) {
    QFileDialog& dialog = FileDialog(kind);
    FileDialogState& state = Dialog(kind);
    PrepareFileDialog(dialog, kind, state);
    if (!m_runner->RunFileDialog(dialog)) {
        // On cancel nothing is read back, so the state keeps its former values, except that a
        // filter picked while the save dialog was open has already been stored in FilterIndex.
        return false;
    }
    ReadFileDialog(dialog, state);
    return true;
}

void TMirolForm1::SaveDialogFilterSelected(const QString& nameFilter) {
    const int index = FilterIndexOf(*m_saveDialog, nameFilter);
    if (index <= 0) {
        return;
    }
    // The order of these steps matters. The index is stored first, so a receiver of the signal
    // finds it in the dialog state; the receiver may then change DefaultExt, which is read only
    // after the emit. This works only while the receiver is connected directly: a queued one would
    // run too late and the old extension would be used.
    m_saveDialog1.FilterIndex = index;
    emit saveDialogFilterChanged(index);
    // The workbench has set the default extension that belongs to the filter.
    m_saveDialog->setDefaultSuffix(QString::fromStdString(m_saveDialog1.DefaultExt));
}

bool TMirolForm1::OpenList(const std::vector<std::string>& items) {
    // A hidden window (a command line that ends with exit) answers as a run without a window does.
    if (!m_listOpener || !isVisible()) {
        return false;
    }
    m_listOpener(items);
    return true;
}

void TMirolForm1::Close() {
    // Set before close(), so the request is already on record while the close event is handled,
    // and it stays on record even if the window does not close at once.
    m_closeRequested = true;
    close();
}

// ---- the window's own operations ----

void TMirolForm1::RunGuarded(const std::function<void()>& operation) {
    // An exception must not escape into Qt's event loop. What the operation did before the error
    // is not undone, and only types derived from std::exception are caught; others pass through.
    try {
        operation();
    } catch (const std::exception& error) {
        ShowErrorReport(QString::fromUtf8(error.what()));
    }
}

void TMirolForm1::ShowErrorReport(const QString& message) {
    // Runs through the same runner as MessageBox, but replaces the box's title and needs no
    // answer, since Ok is its one button.
    MessageDialog box(ErrorReportText(message), mtError, Buttons::Ok, this);
    box.setWindowTitle(ErrorReportCaption(QCoreApplication::applicationFilePath()));
    box.setFont(font());
    m_runner->RunMessageBox(box);
}

void TMirolForm1::Label6Click() { QDesktopServices::openUrl(QUrl(QString::fromLatin1(kProjectAddress))); }

}  // namespace quandrel
