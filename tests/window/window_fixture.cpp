/*
 * Builds a working window in a temporary program folder. The configuration file is written first
 * and the workbench bound to the form before FormCreate runs, so start-up finds both in place.
 */
#include "window_fixture.h"

#include <QFile>

#include "window/bindings.h"

namespace quandrel::test {

WindowFixture::WindowFixture(const std::string& configuration, FileAccess* files,
                             std::vector<std::string> arguments) {
    form.SetModalRunner(&runner);
    if (!configuration.empty()) {
        WriteFile(QStringLiteral("ChecksumConfig.ini"), QByteArray::fromStdString(configuration));
    }
    WorkbenchEnvironment environment;
    environment.ProgramPath = folder.path().toStdString() + "/";
    environment.ConfigPath = environment.ProgramPath;
    environment.Arguments = std::move(arguments);
    environment.ShortDate = [] { return std::string("16.12.26"); };
    environment.Files = files;
    workbench = std::make_unique<Workbench>(form, std::move(environment));
    BindWorkbench(form, *workbench);
    // Start-up runs guarded, so an exception from it ends in the scripted runner as an error
    // report instead of leaving the constructor.
    form.RunGuarded([this] { workbench->FormCreate(); });
}

QString WindowFixture::WriteFile(const QString& name, const QByteArray& content) const {
    const QString path = Path(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(content);
    }
    return path;
}

}  // namespace quandrel::test
