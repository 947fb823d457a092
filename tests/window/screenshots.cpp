// Renders the window in both languages, with both pages, and in the middle of a German type search,
// and the list window in both languages, to PNG files (tools/render_screenshots.sh).

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "window/list_window.h"
#include "window_fixture.h"

namespace quandrel::test {

namespace {

// The German window in the middle of a type search on a large file: the status bar's second section
// shows the share done, the speed, the candidate types left and Cancel.
bool RenderProgressScreenshot(const QString& folder) {
    QTemporaryDir data;
    const QString large = data.filePath(QStringLiteral("large.bin"));
    QFile file(large);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(64LL * 1024 * 1024)) {
        return false;
    }
    file.close();

    WindowFixture fixture("[Language]\r\nGerman=1\r\nEnglish=0\r\n");
    TMirolForm1& form = fixture.form;
    form.SetFieldText(Field::Edit_Dateipfad, large.toStdString());
    // A reference of 256 bits that matches nothing, with no type selected: the search question is
    // answered Yes, and every type whose digest could have this length is tried.
    form.SetFieldText(Field::File_Checksumme,
                      "3A1F0C5D9E7B2486F0E1D2C3B4A5968778695A4B3C2D1E0F1F2E3D4C5B6A7988");
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        return false;
    }
    bool saved = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!form.WorkRunning() || form.WorkDone() * 100 < form.WorkTotal() * 37) {
            return;
        }
        timer.stop();
        // The temporary folder's name changes from run to run; the picture shows a steady one.
        form.SetFieldText(Field::Edit_Dateipfad, "/home/benutzer/Videos/Urlaub.mkv");
        QApplication::processEvents();
        saved = form.grab().save(QDir(folder).filePath(QStringLiteral("window-progress.png")));
        form.CancelWork();
    });
    timer.start();
    form.Button_DateiVergleichen->click();
    return saved;
}

// The list window in one language: a release folder verified against its SHA256SUMS (a good, a
// corrupt and a missing file) and a file dropped beside it.
bool RenderListScreenshot(const QString& folder, bool german) {
    QTemporaryDir data;
    const auto write = [&](const QString& name, const QByteArray& content) {
        QFile file(data.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    };
    const QByteArray tarball(180000, 't');
    const QByteArray package(96000, 'p');
    const QByteArray image(420000, 'i');
    const auto sha256 = [](const QByteArray& bytes) {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    };
    QByteArray corrupt = image;
    corrupt[1000] = 'x';
    if (!write(QStringLiteral("quandrel-1.2.0.tar.gz"), tarball) ||
        !write(QStringLiteral("quandrel_1.2.0_amd64.deb"), package) ||
        !write(QStringLiteral("quandrel-1.2.0.iso"), corrupt) ||
        !write(QStringLiteral("README.txt"), "Quandrel 1.2.0\n") ||
        !write(QStringLiteral("SHA256SUMS"), sha256(tarball) + "  quandrel-1.2.0.tar.gz\n" + sha256(package) +
                                                 "  quandrel_1.2.0_amd64.deb\n" + sha256(image) +
                                                 "  quandrel-1.2.0.iso\n" + sha256(package) +
                                                 "  quandrel_1.2.0_arm64.deb\n")) {
        return false;
    }
    TListForm window(german);
    window.resize(980, 300);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        return false;
    }
    window.List().AddItems({data.filePath(QStringLiteral("SHA256SUMS")).toStdString(),
                            data.filePath(QStringLiteral("README.txt")).toStdString()});
    for (int i = 0; i < 500 && window.List().Running(); ++i) {
        QTest::qWait(10);
    }
    QTest::qWait(150);
    window.Table_Liste->selectRow(4);
    QApplication::processEvents();
    const QString name =
        QStringLiteral("list-%1.png").arg(german ? QStringLiteral("de") : QStringLiteral("en"));
    return window.grab().save(QDir(folder).filePath(name));
}

}  // namespace

int RenderScreenshots(const QString& folder) {
    WindowFixture fixture;
    TMirolForm1& form = fixture.form;
    const QString sample = fixture.WriteFile(QStringLiteral("Beispiel.txt"), "abc");
    form.SetFieldText(Field::Edit_Dateipfad, sample.toStdString());
    form.SetFieldText(Field::Memo_Text,
                      "Quandrel erstellt und vergleicht Checksummen\r\nvon Texten und Dateien.");
    form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(QStringLiteral("Message Digest 5")));
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        return 1;
    }

    bool saved = true;
    const auto shoot = [&](const QString& name) {
        if (QWidget* focused = QApplication::focusWidget()) {
            focused->clearFocus();  // no text cursor in the picture
        }
        QApplication::processEvents();
        saved = form.grab().save(QDir(folder).filePath(name)) && saved;
    };
    for (const char* language : {"en", "de"}) {
        form.Button_DateiErstellen->click();
        // The temporary folder's name changes from run to run; the picture shows a steady one.
        form.SetFieldText(Field::Edit_Dateipfad, "/home/benutzer/Dokumente/Beispiel.txt");
        shoot(QStringLiteral("window-%1-file.png").arg(QLatin1String(language)));
        form.Radio_Text1->click();
        form.Button_TextErstellen->click();
        shoot(QStringLiteral("window-%1-text.png").arg(QLatin1String(language)));
        form.Radio_Datei1->click();
        form.SetFieldText(Field::Edit_Dateipfad, sample.toStdString());
        emit form.LangImage->clicked();
    }
    saved = RenderListScreenshot(folder, false) && RenderListScreenshot(folder, true) && saved;
    return saved && fixture.runner.messages.empty() && RenderProgressScreenshot(folder) ? 0 : 1;
}

}  // namespace quandrel::test
