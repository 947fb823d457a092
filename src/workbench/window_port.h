// The one way the workbench reaches the window. The Qt window implements it with widgets; the
// headless port serves batch runs and tests. All texts are UTF-8.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quandrel {

// The four fields of the window (Datei = file, Checksumme = checksum, Dateipfad = file path).
enum class Field { Memo_Text, Edit_Checksumme, Edit_Dateipfad, File_Checksumme };

// Text mode shows page 0 with Radio_Text1 checked, File mode page 1 with Radio_Datei1 checked.
enum class Mode { Text = 0, File = 1 };

enum class SaveButton { Button_TextSpeichern, Button_DateiSpeichern };

enum DialogType { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3 };
enum class Buttons { Ok, YesNo };

// Answers of a message box.
constexpr int mrOk = 1;
constexpr int mrCancel = 2;  // an OK box closed through its title bar
constexpr int mrYes = 6;
constexpr int mrNo = 7;

enum class DialogKind { OpenDialog1, SaveDialog1 };

// Options of the file dialogs, as the workbench sets them.
enum DialogOption : unsigned {
    ofHideReadOnly = 1u << 0,
    ofPathMustExist = 1u << 1,
    ofFileMustExist = 1u << 2,
    ofCreatePrompt = 1u << 3,
    ofEnableSizing = 1u << 4,
    ofNoPlacesBar = 1u << 5,
};

// The properties of a file dialog; they persist from one use to the next.
struct FileDialogState {
    std::string Title;
    std::string Filter;      // "Name|*.ext|Name|*.ext"
    int FilterIndex = 1;     // 1-based, as the filter list counts
    std::string DefaultExt;  // without the dot; empty for none
    unsigned Options = 0;
    std::string FileName;  // the last chosen or given name
};

// Ends a long operation that the user cancelled. It derives from no standard exception on purpose:
// it is no error, and nothing that reports errors may take it for one.
class EOperationCancelled final {
public:
    const char* what() const noexcept { return "operation cancelled"; }
};

// What the window shows beside the progress of a long operation. Texts are in the current language.
struct WorkInfo {
    std::string CancelCaption;  // the caption of the Cancel control
    std::string Detail;         // shown after share and speed; empty for none
    int RemainingTypes = -1;    // during the type search: the candidate types not yet ruled out
};

// The progress of a long operation, reported on the thread that runs it.
class WorkProgress {
public:
    virtual ~WorkProgress() = default;
    // current of maximal bytes done; a maximal of 0 marks the end. Throws EOperationCancelled when
    // the user has cancelled and work remains.
    virtual void Report(int64_t current, int64_t maximal) = 0;
    // A new text to show after share and speed, replacing WorkInfo::Detail (the type search's count
    // of types still running as it goes down).
    virtual void ReportDetail(const std::string& /*detail*/) {}
};

// Progress that nobody watches and that never cancels.
class IgnoredProgress final : public WorkProgress {
public:
    void Report(int64_t /*current*/, int64_t /*maximal*/) override {}
};

class WindowPort {
public:
    virtual ~WindowPort() = default;

    virtual std::string FieldText(Field field) = 0;
    virtual void SetFieldText(Field field, const std::string& text) = 0;

    // ComboBox1: the type list and its selection (-1 for none).
    virtual void FillTypeList(const std::vector<std::string>& names) = 0;
    virtual int TypeCount() = 0;
    virtual std::string TypeEntry(int index) = 0;
    virtual int SelectedType() = 0;
    virtual void SelectType(int index) = 0;

    virtual Mode CurrentMode() = 0;
    virtual void ShowMode(Mode mode) = 0;
    virtual void EnableSaveButton(SaveButton button) = 0;
    virtual bool SaveButtonEnabled(SaveButton button) = 0;
    virtual std::string StatusText() = 0;
    virtual void SetStatusText(const std::string& text) = 0;

    // A translated caption or hint, by control name ("Label3", "caption").
    virtual void SetControlText(const std::string& control, const std::string& property,
                                const std::string& text) = 0;
    // "German" or "English": the flag picture of the language a click switches to.
    virtual void SetLanguagePicture(const std::string& name) = 0;
    virtual void SetHintHidePause(int milliseconds) = 0;

    // A modal message box; returns mrOk, mrCancel, mrYes or mrNo.
    virtual int MessageBox(const std::string& text, DialogType type, Buttons buttons) = 0;

    virtual FileDialogState& Dialog(DialogKind kind) = 0;
    // Shows the dialog with its properties; true when the user chose a file (then in FileName).
    virtual bool ExecuteDialog(DialogKind kind) = 0;

    // Requests the window to close; during start-up the program then ends without showing it.
    virtual void Close() = 0;

    // Opens the checksum-list window on files, folders and sums lists, beside this window; false
    // where there is none (batch runs), and the caller then goes its own way.
    virtual bool OpenList(const std::vector<std::string>& /*items*/) { return false; }

    // Runs a long operation (hashing a file) to its end and returns, or rethrows what it threw. The
    // window runs it off its own thread, keeps repainting, shows the progress and offers Cancel;
    // work must then touch no port operation. This default runs it here and never cancels.
    virtual void RunLongWork(const std::function<void(WorkProgress& progress)>& work,
                             const WorkInfo& /*info*/) {
        IgnoredProgress progress;
        work(progress);
    }
};

}  // namespace quandrel
