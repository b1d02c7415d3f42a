// Message composition of FileWriteError.
#include "explorer/viewfile/file_write_error.h"

FileWriteError::FileWriteError(const orvel::STRING &fileName, const orvel::STRING &reason)
    : IOerror(orvel::STRING("File Write Failed")) {
    addCause(fileName);
    if (!reason.isEmpty())
        addCause(orvel::STRING("Caused by: ") + reason);
}

FileWriteError::FileWriteError(const orvel::STRING &fileName, int errorNumber)
    : IOerror(orvel::STRING("File Write Failed")) {
    addCause(fileName);
    if (errorNumber != 0)
        addErrnoText(errorNumber);
    else
        addCause(orvel::STRING("Caused by: the data could not be written completely"));
}
