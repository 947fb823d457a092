// The window with sums lists: a file dropped onto it is selected, and Load reads a list.

#include <QComboBox>
#include <QCryptographicHash>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "signatures/throwaway_keys.h"
#include "window_fixture.h"

namespace quandrel::test {

namespace {

// Drags the file over a widget and drops it there, as the desktop delivers it.
bool DropFile(QWidget* target, const QString& path) {
    // The events keep only a pointer to this data, so it must live until both have been delivered.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // A widget that refuses the drag gets no drop from Qt, so a refusal ends the simulation here
    // as well.
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// Gives lower-case digits, as the usual sums tools write them. The window shows upper case, so
// tests convert before they compare with the field.
QString Hex(const QByteArray& bytes, QCryptographicHash::Algorithm algorithm) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, algorithm).toHex());
}

// Keys for the signed lists, made once for the program; GNUPGHOME points at their GnuPG home.
const testing_keys::ThrowawayKeys& Keys() {
    // Made on the first call and reused. Every call sets the environment variable again, so Keys
    // must have been called before a signature is checked; SignedList does that.
    static const testing_keys::ThrowawayKeys keys;
    ::setenv("GNUPGHOME", keys.GnupgHome().c_str(), 1);
    return keys;
}

// A clear-signed SHA256SUMS in the fixture's folder with the line of data.bin; forged: its
// checksum changed after signing.
QString SignedList(WindowFixture& fixture, const QByteArray& content, bool forged) {
    // The unsigned text gets a name of its own, so signing can write the list under the name
    // SHA256SUMS.
    const QString in =
        fixture.WriteFile(QStringLiteral("SHA256SUMS.in"),
                          (Hex(content, QCryptographicHash::Sha256) + "  data.bin\n").toLatin1());
    const QString list = fixture.folder.filePath(QStringLiteral("SHA256SUMS"));
    Keys().SignOpenPgp('A', "clear", in.toStdString(), list.toStdString());
    if (forged) {
        std::string text = testing_keys::ReadAll(list.toStdString());
        // Overwrites the last four digits before the two spaces and the file name: a line ending
        // in "9f3c  data.bin" becomes "0000  data.bin". The length and the signature block stay as
        // they were, so only the signed text no longer agrees with its signature.
        text.replace(text.find("  data.bin") - 4, 4, "0000");
        testing_keys::WriteAll(list.toStdString(), text);
    }
    return list;
}

}  // namespace

