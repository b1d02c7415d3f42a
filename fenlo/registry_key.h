// RegistryKey: one open registry key that is closed on every path out of the
// code that opened it, however that code is left (early return, exception).
#pragma once

#include <windows.h>

namespace fenlo {

class RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey() { close(); }

    RegistryKey(const RegistryKey &) = delete;
    RegistryKey &operator=(const RegistryKey &) = delete;

    // RegOpenKeyExA of an existing key; returns the Windows result code. A key
    // held before is closed first.
    LONG open(HKEY parent, const char *name, REGSAM accessMask);
    // RegCreateKeyExA (non-volatile): opens the key, creating it and any
    // missing keys above it; returns the Windows result code.
    LONG create(HKEY parent, const char *name, REGSAM accessMask);
    // RegCloseKey if a key is held; the holder is empty afterwards.
    void close();

    bool isOpen() const { return key != nullptr; }

    HKEY key = nullptr;
    REGSAM access = 0;
};

}  // namespace fenlo
