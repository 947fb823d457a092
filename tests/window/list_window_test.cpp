// The list window as a person reaches it: several files, a folder, or a list without the current
// file's line open it from the main window; rows, colours, Cancel, Save and both languages. And
// the main window's own paths: a list dropped with its file, Enter and Escape.

#include "window/list_window.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <cstdio>

#include "hash/hash_types.h"
#include "signatures/throwaway_keys.h"
#include "sums/list_types.h"
#include "window/list_table_model.h"
#include "window_fixture.h"

namespace quandrel::test {

namespace {

// The SHA-256 of "abc" in lower case, as lists and the list window write it; the main window shows
// it in upper case, hence the toUpper() in its comparisons.
constexpr char kAbc[] = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// Sends the two events of a drag straight to the target. sendEvent returns after the handler has
// run, so data may live on the stack, and a window opened by the drop is there when this returns.
bool DropPaths(QWidget* target, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls << QUrl::fromLocalFile(path);
    }
    data.setUrls(urls);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // A target that refuses the enter event gets no drop in a real drag either, so none is sent.
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// The list windows open now; each is closed (and deleted) by the caller's Closer.
std::vector<TListForm*> ListWindows() {
    std::vector<TListForm*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // A window closed but not yet deleted is still among the top-level widgets; the test for
        // visibility leaves it out.
        if (auto* list = qobject_cast<TListForm*>(widget); list != nullptr && list->isVisible()) {
            windows.push_back(list);
        }
    }
    return windows;
}

// Cleans up from its destructor because a failing QVERIFY or QCOMPARE returns from the test at
// once. The tests declare it before the fixture, so it runs after the fixture's destructor and
// takes whatever list windows are left.
struct Closer {
    ~Closer() {
        for (TListForm* window : ListWindows()) {
            window->close();
        }
        // Deletion on close is only posted as an event. Sending these events here keeps a closed
        // window from living on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Waits until the list's run has ended, the window's timer showing the results (a bound for a
// loaded sanitizer build, not a goal).
bool WaitForRows(TListForm& window) {
    // At least 30 seconds in all (3000 times 10 ms). qWait runs the event loop, without which the
    // window's timer could not fire; a plain sleep would starve it.
    for (int i = 0; i < 3000 && window.List().Running(); ++i) {
        QTest::qWait(10);
    }
    QTest::qWait(150);  // one more poll of the window's timer
    // False if the time ran out with the run still going, so callers wrap the call in QVERIFY.
    return !window.List().Running();
}

// Reads the display text through the model the table itself uses, so rows count in the order
// shown.
QString Cell(TListForm& window, int row, int column) {
    return window.Table_Liste->model()->index(row, column).data().toString();
}

// The colour is asked of the Result column, where the tests expect ResultColour() of the row's
// result.
QColor Colour(TListForm& window, int row) {
    return window.Table_Liste->model()
        ->index(row, ListTableModel::Result)
        .data(Qt::ForegroundRole)
        .value<QColor>();
}

}  // namespace

// Qt Test runs each private slot as a test of its own. Each slot builds its own fixture, so no
// files, settings or answers to dialogs pass from one to the next. Steps that send keys to a list
// window mostly activate it and wait first, since shortcuts depend on the active window.
class ListWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void threeDroppedFilesOpenTheListWindow() {
        Closer closer;
        WindowFixture fixture;
        fixture.form.show();  // a hidden window (a command line with exit) opens no list window
        const QStringList files = {fixture.WriteFile("a.txt", "abc"), fixture.WriteFile("b.txt", ""),
                                   fixture.WriteFile("c.txt", "message digest")};
        // The drop lands on the text field, not on the form: a child widget has to pass several
        // files on to the list window too.
        QVERIFY(DropPaths(fixture.form.Memo_Text, files));
        const std::vector<TListForm*> windows = ListWindows();
        QCOMPARE(windows.size(), std::size_t(1));
        TListForm& window = *windows.front();
        // Attached before the wait, so that it checks the model's signals while results may still
        // be coming in; a broken model rule then counts as a test failure.
        QAbstractItemModelTester tester(window.Table_Liste->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(WaitForRows(window));
        QCOMPARE(window.Table_Liste->model()->rowCount(), 3);
        QCOMPARE(Cell(window, 0, ListTableModel::Name), QStringLiteral("a.txt"));
        QCOMPARE(Cell(window, 0, ListTableModel::Type), QStringLiteral("SHA-256"));
        QCOMPARE(Cell(window, 0, ListTableModel::Computed), QString::fromLatin1(kAbc));
        // "message digest" has 14 bytes; row 2 is the third file dropped.
        QCOMPARE(Cell(window, 2, ListTableModel::Size), QStringLiteral("14"));
        // Nothing to compare with, so an empty file too ends as "computed" and not as "OK".
        QCOMPARE(Cell(window, 1, ListTableModel::Result), QStringLiteral("computed"));
        QCOMPARE(window.windowTitle(), fixture.folder.path() + QStringLiteral(" – Quandrel checksum list"));
        QCOMPARE(window.Progress_Liste->value(), window.Progress_Liste->maximum());
        QVERIFY(window.Progress_Liste->text().startsWith(QStringLiteral("3 of 3 files")));
        // The main window took none of them.
        QCOMPARE(fixture.form.Edit_Dateipfad->text(), QString());

        // Ctrl+C copies the chosen row's checksum, whichever cell has the focus.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.Table_Liste->setFocus();
        // The current cell is the name, so copying the cell's own text would put "a.txt" on the
        // clipboard.
        window.Table_Liste->setCurrentIndex(window.Table_Liste->model()->index(0, ListTableModel::Name));
        QTest::keyClick(window.Table_Liste, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString::fromLatin1(kAbc));

        // Closing the main window ends the program: its list windows close with it.
        fixture.form.show();
        // The list windows must be gone from view as soon as close() returns; no event loop runs
        // before the next check.
        QVERIFY(fixture.form.close());
        QVERIFY(ListWindows().empty());
    }

