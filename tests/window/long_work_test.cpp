// Long operations of the shown window, on a large file: the window paints and shows the progress
// while a file is hashed, the controls that start work are disabled, Cancel and closing end the
// work and leave the state as a failed read leaves it, and a run to its end leaves what the
// blocking run leaves.

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "window/click_label.h"
#include "window_fixture.h"

namespace quandrel::test {

namespace {

// Starts a hash or comparison by clicking a button and observes it from inside that click, which
// returns only when the operation has ended. In four of the five tests a WorkWatcher timer ticks
// during the click; its step reads the form's progress, clicks Cancel or closes the window, and
// leaves what it saw in locals that are checked afterwards. ShownWindow supplies a visible window
// with the large file chosen, and Take turns the resulting state into a Snapshot that can be
// compared. The file must be big enough for the work to last several ticks: 96 * 1024 * 1024 is
// 100663296 bytes.
constexpr qint64 kLargeSize = 96LL * 1024 * 1024;

// One large file for every test: a sparse file reads as zeros, written in no time.
QString LargeFile() {
    // Both statics live until the program ends, so the tests share one folder and it is removed at
    // exit. The folder comes first because the initializer of the path uses it.
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString name = folder.filePath(QStringLiteral("large.bin"));
        QFile file(name);
        if (file.open(QIODevice::WriteOnly)) {
            // The file starts with eight bytes of text and is then extended. resize sets the total
            // length, so the size is exactly kLargeSize and not eight bytes more; the check of
            // WorkTotal relies on that.
            file.write("quandrel");
            file.resize(kLargeSize);
        }
        return name;
    }();
    return path;
}

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
public:
    int paints = 0;
    // Only observes: the event goes on to the base class, which does not consume it, so the widget
    // still paints.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The window, shown, with the large file chosen and a type selected.
struct ShownWindow {
    // Fills in path and type before showing the window. A type name that findText does not know
    // gives -1 and leaves nothing selected, so the name must match an entry exactly.
    explicit ShownWindow(const char* type) {
        form.SetFieldText(Field::Edit_Dateipfad, LargeFile().toStdString());
        form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(QString::fromLatin1(type)));
        form.show();
        ready = QTest::qWaitForWindowExposed(&form);
    }
    WindowFixture fixture;
    // Refers into the fixture and must therefore stay declared after it.
    TMirolForm1& form = fixture.form;
    // False when the window was not exposed in time; the tests check it before they start any
    // work.
    bool ready = false;
};

// Runs step every few milliseconds while the window's long operation runs.
class WorkWatcher {
public:
    // The timer needs a running event loop, so ticks during a click prove that the window still
    // handles events. The step runs on the window's own thread and may touch its controls. It
    // holds a reference to the form, so a watcher must not outlive the window.
    WorkWatcher(TMirolForm1& form, std::function<void()> step) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [&form, step = std::move(step), this] {
            // Ticks before the work starts or after it ends are dropped, so a step may take
            // running work for granted.
            if (form.WorkRunning()) {
                ++ticks;
                step();
            }
        });
        m_timer.start();
    }
    int ticks = 0;

private:
    QTimer m_timer;
};

// The controls that start work.
QList<QWidget*> WorkControls(const TMirolForm1& form) {
    // The two Save buttons are left out: they start disabled and depend on a created checksum, so
    // "enabled again afterwards" would not hold for them.
    return {form.ComboBox1,
            form.Radio_Text1,
            form.Radio_Datei1,
            form.Button_TextErstellen,
            form.Button_TextVergleichen,
            form.Button_TextLaden,
            form.Button_DateiAuswahl,
            form.Button_DateiErstellen,
            form.Button_DateiVergleichen,
            form.Button_DateiLaden,
            form.LangImage};
}

