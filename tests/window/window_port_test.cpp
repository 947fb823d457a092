// The main window on its own: its controls, the window port, the message boxes, the file dialogs,
// the pictures and the general error report.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <stdexcept>

#include "window/error_report.h"
#include "window/file_dialog.h"
#include "window/jpeg_image.h"
#include "window/main_window.h"
#include "window/message_box.h"
#include "window/pictures.h"
#include "window/whole_text_hint.h"
#include "window_test_support.h"

namespace quandrel::test {

namespace {

// Receives the addresses the desktop is asked to open.
class UrlCatcher final : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // Must remain a slot with this name, because QDesktopServices looks it up by the text "open"
    // at run time.
    void open(const QUrl& url) { opened << url; }
};

}  // namespace

// Tests the form without a workbench behind it. Qt Test calls init and cleanup around each test
// and around each data row, so nothing carries over from one to the next.
class WindowPortTest final : public QObject {
    Q_OBJECT

private slots:
    // The runner stands in for the modal loops: boxes and dialogs are recorded and answered by
    // script. Tests that need a real loop set the runner to null again.
    void init() {
        m_form = std::make_unique<TMirolForm1>();
        m_runner = std::make_unique<ScriptedRunner>();
        m_form->SetModalRunner(m_runner.get());
    }
    // The form was given a plain pointer to the runner, so the form goes first. Leaving it to the
    // members' destructors would reverse that order.
    void cleanup() {
        m_form.reset();
        m_runner.reset();
    }

