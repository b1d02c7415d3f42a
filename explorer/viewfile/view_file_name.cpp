// Completion of the file name given to the save command.
#include "explorer/viewfile/view_file_name.h"

#include "explorer/viewfile/view_file_format.h"

orvel::STRING completeViewFileName(const orvel::STRING &name) {
    // searchRChar answers -1 for an empty name as well.
    if (name.searchRChar('.') < 0)
        return name + kViewFileExtension;
    return name;
}