// What a creation or a comparison leaves behind.
struct Snapshot {
    std::string field, status, generatedType, generatedValue;
    int selection = -1;
    bool textSave = false, fileSave = false;
    // The defaulted comparison covers each member, so a member added here is compared in all tests
    // without further change.
    bool operator==(const Snapshot&) const = default;
};

// The values are matched to the members of Snapshot by position. Several neighbours have the same
// type, so a swapped pair would still compile.
Snapshot Take(WindowFixture& fixture) {
    TMirolForm1& form = fixture.form;
    return {form.FieldText(Field::File_Checksumme),
            form.StatusText(),
            fixture.workbench->GeneratedChecksum.TypeName,
            fixture.workbench->GeneratedChecksum.Value,
            form.SelectedType(),
            form.SaveButtonEnabled(SaveButton::Button_TextSpeichern),
            form.SaveButtonEnabled(SaveButton::Button_DateiSpeichern)};
}

// Whether text stands in the part of the widget its style leaves for text, with a little free room
// on either side.
bool FitsIn(const QWidget& widget, QStyle::SubElement part, const QString& text) {
    QStyleOptionProgressBar bar;
    QStyleOptionButton button;
    QStyleOption* option = part == QStyle::SE_ProgressBarLabel ? static_cast<QStyleOption*>(&bar) : &button;
    // Gives the style the widget's real size, state and font; without it the rectangle would be
    // computed for an empty option.
    option->initFrom(&widget);
    const int room = widget.style()->subElementRect(part, option, &widget).width();
    // Two pixels are kept free on each side: a text 100 pixels wide needs a room of at least 104.
    return widget.fontMetrics().horizontalAdvance(text) + 2 * 2 <= room;
}

}  // namespace

class LongWorkTest final : public QObject {
    Q_OBJECT

private slots:
    // Cancels once four different progress values and two paints were seen, so the run is cut
    // short as soon as there is enough evidence. Work that ends earlier fails the size check after
    // the click.
    void progressAdvancesWhileTheWindowPaintsAndOffersOnlyCancel() {
        ShownWindow window("Snefru-256");
        QVERIFY(window.ready);
        TMirolForm1& form = window.form;
        PaintCounter painter;
        form.Statusbar_Fortschritt->installEventFilter(&painter);
        QList<qint64> seen;
        // These flags are combined with "and" on each tick, so a single wrong moment stays
        // recorded until the end.
        bool disabled = true;
        bool sectionShown = true;
        bool cancelled = false;
        QString barText;
        QString status;
        WorkWatcher watcher(form, [&] {
            for (QWidget* control : WorkControls(form)) {
                disabled = disabled && !control->isEnabled();
            }
            // The Cancel button has to be enabled until it is clicked and disabled from then on,
            // while the work is still winding down; comparing with cancelled covers both phases.
            sectionShown = sectionShown && form.Statusbar_Fortschritt->isVisible() &&
                           form.Button_Abbrechen->isVisible() &&
                           form.Button_Abbrechen->isEnabled() != cancelled;
            // Notes a value only when it differs from the last one, so four entries mean three
            // real advances and not four ticks at a standstill.
            if (form.WorkDone() > 0 && (seen.isEmpty() || seen.last() != form.WorkDone())) {
                seen.append(form.WorkDone());
                // A failure here leaves the step, not the test; Qt Test still records it against
                // the test.
                QCOMPARE(form.WorkTotal(), kLargeSize);
                barText = form.Statusbar_Fortschritt->text();
                status = form.Statusbar->text();
            }
            if (seen.size() >= 4 && painter.paints >= 2 && !cancelled) {
                form.Button_Abbrechen->click();
                cancelled = true;
            }
        });
        form.Button_DateiErstellen->click();

        QVERIFY2(seen.size() >= 4, "progress advanced");
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        QVERIFY(painter.paints >= 2);
        QVERIFY(disabled);
        QVERIFY(sectionShown);
        QVERIFY2(barText.contains(QStringLiteral(" % · ")) && barText.endsWith(QStringLiteral("MiB/s")),
                 qPrintable(barText));
        QCOMPARE(status, QStringLiteral("Creating checksum..."));
        QCOMPARE(form.Button_Abbrechen->text(), QStringLiteral("Cancel"));
        // The window is English here, yet the button must also have room for the longer German
        // caption, with 8 pixels to spare.
        QVERIFY(form.Button_Abbrechen->width() >=
                form.Button_Abbrechen->fontMetrics().horizontalAdvance(QStringLiteral("Abbrechen")) + 8);

        // Afterwards the second section is gone and every control is back as it was.
        QVERIFY(!form.Statusbar_Fortschritt->isVisible() && !form.Button_Abbrechen->isVisible());
        QCOMPARE(form.Statusbar->width(), form.width());
        for (QWidget* control : WorkControls(form)) {
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
        }
        // A cancelled creation yields no checksum, so there is nothing to save.
        QVERIFY(!form.Button_DateiSpeichern->isEnabled());
    }

