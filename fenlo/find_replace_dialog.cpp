// Opening the common find/replace dialog.
#include "fenlo/find_replace_dialog.h"

#include "fenlo/callback_window.h"

namespace fenlo {

std::unique_ptr<FindReplaceDialog> findReplaceDialog;

FindReplaceDialog::FindReplaceDialog()
{
    record.lStructSize = sizeof(record);
    record.lpstrFindWhat = findText;
    record.wFindWhatLen = sizeof(findText);
    record.lpstrReplaceWith = replaceText;
    record.wReplaceWithLen = sizeof(replaceText);
    record.Flags = FR_DOWN;
}

FindReplaceDialog::~FindReplaceDialog()
{
    if (handle && IsWindow(handle))
        DestroyWindow(handle);
}

bool FindReplaceDialog::open(CallbackWindow &owner, bool replace)
{
    record.hwndOwner = owner.handle;
    handle = replace ? ReplaceTextA(&record) : FindTextA(&record);
    return handle != nullptr;
}

}  // namespace fenlo
