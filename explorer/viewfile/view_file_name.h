// The save command's completion of a chosen file name.
#pragma once

#include "orvel/core/string.h"

// name followed by ".Apfel" when it is empty or has no '.' anywhere (the
// folders count too: "C:\my.views\spiral" stays as it is); otherwise name
// unchanged. The rule is deliberately that simple: it is what users of the
// program have always got, and a name with any '.' is taken as chosen.
orvel::STRING completeViewFileName(const orvel::STRING &name);
