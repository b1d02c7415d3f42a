// Whether a name stands for a regular file. A view file or a picture is read
// to its end; a FIFO never ends or blocks the open until a writer comes,
// /dev/zero or /dev/urandom never end at all, so such names are refused
// before anything opens them.
#pragma once

#include <string>

enum class FileKind {
    missing, // nothing under that name (or it cannot be looked at)
    regular,
    folder,
    other, // a device, pipe or socket
};

// The kind of what name refers to, following symbolic links.
FileKind fileKind(const std::string &name);