// Each test builds its own fixture and works through the real buttons. File dialogs are answered
// by functions queued beforehand, which run during the click on Load.
class SumsWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void aDroppedFileIsSelectedOnTheFilePage() {
        WindowFixture fixture;
        TMirolForm1& form = fixture.form;
        const QString file = fixture.WriteFile(QStringLiteral("dropped.bin"), "content");
        // Starts on the other page, so that the switch to the file page is an effect of the drop.
        form.ShowMode(Mode::Text);
        // Onto the text field of the Text page: the file is taken, not its name as text.
        QVERIFY(DropFile(form.Memo_Text, file));
        QCOMPARE(form.CurrentMode(), Mode::File);
        QCOMPARE(form.Edit_Dateipfad->text(), file);
        QCOMPARE(form.Memo_Text->toPlainText(), QString());
        QVERIFY(fixture.runner.messages.empty());
    }

    void loadReadsTheFilesLineFromASumsList() {
        WindowFixture fixture;
        TMirolForm1& form = fixture.form;
        const QByteArray content = "list me";
        const QString file = fixture.WriteFile(QStringLiteral("data.bin"), content);
        const QString sha256 = Hex(content, QCryptographicHash::Sha256);
        // The line for data.bin comes second, after one with a different checksum, so taking
        // simply the first line would fail the test.
        const QString list = fixture.WriteFile(
            QStringLiteral("SHA256SUMS"),
            (Hex("x", QCryptographicHash::Sha256) + "  other.bin\n" + sha256 + "  data.bin\n").toLatin1());
        form.SetFieldText(Field::Edit_Dateipfad, file.toStdString());
        fixture.runner.fileDialogs.push_back([&](QFileDialog& dialog) {
            // The checks sit in an inner lambda because a failing QCOMPARE executes a plain
            // return, which the outer function, returning bool, could not compile.
            [&] {
                // Cuts the filter at " (", so only its label is compared and not the patterns
                // behind it.
                QCOMPARE(dialog.nameFilters().value(0).section(QStringLiteral(" ("), 0, 0),
                         QStringLiteral("Checksum-File or List"));
            }();
            dialog.selectFile(list);
            return true;
        });
        QTest::mouseClick(form.Button_DateiLaden, Qt::LeftButton);
        QCOMPARE(form.StatusText(), std::string("File successful loaded!"));
        QCOMPARE(form.File_Checksumme->text(), sha256.toUpper());
        // No type was chosen before loading; the list itself brought the selection.
        QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("SHA-256"));
        QVERIFY(fixture.runner.messages.empty());

        // And the comparison with it succeeds.
        QTest::mouseClick(form.Button_DateiVergleichen, Qt::LeftButton);
        // Loading showed no message, so this single one belongs to the comparison.
        QCOMPARE(fixture.runner.messages.size(), std::size_t(1));
        QCOMPARE(fixture.runner.messages[0].title, QStringLiteral("Information"));
    }

    void loadShowsAGoodSignatureOfTheList() {
        WindowFixture fixture;
        TMirolForm1& form = fixture.form;
        const QByteArray content = "signed content";
        const QString file = fixture.WriteFile(QStringLiteral("data.bin"), content);
        const QString list = SignedList(fixture, content, false);
        form.SetFieldText(Field::Edit_Dateipfad, file.toStdString());
        fixture.runner.fileDialogs.push_back([&](QFileDialog& dialog) {
            dialog.selectFile(list);
            return true;
        });
        QTest::mouseClick(form.Button_DateiLaden, Qt::LeftButton);
        // The status names the signer and the key from the generated key set, so the expected text
        // is built at run time and not written out.
        QCOMPARE(form.StatusText(), "Checksum loaded; good signature from " + Keys().UserId('A') + ", key " +
                                        Keys().Fingerprint('A') + " (certified in your keyring)");
        QCOMPARE(form.File_Checksumme->text(), Hex(content, QCryptographicHash::Sha256).toUpper());
        QVERIFY(fixture.runner.messages.empty());
    }

    void loadRefusesAListWithABadSignature() {
        WindowFixture fixture;
        TMirolForm1& form = fixture.form;
        const QByteArray content = "signed content";
        const QString file = fixture.WriteFile(QStringLiteral("data.bin"), content);
        const QString list = SignedList(fixture, content, true);
        form.SetFieldText(Field::Edit_Dateipfad, file.toStdString());
        // A marker value: a list that is refused must leave the field untouched, and an empty
        // field could not show that.
        form.SetFieldText(Field::File_Checksumme, "kept");
        fixture.runner.fileDialogs.push_back([&](QFileDialog& dialog) {
            dialog.selectFile(list);
            return true;
        });
        QTest::mouseClick(form.Button_DateiLaden, Qt::LeftButton);
        // The refusal is told twice, in a message box that names the list and in the status bar.
        QCOMPARE(fixture.runner.messages.size(), std::size_t(1));
        QCOMPARE(fixture.runner.messages[0].text,
                 QStringLiteral(
                     "The signature of the list \n%1\nis BAD (OpenPGP): the list was changed after signing, "
                     "or forged, and is not loaded.")
                     .arg(list));
        QCOMPARE(form.StatusText(), std::string("BAD signature: the list was not loaded"));
        QCOMPARE(form.File_Checksumme->text(), QStringLiteral("kept"));
    }

    // The window is hidden here, as for a command line that ends with exit: no list window opens.
    void aListWithoutTheFilesLineChangesNothingWhereNoListWindowOpens() {
        WindowFixture fixture;
        TMirolForm1& form = fixture.form;
        const QString file = fixture.WriteFile(QStringLiteral("data.bin"), "content");
        const QString list =
            fixture.WriteFile(QStringLiteral("MD5SUMS"), "d41d8cd98f00b204e9800998ecf8427e  other.bin\n");
        form.SetFieldText(Field::Edit_Dateipfad, file.toStdString());
        form.SetFieldText(Field::File_Checksumme, "kept");
        // Any valid entry would do; it only has to differ from "nothing selected", so that a reset
        // would be noticed.
        form.SelectType(3);
        fixture.runner.fileDialogs.push_back([&](QFileDialog& dialog) {
            dialog.selectFile(list);
            return true;
        });
        QTest::mouseClick(form.Button_DateiLaden, Qt::LeftButton);
        QCOMPARE(fixture.runner.messages.size(), std::size_t(1));
        QCOMPARE(fixture.runner.messages[0].text,
                 QStringLiteral("The list \n%1\nholds no line for the file \n%2.").arg(list, file));
        // A missing line counts as a failed load, and field and type keep their earlier values.
        QCOMPARE(form.StatusText(), std::string("Error while loading the file!"));
        QCOMPARE(form.File_Checksumme->text(), QStringLiteral("kept"));
        QCOMPARE(form.SelectedType(), 3);
    }
};

QUANDREL_WINDOW_TEST(SumsWindowTest);

}  // namespace quandrel::test

#include "sums_window_test.moc"
