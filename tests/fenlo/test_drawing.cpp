// GDI holders sharing their objects, fonts, 32-bit bitmaps and devices.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "fenlo/bitmap.h"
#include "fenlo/device.h"
#include "fenlo/font.h"
#include "fenlo/support/recording_window.h"
#include "fenlo/support/test_application.h"
#include "orvel/core/exceptions.h"

using namespace fenlo;
using fenlo_test::RecordingWindow;

namespace {

// A memory device on the screen with a small bitmap selected, as drawing
// target for the tests.
class Canvas : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen = std::make_unique<Device>(GetDC(nullptr));
        memory = std::make_unique<MemoryDevice>(*screen);
        target = CreateCompatibleBitmap(screen->hdc, 20, 20);
        oldBitmap = SelectObject(memory->hdc, target);
    }
    void TearDown() override
    {
        SelectObject(memory->hdc, oldBitmap);
        DeleteObject(target);
        memory.reset();
        HDC dc = screen->hdc;
        screen.reset();
        ReleaseDC(nullptr, dc);
    }

    std::unique_ptr<Device> screen;
    std::unique_ptr<MemoryDevice> memory;
    HBITMAP target = nullptr;
    HGDIOBJ oldBitmap = nullptr;
};

bool isGdiObject(HGDIOBJ object)
{
    return GetObjectType(object) != 0;
}

TEST_F(Canvas, LastCopyOfAFontRestoresThePreviousObjectAndDeletesIt)
{
    HGDIOBJ original = GetCurrentObject(memory->hdc, OBJ_FONT);
    HGDIOBJ handle = nullptr;
    {
        Font selecting;
        selecting.logFont.lfHeight = -17;
        ASSERT_TRUE(selecting.create());
        handle = selecting.getHandle();
        selecting.selectInto(*memory);
        EXPECT_EQ(selecting.previous, original);
        EXPECT_EQ(GetCurrentObject(memory->hdc, OBJ_FONT), handle);
        {
            Font copy;
            copy = selecting;
            EXPECT_EQ(copy.getHandle(), handle);
            EXPECT_EQ(copy.shareCount(), 2);
            EXPECT_EQ(copy.previous, nullptr);  // not copied
        }
        // One copy gone: the font lives on, still selected.
        EXPECT_TRUE(isGdiObject(handle));
        EXPECT_EQ(GetCurrentObject(memory->hdc, OBJ_FONT), handle);
        EXPECT_EQ(selecting.shareCount(), 1);
    }
    EXPECT_EQ(GetCurrentObject(memory->hdc, OBJ_FONT), original);
    EXPECT_FALSE(isGdiObject(handle));
}

TEST_F(Canvas, BrushAssignmentSharesAndSelectIntoRecords)
{
    Brush background;
    ASSERT_TRUE(background.createSolid(RGB(1, 2, 3)));
    HGDIOBJ original = GetCurrentObject(memory->hdc, OBJ_BRUSH);
    {
        memory->brush = background;
        memory->brush.selectInto(*memory);
        EXPECT_EQ(GetCurrentObject(memory->hdc, OBJ_BRUSH), background.getHandle());
        EXPECT_EQ(memory->brush.previous, original);
        EXPECT_EQ(memory->brush.getColor(), RGB(1, 2, 3));
        memory->brush.release();
    }
    EXPECT_TRUE(isGdiObject(background.getHandle()));
    EXPECT_EQ(background.shareCount(), 1);
}

TEST(Fonts, RotatedFontWithoutHeightOrFaceGetsTwelvePixelArial)
{
    Font font;
    font.logFont.lfEscapement = 900;
    font.logFont.lfOrientation = 900;
    ASSERT_TRUE(font.create());
    EXPECT_EQ(font.logFont.lfHeight, -12);
    EXPECT_STREQ(font.logFont.lfFaceName, "Arial");
    LOGFONTA created{};
    ASSERT_NE(GetObjectA(font.getHandle(), sizeof(created), &created), 0);
    EXPECT_EQ(created.lfEscapement, 900);
    EXPECT_EQ(created.lfHeight, -12);
}

TEST(Fonts, KeepTheirFaceAndHeightWhenRotated)
{
    Font font;
    font.logFont.lfEscapement = 2700;
    font.logFont.lfHeight = 20;
    std::strcpy(font.logFont.lfFaceName, "Courier New");
    ASSERT_TRUE(font.create());
    EXPECT_EQ(font.logFont.lfHeight, -20);
    EXPECT_STREQ(font.logFont.lfFaceName, "Courier New");
}

struct PixelHeightCase {
    const char *name;
    int pointSize;
    int lfHeight;
    int dpi;  // 0: the screen's
    int expected;  // -1: MulDiv with the screen's resolution
};