    void controlsStandWhereTheLayoutPutsThem_data() {
        // The column names must equal the variable names in QFETCH of the test below.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("box");
        const struct {
            const char* name;
            // Left, top, width and height, relative to the control's parent. For example, the path
            // field reaches from 8 to 8 + 318 = 326 and the button beside it starts at 325, so
            // they overlap by one pixel on purpose of the table's numbers.
            QRect box;
        } rows[] = {
            {"ComboBox1", {225, 36, 208, 21}},
            {"Bevel1", {92, 69, 341, 28}},
            {"Image1", {0, 32, 79, 337}},
            {"PageControl1", {84, 104, 354, 349}},
            {"LangImage", {0, 378, 81, 25}},
            {"Statusbar", {0, 455, 441, 19}},
            {"Memo_Text", {8, 14, 338, 230}},
            {"Edit_Checksumme", {8, 265, 334, 21}},
            {"GroupBox2", {4, 291, 342, 49}},
            {"Button_TextErstellen", {4, 16, 75, 25}},
            {"Button_TextVergleichen", {82, 16, 75, 25}},
            {"Button_TextSpeichern", {185, 16, 75, 25}},
            {"Button_TextLaden", {263, 16, 75, 25}},
            {"Edit_Dateipfad", {8, 16, 318, 21}},
            {"Button_DateiAuswahl", {325, 16, 21, 21}},
            {"File_Checksumme", {8, 64, 338, 21}},
            {"GroupBox1", {4, 291, 342, 49}},
            {"Button_DateiErstellen", {4, 16, 75, 25}},
            {"Button_DateiVergleichen", {82, 16, 75, 25}},
            {"Button_DateiSpeichern", {185, 16, 75, 25}},
            {"Button_DateiLaden", {263, 16, 75, 25}},
        };
        for (const auto& row : rows) {
            QTest::newRow(row.name) << QString::fromLatin1(row.name) << row.box;
        }
    }
    void controlsStandWhereTheLayoutPutsThem() {
        QFETCH(QString, name);
        QFETCH(QRect, box);
        // Finds the control by its object name at any depth, so renaming an object breaks this
        // test even if the layout is unchanged.
        auto* control = m_form->findChild<QWidget*>(name);
        QVERIFY2(control != nullptr, qPrintable(name));
        QCOMPARE(control->geometry(), box);
        QCOMPARE(control->font().family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(control->font().pointSize(), 8);
    }

    // Pins the state before any language or configuration has been applied. Equal minimum and
    // maximum sizes make the window fixed.
    void windowStartsWithItsControlsAsBuilt() {
        TMirolForm1& form = *m_form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Torvane - Quandrel"));
        QCOMPARE(form.minimumSize(), QSize(441, 474));
        QCOMPARE(form.maximumSize(), QSize(441, 474));
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!form.windowIcon().isNull());
        QCOMPARE(form.StatusText(), std::string(".::Torvane::. Quandrel(Modulrelease) V 1.1.2.1"));
        QCOMPARE(form.CurrentMode(), Mode::File);
        // The file page is the second tab; the text page has index 0.
        QCOMPARE(form.PageControl1->currentIndex(), 1);
        QVERIFY(form.Radio_Datei1->isChecked());
        QVERIFY(!form.Radio_Text1->isChecked());
        QVERIFY(!form.SaveButtonEnabled(SaveButton::Button_TextSpeichern));
        QVERIFY(!form.SaveButtonEnabled(SaveButton::Button_DateiSpeichern));
        QVERIFY(form.Edit_Dateipfad->isReadOnly());
        QVERIFY(!form.Edit_Checksumme->isReadOnly());
        QVERIFY(!form.File_Checksumme->isReadOnly());
        QVERIFY(form.ComboBox1->isEditable());
        // The reversed direction puts the round button to the right of its caption.
        QCOMPARE(form.Radio_Text1->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(form.Label7->text(), QStringLiteral("Quandrel"));
        QCOMPARE(form.Label7->font().pixelSize(), 21);
        QCOMPARE(form.Button_DateiAuswahl->text(), QStringLiteral("..."));
        QCOMPARE(form.LangImage->toolTip(), QStringLiteral("switch beween German and English language"));
        QCOMPARE(form.Image1->pixmap().size(), QSize(79, 282));
        // The link label shows the address and names it with its scheme in its hint.
        QCOMPARE(form.Label6->toolTip(), QStringLiteral("Link: https://") + form.Label6->text());
        // The label leaves the scheme out, so it is added here before comparing with the full
        // address.
        QCOMPARE(QStringLiteral("https://") + form.Label6->text(), QString::fromLatin1(kProjectAddress));
        QVERIFY(form.Label6->width() >= form.Label6->sizeHint().width());
    }

    void keyboardOrderRunsThroughTheShownPage() {
        TMirolForm1& form = *m_form;
        // Keyboard focus moves only in a window that is shown.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Notes the focused control first and presses Tab afterwards, so ten stops list the start
        // and the results of nine presses. The final repeat of ComboBox1 shows that the circle
        // closes.
        const auto order = [&form](int stops) {
            QStringList names;
            form.ComboBox1->setFocus();
            for (int i = 0; i < stops; ++i) {
                names << QApplication::focusWidget()->objectName();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            return names;
        };
        // Tab passes over disabled controls, and both Save buttons start disabled; without this
        // they would be absent from the lists.
        form.Button_DateiSpeichern->setEnabled(true);
        form.Button_TextSpeichern->setEnabled(true);
        // The checked radio button is the pair's stop, as in a radio group of a dialog.
        QCOMPARE(order(10),
                 (QStringList{"ComboBox1", "Radio_Datei1", "Button_DateiErstellen", "Button_DateiVergleichen",
                              "Button_DateiSpeichern", "Button_DateiLaden", "Edit_Dateipfad",
                              "Button_DateiAuswahl", "File_Checksumme", "ComboBox1"}));
        form.ShowMode(Mode::Text);
        // Seven controls follow the type list on this page; none from the hidden file page may
        // appear.
        QCOMPARE(order(9), (QStringList{"ComboBox1", "Radio_Text1", "Memo_Text", "Edit_Checksumme",
                                        "Button_TextErstellen", "Button_TextVergleichen",
                                        "Button_TextSpeichern", "Button_TextLaden", "ComboBox1"}));
    }

    void fieldsGiveBackWhatTheyHold() {
        TMirolForm1& form = *m_form;
        // Lines are separated by CR LF, none is added after the last; no-break spaces stay.
        const std::string text = "erste Zeile\r\nzweite\xC2\xA0Zeile \xE2\x82\xAC\r\n\r\nEnde";
        form.SetFieldText(Field::Memo_Text, text);
        // Qt's toPlainText turns no-break spaces into ordinary ones, so reading the field back
        // needs more care than that call.
        QCOMPARE(form.FieldText(Field::Memo_Text), text);

        // Typed text takes another way in than SetFieldText, and the Return key must still come
        // back as CR LF.
        form.SetFieldText(Field::Memo_Text, "");
        form.Memo_Text->setFocus();
        QTest::keyClicks(form.Memo_Text, QStringLiteral("ab"));
        QTest::keyClick(form.Memo_Text, Qt::Key_Return);
        QTest::keyClicks(form.Memo_Text, QStringLiteral("cd"));
        QCOMPARE(form.FieldText(Field::Memo_Text), std::string("ab\r\ncd"));

        for (Field field : {Field::Edit_Checksumme, Field::Edit_Dateipfad, Field::File_Checksumme}) {
            // The letter ü takes two bytes in UTF-8, so a Latin-1 conversion in either direction
            // would show here.
            form.SetFieldText(field, "/tmp/Prüfsumme.chksum");
            QCOMPARE(form.FieldText(field), std::string("/tmp/Prüfsumme.chksum"));
        }
        form.SetStatusText("Checksumme wird erstellt...");
        QCOMPARE(form.StatusText(), std::string("Checksumme wird erstellt..."));
    }

    void typeListSelectsOnlyItsEntries() {
        TMirolForm1& form = *m_form;
        form.FillTypeList({"Message Digest 4", "Message Digest 5", "CRC-32", "MD5"});
        QCOMPARE(form.TypeCount(), 4);
        QCOMPARE(form.TypeEntry(2), std::string("CRC-32"));
        // Filling the list must not select its first entry by itself.
        QCOMPARE(form.SelectedType(), -1);
        form.SelectType(1);
        QCOMPARE(form.SelectedType(), 1);
        QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("Message Digest 5"));

        // Full entries are matched exactly: other case, a trailing space or a mere beginning
        // selects nothing. Short names are a second way in: "crc-32" gives -1, while "CRC32"
        // reaches entry 2, and "md5" reaches entry 3 and not "Message Digest 5" at 1.
        const struct {
            const char* typed;
            int selected;
        } cases[] = {{"Message Digest", -1},
                     {"crc-32", -1},
                     {"CRC-32 ", -1},
                     {"", -1},
                     {"CRC-32", 2},
                     // short names select their type's entry ("md5": the published MD5); a type not
                     // in the list stays unselected
                     {"md5", 3},
                     {"MD5", 3},
                     {"Message Digest 5", 1},
                     {"CRC32", 2},
                     {"Tiger", -1}};
        for (const auto& c : cases) {
            // Each case starts from a valid selection, so a selection merely left over would
            // return 1 where -1 is expected.
            form.SelectType(1);
            // Replaces only the text, as typing does, without picking an entry; SelectedType has
            // to work from that text.
            form.ComboBox1->lineEdit()->setText(QString::fromUtf8(c.typed));
            QVERIFY2(form.SelectedType() == c.selected, c.typed);
        }
        form.SelectType(-1);
        QCOMPARE(form.SelectedType(), -1);
        // Selecting -1 also empties the text and does not leave the old name standing.
        QCOMPARE(form.ComboBox1->currentText(), QString());
    }

    void modeShowsItsPageWithItsRadioButton() {
        TMirolForm1& form = *m_form;
        // Starts with the text page because the form opens on the file page, so both calls cause a
        // real change.
        form.ShowMode(Mode::Text);
        QCOMPARE(form.CurrentMode(), Mode::Text);
        QCOMPARE(form.PageControl1->currentIndex(), 0);
        QVERIFY(form.Radio_Text1->isChecked() && !form.Radio_Datei1->isChecked());
        form.ShowMode(Mode::File);
        QCOMPARE(form.CurrentMode(), Mode::File);
        QVERIFY(!form.Radio_Text1->isChecked() && form.Radio_Datei1->isChecked());

        form.EnableSaveButton(SaveButton::Button_TextSpeichern);
        QVERIFY(form.SaveButtonEnabled(SaveButton::Button_TextSpeichern));
        // Enabling one Save button must leave its counterpart alone.
        QVERIFY(!form.SaveButtonEnabled(SaveButton::Button_DateiSpeichern));
    }

    void controlTextsAndHints() {
        TMirolForm1& form = *m_form;
        // Controls are addressed by object name, and "caption" means whatever the kind of control
        // shows: a label's text, a group's title or a radio button's text.
        form.SetControlText("Label3", "caption", "Checksummen-Verfahren");
        form.SetControlText("GroupBox1", "caption", "Checksumme");
        form.SetControlText("Button_DateiVergleichen", "hint", "Zeile 1\r\nZeile 2");
        form.SetControlText("Radio_Datei1", "caption", "Datei");
        QCOMPARE(form.Label3->text(), QStringLiteral("Checksummen-Verfahren"));
        // Right-aligned, the label grows to the left and keeps its right edge.
        QCOMPARE(form.Label3->geometry().right() + 1, 220);
        // Together with the fixed right edge, this shows that the longer text is not cut off.
        QVERIFY(form.Label3->width() >= form.Label3->sizeHint().width());
        QCOMPARE(form.GroupBox1->title(), QStringLiteral("Checksumme"));
        // The line break arrives as CR LF and is reduced to LF for the tooltip.
        QCOMPARE(form.Button_DateiVergleichen->toolTip(), QStringLiteral("Zeile 1\nZeile 2"));
        QCOMPARE(form.Radio_Datei1->text(), QStringLiteral("Datei"));

        form.SetHintHidePause(10000);
        // Includes nested controls at every depth; the duration is in milliseconds, so 10000 means
        // ten seconds.
        for (QWidget* control : form.findChildren<QWidget*>()) {
            QCOMPARE(control->toolTipDuration(), 10000);
        }
    }

    void checksumFieldHintShowsALongDigestWhole() {
        TMirolForm1& form = *m_form;
        form.SetControlText("File_Checksumme", "hint", "Referenz");
        form.SetControlText("Edit_Checksumme", "hint", "Referenz");
        const std::string shortDigest = "0123ABCD";
        // 128 digits for 512 bits. The two letters mark the halves, so the expected line break
        // after 64 digits can be checked.
        const std::string digest512 = std::string(64, 'A') + std::string(64, 'B');
        for (auto [field, edit] : {std::pair{Field::File_Checksumme, form.File_Checksumme},
                                   std::pair{Field::Edit_Checksumme, form.Edit_Checksumme}}) {
            form.SetFieldText(field, shortDigest);
            // A digest that fits its field adds nothing to the hint.
            QCOMPARE(WholeTextHint(*edit), QStringLiteral("Referenz"));
            form.SetFieldText(field, digest512);
            // The own hint comes first, then an empty line, then the digest in lines of 64 digits.
            QCOMPARE(WholeTextHint(*edit),
                     QStringLiteral("Referenz\n\n%1\n%2")
                         .arg(QString(64, QLatin1Char('A')), QString(64, QLatin1Char('B'))));
            // The field keeps its size and its own hint.
            QCOMPARE(edit->width(), field == Field::File_Checksumme ? 338 : 334);
            // The long form is computed on request and must not be stored as the tooltip;
            // otherwise the next digest would be appended to an old one.
            QCOMPARE(edit->toolTip(), QStringLiteral("Referenz"));
        }
        // 256 bits already do not fit.
        form.SetFieldText(Field::File_Checksumme, std::string(64, 'F'));
        QVERIFY(WholeTextHint(*form.File_Checksumme).endsWith(QString(64, QLatin1Char('F'))));
    }

    void languagePictureHasATransparentBackground() {
        TMirolForm1& form = *m_form;
        form.SetLanguagePicture("English");
        const QImage english = form.LangImage->pixmap().toImage();
        // 151 x 101 scaled into 81 x 25 keeping its proportions.
        QCOMPARE(english.size(), QSize(37, 25));
        // The top right corner lies outside the drawing, so its alpha must be zero.
        QCOMPARE(qAlpha(english.pixel(english.width() - 1, 0)), 0);
        QCOMPARE(form.LanguagePictureName(), QStringLiteral("English"));
        form.SetLanguagePicture("German");
        QVERIFY(form.LangImage->pixmap().toImage() != english);

        // Asks for 151 x 101, the size named above, so no scaling blurs the edge between drawing
        // and background while pixels are counted.
        const QImage full = LanguagePicture(QStringLiteral("German"), QSize(151, 101)).toImage();
        int transparent = 0;
        for (int y = 0; y < full.height(); ++y) {
            for (int x = 0; x < full.width(); ++x) {
                transparent += qAlpha(full.pixel(x, y)) == 0 ? 1 : 0;
            }
        }
        // Of 15251 pixels, more than 1000 but fewer than 7625 may be transparent: a lost
        // background fails the lower bound, a mostly erased drawing the upper one.
        QVERIFY(transparent > 1000 && transparent < 151 * 101 / 2);
        // An unknown language name throws instead of quietly keeping the old picture.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, form.SetLanguagePicture("French"));
    }

    void jpegDecodesThroughLibjpeg() {
        QFile file(QStringLiteral(":/pictures/Image1.jpg"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray jpeg = file.readAll();
        const QImage image = DecodeJpeg(jpeg);
        QCOMPARE(image.size(), QSize(79, 282));
        // Not a uniform picture: decoding produced the drawing, not a fill.
        QVERIFY(image.pixel(40, 5) != image.pixel(40, 270));
        // Bad input must give a null image. libjpeg's default error handler ends the process, so a
        // decoder that kept it would take the test program down here.
        QVERIFY(DecodeJpeg(QByteArray()).isNull());
        QVERIFY(DecodeJpeg(QByteArray("no picture at all")).isNull());
        // The first two bytes are just the start marker of a JPEG, so this is input that begins
        // correctly and then breaks off.
        QVERIFY(DecodeJpeg(jpeg.left(2)).isNull());
    }

    void messageBoxesByKind_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("icon");
        // The enumerations travel as int because the columns are declared that way; the test
        // converts them back.
        QTest::newRow("warning") << int(mtWarning) << "Warnung" << int(QMessageBox::Warning);
        QTest::newRow("error") << int(mtError) << "Fehler" << int(QMessageBox::Critical);
        QTest::newRow("information") << int(mtInformation) << "Information" << int(QMessageBox::Information);
        QTest::newRow("confirmation")
            << int(mtConfirmation) << QString::fromUtf8("Bestätigung") << int(QMessageBox::Question);
    }
    void messageBoxesByKind() {
        QFETCH(int, type);
        QFETCH(QString, caption);
        QFETCH(int, icon);
        // No answer is scripted yet, so the runner takes the default button, which has to be Yes.
        const int yes = m_form->MessageBox("Die Datei existiert bereits,\r\nüberschreiben?", DialogType(type),
                                           Buttons::YesNo);
        const int ok = m_form->MessageBox("Fertig", DialogType(type), Buttons::Ok);
        QCOMPARE(yes, mrYes);  // the default button
        QCOMPARE(ok, mrOk);
        QCOMPARE(m_runner->messages.size(), std::size_t(2));
        const ShownMessage& question = m_runner->messages[0];
        QCOMPARE(question.title, caption);
        QCOMPARE(int(question.icon), icon);
        // The text was passed with CR LF, and the box shows it with LF.
        QCOMPARE(question.text, QStringLiteral("Die Datei existiert bereits,\nüberschreiben?"));
        // The ampersand marks the access key, so Ja answers to Alt+J and Nein to Alt+N.
        QCOMPARE(question.buttons, (QStringList{"&Ja", "&Nein"}));
        QCOMPARE(m_runner->messages[1].buttons, QStringList{"OK"});

        // A scripted answer replaces the default, which shows that the result follows the button
        // and is not fixed.
        m_runner->answers = {QMessageBox::No};
        QCOMPARE(m_form->MessageBox("?", DialogType(type), Buttons::YesNo), mrNo);
    }

    // The real box in its real modal loop, answered by keys and by closing it.
    void messageBoxAnswersInItsModalLoop_data() {
        QTest::addColumn<bool>("question");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("answer");
        QTest::newRow("question, Enter") << true << "enter" << mrYes;
        QTest::newRow("question, Escape") << true << "escape" << mrNo;
        QTest::newRow("question, title bar") << true << "close" << mrNo;
        QTest::newRow("question, click No") << true << "no" << mrNo;
        QTest::newRow("OK, Enter") << false << "enter" << mrOk;
        QTest::newRow("OK, Escape") << false << "escape" << mrOk;
        // Here the title bar differs from Escape: Escape on a box with only OK counts as OK, while
        // closing it gives mrCancel. With a question both give mrNo.
        QTest::newRow("OK, title bar") << false << "close" << mrCancel;
    }
    void messageBoxAnswersInItsModalLoop() {
        QFETCH(bool, question);
        QFETCH(QString, action);
        QFETCH(int, answer);
        m_form->SetModalRunner(nullptr);  // the real modal loop
        QString shownTitle;
        // Must be arranged before the box opens, because MessageBox does not return until it has
        // been answered. The title is copied out while the box still exists.
        const auto failed = ActOnNextModal([action, &shownTitle](QWidget* box) {
            shownTitle = box->windowTitle();
            if (action == QLatin1String("enter")) {
                QTest::keyClick(box, Qt::Key_Return);
            } else if (action == QLatin1String("escape")) {
                QTest::keyClick(box, Qt::Key_Escape);
            } else if (action == QLatin1String("no")) {
                // Clicks the real button, found by its role in QMessageBox and not by its
                // translated caption.
                QTest::mouseClick(static_cast<QMessageBox*>(box)->button(QMessageBox::No), Qt::LeftButton);
            } else {
                box->close();
            }
        });
        const int result =
            m_form->MessageBox("Frage", mtConfirmation, question ? Buttons::YesNo : Buttons::Ok);
        // The flag is read only after the modal loop has ended, through the pointer that
        // ActOnNextModal returned.
        QVERIFY(!*failed);
        QCOMPARE(result, answer);
        QCOMPARE(shownTitle, QString::fromUtf8("Bestätigung"));
    }

    void errorReportLeavesTheWindowUsable() {
        TMirolForm1& form = *m_form;
        // The exception must end inside RunGuarded and turn into a message box; if it escaped, the
        // test itself would fail.
        form.RunGuarded([] { throw std::runtime_error("Datei /tmp/x kann nicht gelesen werden"); });
        QCOMPARE(m_runner->messages.size(), std::size_t(1));
        const ShownMessage& report = m_runner->messages[0];
        QCOMPARE(report.title, ErrorReportCaption(QCoreApplication::applicationFilePath()));
        // The report adds the full stop that the exception's text lacks.
        QCOMPARE(report.text, QStringLiteral("Datei /tmp/x kann nicht gelesen werden."));
        QCOMPARE(report.icon, QMessageBox::Critical);
        QCOMPARE(report.buttons, QStringList{"OK"});
        bool ranAgain = false;
        // A second call shows that the first failure left nothing blocked.
        form.RunGuarded([&ranAgain] { ranAgain = true; });
        QVERIFY(ranAgain);
        QVERIFY(form.isEnabled());
    }

    void errorReportCaptionAndText() {
        // The caption is the file name up to its first dot, with a capital first letter and the
        // rest in lower case: "QUANDREL.bin" gives "Quandrel" and "my.prog.exe" gives "My". The
        // last row shows that this also works beyond ASCII.
        const struct {
            const char* path;
            const char* caption;
        } captions[] = {{"/usr/bin/quandrel", "Quandrel"},
                        {"/opt/QUANDREL.bin", "Quandrel"},
                        {"/x/my.prog.exe", "My"},
                        {"/x/window_tests", "Window_tests"},
                        {"/x/ärger", "Ärger"}};
        for (const auto& row : captions) {
            QCOMPARE(ErrorReportCaption(QString::fromUtf8(row.path)), QString::fromUtf8(row.caption));
        }
        QCOMPARE(ErrorReportText(QStringLiteral("In a kann nicht geschrieben werden")),
                 QStringLiteral("In a kann nicht geschrieben werden."));
        // A text that already ends with a full stop does not get a second one.
        QCOMPARE(ErrorReportText(QStringLiteral("Schon zu Ende.")), QStringLiteral("Schon zu Ende."));
    }

    void saveDialogTakesAndKeepsItsProperties() {
        TMirolForm1& form = *m_form;
        QTemporaryDir folder;
        // A reference to the state the form keeps for this dialog; values set here are used by the
        // next ExecuteDialog, and its results appear here.
        FileDialogState& save = form.Dialog(DialogKind::SaveDialog1);
        // Labels and patterns alternate, separated by bars, so these eight parts are four filters.
        QCOMPARE(save.Filter,
                 std::string("Checksummen-Datei|*.chksum|INI-Datei|*.ini|TXT-Datei|*.txt|Alle Dateien|*.*"));
        QCOMPARE(save.DefaultExt, std::string("chksum"));
        save.Title = "Checksumme speichern";
        // Counted from 1, so 3 means the TXT filter.
        save.FilterIndex = 3;

        m_runner->fileDialogs.push_back([&folder](QFileDialog& dialog) {
            // The inner lambda lets the check macros return without a value, while the outer
            // function must return whether the dialog was accepted.
            [&] {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("Checksumme speichern"));
                QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
                QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
                QVERIFY(dialog.testOption(QFileDialog::DontConfirmOverwrite));
                // Each pair becomes "label (pattern)", and the pattern *.* becomes a lone *, which
                // also matches names without a dot.
                QCOMPARE(dialog.nameFilters(),
                         (QStringList{"Checksummen-Datei (*.chksum)", "INI-Datei (*.ini)",
                                      "TXT-Datei (*.txt)", "Alle Dateien (*)"}));
                QCOMPARE(FilterIndexOf(dialog, dialog.selectedNameFilter()), 3);
                QCOMPARE(dialog.defaultSuffix(), QStringLiteral("chksum"));
            }();
            // The name has no extension, so the default one is added: "summe" becomes
            // "summe.chksum", even though the TXT filter is selected.
            dialog.selectFile(folder.filePath(QStringLiteral("summe")));
            return true;
        });
        QVERIFY(form.ExecuteDialog(DialogKind::SaveDialog1));
        QCOMPARE(save.FileName, folder.filePath(QStringLiteral("summe.chksum")).toStdString());
        QCOMPARE(save.FilterIndex, 3);

        // The next use offers the last name; a cancel changes nothing.
        m_runner->fileDialogs.push_back([&folder](QFileDialog& dialog) {
            [&] {
                QCOMPARE(dialog.selectedFiles().value(0), folder.filePath(QStringLiteral("summe.chksum")));
                QCOMPARE(dialog.windowTitle(), QStringLiteral("Checksumme speichern"));
            }();
            return false;
        });
        QVERIFY(!form.ExecuteDialog(DialogKind::SaveDialog1));
        QCOMPARE(save.FileName, folder.filePath(QStringLiteral("summe.chksum")).toStdString());
        // Both queued answers were used, so the cancelled run really opened a dialog.
        QCOMPARE(m_runner->fileDialogsShown, 2);
    }

    void saveDialogReportsTheFilterTheUserPicks() {
        TMirolForm1& form = *m_form;
        // Must be attached before the dialog runs, since a spy records only signals sent after its
        // creation.
        QSignalSpy changes(&form, &TMirolForm1::saveDialogFilterChanged);
        m_runner->fileDialogs.push_back([](QFileDialog& dialog) {
            // This object name belongs to Qt's own file dialog and exists only because the native
            // one is switched off.
            auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            [&] { QVERIFY(types != nullptr); }();
            // What a user's pick in the type list does.
            types->setCurrentIndex(1);
            // Qt sends these signals for a user's pick but not for setCurrentIndex, so they are
            // sent by hand.
            emit types->activated(1);
            emit types->textActivated(types->currentText());
            return false;
        });
        form.ExecuteDialog(DialogKind::SaveDialog1);
        // One pick must be reported once, although two signals announced it.
        QCOMPARE(changes.size(), 1);
        // The list position 1 counts from 0 and the reported filter index from 1, hence 2.
        QCOMPARE(changes[0][0].toInt(), 2);
        // The picked filter is kept even though the dialog was cancelled.
        QCOMPARE(form.Dialog(DialogKind::SaveDialog1).FilterIndex, 2);
    }

    void openDialogRequiresAnExistingFile() {
        TMirolForm1& form = *m_form;
        FileDialogState& open = form.Dialog(DialogKind::OpenDialog1);
        QCOMPARE(open.Filter, std::string("Alle Dateien|*.*"));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("daten.bin"));
        QFile file(path);
        // An empty file is enough, because the dialog only asks for an existing one.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        open.Title = "Datei auswählen";
        m_runner->fileDialogs.push_back([path](QFileDialog& dialog) {
            [&] {
                QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
                QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
                QCOMPARE(dialog.windowTitle(), QString::fromUtf8("Datei auswählen"));
                QCOMPARE(dialog.nameFilters(), QStringList{"Alle Dateien (*)"});
            }();
            dialog.selectFile(path);
            return true;
        });
        QVERIFY(form.ExecuteDialog(DialogKind::OpenDialog1));
        QCOMPARE(open.FileName, path.toStdString());
    }

