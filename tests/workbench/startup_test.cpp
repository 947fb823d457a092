/*
 * Checks what the workbench shows and knows right after start-up: paths, page, type list and empty
 * selection, then the mode switch, the choice of language and the lookup of a type by name. The
 * tests call wb and read the outcome back from port, which records what a window would show.
 */
#include "hash/hash_types.h"
#include "workbench_fixture.h"

using namespace quandrel;

using StartupTest = WorkbenchTest;

TEST_F(StartupTest, InitPathsPreparesTheWindow) {
    EXPECT_EQ(wb.ProgramConfig().ConfigFileName, "ChecksumConfig.ini");
    EXPECT_EQ(wb.ProgramConfig().ProgramPath, "/opt/quandrel/");
    EXPECT_EQ(wb.ProgramConfig().ConfigPath, "/home/user/.config/quandrel/");
    EXPECT_EQ(wb.ConfigFile(), "/home/user/.config/quandrel/ChecksumConfig.ini");
    EXPECT_EQ(port.HintHidePause, 10000);
    EXPECT_EQ(port.Page, Mode::File);
    EXPECT_EQ(port.Selection, -1);
    // The 28 first types, then the further ones, the published twins of the first ones last.
    ASSERT_EQ(port.Types.size(), HashTypeList().size());
    EXPECT_EQ(port.Types.front(), "Message Digest 4");
    EXPECT_EQ(port.Types[27], "CRC-32");
    EXPECT_EQ(port.Types[44], "CRC-32C");
    EXPECT_EQ(port.Types.back(), "Tiger-192");

    // Without a folder of its own the configuration sits beside the program.
    WorkbenchEnvironment environment = Environment();
    environment.ConfigPath.clear();
    Workbench beside(port, environment);
    beside.InitPaths();
    EXPECT_EQ(beside.ProgramConfig().ConfigPath, "/opt/quandrel/");
}

// The start page is File, so Text comes first: that way both clicks have to change the page.
TEST_F(StartupTest, ModeSwitches) {
    wb.Radio_Text1Click();
    EXPECT_EQ(port.Page, Mode::Text);
    wb.Radio_Datei1Click();
    EXPECT_EQ(port.Page, Mode::File);
}

TEST_F(StartupTest, StatusAndMessageBoxFollowTheLanguage) {
    for (bool german : {true, false}) {
        UseGerman(german);
        wb.ShowStatus("de", "en");
        EXPECT_EQ(port.Status, german ? "de" : "en");
        // The scripted No differs from silent mode's Yes, so it shows that the user's answer is
        // handed through.
        answers = {mrNo};
        EXPECT_EQ(wb.ShowMessageBox("de", "en", mtConfirmation, Buttons::YesNo), mrNo);
        EXPECT_EQ(port.MessageBoxes.back().Text, german ? "de" : "en");
    }
    // Silent mode shows nothing and answers Yes, even to an OK box.
    wb.SetSilentMode(true);
    // Counted ahead of the silent calls, so an equal size afterwards means no box was added. The
    // status must likewise still be the "en" of the second loop pass.
    const size_t shown = port.MessageBoxes.size();
    wb.ShowStatus("de", "silent");
    EXPECT_EQ(wb.ShowMessageBox("de", "en", mtError, Buttons::Ok), mrYes);
    EXPECT_EQ(port.Status, "en");
    EXPECT_EQ(port.MessageBoxes.size(), shown);
}

TEST_F(StartupTest, FindTypeIndexIsExact) {
    struct Case {
        const char* name;
        int index;
    } cases[] = {
        {"Message Digest 4", 0},
        {"Message Digest 5", 1},
        {"message digest 4", -1},
        {"Message Digest 4 ", -1},
        {" Message Digest 4", -1},
        {"", -1},
        {"md5", -1},
        {"MD5", 46},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wb.FindTypeIndex(c.name), c.index) << c.name;
    }
    EXPECT_EQ(wb.FindTypeIndex("CRC-32"), 27);
    EXPECT_EQ(wb.FindTypeIndex("crc-32"), -1);
    // The lookup reads the port's list at the time of the call, so a name found before gives -1
    // once the list is empty.
    port.Types.clear();
    EXPECT_EQ(wb.FindTypeIndex("Message Digest 4"), -1);
}
