// Saving a view to a ".Apfel" file.
#pragma once

#include "explorer/view/view.h"
#include "orvel/core/string.h"

// Writes the view file for view to fileName (taken as it is; the save command
// completes it with completeViewFileName first). An existing file is replaced
// only by a complete new one. A file that cannot be created or written raises
// FileWriteError naming the file and the system's reason, and leaves an
// existing file as it was.
void saveViewFile(const MandelbrotView &view, const orvel::STRING &fileName);