    void progressTextFitsItsBarInBothLanguages() {
        // The longest texts: the German type search ("noch N Verfahren") and its status text.
        for (const char* configuration :
             {"[Language]\r\nGerman=1\r\nEnglish=0\r\n", "[Language]\r\nGerman=0\r\nEnglish=1\r\n"}) {
            WindowFixture fixture(configuration);
            TMirolForm1& form = fixture.form;
            form.SetFieldText(Field::Edit_Dateipfad, LargeFile().toStdString());
            // 64 hexadecimal digits stand for 256 bits. With no type selected, the comparison
            // turns into a search over the types.
            form.SetFieldText(Field::File_Checksumme, std::string(64, 'A'));
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QStringList texts;
            QStringList unfit;
            // Declared after the fixture and so destroyed before it, in each pass of the loop.
            WorkWatcher watcher(form, [&] {
                const QString text = form.Statusbar_Fortschritt->text();
                // Skips the time before the first progress and texts already measured. Three
                // different texts are enough to cancel.
                if (form.WorkDone() == 0 || texts.contains(text)) {
                    return;
                }
                texts << text;
                if (!FitsIn(*form.Statusbar_Fortschritt, QStyle::SE_ProgressBarLabel, text)) {
                    unfit << text;
                }
                if (!FitsIn(*form.Button_Abbrechen, QStyle::SE_PushButtonContents,
                            form.Button_Abbrechen->text())) {
                    unfit << form.Button_Abbrechen->text();
                }
                if (texts.size() >= 3) {
                    form.Button_Abbrechen->click();
                }
            });
            fixture.runner.answers = {QMessageBox::Yes};
            form.Button_DateiVergleichen->click();
            QVERIFY2(texts.size() >= 3, configuration);
            QVERIFY2(texts.last().contains(QStringLiteral("Verfahren")) ||
                         texts.last().contains(QStringLiteral("left")),
                     qPrintable(texts.last()));
            QVERIFY2(unfit.isEmpty(), qPrintable(unfit.join(QStringLiteral(" | "))));
        }
    }

