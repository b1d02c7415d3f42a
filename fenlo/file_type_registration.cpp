// Writing a document type into the registry for the Windows shell.
//
// Every text goes to the ANSI registry functions as Windows-1252 bytes. The
// keys are written in the order in which the shell reads them, so a failure
// half-way leaves an association that points at something that exists.
#include "fenlo/file_type_registration.h"

#include "fenlo/registry_key.h"

namespace fenlo {

namespace {

constexpr REGSAM classesAccess = KEY_WRITE | KEY_WOW64_64KEY;
constexpr REGSAM verbAccess = KEY_ALL_ACCESS | KEY_WOW64_64KEY;

STRING ansi(const STRING &text)
{
    return text.convertToCharset(orvel::csANSI);
}

// The default value of the subkey name of key (created if missing).
LONG setDefaultValue(HKEY key, const STRING &name, const STRING &value)
{
    const STRING bytes = ansi(value);
    return RegSetValueA(key, ansi(name).c_str(), REG_SZ, bytes.c_str(), static_cast<DWORD>(bytes.length() + 1));
}

// The default value of key itself, written even when empty (a single NUL).
LONG setOwnDefaultValue(HKEY key, const STRING &value)
{
    const STRING bytes = ansi(value);
    return RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(bytes.c_str()),
                          static_cast<DWORD>(bytes.length() + 1));
}

void deleteKey(HKEY key, const char *name)
{
    RegDeleteKeyA(key, name);  // a key that is not there is no error
}

}  // namespace

LONG FileTypeRegistration::registerFileType() const
{
    return registerFileTypeBelow(HKEY_LOCAL_MACHINE, "Software\\classes");
}

LONG FileTypeRegistration::registerFileTypeBelow(HKEY root, const char *classesKey) const
{
    // An empty name would address the classes key itself (or a key named
    // "\shell\..." at its top) and overwrite what belongs to everybody.
    if (extension.isEmpty() || typeName.isEmpty() || verb.isEmpty())
        return ERROR_INVALID_PARAMETER;

    RegistryKey classes;
    LONG result = classes.open(root, classesKey, classesAccess);
    if (result != ERROR_SUCCESS)
        return result;

    result = setDefaultValue(classes.key, extension, typeName);
    if (result != ERROR_SUCCESS)
        return result;
    result = setDefaultValue(classes.key, typeName, description);
    if (result != ERROR_SUCCESS)
        return result;

    const STRING iconKey = typeName + "\\DefaultIcon";
    if (!defaultIcon.isEmpty()) {
        result = setDefaultValue(classes.key, iconKey, defaultIcon);
        if (result != ERROR_SUCCESS)
            return result;
    } else {
        deleteKey(classes.key, ansi(iconKey).c_str());
    }

    RegistryKey verbKey;
    result = verbKey.create(classes.key, ansi(typeName + "\\shell\\" + verb).c_str(), verbAccess);
    if (result != ERROR_SUCCESS)
        return result;

    // From here on the outcome is decided: the verb exists.
    setOwnDefaultValue(verbKey.key, verbName);
    setDefaultValue(verbKey.key, "command", command);

    if (!ddeMessage.isEmpty() && !ddeApplication.isEmpty()) {
        RegistryKey ddeKey;
        if (ddeKey.create(verbKey.key, "ddeexec", verbAccess) == ERROR_SUCCESS) {
            setOwnDefaultValue(ddeKey.key, ddeMessage);
            if (!ddeIfExec.isEmpty())
                setDefaultValue(ddeKey.key, "ifexec", ddeIfExec);
            else
                deleteKey(ddeKey.key, "ifexec");
            setDefaultValue(ddeKey.key, "Application", ddeApplication);
            if (!ddeTopic.isEmpty())
                setDefaultValue(ddeKey.key, "Topic", ddeTopic);
            else
                deleteKey(ddeKey.key, "Topic");
        }
    } else {
        // RegDeleteKeyA removes only keys without subkeys: every subkey an
        // earlier registration may have left goes first, or "ddeexec" would
        // stay and the shell would keep trying a conversation nobody answers.
        deleteKey(verbKey.key, "ddeexec\\ifexec");
        deleteKey(verbKey.key, "ddeexec\\Topic");
        deleteKey(verbKey.key, "ddeexec\\Application");
        deleteKey(verbKey.key, "ddeexec");
    }
    return ERROR_SUCCESS;
}

}  // namespace fenlo
