// Attribute value parsing and GDI drawing for the kit's controls.
#include "platform/kit/render.h"

#include "platform/kit/image_store.h"
#include "platform/kit/paint_manager.h"

#include <cwchar>
#include <cwctype>

namespace kit_render {

namespace {

// Reads key='value' pairs; quotes may be ' or ".
bool NextPair(const std::wstring& s, size_t& pos, std::wstring& key, std::wstring& value)
{
    while (pos < s.size() && iswspace(s[pos]))
        ++pos;
    // The key is everything up to the next '=', and pos passes the pair only on success. A missing
    // '=', a missing value or an unclosed quote returns false, which ends the caller's loop.
    size_t eq = s.find(L'=', pos);
    if (eq == std::wstring::npos)
        return false;
    key = s.substr(pos, eq - pos);
    while (!key.empty() && iswspace(key.back()))
        key.pop_back();
    size_t q = eq + 1;
    while (q < s.size() && iswspace(s[q]))
        ++q;
    if (q >= s.size())
        return false;
    wchar_t quote = s[q];
    if (quote != L'\'' && quote != L'"') {
        size_t end = s.find_first_of(L" \t", q);
        value = s.substr(q, end == std::wstring::npos ? std::wstring::npos : end - q);
        pos = end == std::wstring::npos ? s.size() : end;
        return true;
    }
    size_t end = s.find(quote, q + 1);
    if (end == std::wstring::npos)
        return false;
    value = s.substr(q + 1, end - q - 1);
    pos = end + 1;
    return true;
}

int ClampToInt(long long v)
{
    if (v > 0x7FFFFFFF)
        return 0x7FFFFFFF;
    // The lower bound is one above the smallest int, so -2147483648 becomes -2147483647 and a
    // result can be negated without overflow.
    if (v < -0x7FFFFFFF)
        return -0x7FFFFFFF;
    return static_cast<int>(v);
}

}  // namespace

ImageSpec ParseImageSpec(const std::wstring& value)
{
    ImageSpec desc;
    if (value.find(L'=') == std::wstring::npos) {
        desc.file = value;
        while (!desc.file.empty() && iswspace(desc.file.back()))
            desc.file.pop_back();
        while (!desc.file.empty() && iswspace(desc.file.front()))
            desc.file.erase(0, 1);
        return desc;
    }
    size_t pos = 0;
    std::wstring key, v;
    // Unknown keys are passed over and a repeated key overwrites the earlier one. A malformed pair
    // stops the loop, and what was read before it is kept.
    while (NextPair(value, pos, key, v)) {
        if (key == L"file" || key == L"res") {
            desc.file = v;
        } else if (key == L"source") {
            desc.source = ParseRect(v);
            desc.hasSource = true;
        } else if (key == L"dest") {
            desc.dest = ParseRect(v);
            desc.hasDest = true;
        }
    }
    return desc;
}

DWORD ParseColor(const std::wstring& value)
{
    std::wstring s = value;
    if (!s.empty() && s[0] == L'#')
        s.erase(0, 1);
    else if (s.size() > 1 && s[0] == L'0' && (s[1] == L'x' || s[1] == L'X'))
        s.erase(0, 2);
    DWORD v = static_cast<DWORD>(wcstoul(s.c_str(), nullptr, 16));
    // Counted after the prefix is gone: "#FF8000" has six digits and becomes 0xFFFF8000, while
    // "#80FF8000" keeps its alpha 0x80. Empty text therefore gives opaque black.
    if (s.size() <= 6)
        v |= 0xFF000000;
    return v;
}

RECT ParseRect(const std::wstring& value)
{
    long v[4] = {0, 0, 0, 0};
    const wchar_t* p = value.c_str();
    // Parsing stops at the first thing that is not a number, leaving the rest 0: "5,6" gives
    // {5,6,0,0}. A run of commas and spaces counts as one separator, so "1,,2" gives {1,2,0,0}.
    for (int i = 0; i < 4 && *p; ++i) {
        wchar_t* end = nullptr;
        v[i] = ClampToInt(wcstoll(p, &end, 10));
        if (end == p)
            break;
        p = end;
        while (*p == L',' || iswspace(*p))
            ++p;
    }
    return RECT{v[0], v[1], v[2], v[3]};
}

SIZE ParseSize(const std::wstring& value)
{
    RECT r = ParseRect(value);
    return SIZE{r.left, r.top};
}

int ParseInt(const std::wstring& value)
{
    return ClampToInt(wcstoll(value.c_str(), nullptr, 10));
}

std::wstring FromUtf8(const std::string& text)
{
    // The Windows call takes an int length and rejects 0, so both cases leave early.
    if (text.empty() || text.size() > 0x7FFFFFFF)
        return std::wstring();
    int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0)
        return std::wstring();
    std::wstring out(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
    return out;
}

std::string ToUtf8(const std::wstring& text)
{
    if (text.empty() || text.size() > 0x3FFFFFFF)
        return std::string();
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

bool ParseBool(const std::wstring& value)
{
    // Only these four spellings count as true; the match is exact, so " true" or "yes" gives
    // false.
    return value == L"true" || value == L"1" || value == L"TRUE" || value == L"True";
}

void FillColor(HDC hDC, const RECT& rc, DWORD argb)
{
    // COLORREF carries no alpha, so alpha serves only as a switch here: 0 draws nothing, and
    // anything above fills solid.
    if ((argb >> 24) == 0)
        return;
    HBRUSH brush = ::CreateSolidBrush(ToColorRef(argb));
    ::FillRect(hDC, &rc, brush);
    ::DeleteObject(brush);
}

void DrawBorder(HDC hDC, const RECT& rc, DWORD argb)
{
    HBRUSH brush = ::CreateSolidBrush(ToColorRef(argb));
    ::FrameRect(hDC, &rc, brush);
    ::DeleteObject(brush);
}

bool DrawImagePart(HDC hDC, CPaintManagerUI* manager, const std::wstring& file,
                   const RECT& rcDest, const RECT* source)
{
    if (manager == nullptr || file.empty())
        return false;
    const KitImage* image = manager->GetImage(file);
    if (image == nullptr)
        return false;
    RECT src = {0, 0, image->width, image->height};
    if (source != nullptr) {
        // Trims the part to the bitmap, because AlphaBlend fails when the source rectangle reaches
        // outside it. The destination is not reduced to match: a 50-wide part of a 40-wide image
        // is cut to 40 and stretched over the full width.
        src = *source;
        if (src.right > image->width)
            src.right = image->width;
        if (src.bottom > image->height)
            src.bottom = image->height;
        if (src.left < 0)
            src.left = 0;
        if (src.top < 0)
            src.top = 0;
    }
    int sw = src.right - src.left, sh = src.bottom - src.top;
    int dw = rcDest.right - rcDest.left, dh = rcDest.bottom - rcDest.top;
    // Catches a source wholly outside the image, whose size is no longer positive after the
    // trimming, and an empty target.
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return false;
    HDC memDC = ::CreateCompatibleDC(hDC);
    HGDIOBJ old = ::SelectObject(memDC, image->hBitmap);
    // AC_SRC_ALPHA blends by each pixel's own alpha and expects 32-bit pixels with colours already
    // multiplied by it; 255 adds no further transparency.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    BOOL ok = ::AlphaBlend(hDC, rcDest.left, rcDest.top, dw, dh, memDC, src.left, src.top, sw, sh, blend);
    ::SelectObject(memDC, old);
    ::DeleteDC(memDC);
    return ok != FALSE;
}

bool DrawImage(HDC hDC, CPaintManagerUI* manager, const RECT& rcControl, const ImageSpec& image)
{
    if (image.empty())
        return false;
    RECT dest = rcControl;
    if (image.hasDest) {
        // dest counts from the control's corner: '0,6,13,19' in a control at 100,50 becomes
        // 100,56,113,69. Cutting the right or bottom edge then squeezes the image instead of
        // cropping it, since the whole source is still stretched in.
        dest.left = rcControl.left + image.dest.left;
        dest.top = rcControl.top + image.dest.top;
        dest.right = rcControl.left + image.dest.right;
        dest.bottom = rcControl.top + image.dest.bottom;
        if (dest.right > rcControl.right)
            dest.right = rcControl.right;
        if (dest.bottom > rcControl.bottom)
            dest.bottom = rcControl.bottom;
    }
    return DrawImagePart(hDC, manager, image.file, dest, image.hasSource ? &image.source : nullptr);
}

void DrawTextInRect(HDC hDC, CPaintManagerUI* manager, RECT rc, const std::wstring& text,
                    DWORD argb, int iFont, UINT uStyle)
{
    if (text.empty() || rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    // Without a manager the font already in hDC is used. A replaced font is put back at the end,
    // but text colour and background mode stay changed on hDC.
    HFONT font = manager != nullptr ? manager->GetFont(iFont) : nullptr;
    HGDIOBJ oldFont = font != nullptr ? ::SelectObject(hDC, font) : nullptr;
    ::SetBkMode(hDC, TRANSPARENT);
    ::SetTextColor(hDC, ToColorRef(argb));
    ::DrawTextW(hDC, text.c_str(), static_cast<int>(text.size()), &rc, uStyle | DT_NOPREFIX);
    if (oldFont != nullptr)
        ::SelectObject(hDC, oldFont);
}

}  // namespace kit_render
