#include "NativeWindows.h"

#include <windows.h>

// The Windows side of the editor snapshots: a plain popup window to embed an editor
// in, and its pixels read back through GDI (child windows included, as on screen).
namespace NativeWindows
{
bool haveDisplay()
{
    // Wine without a display driver still has a desktop window but makes no other one,
    // and a plug-in's editor then has no window to open in: a hidden probe tells.
    auto probe = CreateWindowExW (0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, GetModuleHandleW (nullptr), nullptr);
    if (probe == nullptr)
        return false;
    DestroyWindow (probe);
    return true;
}

unsigned long createWindow (int width, int height)
{
    auto window = CreateWindowExW (0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                                   GetModuleHandleW (nullptr), nullptr);
    return (unsigned long) (juce::pointer_sized_uint) window;
}

void destroyWindow (unsigned long window)
{
    if (window != 0)
        DestroyWindow ((HWND) (juce::pointer_sized_uint) window);
}

int childWindowCount (unsigned long window)
{
    struct Count
    {
        HWND parent;
        int children = 0;
    } count { (HWND) (juce::pointer_sized_uint) window };
    if (count.parent == nullptr)
        return 0;
    // The enumeration reaches grandchildren too; direct children only, as on X11.
    EnumChildWindows (
        count.parent,
        [] (HWND child, LPARAM counted) {
            auto* c = (Count*) counted;
            if (GetAncestor (child, GA_PARENT) == c->parent)
                ++c->children;
            return TRUE;
        },
        (LPARAM) &count);
    return count.children;
}

juce::Image capture (unsigned long window, int width, int height)
{
    auto hwnd = (HWND) (juce::pointer_sized_uint) window;
    if (hwnd == nullptr || width <= 0 || height <= 0)
        return {};
    auto source = GetDC (hwnd);
    auto memory = CreateCompatibleDC (source);
    auto bitmap = CreateCompatibleBitmap (source, width, height);
    auto previous = SelectObject (memory, bitmap);
    BitBlt (memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
    SelectObject (memory, previous);

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    juce::HeapBlock<juce::uint32> pixels ((size_t) width * (size_t) height);
    const bool read = GetDIBits (memory, bitmap, 0, (UINT) height, pixels.get(), &info, DIB_RGB_COLORS) == height;
    DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (hwnd, source);
    if (! read)
        return {};

    juce::Image image (juce::Image::RGB, width, height, false);
    juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto p = pixels[(size_t) y * (size_t) width + (size_t) x];
            out.setPixelColour (x, y, juce::Colour ((juce::uint8) ((p >> 16) & 0xff), (juce::uint8) ((p >> 8) & 0xff), (juce::uint8) (p & 0xff)));
        }
    return image;
}
} // namespace NativeWindows
