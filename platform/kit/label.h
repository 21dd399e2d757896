// CLabelUI: text in a font and colour with alignment and text padding. CTextUI is the
// "Text" element: a label that, like buttons, is not a caption area.
#pragma once

#include "platform/kit/control.h"

class CLabelUI : public CControlUI {
public:
    CLabelUI();
    LPCWSTR GetClass() const override;

    void SetTextColor(DWORD argb) { m_dwTextColor = argb; Invalidate(); }
    DWORD GetTextColor() const { return m_dwTextColor; }
    // Font number of the window's fonts; an undefined number draws with the default font.
    void SetFont(int index) { m_iFont = index; Invalidate(); }
    int GetFont() const { return m_iFont; }
    void SetTextPadding(RECT rc) { m_rcTextPadding = rc; Invalidate(); }
    // DrawText flags (DT_LEFT/DT_CENTER/DT_RIGHT, DT_TOP/DT_VCENTER/DT_BOTTOM, DT_SINGLELINE).
    UINT GetTextStyle() const { return m_uTextStyle; }

    void SetAttribute(const std::wstring& name, const std::wstring& value) override;

protected:
    void PaintText(HDC hDC) override;
    DWORD CurrentTextColor() const;

    DWORD m_dwTextColor = 0xFF000000;
    DWORD m_dwDisabledTextColor = 0xFFA7A6AA;
    int m_iFont = -1;
    RECT m_rcTextPadding = {0, 0, 0, 0};
    UINT m_uTextStyle = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
};

class CTextUI : public CLabelUI {
public:
    LPCWSTR GetClass() const override;
    bool BlocksCaption() const override { return true; }
};
