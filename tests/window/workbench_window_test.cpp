// The window with the workbench behind it, driven through its controls: both pages, the dialogs,
// the language switch and the general error report.

#include <QClipboard>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTest>

#include "hash/hash.h"
#include "hash/hash_types.h"
#include "window/error_report.h"
#include "window/file_dialog.h"
#include "window_fixture.h"
#include "workbench/language_texts.h"

namespace quandrel::test {

namespace {

// Drives the real window through clicks, keys and dialogs and checks what its controls show
// afterwards. The first helpers turn rows of the language table and raw bytes into the form a
// control shows, so a test compares like with like; digests are upper-case hex. Each test builds
// its own WindowFixture, whose runner stands where message boxes and file dialogs would block: it
// records messages and answers dialogs with the handlers a test has queued. A handler must
// therefore be queued before the click that opens its dialog.
QString Md5Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

// The caption or hint a row of the language table sets, as the control shows it.
QString Shown(const TMirolForm1& form, const LanguageText& row) {
    // The table names a control by its object name, and findChild searches all levels below the
    // form. A row whose control is absent yields the marker text, so the comparison shows it as a
    // mismatch instead of dereferencing null.
    auto* control = form.findChild<QWidget*>(QString::fromLatin1(row.Control));
    if (control == nullptr) {
        return QStringLiteral("<no control>");
    }
    // Hints come first because every widget has a tooltip, whatever its class. A caption needs the
    // class, since labels, buttons and group boxes keep it under different accessors.
    if (QLatin1String(row.Property) == QLatin1String("hint")) {
        return control->toolTip();
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        return label->text();
    }
    // QAbstractButton covers push buttons and radio buttons alike.
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        return button->text();
    }
    if (auto* group = qobject_cast<QGroupBox*>(control)) {
        return group->title();
    }
    return QStringLiteral("<no caption>");
}

// The controls hold a plain newline where the table has CR LF: "a\r\nb" in the table is compared
// as "a\nb". Without the replacement each hint of several lines would differ.
QString Expected(const char* text) {
    return QString::fromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Every caption can be read whole: labels and radio buttons are at least as wide as their text
// needs, and a push button's text fits its contents area.
void CheckCaptionsFit(const TMirolForm1& form) {
    for (auto* label : form.findChildren<QLabel*>()) {
        // A label without text has no caption that could be cut off, so its width is not judged.
        if (!label->text().isEmpty()) {
            // On failure QVERIFY2 records the object name and returns from this helper alone; the
            // calling test runs on after it.
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
        }
    }
    for (auto* radio : form.findChildren<QRadioButton*>()) {
        QVERIFY2(radio->width() >= radio->sizeHint().width(), qPrintable(radio->objectName()));
    }
    for (auto* button : form.findChildren<QPushButton*>()) {
        // findChildren also reaches into dialogs that are children of the form. Their buttons
        // report the dialog as their window, which tells them apart.
        if (button->window() != &form || button == form.Button_Abbrechen) {
            continue;  // dialogs, and the status bar's Cancel (checked with the long operations)
        }
        // initFrom copies state, rectangle and font metrics from the widget but not the caption,
        // which is set by hand. The style then returns the area left for the text inside the
        // button's frame.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // An ampersand that marks a shortcut would count towards the width although it is not
        // drawn, so the check errs on the strict side.
        QVERIFY2(contents.width() >= button->fontMetrics().horizontalAdvance(button->text()),
                 qPrintable(button->objectName()));
        // The sizes are exact and the same in both languages: a longer translation has to fit into
        // 75 x 25, as the button may not grow for it.
        QCOMPARE(button->size(), button->objectName() == QLatin1String("Button_DateiAuswahl")
                                     ? QSize(21, 21)
                                     : QSize(75, 25));
    }
    // QRect::right() is x + width - 1, hence the added 1: a label at x 20 with width 200 has
    // right() 219 and ends at 220. The edge must stay there in either language.
    QCOMPARE(form.Label3->geometry().right() + 1, 220);
}

// A file system whose one path exists but cannot be read, as a file another program holds locked.
class LockedFile final : public FileAccess {
public:
    explicit LockedFile(std::string path) : m_path(std::move(path)) {}
    // Claims the one path exists without asking the disk, so that the failure comes from opening
    // the file and not from an existence check. Other paths get the real answer.
    bool Exists(const std::string& path) override {
        return path == m_path || SystemFileAccess().Exists(path);
    }
    // Not intercepted: the path the test uses lies in a folder that is not there, so the real file
    // access itself fails to open it.
    std::unique_ptr<TStream> OpenForReading(const std::string& path) override {
        return SystemFileAccess().OpenForReading(path);
    }
    bool Replace(const std::string& path, std::string_view content) override {
        return SystemFileAccess().Replace(path, content);
    }

private:
    std::string m_path;
};

// The user picks the filter at index (0-based) in the dialog's type list.
void PickFilter(QFileDialog& dialog, int index) {
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types != nullptr);
    // Setting the index in code does not emit activated or textActivated, which Qt reserves for a
    // choice by the user. Both are emitted by hand so the dialog reacts as it would to a click in
    // the list.
    types->setCurrentIndex(index);
    emit types->activated(index);
    emit types->textActivated(types->currentText());
}

}  // namespace

