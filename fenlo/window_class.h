// Registration of the framework's own window classes ("<application>_<kind>"),
// shared by the overlapped window and the tooltip window.
#pragma once

#include <windows.h>

#include "orvel/core/string.h"

namespace fenlo {

// Registers the class "<application name><suffix>" with the framework's window
// procedure and the given background, once per process: registeredName is set
// on success and left empty on failure, so the next window tries again.
void registerWindowClass(orvel::STRING &registeredName, const char *suffix, HBRUSH background);

}  // namespace fenlo
