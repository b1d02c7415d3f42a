// OEM <-> ANSI conversion through the system's own code page tables.
#include "orvel/os/oem.h"

#include <windows.h>

namespace orvel::os {

void oemToAnsi(const char *source, char *destination) { OemToCharA(source, destination); }

void ansiToOem(const char *source, char *destination) { CharToOemA(source, destination); }

}  // namespace orvel::os