    // Names are relative to the dropped folder, with the subfolder in front, and the title is the
    // folder itself. "b.txt" comes before "sub/a.txt" although it was written later.
    void aDroppedFolderListsEveryFileBelowIt() {
        Closer closer;
        WindowFixture fixture;
        fixture.form.show();
        QDir(fixture.folder.path()).mkpath(QStringLiteral("data/sub"));
        fixture.WriteFile("data/sub/a.txt", "abc");
        fixture.WriteFile("data/b.txt", "");
        QVERIFY(DropPaths(&fixture.form, {fixture.Path("data")}));
        // at(0) throws if no window opened. The vector is a temporary, but the reference is to the
        // window it points to, which lives on.
        TListForm& window = *ListWindows().at(0);
        QVERIFY(WaitForRows(window));
        QCOMPARE(window.Table_Liste->model()->rowCount(), 2);
        QCOMPARE(Cell(window, 0, ListTableModel::Name), QStringLiteral("b.txt"));
        QCOMPARE(Cell(window, 1, ListTableModel::Name), QStringLiteral("sub/a.txt"));
        QCOMPARE(window.windowTitle(), fixture.Path("data") + QStringLiteral(" – Quandrel checksum list"));
    }

    void loadOfAListWithoutTheFilesLineVerifiesItInTheListWindow() {
        Closer closer;
        WindowFixture fixture;
        fixture.form.show();
        fixture.WriteFile("good.txt", "abc");
        fixture.WriteFile("corrupt.txt", "abd");
        // One checksum for three names gives three results: "abc" matches, "abd" does not, and
        // missing.txt is never written. The QByteArray comes first because two character arrays
        // can't be joined with +.
        const QString list =
            fixture.WriteFile("SHA256SUMS", QByteArray(kAbc) + "  good.txt\n" + kAbc + "  corrupt.txt\n" +
                                                kAbc + "  missing.txt\n");
        // The answer must be queued before the click, which shows the dialog and returns only when
        // the list is loaded. The lambda refers to list, which outlives that click.
        fixture.runner.fileDialogs.push_back([&](QFileDialog& dialog) {
            dialog.selectFile(list);
            return true;
        });
        QTest::mouseClick(fixture.form.Button_DateiLaden, Qt::LeftButton);
        QCOMPARE(fixture.form.StatusText(), std::string("File successful loaded!"));
        QVERIFY(fixture.runner.messages.empty());
        TListForm& window = *ListWindows().at(0);
        QVERIFY(WaitForRows(window));
        QCOMPARE(window.windowTitle(), list + QStringLiteral(" – Quandrel checksum list"));
        // Runs parallel to kinds: entry n of both belongs to row n, in the order of the list's
        // lines.
        const QString results[] = {"OK", "FAILED", "missing"};
        const RowResult kinds[] = {RowResult::Ok, RowResult::Failed, RowResult::Missing};
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(Cell(window, row, ListTableModel::Result), results[row]);
            QCOMPARE(Colour(window, row), ResultColour(kinds[row]));
            QCOMPARE(Cell(window, row, ListTableModel::Expected), QString::fromLatin1(kAbc));
        }
        QVERIFY(ResultColour(RowResult::Ok) != ResultColour(RowResult::Failed));
        QVERIFY(ResultColour(RowResult::Missing) != ResultColour(RowResult::Failed));
        // The counts add up to the three rows, and a result that did not occur is still named,
        // with 0.
        QCOMPARE(window.Statusbar->text(),
                 QStringLiteral("1 OK, 1 FAILED, 1 missing, 0 unreadable, 0 computed."));