    void fileDialogClosingLeavesNoCompletionListBehind() {
        // A path typed into the dialog opens its completion list; when the dialog closes with the
        // list still open (Enter on the path), the list must go with it. Left open, it stays on
        // screen as the application's active pop-up, takes the next click and keeps every hint away.
        TMirolForm1& form = *m_form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("daten.bin"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        form.SetModalRunner(nullptr);  // the real modal loop
        // Guards against an empty success: if the list never opened, the check for a leftover
        // pop-up would pass without having tested anything.
        bool listShown = false;
        const auto failed = ActOnNextModal([&](QWidget* dialog) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QCompleter* completer = name != nullptr ? name->completer() : nullptr;
            if (completer == nullptr) {
                return;
            }
            // Setting the text from code does not open the list as typing would, so the completer
            // is started explicitly.
            name->setText(path);
            completer->complete();
            // Must be read before accept, which closes the dialog and has to take the list with
            // it.
            listShown = completer->popup()->isVisible();
            static_cast<QDialog*>(dialog)->accept();
        });
        QVERIFY(form.ExecuteDialog(DialogKind::OpenDialog1));
        QVERIFY(!*failed);
        QVERIFY(listShown);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QCOMPARE(form.Dialog(DialogKind::OpenDialog1).FileName, path.toStdString());
    }

    void linkOpensTheProjectPage() {
        UrlCatcher catcher;
        // Until it is removed, https addresses go to the catcher, so no browser opens during the
        // test.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        m_form->Label6Click();
        // Removed before the comparison, because a failing QCOMPARE leaves the function at once
        // and would keep a handler registered whose object is gone.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl(QString::fromLatin1(kProjectAddress))});
    }

private:
    // Both are replaced for each test by init and are null between tests.
    std::unique_ptr<TMirolForm1> m_form;
    std::unique_ptr<ScriptedRunner> m_runner;
};

QUANDREL_WINDOW_TEST(WindowPortTest);

}  // namespace quandrel::test

#include "window_port_test.moc"