// Qt Test runs every private slot as a test of its own. Tests that set fields directly through
// SetFieldText only prepare a state; the action under test goes through the control itself.
class WorkbenchWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void startsInEnglishWithEveryTextSet() {
        WindowFixture fixture;
        TMirolForm1& form = fixture.form;
        for (const LanguageText& row : kLanguageTexts) {
            QCOMPARE(Shown(form, row), Expected(row.English));
        }
        // The picture names the language a click would switch to, not the current one: English
        // texts go with "German".
        QCOMPARE(form.LanguagePictureName(), QStringLiteral("German"));
        QCOMPARE(form.StatusText(), std::string(".::Torvane::. Quandrel(Modulrelease) V 1.1.2.1"));
        // The 28 first types, then the further ones.
        QCOMPARE(form.TypeCount(), static_cast<int>(HashTypeList().size()));
        QCOMPARE(form.TypeEntry(0), std::string("Message Digest 4"));
        QCOMPARE(form.TypeEntry(27), std::string("CRC-32"));
        QCOMPARE(form.TypeEntry(28), std::string("SHA-224"));
        // -1 stands for no selection; the window does not preselect a type.
        QCOMPARE(form.SelectedType(), -1);
        QCOMPARE(form.CurrentMode(), Mode::File);
        // Nothing has been created yet, so there is no checksum to save on either page.
        QVERIFY(!form.Button_TextSpeichern->isEnabled() && !form.Button_DateiSpeichern->isEnabled());
        // Milliseconds: the hint of several lines stays for ten seconds instead of a time Qt
        // derives from its length.
        QCOMPARE(form.Button_DateiVergleichen->toolTipDuration(), 10000);
        QVERIFY(fixture.runner.messages.empty());
        CheckCaptionsFit(form);
    }

    void startsInGermanWhenConfigured() {
        // Both switches are 0 and the result is German. German=1 with English=0, used for the
        // dialog test below, gives German as well.
        WindowFixture fixture("[Language]\r\nGerman=0\r\nEnglish=0\r\n");
        for (const LanguageText& row : kLanguageTexts) {
            QCOMPARE(Shown(fixture.form, row), Expected(row.German));
        }
        QCOMPARE(fixture.form.LanguagePictureName(), QStringLiteral("English"));
        CheckCaptionsFit(fixture.form);
    }

    void languagePictureSwitchesEveryTextAndKeepsTheContent() {
        WindowFixture fixture;
        TMirolForm1& form = fixture.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Content that the switch must leave alone. The memo's text goes in with CR LF and has to
        // come back with CR LF, although the edit control itself breaks lines with a single
        // newline.
        form.SetFieldText(Field::Memo_Text, "Zeile\r\nZeile 2");
        form.SetFieldText(Field::Edit_Checksumme, "AA");
        form.SetFieldText(Field::Edit_Dateipfad, "/tmp/x");
        form.SetFieldText(Field::File_Checksumme, "BB");
        form.SetStatusText("Checksum successful created");
        form.SelectType(3);

        QTest::mouseClick(form.LangImage, Qt::LeftButton);
        for (const LanguageText& row : kLanguageTexts) {
            QCOMPARE(Shown(form, row), Expected(row.German));
        }
        QCOMPARE(form.LanguagePictureName(), QStringLiteral("English"));
        // Eight newlines make nine lines in German; the English hint has four newlines, thus five
        // lines. This guards the line breaks, which a control could otherwise lose.
        QCOMPARE(form.Button_DateiVergleichen->toolTip().count(QLatin1Char('\n')), 8);
        CheckCaptionsFit(form);
        QCOMPARE(form.FieldText(Field::Memo_Text), std::string("Zeile\r\nZeile 2"));
        QCOMPARE(form.FieldText(Field::Edit_Checksumme), std::string("AA"));
        QCOMPARE(form.FieldText(Field::Edit_Dateipfad), std::string("/tmp/x"));
        QCOMPARE(form.FieldText(Field::File_Checksumme), std::string("BB"));
        // The status line is content, not a caption: a message already shown stays in the language
        // it was written in.
        QCOMPARE(form.StatusText(), std::string("Checksum successful created"));
        QCOMPARE(form.SelectedType(), 3);

        // The second click proves the way back, so the switch leaves nothing behind in German.
        QTest::mouseClick(form.LangImage, Qt::LeftButton);
        for (const LanguageText& row : kLanguageTexts) {
            QCOMPARE(Shown(form, row), Expected(row.English));
        }
        QCOMPARE(form.LanguagePictureName(), QStringLiteral("German"));
        QCOMPARE(form.Button_DateiVergleichen->toolTip().count(QLatin1Char('\n')), 4);
    }

    void qtDialogsSpeakTheInterfaceLanguage() {
        // Qt's own texts of the file dialog follow the interface language, and switch with it.
        WindowFixture fixture("[Language]\r\nGerman=1\r\nEnglish=0\r\n");
        TMirolForm1& form = fixture.form;
        QFileDialog& dialog = form.FileDialog(DialogKind::OpenDialog1);
        PrepareFileDialog(dialog, DialogKind::OpenDialog1, form.Dialog(DialogKind::OpenDialog1));
        // Both labels are looked up once and read again after each switch, so the dialog has to
        // retranslate its existing widgets rather than be rebuilt.
        auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        auto* fileName = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
        QVERIFY(lookIn != nullptr && fileName != nullptr);
        QCOMPARE(lookIn->text(), QStringLiteral("Suchen in:"));
        QCOMPARE(fileName->text(), QStringLiteral("Datei&name:"));

        // The dialog hears of the change through a posted event.
        QTest::mouseClick(form.LangImage, Qt::LeftButton);
        // QTRY_COMPARE runs the event loop until the text matches or time runs out; a plain
        // compare right after the click would still read the old text. Once the first label has
        // changed, the second can be compared directly.
        QTRY_COMPARE(lookIn->text(), QStringLiteral("Look in:"));
        QCOMPARE(fileName->text(), QStringLiteral("File &name:"));
        QTest::mouseClick(form.LangImage, Qt::LeftButton);
        QTRY_COMPARE(lookIn->text(), QStringLiteral("Suchen in:"));
    }

    void textModeCreatesAndCompares() {
        WindowFixture fixture;
        TMirolForm1& form = fixture.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The window starts on the File page, so the Text page must be chosen before its memo can
        // be seen and typed into.
        QTest::mouseClick(form.Radio_Text1, Qt::LeftButton);
        QCOMPARE(form.CurrentMode(), Mode::Text);
        QVERIFY(form.Memo_Text->isVisible());

        form.Memo_Text->setFocus();
        form.Memo_Text->insertPlainText(QStringLiteral("Grüße"));  // as pasted: keys are ASCII only
        QTest::keyClick(form.Memo_Text, Qt::Key_Return);
        QTest::keyClicks(form.Memo_Text, QStringLiteral("zweite Zeile"));
        form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(QStringLiteral("Message Digest 5")));
        QTest::mouseClick(form.Button_TextErstellen, Qt::LeftButton);
        // Hashed as Windows-1252 with CR LF between the lines.
        const QString expected = Md5Hex(
            "Gr\xFC\xDF"
            "e\r\nzweite Zeile");
        // The expected bytes are split into two literals because "e" is a hex digit and would be
        // drawn into the escape \xDF. FC and DF are the single Windows-1252 bytes of the two
        // umlaut-word letters; UTF-8 would need two bytes for each and give another digest.
        QCOMPARE(form.Edit_Checksumme->text(), expected);
        // Creating on one page enables saving on that page only.
        QVERIFY(form.Button_TextSpeichern->isEnabled());
        QVERIFY(!form.Button_DateiSpeichern->isEnabled());
        QCOMPARE(form.StatusText(), std::string("Checksum successful created"));

        // The reference in lower case matches too.
        form.Edit_Checksumme->setText(expected.toLower());
        QTest::mouseClick(form.Button_TextVergleichen, Qt::LeftButton);
        // The count covers the whole test so far: creating reports through the status line alone,
        // and only the comparison opens a box.
        QCOMPARE(fixture.runner.messages.size(), std::size_t(1));
        QCOMPARE(fixture.runner.messages[0].title, QStringLiteral("Information"));
        QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("Message Digest 5"));
    }

    void typedShortNameCreatesWithItsType() {
        WindowFixture fixture;
        TMirolForm1& form = fixture.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.Radio_Text1, Qt::LeftButton);
        form.Memo_Text->setFocus();
        QTest::keyClicks(form.Memo_Text, QStringLiteral("abc"));
        // Typed keys are added to what the edit line holds, so it is emptied first.
        form.ComboBox1->lineEdit()->clear();
        QTest::keyClicks(form.ComboBox1->lineEdit(), QStringLiteral("sha256"));
        QTest::mouseClick(form.Button_TextErstellen, Qt::LeftButton);
        QCOMPARE(form.Edit_Checksumme->text(),
                 QString::fromLatin1(
                     QCryptographicHash::hash("abc", QCryptographicHash::Sha256).toHex().toUpper()));
        QCOMPARE(form.StatusText(), std::string("Checksum successful created"));
        // The last of the list is as reachable as the first.
        form.SelectType(form.TypeCount() - 1);
        QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("Tiger-192"));
    }

    void fileModeCreatesComparesSavesAndLoadsThroughTheDialogs() {
        WindowFixture fixture;
        TMirolForm1& form = fixture.form;
        ScriptedRunner& runner = fixture.runner;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QByteArray content(10000, 'q');
        const QString data = fixture.WriteFile(QStringLiteral("daten.bin"), content);

        // The file chooser fills the path field.
        runner.fileDialogs.push_back([&](QFileDialog& dialog) {
            // On failure QCOMPARE leaves its function with a plain return, which does not compile
            // in a handler that returns bool. The checks therefore sit in an inner lambda without
            // a result, and after a failed check the handler still goes on to answer the dialog.
            [&] {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("Select file"));
                QCOMPARE(dialog.nameFilters(), QStringList{"All Files (*)"});
                QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
            }();
            dialog.selectFile(data);
            return true;
        });
        QTest::mouseClick(form.Button_DateiAuswahl, Qt::LeftButton);
        QCOMPARE(form.Edit_Dateipfad->text(), data);

        form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(QStringLiteral("Message Digest 5")));
        QTest::mouseClick(form.Button_DateiErstellen, Qt::LeftButton);
        QCOMPARE(form.File_Checksumme->text(), Md5Hex(content));
        QVERIFY(form.Button_DateiSpeichern->isEnabled());
        QTest::mouseClick(form.Button_DateiVergleichen, Qt::LeftButton);
        QCOMPARE(runner.messages.size(), std::size_t(1));
        QCOMPARE(runner.messages[0].title, QStringLiteral("Information"));

        // Save: the filter list stays German; picking the INI filter makes ".ini" the extension.
        runner.fileDialogs.push_back([&](QFileDialog& dialog) {
            [&] {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("Save checksum"));
                QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
                QCOMPARE(dialog.nameFilters().value(0), QStringLiteral("Checksummen-Datei (*.chksum)"));
                QCOMPARE(dialog.defaultSuffix(), QStringLiteral("chksum"));
                // Index 1 is the second filter, the INI one. Picking it must change the default
                // extension from "chksum" to "ini" while the dialog is open.
                PickFilter(dialog, 1);
                QCOMPARE(dialog.defaultSuffix(), QStringLiteral("ini"));
            }();
            // The name is given without an extension, so the file can appear as "summe.ini" only
            // if the extension of the chosen filter is added.
            dialog.selectFile(fixture.Path(QStringLiteral("summe")));
            return true;
        });
        QTest::mouseClick(form.Button_DateiSpeichern, Qt::LeftButton);
        QCOMPARE(form.StatusText(), std::string("file successful saved!"));
        const QString saved = fixture.Path(QStringLiteral("summe.ini"));
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        QVERIFY(written.contains("Typ=Message Digest 5"));
        QVERIFY(written.contains("Value=" + Md5Hex(content).toLatin1()));

        // Load: the open dialog is the file chooser's and offers the name chosen there.
        form.File_Checksumme->clear();
        form.SelectType(-1);
        runner.fileDialogs.push_back([&](QFileDialog& dialog) {
            [&] {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("load checksum"));
                // Checksum files and sums lists together come first and are chosen; the four
                // filters of checksum files follow in their order.
                QCOMPARE(dialog.nameFilters().value(0).section(QStringLiteral(" ("), 0, 0),
                         QStringLiteral("Checksum-File or List"));
                QVERIFY(dialog.nameFilters().value(0).startsWith(dialog.selectedNameFilter()));
                QCOMPARE(dialog.nameFilters().mid(1),
                         (QStringList{"Checksum-File (*.chksum)", "INI-File (*.ini)", "TXT-File (*.txt)",
                                      "All Files (*)"}));
                QCOMPARE(dialog.selectedFiles().value(0), data);
            }();
            dialog.selectFile(saved);
            return true;
        });
        QTest::mouseClick(form.Button_DateiLaden, Qt::LeftButton);
        QCOMPARE(form.StatusText(), std::string("File successful loaded!"));
        QCOMPARE(form.File_Checksumme->text(), Md5Hex(content));
        QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("Message Digest 5"));

        // The file chooser now offers the checksum file; cancelling it changes nothing.
        runner.fileDialogs.push_back([&](QFileDialog& dialog) {
            [&] { QCOMPARE(dialog.selectedFiles().value(0), saved); }();
            return false;
        });
        QTest::mouseClick(form.Button_DateiAuswahl, Qt::LeftButton);
        // The path field still names the data file: neither loading a checksum file nor cancelling
        // the chooser writes to it.
        QCOMPARE(form.Edit_Dateipfad->text(), data);

        // The save dialog kept its filter: the next save offers the INI filter again.
        runner.fileDialogs.push_back([&](QFileDialog& dialog) {
            [&] {
                // FilterIndexOf counts from 1 while PickFilter counts from 0, so the filter picked
                // earlier as 1 is found here as 2.
                QCOMPARE(FilterIndexOf(dialog, dialog.selectedNameFilter()), 2);
                QCOMPARE(dialog.selectedFiles().value(0), saved);
            }();
            return false;
        });
        QTest::mouseClick(form.Button_DateiSpeichern, Qt::LeftButton);
        // The five are choose, save, load, the cancelled choose and the cancelled save. The single
        // message is the comparison's, as saving and loading report through the status line.
        QCOMPARE(runner.fileDialogsShown, 5);
        QCOMPARE(runner.messages.size(), std::size_t(1));
    }

    void pastedReferenceReachesTheWorkbenchWhole() {
        WindowFixture fixture;
        TMirolForm1& form = fixture.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.SetFieldText(Field::Edit_Dateipfad,
                          fixture.WriteFile(QStringLiteral("abc.txt"), "abc").toStdString());
        form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(QStringLiteral("SHA-512")));
        // What `gpg --print-md SHA512 < abc.txt` prints: two lines, each with its newline.
        const QString groups = QStringLiteral(
            "DDAF35A1 93617ABA CC417349 AE204131 12E6FA4E 89A97EA2 0A9EEEE6 4B55D39A 2192992A\n"
            " 274FC1A8 36BA3C23 A3FEEBBD 454D4423 643CE80E 2A9AC94F A54CA49F\n");
        // Nine groups on the first line and seven on the second make 16 groups of 8 digits: 128
        // hex digits, the 512 bits of the digest.
        QGuiApplication::clipboard()->setText(groups);
        form.File_Checksumme->clear();
        form.File_Checksumme->setFocus();
        QTest::keyClick(form.File_Checksumme, Qt::Key_V, Qt::ControlModifier);
        // The field must keep both newlines and the leading blank of the second line. If it cut
        // the text at the first newline, only 72 of the 128 digits would reach the comparison.
        QCOMPARE(form.FieldText(Field::File_Checksumme), groups.toStdString());

        QTest::mouseClick(form.Button_DateiVergleichen, Qt::LeftButton);
        QCOMPARE(fixture.runner.messages.size(), std::size_t(1));
        QCOMPARE(fixture.runner.messages[0].text, QStringLiteral("The checksum match with the file"));
        QCOMPARE(form.StatusText(), std::string("Reference-checksum successful created! (spaces ignored)"));
        QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("SHA-512"));
    }

    void unreadableFileIsReportedAndTheWindowGoesOn() {
        const std::string locked = "/nonexistent-quandrel-folder/gesperrt.bin";
        LockedFile files(locked);
        // The fixture gets a pointer to the file access, which is declared before it and so is
        // destroyed after it.
        WindowFixture fixture({}, &files);
        TMirolForm1& form = fixture.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.SetFieldText(Field::Edit_Dateipfad, locked);
        form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(QStringLiteral("CRC-32")));
        // An old value that a failed creation must not clear or overwrite.
        form.File_Checksumme->setText(QStringLiteral("alt"));

        QTest::mouseClick(form.Button_DateiErstellen, Qt::LeftButton);
        QCOMPARE(fixture.runner.messages.size(), std::size_t(1));
        // This refers into the runner's list, which a further message could reallocate, so it is
        // used only before the next creation.
        const ShownMessage& report = fixture.runner.messages[0];
        QCOMPARE(report.title, ErrorReportCaption(QCoreApplication::applicationFilePath()));
        QCOMPARE(report.icon, QMessageBox::Critical);
        QVERIFY2(
            report.text.contains(QString::fromStdString(locked)) && report.text.endsWith(QLatin1Char('.')),
            qPrintable(report.text));
        QCOMPARE(form.File_Checksumme->text(), QStringLiteral("alt"));
        QVERIFY(!form.Button_DateiSpeichern->isEnabled());
        // The failure cuts the operation short, so the status line still shows the progress text
        // set at its start.
        QCOMPARE(form.StatusText(), std::string("Creating checksum..."));

        // The window goes on: the next creation works.
        const QString readable = fixture.WriteFile(QStringLiteral("lesbar.bin"), "abc");
        // This path is not the locked one, so the file access passes it to the disk as usual.
        form.SetFieldText(Field::Edit_Dateipfad, readable.toStdString());
        form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(QStringLiteral("Message Digest 5")));
        QTest::mouseClick(form.Button_DateiErstellen, Qt::LeftButton);
        QCOMPARE(form.File_Checksumme->text(), Md5Hex("abc"));
        // Still the one report from before: the second creation succeeded without adding a
        // message.
        QCOMPARE(fixture.runner.messages.size(), std::size_t(1));
    }
};

QUANDREL_WINDOW_TEST(WorkbenchWindowTest);

}  // namespace quandrel::test

#include "workbench_window_test.moc"
