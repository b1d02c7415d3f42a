// Device contexts with their drawing objects.
//
// A Device holds one DC and one Pen, Brush and Font bound to it. The kinds
// differ only in where the DC comes from and how it is given back: a DC owned
// by someone else, BeginPaint/EndPaint, GetDC/ReleaseDC, or a compatible
// memory DC. Devices live on the stack for one drawing operation.
//
// Every device draws text at and advances the current position
// (TA_UPDATECP), so textOut calls can be chained.
#pragma once

#include <windows.h>

#include "fenlo/bitmap.h"
#include "fenlo/font.h"
#include "fenlo/gdi_object.h"

namespace fenlo {

class BasicWindow;
class CallbackWindow;

class Device {
public:
    // Wraps a DC that stays with its owner (it is not deleted).
    explicit Device(HDC dc);
    virtual ~Device();

    Device(const Device &) = delete;
    Device &operator=(const Device &) = delete;

    // Copies the bitmap to this device at 0,0 in the bitmap's own size.
    void drawBitmap(const Bitmap &bitmap);
    // Text starting at x, y; the current position ends after it.
    void textOut(int x, int y, const char *text, int length);

    HDC hdc = nullptr;
    Pen pen;
    Brush brush;
    Font font;

protected:
    // For kinds that obtain the DC themselves (attachDc); ownsDc makes the
    // destructor delete it.
    explicit Device(bool ownsDc) : ownsDc(ownsDc) {}
    void attachDc(HDC dc);
    // Gives up the DC (the holders keep their handles until the destructor).
    void forgetDc() { hdc = nullptr; }

private:
    bool ownsDc = false;
};

// The device of a WM_PAINT message.
class PaintDevice : public Device {
public:
    explicit PaintDevice(CallbackWindow &window);
    ~PaintDevice() override;

    CallbackWindow &window;
    PAINTSTRUCT paintStruct{};
};

// GetDC of a window, with the window's font selected (a window without font
// gets a default one, which it then keeps).
class WindowDevice : public Device {
public:
    explicit WindowDevice(BasicWindow &window);
    ~WindowDevice() override;

    BasicWindow &window;
};

// A memory DC compatible with another device.
class MemoryDevice : public Device {
public:
    explicit MemoryDevice(Device &other);

    Device &other;
};

}  // namespace fenlo
