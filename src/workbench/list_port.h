// The one way the checksum list reaches its window: the rows live in the list (ChecksumList), the
// window shows them and is told which of them changed, in batches. The Qt list window implements
// it with a table; the tests script it. All texts are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "workbench/window_port.h"

namespace quandrel {

// Where a row stands. Waiting and Busy rows have no result yet; Computed rows have a checksum but
// nothing to compare it with.
enum class RowResult { Waiting, Busy, Computed, Ok, Failed, Missing, Unreadable, NotChecked, Count };

// The progress of the whole run: files and bytes done of all, speed and time left.
struct ListProgress {
    size_t FilesDone = 0;
    size_t FilesTotal = 0;
    int64_t BytesDone = 0;
    int64_t BytesTotal = 0;
    double BytesPerSecond = 0.0;
    double SecondsLeft = -1.0;  // -1: not known yet
    bool Running = false;
};

// A save dialog as the list asks for it.
struct ListSaveDialog {
    std::string Title;
    std::string Filter;    // "Name|*.ext|Name|*.ext"
    int FilterIndex = 1;   // 1-based; what the user picked on return
    std::string FileName;  // proposed; chosen on return
};

class ListPort {
public:
    virtual ~ListPort() = default;

    virtual void SetTitle(const std::string& title) = 0;
    // A translated caption, hint or column header, by control name ("Button_Speichern", "caption").
    virtual void SetControlText(const std::string& control, const std::string& property,
                                const std::string& text) = 0;
    // Rows [first, first + count) were added at the end, removed, or have changed.
    virtual void RowsInserted(size_t first, size_t count) = 0;
    virtual void RowsRemoved(size_t first, size_t count) = 0;
    virtual void RowsChanged(size_t first, size_t last) = 0;
    virtual void ShowProgress(const ListProgress& progress, const std::string& text) = 0;
    // The line above the rows for what a list's signature says; empty hides it.
    virtual void ShowSignature(const std::string& /*text*/, bool /*trusted*/) {}
    virtual void SetStatusText(const std::string& text) = 0;

    virtual int MessageBox(const std::string& text, DialogType type, Buttons buttons) = 0;
    // The file dialogs; false when the user cancelled.
    virtual bool ExecuteSaveDialog(ListSaveDialog& dialog) = 0;
    virtual std::optional<std::string> ExecuteOpenDialog(const std::string& title,
                                                         const std::string& filter) = 0;
    virtual void CopyText(const std::string& text) = 0;
    // Shows the file in the main window with the type (a display name, empty for none) and the
    // reference checksum (the window's hex, empty for none).
    virtual void OpenInMainWindow(const std::string& path, const std::string& typeName,
                                  const std::string& checksum) = 0;
};

}  // namespace quandrel
