// Acquiring and giving back device contexts, and the two drawing helpers.
#include "fenlo/device.h"

#include "fenlo/basic_window.h"
#include "fenlo/callback_window.h"

namespace fenlo {

Device::Device(HDC dc) : ownsDc(false)
{
    attachDc(dc);
}

void Device::attachDc(HDC dc)
{
    hdc = dc;
    pen.dc = dc;
    brush.dc = dc;
    font.dc = dc;
    if (hdc)
        SetTextAlign(hdc, TA_UPDATECP);
}

Device::~Device()
{
    if (hdc && ownsDc)
        DeleteDC(hdc);
    hdc = nullptr;
    font.release();
    brush.release();
    pen.release();
}

void Device::drawBitmap(const Bitmap &bitmap)
{
    MemoryDevice memory(*this);
    Bitmap selected(bitmap);
    selected.dc = nullptr;
    selected.selectInto(memory);
    BitBlt(hdc, 0, 0, bitmap.size.width, bitmap.size.height, memory.hdc, 0, 0, SRCCOPY);
    selected.release();
}

void Device::textOut(int x, int y, const char *text, int length)
{
    MoveToEx(hdc, x, y, nullptr);
    TextOutA(hdc, x, y, text, length);
}

PaintDevice::PaintDevice(CallbackWindow &window) : Device(false), window(window)
{
    attachDc(BeginPaint(window.handle, &paintStruct));
}

PaintDevice::~PaintDevice()
{
    EndPaint(window.handle, &paintStruct);
    forgetDc();
}

WindowDevice::WindowDevice(BasicWindow &window) : Device(false), window(window)
{
    attachDc(GetDC(window.handle));
    font = window.font;
    font.selectInto(*this);
    if (!font.hasHandle())
        font.create();
}

WindowDevice::~WindowDevice()
{
    ReleaseDC(window.handle, hdc);
    forgetDc();
}

MemoryDevice::MemoryDevice(Device &other) : Device(true), other(other)
{
    attachDc(CreateCompatibleDC(other.hdc));
}

}  // namespace fenlo
