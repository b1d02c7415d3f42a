// ForeignWindow: the root of the framework's window classes. It wraps any
// window handle, also one the program did not create (the sender of
// WM_COPYDATA, a control of a common dialog), and offers the style, text and
// geometry queries every window needs.
#pragma once

#include <windows.h>

#include <cstdint>

#include "fenlo/process_status.h"
#include "orvel/core/string.h"

namespace fenlo {

using orvel::STRING;

// The handle a window object keeps once its window is gone and no dispatch
// for it is active any more: all bits set.
inline HWND destroyedMarker() { return reinterpret_cast<HWND>(~static_cast<std::uintptr_t>(0)); }

// Kind bits set by the constructors of the class families.
enum WindowKind : std::uint16_t {
    kindCallbackWindow = 0x2,
    kindControlWindow = 0x4,
    kindFileDialog = 0x10,
};

class ForeignWindow {
public:
    explicit ForeignWindow(HWND window = nullptr);
    // Does not destroy the window.
    virtual ~ForeignWindow() = default;

    ForeignWindow(const ForeignWindow &) = delete;
    ForeignWindow &operator=(const ForeignWindow &) = delete;

    // DestroyWindow: psProcessed on success, psDoDefault otherwise.
    virtual ProcessStatus close();
    // RealGetWindowClassA; empty without a window.
    virtual STRING getWindowClassName();

    // A window exists while its handle is set and is not the destroyed marker.
    bool exists() const { return handle != nullptr && handle != destroyedMarker(); }

    // From the window while it exists, else the cached field.
    int getStyle() const;
    int getExStyle() const;
    void addStyle(int bits);
    void removeStyle(int bits);
    void addExStyle(int bits);
    void removeExStyle(int bits);

    STRING getText() const;
    // Window rectangle; for a window with a parent in the parent's client
    // coordinates.
    RECT getRect() const;
    // Brings a top-level window to the front (restoring it when minimized) and
    // gives the window the keyboard focus.
    void focus();

    HWND handle = nullptr;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::uint16_t kindFlags = 0;

private:
    void setStyleValue(int value);
    void setExStyleValue(int value);
};

}  // namespace fenlo
