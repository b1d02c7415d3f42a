// SaveFileAsDialog: the common Save As dialog.
//
// Given a list of extensions (one per filter entry, without the dot), the
// dialog is hooked: choosing a file type rewrites the extension of the name
// in the file-name field, so "view.txt" becomes "view.Apfel". The hook finds
// its object through the list of open Save As dialogs, which holds every
// object from construction to destruction.
#pragma once

#include "fenlo/combo_box.h"
#include "fenlo/edit_control.h"
#include "fenlo/file_dialog.h"
#include "orvel/containers/array.h"

namespace fenlo {

class SaveFileAsDialog : public FileDialog {
public:
    // The dialog items the hook works on (cmb1 and edt1).
    static constexpr int typeBoxId = 1136;
    static constexpr int nameEditId = 1152;

    SaveFileAsDialog();
    ~SaveFileAsDialog() override;

    // Asks for a file name (an existing file only after confirmation); true
    // when one was chosen (then in fileName).
    bool run();

    // Hook work: binds the controls of the dialog window, and rewrites the
    // extension of the name for the chosen file type.
    void bindControls();
    void applyTypeExtension();

    ComboBox typeBox;
    EditControl nameEdit;
    orvel::Array<STRING> extensions;

private:
    void bindItem(BasicWindow &control, int id);
    void unbindControls();
};

// The hook procedure of hooked Save As dialogs; 0 for every message, so the
// dialog does its own processing.
UINT_PTR CALLBACK saveFileAsHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The open Save As dialog object whose window that is, or null.
SaveFileAsDialog *findSaveFileAsDialog(HWND dialog);

// name with the extension of its file part replaced by extension, or with
// "." and extension appended when the file part has none. An equal extension
// and an empty one leave name as it is.
STRING replaceExtension(const STRING &name, const STRING &extension);

}  // namespace fenlo
