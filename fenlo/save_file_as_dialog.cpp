// The Save As dialog, its hook and the list of open Save As dialogs.
#include "fenlo/save_file_as_dialog.h"

namespace fenlo {

namespace {

// Lets the user pick a save name and, when extensions are given, keeps the name's extension in
// step with the chosen file type. run passes the object to the hook through lCustData; at
// WM_INITDIALOG the hook stores the dialog window in the object and binds its two controls, and
// later messages find the object by that window. When the dialog returns, run clears these
// handles, so the ended window no longer matches.
orvel::Array<SaveFileAsDialog *> &openDialogs()
{
    static orvel::Array<SaveFileAsDialog *> dialogs;
    return dialogs;
}

bool isOpenDialog(const SaveFileAsDialog *dialog)
{
    for (SaveFileAsDialog *open : openDialogs())
        if (open == dialog)
            return true;
    return false;
}

}  // namespace

SaveFileAsDialog *findSaveFileAsDialog(HWND dialog)
{
    if (!dialog)
        return nullptr;
    for (SaveFileAsDialog *open : openDialogs())
        if (open->handle == dialog)
            return open;
    return nullptr;
}

STRING replaceExtension(const STRING &name, const STRING &extension)
{
    if (extension.isEmpty())
        return name;
    std::ptrdiff_t slash = name.searchRChar('\\');
    std::ptrdiff_t dot = name.searchRChar('.');
    // A dot counts only behind the last backslash. With extension "txt", "C:\a.b\view" has its dot
    // at 4 and its slash at 6, so the name becomes "C:\a.b\view.txt".
    if (dot > slash) {
        // Starts just past the dot, so the left part keeps it: "view.txt" gives 5, and "view." is
        // joined with the new extension.
        const std::size_t start = static_cast<std::size_t>(dot) + 1;
        if (name.subString(start, STRING::noLimit) == extension)
            return name;
        return name.leftString(start) + extension;
    }
    return name + "." + extension;
}

SaveFileAsDialog::SaveFileAsDialog()
{
    openDialogs().addElement(this);
}

SaveFileAsDialog::~SaveFileAsDialog()
{
    long long index = findLast(openDialogs(), this);
    if (index >= 0)
        openDialogs().removeElementAt(static_cast<std::size_t>(index));
    unbindControls();
}

bool SaveFileAsDialog::run()
{
    // Flags and hook fields are set afresh on each run, so a hook from an earlier run does not
    // remain once extensions is empty.
    ofn.Flags = OFN_LONGNAMES | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    ofn.lpfnHook = nullptr;
    ofn.lCustData = 0;
    if (!extensions.isEmpty()) {
        // Without OFN_EXPLORER the hook receives the dialog window itself, which is why GetDlgItem
        // can look up the items directly on it.
        ofn.Flags |= OFN_ENABLEHOOK;
        ofn.lpfnHook = saveFileAsHook;
        ofn.lCustData = reinterpret_cast<LPARAM>(this);
    }
    prepareTexts();
    const BOOL chosen = GetSaveFileNameA(&ofn);
    // The dialog window and its items are gone now.
    unbindControls();
    if (!chosen)
        return false;
    rememberDirectory();
    return true;
}

void SaveFileAsDialog::bindItem(BasicWindow &control, int id)
{
    control.parent = this;
    control.controlId = id;
    control.handle = GetDlgItem(handle, id);
    control.attach();
    addChild(&control);
}

void SaveFileAsDialog::bindControls()
{
    bindItem(typeBox, typeBoxId);
    bindItem(nameEdit, nameEditId);
}

void SaveFileAsDialog::unbindControls()
{
    handle = nullptr;
    typeBox.handle = nullptr;
    nameEdit.handle = nullptr;
}

void SaveFileAsDialog::applyTypeExtension()
{
    const LRESULT selected = SendMessageA(typeBox.handle, CB_GETCURSEL, 0, 0);
    // No selection, or more file types than extensions: nothing to apply.
    if (selected < 0 || static_cast<std::size_t>(selected) >= extensions.size())
        return;
    STRING name = nameEdit.getText();
    STRING renamed = replaceExtension(name, extensions.at(static_cast<std::size_t>(selected)));
    if (renamed != name)
        nameEdit.setText(renamed);
}

UINT_PTR CALLBACK saveFileAsHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Nothing may leave a callback of the common dialog.
    try {
        if (message == WM_INITDIALOG) {
            const auto *record = reinterpret_cast<const OPENFILENAMEA *>(lParam);
            auto *object = record ? reinterpret_cast<SaveFileAsDialog *>(record->lCustData) : nullptr;
            // The list is searched by address alone, so the pointer is not dereferenced before it
            // is known to be a living object.
            if (object && isOpenDialog(object)) {
                object->handle = dialog;
                object->attach();
                object->bindControls();
            }
            return 0;
        }
        SaveFileAsDialog *object = findSaveFileAsDialog(dialog);
        // The notification code is not looked at; repeated calls do no harm, because
        // applyTypeExtension writes the name only when it changes.
        if (object && message == WM_COMMAND && LOWORD(wParam) == SaveFileAsDialog::typeBoxId)
            object->applyTypeExtension();
    } catch (...) {
    }
    return 0;
}

}  // namespace fenlo
