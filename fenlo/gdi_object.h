// Shared ownership of GDI objects.
//
// A GDI handle is shared by every copy of the holder that took it; the last
// copy deletes it. A holder remembers the device context it draws into and
// the object it replaced there, so that the last copy can put the previous
// object back before deleting its own (GDI refuses to delete a selected
// object). Pen and Brush are the two trivial holders; Font and Bitmap live in
// their own files.
#pragma once

#include <windows.h>

#include <cstdint>

namespace fenlo {

class Device;

// Heap record shared by all holders of one GDI object.
struct GdiHandle {
    HGDIOBJ handle = nullptr;
    std::int64_t refCount = 1;
    // False for objects the holder must not delete: stock objects and fonts
    // that belong to another window (WM_GETFONT).
    bool owned = true;
};

// The common part of Pen, Brush, Font and Bitmap.
class GdiObject {
public:
    GdiObject() = default;
    // Shares other's object; takes other's device context.
    GdiObject(const GdiObject &other);
    ~GdiObject();

    // Drops this holder's share; the last share puts back the previous object
    // of the device context (if this holder recorded one) and deletes the
    // object.
    void release();
    // Takes a new object that the last copy deletes; selects it into dc if set
    // (the replaced object is not recorded).
    void setHandle(HGDIOBJ handle);
    // Like setHandle for an object someone else deletes.
    void borrowHandle(HGDIOBJ handle);
    // Binds the holder to the device and selects its object there, recording
    // the object it replaces.
    void selectInto(Device &device);

    HGDIOBJ getHandle() const { return shared ? shared->handle : nullptr; }
    bool hasHandle() const { return getHandle() != nullptr; }
    // Number of holders sharing the object (0 without one).
    std::int64_t shareCount() const { return shared ? shared->refCount : 0; }

    GdiHandle *shared = nullptr;
    HDC dc = nullptr;
    HGDIOBJ previous = nullptr;

protected:
    // Shares other's object unless both already share it; takes other's device
    // context when this holder has none. Returns false when nothing changed.
    bool shareFrom(const GdiObject &other);

private:
    void take(HGDIOBJ handle, bool owned);
    GdiObject &operator=(const GdiObject &) = delete;
};

class Pen : public GdiObject {
public:
    Pen() = default;
    Pen(const Pen &other) = default;
    Pen &operator=(const Pen &other);

    // Creates a pen from logPen.
    bool create();

    LOGPEN logPen{};
};

class Brush : public GdiObject {
public:
    Brush() = default;
    Brush(const Brush &other) = default;
    Brush &operator=(const Brush &other);

    // Creates a solid brush of that colour (logBrush records it).
    bool createSolid(COLORREF color);
    // The colour used for control backgrounds.
    COLORREF getColor() const { return logBrush.lbColor; }

    LOGBRUSH logBrush{};
};

}  // namespace fenlo