class PixelHeights : public ::testing::TestWithParam<PixelHeightCase> {};

TEST_P(PixelHeights, ComeFromLfHeightOrThePointSize)
{
    const PixelHeightCase &row = GetParam();
    Font font;
    font.pointSize = row.pointSize;
    font.logFont.lfHeight = row.lfHeight;
    HDC screen = GetDC(nullptr);
    const int screenDpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    int expected = row.expected >= 0 ? row.expected : MulDiv(row.pointSize, screenDpi, 72);
    if (row.dpi != 0 && row.dpi != screenDpi)
        GTEST_SKIP() << "screen has " << screenDpi << " dpi";
    EXPECT_EQ(font.getPixelHeight(), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, PixelHeights,
                         ::testing::Values(PixelHeightCase{"NegativeHeight", 0, -15, 0, 15},
                                           PixelHeightCase{"PositiveHeight", 0, 15, 0, 15},
                                           PixelHeightCase{"TenPointsAt96DpiRoundUp", 10, 0, 96, 13},
                                           PixelHeightCase{"PointsWinOverHeight", 12, -30, 0, -1}),
                         [](const ::testing::TestParamInfo<PixelHeightCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(Fonts, DefaultGuiFontGoesToTheWindowAndResizesItsAutoSize)
{
    RecordingWindow parent;
    parent.x = parent.y = 0;
    parent.width = 400;
    parent.height = 100;
    ASSERT_EQ(parent.create(nullptr, nullptr), psProcessed);
    RecordingWindow window;
    window.style = WS_CHILD | WS_VISIBLE;
    window.x = window.y = 0;
    window.text = "A caption of some length";
    window.width = 0;
    window.height = 0;
    window.font.logFont.lfHeight = -40;
    ASSERT_TRUE(window.font.create());  // no window yet: kept for creation
    ASSERT_EQ(window.create(&parent, nullptr), psProcessed);
    ASSERT_TRUE(window.autoWidth);
    const int bigWidth = window.width;

    window.font.setDefaultGuiFont();
    EXPECT_EQ(window.font.getHandle(), GetStockObject(ANSI_VAR_FONT));
    EXPECT_NE(window.font.logFont.lfHeight, -40);
    EXPECT_LT(window.width, bigWidth);
    RECT rect = window.getRect();
    EXPECT_EQ(rect.right - rect.left, window.width);
    // The stock font belongs to the system: releasing it must not delete it.
    window.font.release();
    EXPECT_TRUE(isGdiObject(GetStockObject(ANSI_VAR_FONT)));
}

TEST(Fonts, ReadFromWindowBorrowsTheFontWithoutDeletingIt)
{
    RecordingWindow parent;
    parent.x = parent.y = 0;
    parent.width = parent.height = 100;
    ASSERT_EQ(parent.create(nullptr, nullptr), psProcessed);
    parent.font.logFont.lfHeight = -19;
    ASSERT_TRUE(parent.font.create());
    HGDIOBJ shared = parent.font.getHandle();
    {
        RecordingWindow child;
        child.style = WS_CHILD;
        child.x = child.y = 0;
        child.width = child.height = 10;
        ASSERT_EQ(child.create(&parent, nullptr), psProcessed);
        // The child has no font: WM_GETFONT answers the parent's.
        EXPECT_FALSE(child.font.readFromWindow());
        EXPECT_EQ(child.font.getHandle(), shared);
        EXPECT_EQ(child.font.logFont.lfHeight, -19);
    }
    EXPECT_TRUE(isGdiObject(shared));

    RecordingWindow bare;
    EXPECT_TRUE(bare.font.readFromWindow());  // no window
}

TEST(Devices, WindowDeviceGivesAWindowWithoutFontADefaultOne)
{
    RecordingWindow window;
    window.x = window.y = 0;
    window.width = window.height = 100;
    ASSERT_EQ(window.create(nullptr, nullptr), psProcessed);
    ASSERT_FALSE(window.font.hasHandle());
    {
        WindowDevice device(window);
        EXPECT_TRUE(device.font.hasHandle());
        EXPECT_EQ(window.font.getHandle(), device.font.getHandle());
        EXPECT_EQ(GetCurrentObject(device.hdc, OBJ_FONT), device.font.getHandle());
        EXPECT_EQ(window.font.dc, nullptr);
    }
    EXPECT_TRUE(window.font.hasHandle());
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageA(window.handle, WM_GETFONT, 0, 0)), window.font.getHandle());
}

TEST(Devices, WindowDeviceSelectsTheWindowsFont)
{
    RecordingWindow window;
    window.x = window.y = 0;
    window.width = window.height = 100;
    ASSERT_EQ(window.create(nullptr, nullptr), psProcessed);
    window.font.logFont.lfHeight = -23;
    ASSERT_TRUE(window.font.create());
    WindowDevice device(window);
    EXPECT_EQ(GetCurrentObject(device.hdc, OBJ_FONT), window.font.getHandle());
    EXPECT_NE(device.font.previous, nullptr);
    EXPECT_EQ(window.font.shareCount(), 2);
}

TEST_F(Canvas, TextOutStartsAtThePointAndAdvancesTheCurrentPosition)
{
    EXPECT_TRUE(GetTextAlign(memory->hdc) & TA_UPDATECP);
    memory->textOut(5, 7, "abc", 3);
    POINT position{};
    GetCurrentPositionEx(memory->hdc, &position);
    EXPECT_GT(position.x, 5);
    EXPECT_EQ(position.y, 7);
    const int afterFirst = position.x;
    memory->textOut(2, 3, "d", 1);  // starts again at the given point
    GetCurrentPositionEx(memory->hdc, &position);
    EXPECT_LT(position.x, afterFirst);
    EXPECT_EQ(position.y, 3);
}

TEST(Bitmaps, AreThirtyTwoBitTopDown)
{
    Bitmap bitmap;
    bitmap.create(Size{3, 2});
    ASSERT_TRUE(bitmap.hasHandle());
    ASSERT_NE(bitmap.pixels, nullptr);
    ASSERT_NE(bitmap.info, nullptr);
    EXPECT_EQ(bitmap.info->bmiHeader.biWidth, 3);
    EXPECT_EQ(bitmap.info->bmiHeader.biHeight, -2);
    EXPECT_EQ(bitmap.info->bmiHeader.biBitCount, 32);
    EXPECT_EQ(bitmap.info->bmiHeader.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(bitmap.size, (Size{3, 2}));

    const std::uint32_t colours[6] = {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC, 0xFFDDEEFF, 0xFF010203};
    for (int i = 0; i < 6; ++i)
        bitmap.pixels[i] = colours[i];
    EXPECT_EQ(bitmap.pixel(2, 1), 0xFF010203u);

    // The first three values are the top row on the screen.
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, bitmap.getHandle());
    EXPECT_EQ(GetPixel(memory, 0, 0), RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(GetPixel(memory, 2, 0), RGB(0x77, 0x88, 0x99));
    EXPECT_EQ(GetPixel(memory, 0, 1), RGB(0xAA, 0xBB, 0xCC));
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

TEST(Bitmaps, HugeSizeThrowsAndLeavesTheHolderEmpty)
{
    Bitmap bitmap;
    bitmap.create(Size{4, 4});
    ASSERT_TRUE(bitmap.hasHandle());
    try {
        bitmap.create(Size{200000, 200000});
        FAIL() << "no exception";
    } catch (const orvel::LibraryException &error) {
        EXPECT_STREQ(error.what(), "Could not create bitmap: 200000 x 200000");
    }
    EXPECT_FALSE(bitmap.hasHandle());
    EXPECT_EQ(bitmap.pixels, nullptr);
    EXPECT_EQ(bitmap.size, (Size{0, 0}));
}

TEST(Bitmaps, EmptySizesGiveAnEmptyHolder)
{
    for (Size size : {Size{0, 0}, Size{5, 0}, Size{-3, 4}}) {
        Bitmap bitmap;
        bitmap.create(size);
        EXPECT_FALSE(bitmap.hasHandle());
        EXPECT_EQ(bitmap.pixels, nullptr);
        EXPECT_EQ(bitmap.size, (Size{0, 0}));
    }
}

TEST_F(Canvas, DrawBitmapCopiesAtTheOriginInTheBitmapsSize)
{
    RECT all{0, 0, 20, 20};
    FillRect(memory->hdc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    Bitmap bitmap;
    bitmap.create(Size{2, 3});
    for (int i = 0; i < 6; ++i)
        bitmap.pixels[i] = 0x00FF8040;
    memory->drawBitmap(bitmap);
    EXPECT_EQ(GetPixel(memory->hdc, 0, 0), RGB(0xFF, 0x80, 0x40));
    EXPECT_EQ(GetPixel(memory->hdc, 1, 2), RGB(0xFF, 0x80, 0x40));
    EXPECT_EQ(GetPixel(memory->hdc, 2, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(memory->hdc, 0, 3), RGB(0, 0, 0));
    // The caller's holder keeps the bitmap, free to be selected elsewhere.
    EXPECT_EQ(bitmap.shareCount(), 1);
    HDC other = CreateCompatibleDC(memory->hdc);
    EXPECT_NE(SelectObject(other, bitmap.getHandle()), nullptr);
    DeleteDC(other);
}

}  // namespace