        // Enter opens the chosen row in the main window, with the list's checksum as the reference.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.Table_Liste->setFocus();
        // Row 1 is corrupt.txt. The reference handed over is the list's checksum, the one for
        // "abc", not the one computed from "abd".
        window.Table_Liste->selectRow(1);
        QTest::keyClick(window.Table_Liste, Qt::Key_Return);
        QCOMPARE(fixture.form.Edit_Dateipfad->text(), fixture.Path("corrupt.txt"));
        QCOMPARE(fixture.form.File_Checksumme->text(), QString::fromLatin1(kAbc).toUpper());
        QCOMPARE(fixture.form.ComboBox1->currentText(), QStringLiteral("SHA-256"));

        // Delete removes the chosen rows.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Row 2 is the missing file; once it is gone, the rows before it keep their places.
        window.Table_Liste->selectRow(2);
        QTest::keyClick(window.Table_Liste, Qt::Key_Delete);
        QCOMPARE(window.Table_Liste->model()->rowCount(), 2);
        QCOMPARE(Cell(window, 1, ListTableModel::Name), QStringLiteral("corrupt.txt"));
    }

    // 200 files of 4 MiB make 800 MiB of work, enough to be still going after the wait for the
    // active window. After Escape a row may be finished or "not checked", with nothing in between.
    void escapeCancelsAndNoUnfinishedRowClaimsOk() {
        Closer closer;
        WindowFixture fixture;
        QStringList files;
        std::vector<std::string> items;
        for (int i = 0; i < 200; ++i) {
            files << fixture.Path(QStringLiteral("f%1").arg(i));
            QFile file(files.back());
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(4 << 20));  // sparse: reads as zeros, costs no disk
            items.push_back(files.back().toStdString());
        }
        // On the heap, because WA_DeleteOnClose makes Qt delete the window when Closer closes it;
        // a window on the stack would be destroyed twice.
        auto* shown = new TListForm(false);
        shown->setAttribute(Qt::WA_DeleteOnClose);
        TListForm& window = *shown;
        window.show();
        // A slow type, so that the run is still going when Escape comes.
        window.ComboBox_Typ->setCurrentText(QStringLiteral("Snefru-256"));
        window.List().AddItems(items);
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(window.List().Running());
        QTest::keyClick(window.Table_Liste, Qt::Key_Escape);
        QVERIFY(WaitForRows(window));
        int notChecked = 0;
        QString finished;
        for (int row = 0; row < 200; ++row) {
            const QString result = Cell(window, row, ListTableModel::Result);
            if (result == QStringLiteral("not checked")) {
                ++notChecked;
                // A row that was cut short must show no checksum at all, not one of the part read
                // so far.
                QCOMPARE(Cell(window, row, ListTableModel::Computed), QString());
                continue;
            }
            QCOMPARE(result, QStringLiteral("computed"));
            // All the files hold the same 4 MiB of zeros, so all finished checksums must be equal.
            // The first one found becomes the reference; a checksum of half a file would differ
            // from it.
            finished = finished.isEmpty() ? Cell(window, row, ListTableModel::Computed) : finished;
            QCOMPARE(Cell(window, row, ListTableModel::Computed), finished);
        }
        // Without a row left over, the run would have ended by itself and Escape would have proved
        // nothing.
        QVERIFY(notChecked > 0);
        // The number in the status line must be the one counted from the rows.
        QVERIFY(window.Statusbar->text().startsWith(
            QStringLiteral("Cancelled: %1 files not checked.").arg(notChecked)));
        QVERIFY(!window.Button_Abbrechen->isEnabled());
    }

