// Reference counting and selection of the GDI holders.
#include "fenlo/gdi_object.h"

#include "fenlo/device.h"

namespace fenlo {

GdiObject::GdiObject(const GdiObject &other) : shared(other.shared), dc(other.dc)
{
    if (shared)
        ++shared->refCount;
}

GdiObject::~GdiObject()
{
    release();
}

void GdiObject::release()
{
    if (!shared)
        return;
    GdiHandle *record = shared;
    shared = nullptr;
    if (--record->refCount > 0) {
        // Only the last copy puts the previous object back; an earlier one
        // forgets what it replaced.
        previous = nullptr;
        return;
    }
    if (previous && dc) {
        SelectObject(dc, previous);
        previous = nullptr;
    }
    if (record->handle && record->owned)
        DeleteObject(record->handle);
    delete record;
}

void GdiObject::take(HGDIOBJ handle, bool owned)
{
    release();
    if (!handle)
        return;
    shared = new GdiHandle{handle, 1, owned};
    if (dc)
        SelectObject(dc, handle);
}

void GdiObject::setHandle(HGDIOBJ handle)
{
    take(handle, true);
}

void GdiObject::borrowHandle(HGDIOBJ handle)
{
    take(handle, false);
}

void GdiObject::selectInto(Device &device)
{
    dc = device.hdc;
    if (dc && hasHandle())
        previous = SelectObject(dc, getHandle());
}

bool GdiObject::shareFrom(const GdiObject &other)
{
    if (this == &other)
        return false;
    if (shared != other.shared) {
        release();
        shared = other.shared;
        if (shared)
            ++shared->refCount;
    }
    if (!dc)
        dc = other.dc;
    return true;
}

Pen &Pen::operator=(const Pen &other)
{
    if (shareFrom(other))
        logPen = other.logPen;
    return *this;
}

bool Pen::create()
{
    setHandle(CreatePenIndirect(&logPen));
    return hasHandle();
}

Brush &Brush::operator=(const Brush &other)
{
    if (shareFrom(other))
        logBrush = other.logBrush;
    return *this;
}

bool Brush::createSolid(COLORREF color)
{
    logBrush.lbStyle = BS_SOLID;
    logBrush.lbColor = color;
    logBrush.lbHatch = 0;
    setHandle(CreateSolidBrush(color));
    return hasHandle();
}

}  // namespace fenlo
