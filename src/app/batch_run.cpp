/*
 * Carries a run through without a window and turns what happened into a process exit status.
 * RunHeadless drives the workbench's start-up on a HeadlessPort, prints an escaping exception
 * through ErrorReportLine, then either rejects a line that never asked to exit or hands the
 * workbench's outcome to ExitStatus. The start-up has to come first, because the close request and
 * the outcome are read from the workbench afterwards. Separately, the usage text and the checked
 * write to standard output serve options that need no workbench.
 */
#include "app/batch_run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "workbench/error_report.h"
#include "workbench/headless_port.h"
#include "workbench/parameters.h"
#include "workbench/windows1252.h"

namespace quandrel {

// The exit status table at the end restates ExitStatus and the 2 returned by RunHeadless, so
// change them together. The header's extern declaration gives this constant external linkage; a
// namespace-level const would otherwise be local to its source file.
const char* const kUsage =
    "Usage: quandrel [item ...]\n"
    "       quandrel --list FILE|FOLDER|LIST ...\n"
    "       quandrel --help | --version\n"
    "\n"
    "Creates and verifies checksums of files (45 types). Without items the window opens.\n"
    "\n"
    "Items are processed in passes, each pass walking the line from left to right and taking its\n"
    "own items; the passes run in this order whatever the order of the items on the line:\n"
    "  -silent:           no message boxes; failures go to the error log\n"
    "  FILE               the file to work on: /absolute, ./relative, ../relative, or \\ for the\n"
    "                     program's folder\n"
    "  -load:PATH         load a checksum file as the reference (selects its type)\n"
    "  -mode:TYPE         select a type by its display name, e.g. -mode:Message Digest 5, or by a\n"
    "                     short name in any case, e.g. -mode:sha256, -mode:MD5, -mode:b3\n"
    "                     (-load: and -mode: share one pass: a later one overrides an earlier one)\n"
    "  -checksum:VALUE    compare the file with VALUE (hex in upper or lower case, MIME Base 64,\n"
    "                     UU or XX coding); without a matching type every type is tried. Blanks,\n"
    "                     line breaks, hex in mixed case and a type in front (sha256:VALUE) are\n"
    "                     taken as well. In the same pass every other item creates the checksum\n"
    "                     of the file\n"
    "  -save:PATH         save the created checksum as a checksum file\n"
    "  -exit:             end without showing the window\n"
    "Keywords may be written in any letter case; the colon is required. Words that follow an\n"
    "item are joined to it with one blank. The first item must be a file or a keyword: a first\n"
    "word such as report.pdf makes the whole line ignored (write ./report.pdf).\n"
    "\n"
    "--list opens the checksum-list window: one row per file, every file below a folder, every\n"
    "line of a sums list (SHA256SUMS, *.md5, ...) verified; it needs a display.\n"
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

// The flags are tested by severity, not by number: with NoMatch and OtherTypeMatched both set the
// result is 1, although 3 is larger.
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

// Whether the command line holds an -exit: item, which an error during start-up may have kept
// from being processed.
bool AsksToExit(const std::vector<std::string>& arguments) {
    // Only the keys matter here, so "/" serves for both folders and no resolved path is used.
    const std::vector<TParameter> records = BuildParameters(arguments, PathContext{"/", "/"});
    return std::any_of(records.begin(), records.end(), [](const TParameter& p) { return p.Key == "exit"; });
}

}  // namespace

std::string ErrorReportLine(const std::string& executablePath, const std::string& message) {
    // The message may hold bytes that are not UTF-8, so it is converted before the report text is
    // made from it. No line break is added; the caller supplies it.
    return ErrorReportCaption(executablePath) + ": " + ErrorReportText(BytesToUtf8Lossy(message));
}

int RunHeadless(WorkbenchEnvironment environment, const std::string& executablePath) {
    HeadlessPort port;
    // The environment is moved away here, so the arguments are later read back from the workbench.
    // The port is declared first and therefore outlives the workbench.
    Workbench workbench(port, std::move(environment));
    try {
        workbench.FormCreate();
    } catch (const std::exception& error) {
        // An error ends start-up there: the remaining steps, the exit request included, are skipped.
        std::fprintf(stderr, "%s\n", ErrorReportLine(executablePath, error.what()).c_str());
        // Control goes on below, so an error on a line with -exit: still reaches ExitStatus, while
        // one without it also gets the message about the missing exit.
        workbench.NoteFailure();
    }
    const std::vector<std::string>& arguments = workbench.Environment().Arguments;
    if (!workbench.CloseRequested() && !AsksToExit(arguments)) {
        // A line that begins with a bare word was ignored whole, its -exit: too: say why.
        const std::string message =
            StartsWithBareWord(arguments)
                ? workbench.Text(MessageId::FirstItemNotAFile, {BytesToUtf8Lossy(arguments.front())})
                : workbench.Text(MessageId::NoDisplay);
        std::fprintf(stderr, "%s\n", message.c_str());
        return 2;
    }
    return ExitStatus(workbench.Outcome());
}

int WriteToStandardOutput(const std::string& text) {
    // A short text may sit in the buffer after fputs succeeds, so a full disk can show only at the
    // flush.
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "quandrel: standard output: %s\n", std::strerror(errno));
        return 2;
    }
    return 0;
}

}  // namespace quandrel
