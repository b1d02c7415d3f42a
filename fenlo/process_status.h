// Small value types shared by every part of the fenlo framework: the answer a
// message handler gives the dispatcher, and sizes in pixels.
#pragma once

namespace fenlo {

// What the dispatcher does with a message after the handler returned.
enum ProcessStatus : int {
    psProcessed = 0,     // handled; the window procedure returns messageResult
    psDoDefault = 1,     // DefWindowProcA (through callDefaultProc)
    psSendToParent = 2,  // SendMessageA to the parent, then messageResult
    psPostToParent = 3,  // PostMessageA to the parent, then messageResult
};

// Width and height in pixels.
struct Size {
    int width = 0;
    int height = 0;
};

inline bool operator==(const Size &a, const Size &b) { return a.width == b.width && a.height == b.height; }
inline bool operator!=(const Size &a, const Size &b) { return !(a == b); }

// How a window is shown, as far as its client area is concerned.
enum SizeType : int {
    sizeEmpty = 0,      // no client area (minimized)
    sizeNormal = 1,
    sizeMaximized = 2,
};

}  // namespace fenlo
