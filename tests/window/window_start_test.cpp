// The start of the shown window with a command line: a command line that keeps the window runs once
// the window is shown, with its progress and Cancel, and leaves what the hidden start leaves; one
// that ends with exit keeps the window hidden.

#include "window/window_start.h"

#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "window/bindings.h"
#include "window_fixture.h"

namespace quandrel::test {

namespace {

// A window and its workbench in a temporary program folder, with a command line, not yet started.
struct Program {
    explicit Program(std::vector<std::string> arguments) {
        form.SetModalRunner(&runner);
        WorkbenchEnvironment environment;
        environment.ProgramPath = folder.path().toStdString() + "/";
        environment.ConfigPath = environment.ProgramPath;
        environment.Arguments = std::move(arguments);
        environment.ShortDate = [] { return std::string("16.12.26"); };
        workbench = std::make_unique<Workbench>(form, std::move(environment));
        BindWorkbench(form, *workbench);
    }
    QString Log() const {
        QFile log(folder.filePath(QStringLiteral("ErrorLog.txt")));
        return log.open(QIODevice::ReadOnly) ? QString::fromLatin1(log.readAll()) : QString();
    }
    QTemporaryDir folder;
    ScriptedRunner runner;
    TMirolForm1 form;
    std::unique_ptr<Workbench> workbench;
};

QString WriteFile(const QTemporaryDir& folder, const QString& name, qint64 size, const QByteArray& head) {
    const QString path = folder.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(head);
        file.resize(size);
    }
    return path;
}

}  // namespace

class WindowStartTest final : public QObject {
    Q_OBJECT

private slots:
    void commandLineHashesInTheShownWindowAndCancelEndsItsWork() {
        QTemporaryDir data;
        const QString large = WriteFile(data, QStringLiteral("large.bin"), 96LL * 1024 * 1024, "quandrel");
        // Three records that are not checksum records: creation runs three times.
        Program program({large.toStdString(), "-mode:Snefru-256", "-silent:"});
        TMirolForm1& form = program.form;
        bool shownDuringWork = false;
        int works = 0;
        QTimer watcher;
        watcher.setInterval(5);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (form.WorkRunning() && form.WorkDone() > 0 && form.Button_Abbrechen->isEnabled()) {
                ++works;
                shownDuringWork = form.isVisible() && form.Statusbar_Fortschritt->isVisible();
                form.Button_Abbrechen->click();
            }
        });
        watcher.start();

        QVERIFY(StartWindow(form, *program.workbench));
        QVERIFY(form.isVisible());
        QVERIFY(!form.WorkRunning());  // the command line waits for the event loop
        QTRY_VERIFY2_WITH_TIMEOUT(program.Log().count(QStringLiteral("operation cancelled")) == 3,
                                  qPrintable(program.Log()), 20000);
        QVERIFY(shownDuringWork);
        QCOMPARE(works, 1);  // the later creations ended at once, without reading the file
        QCOMPARE(form.FieldText(Field::File_Checksumme), std::string());
        QVERIFY(form.Button_DateiErstellen->isEnabled());

        // The window goes on as usual afterwards: a click hashes again.
        watcher.stop();
        form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(QStringLiteral("CRC-32")));
        form.Button_DateiErstellen->click();
        QCOMPARE(form.FieldText(Field::File_Checksumme).size(), size_t(8));
    }

    void commandLineLeavesWhatTheHiddenStartLeaves() {
        QTemporaryDir data;
        const QString file = WriteFile(data, QStringLiteral("report.txt"), 6, "report");
        const std::vector<std::string> arguments = {file.toStdString(), "-mode:Message",   "Digest", "4",
                                                    "-checksum:0123",   "-save:\\r.chksum"};
        Program shown(arguments);
        Program hidden(arguments);
        for (Program* program : {&shown, &hidden}) {
            program->runner.answers = {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::Ok};
        }
        QVERIFY(StartWindow(shown.form, *shown.workbench));
        shown.form.RunGuarded([&] { hidden.workbench->FormCreate(); });
        QTRY_COMPARE(shown.runner.messages.size(), hidden.runner.messages.size());
        QTest::qWait(50);
        QCOMPARE(shown.runner.messages.size(), hidden.runner.messages.size());
        for (size_t i = 0; i < hidden.runner.messages.size(); ++i) {
            QCOMPARE(shown.runner.messages[i].text, hidden.runner.messages[i].text);
        }
        for (Field field : {Field::Edit_Dateipfad, Field::File_Checksumme}) {
            QCOMPARE(shown.form.FieldText(field), hidden.form.FieldText(field));
        }
        QCOMPARE(shown.form.StatusText(), hidden.form.StatusText());
        QCOMPARE(shown.form.SelectedType(), hidden.form.SelectedType());
        QCOMPARE(shown.workbench->GeneratedChecksum.Value, hidden.workbench->GeneratedChecksum.Value);
    }

    void commandLineThatExitsKeepsTheWindowHidden() {
        QTemporaryDir data;
        const QString file = WriteFile(data, QStringLiteral("report.txt"), 6, "report");
        Program program({file.toStdString(), "-mode:CRC-32", "-exit:"});
        QVERIFY(!StartWindow(program.form, *program.workbench));
        QVERIFY(!program.form.isVisible());
        QCOMPARE(program.form.FieldText(Field::File_Checksumme).size(), size_t(8));
    }
};

QUANDREL_WINDOW_TEST(WindowStartTest);

}  // namespace quandrel::test

#include "window_start_test.moc"