    void cancelLeavesTheStateAsItWas() {
        ShownWindow window("Snefru-256");
        QVERIFY(window.ready);
        TMirolForm1& form = window.form;
        Workbench& bench = *window.fixture.workbench;
        bench.SetErrorLogMode(true);
        bench.SetErrorLogFile(window.fixture.folder.path().toStdString() + "/", "ErrorLog.txt");
        form.SetFieldText(Field::File_Checksumme, "before");
        // Known values are planted before the snapshot, so a cancel that clears or overwrites them
        // shows up as a difference.
        bench.GeneratedChecksum = {"Tiger", "0123"};
        const Snapshot before = Take(window.fixture);

        {
            // The inner block ends this watcher before the search starts; otherwise both watchers
            // would click Cancel there.
            WorkWatcher watcher(form, [&] {
                if (form.WorkDone() > 0) {
                    form.Button_Abbrechen->click();
                }
            });
            form.Button_DateiErstellen->click();
        }
        Snapshot expected = before;
        expected.status = "Operation cancelled";
        QCOMPARE(Take(window.fixture), expected);
        QVERIFY(window.fixture.runner.messages.empty());

        // The comparison keeps its selection; the search shows the candidates left (only the last
        // type could match "before") and stops too.
        QString barText;
        WorkWatcher searchWatcher(form, [&] {
            if (form.WorkDone() > 0) {
                barText = form.Statusbar_Fortschritt->text();
                form.Button_Abbrechen->click();
            }
        });
        // Without a selected type the comparison asks whether to search, and the scripted Yes
        // starts that search.
        form.ComboBox1->setCurrentIndex(-1);
        expected.selection = -1;
        window.fixture.runner.answers = {QMessageBox::Yes};
        form.Button_DateiVergleichen->click();
        QCOMPARE(Take(window.fixture), expected);
        QVERIFY2(barText.endsWith(QStringLiteral(" · 1 type left")), qPrintable(barText));
        QCOMPARE(window.fixture.runner.messages.size(), size_t(1));  // the search question only

        QFile log(window.fixture.Path(QStringLiteral("ErrorLog.txt")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // One line for the cancelled creation and one for the cancelled search.
        QCOMPARE(log.readAll().count("(OTHER) operation cancelled by the user\r\n"), 2);
    }

    void closingDuringWorkCancelsThenCloses() {
        ShownWindow window("Snefru-256");
        QVERIFY(window.ready);
        TMirolForm1& form = window.form;
        // Starts as true, so the test also fails when no tick ever reached the close call.
        bool closedDuringWork = true;
        WorkWatcher watcher(form, [&] {
            if (form.WorkDone() > 0 && form.isVisible()) {
                // Closing during work is refused for the moment and returns false; it only asks
                // the work to stop.
                closedDuringWork = form.close();
            }
        });
        form.Button_DateiErstellen->click();
        QVERIFY(!closedDuringWork);
        QCOMPARE(form.StatusText(), std::string("Operation cancelled"));
        // The window closes by itself some time after the click has returned, so the event loop
        // must keep turning while this waits.
        QTRY_VERIFY(!form.isVisible());
        QCOMPARE(form.FieldText(Field::File_Checksumme), std::string());
    }

    void finishedRunLeavesWhatTheBlockingRunLeaves() {
        // The hidden window runs the work where it is asked, as during start-up.
        WindowFixture blocking;
        blocking.form.SetFieldText(Field::Edit_Dateipfad, LargeFile().toStdString());
        blocking.form.ComboBox1->setCurrentIndex(
            blocking.form.ComboBox1->findText(QStringLiteral("Message Digest 5")));
        ShownWindow window("Message Digest 5");
        QVERIFY(window.ready);
        // Both windows take the same steps: the creation fills the reference field, and the
        // comparison then checks the file against that very value, so it must match.
        for (WindowFixture* fixture : {&blocking, &window.fixture}) {
            fixture->form.Button_DateiErstellen->click();
            fixture->runner.answers = {QMessageBox::Ok};
            fixture->form.Button_DateiVergleichen->click();
        }
        QCOMPARE(Take(window.fixture), Take(blocking));
        // The status is still that of the creation although the comparison ran last.
        QCOMPARE(Take(window.fixture).status, std::string("Reference-checksum successful created!"));
        QCOMPARE(blocking.runner.messages.size(), size_t(1));
        QCOMPARE(window.fixture.runner.messages.size(), size_t(1));
        QCOMPARE(window.fixture.runner.messages[0].text, blocking.runner.messages[0].text);
        QCOMPARE(window.fixture.runner.messages[0].text, QStringLiteral("The checksum match with the file"));
    }
};

QUANDREL_WINDOW_TEST(LongWorkTest);

}  // namespace quandrel::test

#include "long_work_test.moc"
