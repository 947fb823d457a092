// Loading a checksum file of arbitrary bytes, on both pages and in both modes of answering, never
// crashes, and reports success only when a type is selected and the checksum field holds a value.
#include <string>

#include "fuzz_check.h"
#include "hash/formats.h"
#include "hash/hash_types.h"
#include "memory_files.h"
#include "workbench/headless_port.h"
#include "workbench/workbench.h"

using namespace quandrel;

namespace {

constexpr const char* kPath = "/data/file.chksum";

// Answers every message box as a batch run does, without writing it anywhere.
class QuietPort final : public HeadlessPort {
public:
    int MessageBox(const std::string& /*text*/, DialogType /*type*/, Buttons buttons) override {
        return buttons == Buttons::YesNo ? mrYes : mrOk;
    }
};

bool Registered() {
    RegisterStandardFormats();
    RegisterHashTypes();
    return true;
}

void LoadOnce(const std::string& content, const char* kind, bool silent, bool german) {
    MemoryFiles files;
    files.Files[kPath] = content;
    QuietPort port;
    WorkbenchEnvironment environment;
    environment.ProgramPath = "/opt/quandrel/";
    environment.ConfigPath = "/config/";
    environment.ShortDate = [] { return std::string("14.12.2024"); };
    environment.Files = &files;
    Workbench wb(port, environment);
    wb.InitPaths();
    wb.SetSilentMode(silent);
    wb.SetLanguage(german);
    wb.SetErrorLogMode(true);
    wb.SetErrorLogFile("/logs/", "ErrorLog.txt");

    const bool loaded = wb.LoadChecksumFile(kind, true, kPath);
    if (loaded) {
        FUZZ_CHECK(port.SelectedType() >= 0 && port.SelectedType() < port.TypeCount());
        // One of the two checksum fields (the page's or the kind's) holds the stored value.
        const std::string text = port.FieldText(Field::Edit_Checksumme);
        const std::string file = port.FieldText(Field::File_Checksumme);
        FUZZ_CHECK(text.empty() != file.empty());
        FUZZ_CHECK(text != "X" && file != "X");
    }
    // Loading never writes the checksum file.
    FUZZ_CHECK(files.Files[kPath] == content);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = Registered();
    (void)registered;
    const std::string content(reinterpret_cast<const char*>(data), size);
    LoadOnce(content, "Text", false, false);
    LoadOnce(content, "File", true, true);
    return 0;
}
