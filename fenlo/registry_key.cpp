// Opening, creating and closing registry keys.
#include "fenlo/registry_key.h"

namespace fenlo {

// Opening or creating releases the held key, then stores the new handle and its access mask
// together on success. After a failure the holder is therefore empty, not back on its old key.
LONG RegistryKey::open(HKEY parent, const char *name, REGSAM accessMask)
{
    // parent must not be the key held here, which this closes before its use.
    close();
    HKEY opened = nullptr;
    LONG result = RegOpenKeyExA(parent, name, 0, accessMask, &opened);
    if (result == ERROR_SUCCESS) {
        key = opened;
        access = accessMask;
    }
    return result;
}

LONG RegistryKey::create(HKEY parent, const char *name, REGSAM accessMask)
{
    close();
    HKEY created = nullptr;
    DWORD disposition = 0;
    char noClass[] = "";
    LONG result = RegCreateKeyExA(parent, name, 0, noClass, REG_OPTION_NON_VOLATILE, accessMask, nullptr,
                                  &created, &disposition);
    if (result == ERROR_SUCCESS) {
        key = created;
        access = accessMask;
    }
    return result;
}

void RegistryKey::close()
{
    if (key)
        RegCloseKey(key);
    key = nullptr;
    access = 0;
}

}  // namespace fenlo
