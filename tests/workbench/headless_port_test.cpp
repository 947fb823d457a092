/*
 * Checks two ports that run without windows: HeadlessPort prints message boxes to standard error
 * and cancels file dialogs, while ScriptedPort stays quiet, records both and takes dialog results
 * from a list. Both answer a yes/no question with mrYes and an OK box with mrOk. A chosen path
 * travels through the FileName in the dialog's state, which a cancelled dialog leaves alone.
 */
#include "workbench/headless_port.h"

#include <gtest/gtest.h>

#include "scripted_port.h"

using namespace quandrel;

TEST(HeadlessPort, MessageBoxesGoToStandardErrorAndAgree) {
    HeadlessPort port;
    testing::internal::CaptureStderr();
    const int question = port.MessageBox("first\r\nsecond", mtConfirmation, Buttons::YesNo);
    const int note = port.MessageBox("done", mtInformation, Buttons::Ok);
    // The CR LF inside the text is printed as a plain LF, and each box gets one line end of its
    // own.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "first\nsecond\ndone\n");
    EXPECT_EQ(question, mrYes);
    EXPECT_EQ(note, mrOk);
}

TEST(HeadlessPort, FileDialogsAreCancelled) {
    HeadlessPort port;
    // The preset name survives the cancel, so callers must go by the returned bool, not by
    // FileName.
    port.Dialog(DialogKind::OpenDialog1).FileName = "/tmp/given.chksum";
    EXPECT_FALSE(port.ExecuteDialog(DialogKind::OpenDialog1));
    EXPECT_EQ(port.Dialog(DialogKind::OpenDialog1).FileName, "/tmp/given.chksum");
}

TEST(HeadlessPort, SelectionStaysInsideTheList) {
    HeadlessPort port;
    port.FillTypeList({"a", "b"});
    port.SelectType(1);
    EXPECT_EQ(port.SelectedType(), 1);
    // With two entries the valid indexes are 0 and 1. Index 2 clears the selection instead of
    // keeping the old one.
    port.SelectType(2);
    EXPECT_EQ(port.SelectedType(), -1);
    port.SelectType(1);
    // Refilling drops the selection made just before.
    port.FillTypeList({"c"});
    EXPECT_EQ(port.SelectedType(), -1);
    EXPECT_FALSE(port.CloseRequested);
    port.Close();
    EXPECT_TRUE(port.CloseRequested);
}

TEST(ScriptedPort, RecordsMessageBoxesAndAnswersThemQuietly) {
    ScriptedPort port;
    testing::internal::CaptureStderr();
    const int question = port.MessageBox("first\r\nsecond", mtConfirmation, Buttons::YesNo);
    const int note = port.MessageBox("done", mtInformation, Buttons::Ok);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(question, mrYes);
    EXPECT_EQ(note, mrOk);
    ASSERT_EQ(port.MessageBoxes.size(), 2u);
    EXPECT_EQ(port.MessageBoxes[0].Text, "first\r\nsecond");
    EXPECT_EQ(port.MessageBoxes[0].Type, mtConfirmation);
    EXPECT_EQ(port.MessageBoxes[1].Buttons, Buttons::Ok);
}

TEST(ScriptedPort, FileDialogsFollowTheScriptAndRecordTheirProperties) {
    ScriptedPort port;
    FileDialogState& save = port.Dialog(DialogKind::SaveDialog1);
    save.Title = "Save";
    save.FilterIndex = 2;
    save.FileName = "given.chksum";
    // Results are used up in call order, whatever the dialog kind. nullopt means cancel, and so
    // does an exhausted list, as the third call shows.
    port.DialogResults = {"/tmp/chosen.chksum", std::nullopt};

    EXPECT_TRUE(port.ExecuteDialog(DialogKind::SaveDialog1));
    EXPECT_EQ(save.FileName, "/tmp/chosen.chksum");
    EXPECT_FALSE(port.ExecuteDialog(DialogKind::SaveDialog1));
    EXPECT_FALSE(port.ExecuteDialog(DialogKind::OpenDialog1)) << "an unscripted dialog is cancelled";
    EXPECT_EQ(save.FileName, "/tmp/chosen.chksum");

    // Cancelled dialogs are recorded too. Each record is a copy of the state at the call, so the
    // first keeps the given name while the second shows the path chosen before it.
    ASSERT_EQ(port.FileDialogs.size(), 3u);
    EXPECT_EQ(port.FileDialogs[0].Kind, DialogKind::SaveDialog1);
    EXPECT_EQ(port.FileDialogs[0].State.FileName, "given.chksum") << "recorded as shown, before the choice";
    EXPECT_EQ(port.FileDialogs[0].State.FilterIndex, 2);
    EXPECT_EQ(port.FileDialogs[1].State.FileName, "/tmp/chosen.chksum");
    EXPECT_EQ(port.FileDialogs[2].Kind, DialogKind::OpenDialog1);
}
