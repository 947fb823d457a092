// The window with a real workbench bound to it, started in a temporary program folder; message
// boxes and file dialogs are answered by a script.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "window/main_window.h"
#include "window_test_support.h"
#include "workbench/workbench.h"

namespace quandrel::test {

class WindowFixture {
public:
    // configuration: the content of ChecksumConfig.ini, none when empty. files: the workbench's
    // file system, the real one when null.
    explicit WindowFixture(const std::string& configuration = {}, FileAccess* files = nullptr,
                           std::vector<std::string> arguments = {});

    // A file in the program folder.
    QString Path(const QString& name) const { return folder.filePath(name); }
    QString WriteFile(const QString& name, const QByteArray& content) const;

    QTemporaryDir folder;
    ScriptedRunner runner;
    TMirolForm1 form;
    std::unique_ptr<Workbench> workbench;
};

}  // namespace quandrel::test
