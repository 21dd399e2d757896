// CProgressUI: a bar whose fore image covers the share value/range of its width.
// CSliderUI: the same bar as the skins use it (thumb size, `mouse` "false").
#pragma once

#include "platform/kit/label.h"

class CProgressUI : public CLabelUI {
public:
    LPCWSTR GetClass() const override;

    int GetMinValue() const { return m_nMin; }
    int GetMaxValue() const { return m_nMax; }
    void SetMinValue(int nMin);
    void SetMaxValue(int nMax);
    int GetValue() const { return m_nValue; }
    // Held inside [min, max] (0..100 unless the skin says otherwise).
    void SetValue(int nValue);

    void SetAttribute(const std::wstring& name, const std::wstring& value) override;

protected:
    void PaintStatusImage(HDC hDC) override;

    int m_nMin = 0;
    int m_nMax = 100;
    int m_nValue = 0;
    ImageSpec m_foreImage;
};

class CSliderUI : public CProgressUI {
public:
    LPCWSTR GetClass() const override;
    SIZE GetThumbSize() const { return m_szThumb; }
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;

private:
    SIZE m_szThumb = {10, 10};
};
