#include "workbench_fixture.h"

#include "hash/formats.h"
#include "hash/hash_types.h"
#include "workbench/windows1252.h"

using namespace quandrel;

namespace {

// The registries are filled once, before any test, as the program fills them at start-up.
class Registries : public testing::Environment {
public:
    void SetUp() override {
        RegisterStandardFormats();
        RegisterHashTypes();
    }
};

// Initialised before main runs the tests; googletest takes ownership of the object and deletes it.
[[maybe_unused]] testing::Environment* const kRegistries = testing::AddGlobalTestEnvironment(new Registries);

}  // namespace

// Environment() hands out this and the address of files, so wb must stay declared after the
// members it uses.
WorkbenchTest::WorkbenchTest() : wb(port, Environment()) {
    port.Answer = [this](const std::string&, DialogType, Buttons buttons) {
        if (answers.empty()) {
            return buttons == Buttons::YesNo ? mrYes : mrOk;
        }
        int answer = answers.front();
        answers.pop_front();
        return answer;
    };
    wb.InitPaths();
    UseGerman(false);
    wb.SetErrorLogMode(true);
    wb.SetErrorLogFile("/logs/", "ErrorLog.txt");
}

WorkbenchEnvironment WorkbenchTest::Environment() {
    WorkbenchEnvironment environment;
    environment.ProgramPath = "/opt/quandrel/";
    environment.ConfigPath = "/home/user/.config/quandrel/";
    // Reads today at each call, so a test can change the date midway.
    environment.ShortDate = [this] { return today; };
    environment.Files = &files;
    return environment;
}

void WorkbenchTest::UseGerman(bool german) { wb.SetLanguage(german); }

void WorkbenchTest::Select(const std::string& name) {
    int index = wb.FindTypeIndex(name);
    // A failed ASSERT leaves only this function; the calling test carries on.
    ASSERT_GE(index, 0) << name;
    port.SelectType(index);
}

std::vector<std::string> WorkbenchTest::LogLines() {
    std::vector<std::string> lines;
    auto it = files.Files.find(kLogPath);
    if (it == files.Files.end()) {
        return lines;
    }
    const std::string& content = it->second;
    size_t start = 0;
    // Given "a\r\nb\r\n", start goes 0, 3, 6 and ends at the content size; an unterminated tail
    // would leave it short.
    for (size_t end; (end = content.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(Windows1252ToUtf8(content.substr(start, end - start)));
    }
    EXPECT_EQ(start, content.size()) << "the last line ends in CR LF";
    return lines;
}

std::vector<std::string> WorkbenchTest::LogEntries() {
    std::vector<std::string> lines = LogLines();
    // The banner takes five lines, so seven lines yield two entries and five or fewer yield none.
    return lines.size() > 5 ? std::vector<std::string>(lines.begin() + 5, lines.end())
                            : std::vector<std::string>{};
}

std::vector<std::string> WorkbenchTest::BoxTexts() {
    std::vector<std::string> texts;
    for (const ShownMessageBox& box : port.MessageBoxes) {
        texts.push_back(box.Text);
    }
    return texts;
}
