// Runs every registered window test class; "--screenshot FOLDER" renders the window instead.

#include <QApplication>
#include <QTest>
#include <cstring>

#include "hash/formats.h"
#include "hash/hash_types.h"
#include "window_test_support.h"

namespace quandrel::test {
int RenderScreenshots(const QString& folder);
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Has to happen before QApplication is built, which reads the variable once. A platform
        // set by the caller is kept.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    quandrel::RegisterStandardFormats();
    quandrel::RegisterHashTypes();

    if (argc == 3 && std::strcmp(argv[1], "--screenshot") == 0) {
        return quandrel::test::RenderScreenshots(QString::fromLocal8Bit(argv[2]));
    }
    int failures = 0;
    for (const auto& factory : quandrel::test::TestRegistry()) {
        auto test = factory();
        failures += QTest::qExec(test.get(), argc, argv);
    }
    // The sum of failures is reduced to 0 or 1, since an exit status keeps only its low eight bits
    // and 256 failures would read as success.
    return failures == 0 ? 0 : 1;
}
