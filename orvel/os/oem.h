// Conversion between the OEM code page and Windows-1252, the operations of
// OemToCharA and CharToOemA. On Windows the system calls do the work; the
// native build carries a table for code page 850, the OEM code page of a
// German (Western European) Windows.
#pragma once

namespace orvel::os {

// Convert the NUL-terminated source into destination, which must have room
// for as many bytes as the source plus the terminator. Source and
// destination may be the same buffer.
void oemToAnsi(const char *source, char *destination);
void ansiToOem(const char *source, char *destination);

}  // namespace orvel::os
