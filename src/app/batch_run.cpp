#include "app/batch_run.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "workbench/error_report.h"
#include "workbench/headless_port.h"
#include "workbench/windows1252.h"

namespace quandrel {

const char* const kUsage =
    "Usage: quandrel [item ...]\n"
    "       quandrel --help | --version\n"
    "\n"
    "Creates and verifies checksums of files (28 types). Without items the window opens.\n"
    "\n"
    "Items, processed in this order whatever their order on the line:\n"
    "  -silent:           no message boxes; failures go to the error log\n"
    "  FILE               the file to work on: /absolute, ./relative, ../relative, or \\ for the\n"
    "                     program's folder\n"
    "  -load:PATH         load a checksum file as the reference (selects its type)\n"
    "  -mode:TYPE         select a type by its display name, e.g. -mode:Message Digest 5\n"
    "  -checksum:VALUE    compare the file with VALUE (hex in upper or lower case, MIME Base 64,\n"
    "                     UU or XX coding); without a matching type every type is tried\n"
    "  -save:PATH         save the created checksum as a checksum file\n"
    "  -exit:             end without showing the window\n"
    "Keywords may be written in any letter case; the colon is required. Words that follow an\n"
    "item are joined to it with one blank.\n"
    "\n"
    "Without a display, message boxes are written to standard error and answered Yes, and a run\n"
    "must end with -exit:.\n"
    "\n"
    "Exit status of a run that ends without showing the window (the worst wins: 2, 1, 3, 0):\n"
    "  0  everything succeeded; every comparison matched (with the selected type, or found by the\n"
    "     search when no type was selected)\n"
    "  1  a comparison matched no type\n"
    "  2  an operation failed: missing file, unknown type, failed load or save, an error, or a\n"
    "     -checksum: with nothing to compare\n"
    "  3  a comparison matched only a type other than the selected one\n";

int ExitStatus(const RunOutcome& outcome) {
    if (outcome.Failed) {
        return 2;
    }
    if (outcome.NoMatch) {
        return 1;
    }
    return outcome.OtherTypeMatched ? 3 : 0;
}

namespace {

bool Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

bool X11Reachable() {
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    const bool ok = connection != nullptr && xcb_connection_has_error(connection) == 0;
    if (connection != nullptr) {
        xcb_disconnect(connection);
    }
    return ok;
}

bool WaylandReachable() {
    std::string socket = std::getenv("WAYLAND_DISPLAY");
    if (socket.front() != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime == nullptr) {
            return false;
        }
        socket = std::string(runtime) + "/" + socket;
    }
    struct stat st {};
    return ::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

bool DisplayUsable() {
    if (Named("QT_QPA_PLATFORM")) {
        return true;  // a platform chosen explicitly, such as offscreen
    }
    if (Named("WAYLAND_DISPLAY") && WaylandReachable()) {
        return true;
    }
    return Named("DISPLAY") && X11Reachable();
}

std::string ErrorReportLine(const std::string& executablePath, const std::string& message) {
    return ErrorReportCaption(executablePath) + ": " + ErrorReportText(BytesToUtf8Lossy(message));
}

int RunHeadless(WorkbenchEnvironment environment, const std::string& executablePath) {
    HeadlessPort port;
    Workbench workbench(port, std::move(environment));
    try {
        workbench.FormCreate();
    } catch (const std::exception& error) {
        // An error ends start-up there: the remaining steps, the exit request included, are skipped.
        std::fprintf(stderr, "%s\n", ErrorReportLine(executablePath, error.what()).c_str());
        workbench.NoteFailure();
    }
    if (!workbench.CloseRequested()) {
        std::fprintf(stderr, "%s\n", workbench.Text(MessageId::NoDisplay).c_str());
        return 2;
    }
    return ExitStatus(workbench.Outcome());
}

}  // namespace quandrel
