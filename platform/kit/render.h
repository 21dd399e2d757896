// Attribute value parsing (colours, rectangles, image specs) and the GDI drawing
// primitives the controls paint with.
#pragma once

#include <windows.h>

#include <string>

class CPaintManagerUI;

// An image attribute: "file='a.png' source='0,0,12,12' dest='0,6,13,19'" or just "a.png".
// source: rectangle inside the image (whole image when absent);
// dest: rectangle inside the control (whole control when absent).
struct ImageSpec {
    std::wstring file;
    RECT source = {0, 0, 0, 0};
    RECT dest = {0, 0, 0, 0};
    bool hasSource = false;
    bool hasDest = false;
    bool empty() const { return file.empty(); }
};

namespace kit_render {

ImageSpec ParseImageSpec(const std::wstring& value);
// "#AARRGGBB", "0xAARRGGBB" or "AARRGGBB" (six digits get an opaque alpha).
DWORD ParseColor(const std::wstring& value);
// "a,b,c,d"; missing numbers are 0.
RECT ParseRect(const std::wstring& value);
// "a,b"
SIZE ParseSize(const std::wstring& value);
int ParseInt(const std::wstring& value);
// UTF-8 of the skin files to wide text and back (ill-formed bytes become U+FFFD).
std::wstring FromUtf8(const std::string& text);
std::string ToUtf8(const std::wstring& text);
bool ParseBool(const std::wstring& value);

inline COLORREF ToColorRef(DWORD argb)
{
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

void FillColor(HDC hDC, const RECT& rc, DWORD argb);
void DrawBorder(HDC hDC, const RECT& rc, DWORD argb);
// Draws an image of the manager's skin into rcControl; false (and nothing drawn) when
// the file is missing or undecodable.
bool DrawImage(HDC hDC, CPaintManagerUI* manager, const RECT& rcControl, const ImageSpec& image);
// Draws image part [source] (the whole image when null) stretched into rcDest.
bool DrawImagePart(HDC hDC, CPaintManagerUI* manager, const std::wstring& file,
                   const RECT& rcDest, const RECT* source);
// Single- or multi-line text with DrawText flags, in font number iFont of the manager.
void DrawTextInRect(HDC hDC, CPaintManagerUI* manager, RECT rc, const std::wstring& text,
                    DWORD argb, int iFont, UINT uStyle);

}  // namespace kit_render