    // Has the saved list checked by the system's own sha256sum, so the format is tested against
    // another program and not against this program's reader. The files cover a subfolder, a space
    // in a name and an empty file.
    void savedListVerifiesWithSha256sum() {
        Closer closer;
        WindowFixture fixture;
        fixture.form.show();
        QDir(fixture.folder.path()).mkpath(QStringLiteral("data/sub"));
        fixture.WriteFile("data/sub/a.txt", "abc");
        fixture.WriteFile("data/b c.txt", "");
        fixture.WriteFile("data/d.bin", QByteArray(100000, 'q'));
        QVERIFY(DropPaths(&fixture.form, {fixture.Path("data")}));
        TListForm& window = *ListWindows().at(0);
        QVERIFY(WaitForRows(window));
        fixture.runner.fileDialogs.push_back([&](QFileDialog& dialog) {
            // QCOMPARE returns without a value when it fails, which a lambda returning bool does
            // not allow; the inner lambda gives it a void function to leave.
            [&] {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("Save checksum list"));
                // The proposed name follows the type, and the proposed place is the dropped
                // folder, the one the names in the list are relative to.
                QCOMPARE(dialog.selectedFiles().value(0), fixture.Path("data/SHA256SUMS"));
            }();
            return true;  // the proposed name
        });
        QTest::keyClick(window.Table_Liste, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(fixture.runner.fileDialogsShown, 1);
        QCOMPARE(window.Statusbar->text(),
                 QStringLiteral("3 lines saved to %1.").arg(fixture.Path("data/SHA256SUMS")));
        // The cd is needed because the list holds relative names such as sub/a.txt; the quotes
        // keep the path one word for the shell.
        const QString command =
            QStringLiteral("cd '%1' && sha256sum -c SHA256SUMS").arg(fixture.Path("data"));
        FILE* pipe = ::popen(command.toLocal8Bit().constData(), "r");
        QByteArray output;
        char buffer[1024];
        size_t read = 0;
        // Read to the end before pclose: closing the pipe early could stop the program while it
        // still writes, and its exit status would be lost.
        while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            output.append(buffer, static_cast<qsizetype>(read));
        }
        // pclose returns a wait status, from which WEXITSTATUS takes the exit code; sha256sum
        // gives 0 only if the files it checked match.
        QCOMPARE(WEXITSTATUS(::pclose(pipe)), 0);
        QCOMPARE(output, QByteArray("b c.txt: OK\nd.bin: OK\nsub/a.txt: OK\n"));
    }

    // Adds MD5 to the SHA-256 that the window starts with. Two files then make four rows, grouped
    // by file: a.txt with SHA-256 and MD5, then b.txt with both.
    void severalTypesChosenByKeyboardGiveARowEachAndATaggedList() {
        Closer closer;
        WindowFixture fixture;
        fixture.form.show();
        QDir(fixture.folder.path()).mkpath(QStringLiteral("data"));
        fixture.WriteFile("data/a.txt", "abc");
        fixture.WriteFile("data/b.txt", "");
        QVERIFY(DropPaths(&fixture.form, {fixture.Path("data")}));
        TListForm& window = *ListWindows().at(0);
        // Stays attached while the second type turns two rows into four, so the rows added later
        // are checked too.
        QAbstractItemModelTester tester(window.Table_Liste->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(WaitForRows(window));
        QCOMPARE(window.Table_Liste->model()->rowCount(), 2);
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // Ctrl+T, open the list, go to MD5, Space checks it, Enter closes the list and keeps both.
        QTest::keyClick(window.Table_Liste, Qt::Key_T, Qt::ControlModifier);
        QVERIFY(window.ComboBox_Typ->hasFocus());
        window.ComboBox_Typ->showPopup();
        QAbstractItemView* types = window.ComboBox_Typ->view();
        const int md5 = window.ComboBox_Typ->findText(QStringLiteral("MD5"));
        QVERIFY(md5 >= 0);
        // Only moves the current entry; it is Space that checks it.
        types->setCurrentIndex(types->model()->index(md5, 0));
        QTest::keyClick(types, Qt::Key_Space);
        QVERIFY(types->isVisible());  // the list stays open for more types
        QTest::keyClick(types, Qt::Key_Return);
        QVERIFY(!types->isVisible());
        // The order counts: SHA-256, chosen already, stays first, and so its row comes first for
        // each file.
        QCOMPARE(window.List().FileTypes(),
                 (std::vector<THashClass>{sums::ClassOfTypeName("SHA256"), sums::ClassOfTypeName("MD5")}));
        QVERIFY(WaitForRows(window));
        QCOMPARE(window.Table_Liste->model()->rowCount(), 4);
        QCOMPARE(Cell(window, 0, ListTableModel::Name), QStringLiteral("a.txt"));
        QCOMPARE(Cell(window, 1, ListTableModel::Name), QStringLiteral("a.txt"));
        QCOMPARE(Cell(window, 1, ListTableModel::Type), QStringLiteral("MD5"));
        QCOMPARE(Cell(window, 1, ListTableModel::Computed),
                 QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
        // Row 2 is b.txt; an empty file has a checksum like any other.
        QCOMPARE(Cell(window, 2, ListTableModel::Computed),
                 QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));

        // Ctrl+C copies the chosen row's own type's checksum.
        window.Table_Liste->setFocus();
        // Row 3 is b.txt with MD5, so the clipboard must hold the MD5 of nothing and not the
        // file's SHA-256 from the row above.
        window.Table_Liste->selectRow(3);
        QTest::keyClick(window.Table_Liste, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));

        // Saved as a list, the two types are tagged; each type's program checks its lines.
        fixture.runner.fileDialogs.push_back([&](QFileDialog& dialog) {
            // With more than one type no single type can name the list, so the proposal is
            // CHECKSUMS where one type gave SHA256SUMS.
            [&] { QCOMPARE(dialog.selectedFiles().value(0), fixture.Path("data/CHECKSUMS")); }();
            return true;
        });
        // (The offscreen platform leaves the closed type list the active window, so the window's
        // own shortcuts would not fire here; Ctrl+S is tried in savedListVerifiesWithSha256sum.)
        window.Button_Speichern->click();
        QCOMPARE(fixture.runner.fileDialogsShown, 1);
        // grep hands each program the lines of its own tag, and -c without a file name reads them
        // from standard input. The space after the tag in the pattern makes it match the whole
        // word. The shell reports the status of the last program in the pipe, the one that checks.
        for (const auto& [tool, tag] : {std::pair{"sha256sum", "SHA256"}, std::pair{"md5sum", "MD5"}}) {
            const QString command = QStringLiteral("cd '%1' && grep '^%2 ' CHECKSUMS | %3 -c")
                                        .arg(fixture.Path("data"), QLatin1String(tag), QLatin1String(tool));
            FILE* pipe = ::popen(command.toLocal8Bit().constData(), "r");
            QByteArray output;
            char buffer[1024];
            size_t read = 0;
            while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
                output.append(buffer, static_cast<qsizetype>(read));
            }
            QCOMPARE(WEXITSTATUS(::pclose(pipe)), 0);
            QCOMPARE(output, QByteArray("a.txt: OK\nb.txt: OK\n"));
        }
    }

    // The language comes from the settings text given to the fixture, which is checked first: if
    // it were not read, the failure would show there and not in some label.
    void theListWindowSpeaksGerman() {
        Closer closer;
        WindowFixture fixture("[Language]\r\nGerman=1\r\nEnglish=0\r\n");
        fixture.form.show();
        QVERIFY(fixture.workbench->ProgramConfig().German);
        QVERIFY(
            DropPaths(&fixture.form, {fixture.WriteFile("a.txt", "abc"), fixture.WriteFile("b.txt", "abc")}));
        TListForm& window = *ListWindows().at(0);
        QVERIFY(WaitForRows(window));
        QCOMPARE(window.Table_Liste->model()->headerData(ListTableModel::Result, Qt::Horizontal).toString(),
                 QStringLiteral("Ergebnis"));
        // The & marks the key for the button and is part of its text.
        QCOMPARE(window.Button_Speichern->text(), QStringLiteral("Als Liste &speichern …"));
        QCOMPARE(Cell(window, 0, ListTableModel::Result), QStringLiteral("berechnet"));
        QCOMPARE(window.windowTitle(),
                 fixture.folder.path() + QStringLiteral(" – Quandrel-Checksummenliste"));
        // Looks at the end of the line only, where the computed rows are counted: two files, two
        // rows.
        QVERIFY(window.Statusbar->text().endsWith(QStringLiteral("2 berechnet.")));
    }

    // A list and the one file it names belong together: the file goes into the path field and its
    // checksum from the list into the reference field, with the type set to match, whichever of
    // the two was dropped first.
    void aListDroppedWithItsFileLoadsTheListForTheFile() {
        Closer closer;
        WindowFixture fixture;
        const QString file = fixture.WriteFile("data.iso", "abc");
        const QString list = fixture.WriteFile("SHA256SUMS", QByteArray(kAbc) + "  data.iso\n");
        QVERIFY(DropPaths(&fixture.form, {list, file}));
        QVERIFY(ListWindows().empty());
        QCOMPARE(fixture.form.Edit_Dateipfad->text(), file);
        QCOMPARE(fixture.form.File_Checksumme->text(), QString::fromLatin1(kAbc).toUpper());
        QCOMPARE(fixture.form.ComboBox1->currentText(), QStringLiteral("SHA-256"));
        QCOMPARE(fixture.form.StatusText(), std::string("File successful loaded!"));
        // And in the other order.
        fixture.form.SetFieldText(Field::File_Checksumme, "");
        QVERIFY(DropPaths(&fixture.form, {file, list}));
        QCOMPARE(fixture.form.File_Checksumme->text(), QString::fromLatin1(kAbc).toUpper());

        // Enter in the checksum field compares.
        QTest::keyClick(fixture.form.File_Checksumme, Qt::Key_Return);
        // The runner keeps its messages, so the count goes from 1 to 2 with the second Enter
        // below.
        QCOMPARE(fixture.runner.messages.size(), std::size_t(1));
        QCOMPARE(fixture.runner.messages[0].title, QStringLiteral("Information"));
        // So does Enter on the focused Compare button.
        fixture.form.Button_DateiVergleichen->setFocus();
        QTest::keyClick(fixture.form.Button_DateiVergleichen, Qt::Key_Return);
        QCOMPARE(fixture.runner.messages.size(), std::size_t(2));
    }

    // The window is made directly, without a main window to open it, and checks a list signed in
    // the clear: checksums and signature in one file.
    void aSignedListsVerdictStandsAboveTheRows() {
        Closer closer;
        WindowFixture fixture;
        // Static, so the keys are made once, when this test first runs, and remain until the
        // program ends. GNUPGHOME, set next, holds for the whole process and goes on pointing to
        // their folder after this test.
        static const testing_keys::ThrowawayKeys keys;
        ::setenv("GNUPGHOME", keys.GnupgHome().c_str(), 1);
        fixture.WriteFile("data.bin", "abc");
        const QString in = fixture.WriteFile("SHA256SUMS.in", QByteArray(kAbc) + "  data.bin\n");
        const QString list = fixture.Path("SHA256SUMS");
        keys.SignOpenPgp('A', "clear", in.toStdString(), list.toStdString());
        auto* shown = new TListForm(false);
        shown->setAttribute(Qt::WA_DeleteOnClose);
        TListForm& window = *shown;
        // Without this the window would not take its answer from the fixture's queue when the
        // button opens the file dialog.
        window.SetModalRunner(&fixture.runner);
        window.show();
        // Hidden until a list has been checked; the same label must be visible after the run.
        QVERIFY(!window.Label_Signatur->isVisible());
        fixture.runner.fileDialogs.push_back([&](QFileDialog& dialog) {
            dialog.selectFile(list);
            return true;
        });
        QTest::mouseClick(window.Button_ListePruefen, Qt::LeftButton);
        QVERIFY(WaitForRows(window));
        QVERIFY(window.Label_Signatur->isVisible());
        QCOMPARE(window.Label_Signatur->text().toStdString(),
                 "SHA256SUMS: good signature from " + keys.UserId('A') + ", key " + keys.Fingerprint('A') +
                     " (certified in your keyring)");
        QCOMPARE(Cell(window, 0, ListTableModel::Result), QStringLiteral("OK"));
        // y grows downwards, so the smaller value is the higher place.
        QVERIFY(window.Label_Signatur->y() < window.Table_Liste->y());
    }

    // Hashes 1 GiB with a slow type and cancels it from inside the click: the click returns only
    // when the work has ended, yet events are handled meanwhile, so a timer can press Escape.
    void escapeCancelsTheMainWindowsLongWork() {
        WindowFixture fixture;
        TMirolForm1& form = fixture.form;
        const QString file = fixture.Path("large.bin");
        {
            QFile large(file);
            QVERIFY(large.open(QIODevice::WriteOnly));
            QVERIFY(large.resize(qint64{1} << 30));  // sparse: reads as zeros, costs no disk
        }
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.SetFieldText(Field::Edit_Dateipfad, file.toStdString());
        form.SelectType(fixture.workbench->FindTypeIndex("Snefru-256"));
        bool running = false;
        // Set before the click, as nothing after the click runs until the work is over. With &form
        // as its context the timer would not fire on a form already destroyed.
        QTimer::singleShot(100, &form, [&] {
            // Noted before the key is sent. If the work had ended within the 100 ms, or never
            // begun, this would be false and the test would fail instead of passing without a
            // cancel.
            running = form.WorkRunning();
            // focusWidget() may be null, and then the form itself gets the key.
            QTest::keyClick(form.focusWidget() != nullptr ? form.focusWidget() : &form, Qt::Key_Escape);
        });
        QTest::mouseClick(form.Button_DateiErstellen, Qt::LeftButton);
        QVERIFY(running);
        QVERIFY(!form.WorkRunning());
        // Less done than planned shows that the work was cut off, and the empty field after it
        // that no checksum of a part was shown.
        QVERIFY(form.WorkDone() < form.WorkTotal());
        QCOMPARE(form.File_Checksumme->text(), QString());
    }
};

// Q_OBJECT in a .cpp file needs its generated code in the same file, hence the .moc include at the
// end; without it the class does not link.
QUANDREL_WINDOW_TEST(ListWindowTest);

}  // namespace quandrel::test

#include "list_window_test.moc"
