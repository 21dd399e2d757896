// Labels: text drawing with font, colour, alignment and text padding.
#include "platform/kit/label.h"

#include "platform/kit/paint_manager.h"

using namespace kit_render;

// Draws a control's text within its padded rectangle, using style settings taken from the layout.
// SetAttribute stores those settings and PaintText reads them at the next paint; attributes it
// doesn't know go on to CControlUI.
CLabelUI::CLabelUI() = default;

LPCWSTR CLabelUI::GetClass() const
{
    return L"Label";
}

// Chosen at paint time, so a change of the enabled state needs no stored colour to be updated.
DWORD CLabelUI::CurrentTextColor() const
{
    return m_bEnabled ? m_dwTextColor : m_dwDisabledTextColor;
}

void CLabelUI::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    if (name == L"textcolor") {
        SetTextColor(ParseColor(value));
    } else if (name == L"disabledtextcolor") {
        m_dwDisabledTextColor = ParseColor(value);
    } else if (name == L"font") {
        SetFont(ParseInt(value));
    } else if (name == L"textpadding") {
        SetTextPadding(ParseRect(value));
    } else if (name == L"align" || name == L"textalign") {
        // The old bits are cleared first, since DT_CENTER and DT_RIGHT must not be combined.
        // DT_LEFT is zero, so it amounts to having neither bit set.
        m_uTextStyle &= ~static_cast<UINT>(DT_LEFT | DT_CENTER | DT_RIGHT);
        if (value.find(L"center") != std::wstring::npos)
            m_uTextStyle |= DT_CENTER;
        else if (value.find(L"right") != std::wstring::npos)
            m_uTextStyle |= DT_RIGHT;
        else
            m_uTextStyle |= DT_LEFT;
    } else if (name == L"valign") {
        // DT_VCENTER and DT_BOTTOM take effect only together with DT_SINGLELINE, which the initial
        // style contains and this code leaves set.
        m_uTextStyle &= ~static_cast<UINT>(DT_TOP | DT_VCENTER | DT_BOTTOM);
        if (value.find(L"top") != std::wstring::npos)
            m_uTextStyle |= DT_TOP;
        else if (value.find(L"bottom") != std::wstring::npos)
            m_uTextStyle |= DT_BOTTOM;
        else
            m_uTextStyle |= DT_VCENTER;
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

void CLabelUI::PaintText(HDC hDC)
{
    std::wstring text = GetText();
    if (text.empty())
        return;
    // Padding moves each edge inwards: an item from 10 to 110 with padding 5 left and 8 right
    // leaves 15 to 102 for text.
    RECT rc = {m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
               m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
    DrawTextInRect(hDC, m_pManager, rc, text, CurrentTextColor(), m_iFont, m_uTextStyle);
}

LPCWSTR CTextUI::GetClass() const
{
    return L"Text";
}
