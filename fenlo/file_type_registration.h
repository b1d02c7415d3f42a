// FileTypeRegistration: the description of a document type (extension, type
// name, description, icon, one shell verb with its command and an optional DDE
// conversation) and the operation that writes it below the machine-wide
// classes key, so that the Windows shell opens such files with the program.
#pragma once

#include <windows.h>

#include "orvel/core/string.h"

namespace fenlo {

using orvel::STRING;

struct FileTypeRegistration {
    STRING extension;       // with the dot, e.g. ".Apfel": key below the classes key
    STRING typeName;        // default value of the extension key; name of the type key
    STRING description;     // default value of the type key
    STRING defaultIcon;     // "<typeName>\DefaultIcon"; empty: that key is deleted
    STRING verb;            // "<typeName>\shell\<verb>"
    STRING verbName;        // default value of the verb key (menu text)
    STRING command;         // default value of the verb's "command" key, "%1" for the file
    STRING ddeMessage;      // default value of the verb's "ddeexec" key
    STRING ddeIfExec;       // "ddeexec\ifexec"; empty: deleted
    STRING ddeApplication;  // "ddeexec\Application"
    STRING ddeTopic;        // "ddeexec\Topic"; empty: deleted

    // Writes the record below HKEY_LOCAL_MACHINE\Software\classes. Returns
    // ERROR_SUCCESS or the Windows code of the first step that failed; keys
    // written before a failure stay. Every call rewrites all keys.
    LONG registerFileType() const;

    // The same below any classes key (the per-user classes, or a scratch key).
    LONG registerFileTypeBelow(HKEY root, const char *classesKey) const;
};

}  // namespace fenlo
