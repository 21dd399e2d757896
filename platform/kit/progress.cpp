// Progress bar and slider: value held in range, fore image covering its share.
#include "platform/kit/progress.h"

#include "platform/kit/paint_manager.h"

using namespace kit_render;

LPCWSTR CProgressUI::GetClass() const
{
    return L"Progress";
}

void CProgressUI::SetMinValue(int nMin)
{
    m_nMin = nMin;
    // Raising the minimum past the maximum drags the maximum along, so the range can shrink to one
    // value but not invert.
    if (m_nMax < m_nMin)
        m_nMax = m_nMin;
    // A value left outside the new range is pulled in: with value 5, a minimum of 20 makes it 20.
    SetValue(m_nValue);
}

void CProgressUI::SetMaxValue(int nMax)
{
    m_nMax = nMax < m_nMin ? m_nMin : nMax;
    SetValue(m_nValue);
}

void CProgressUI::SetValue(int nValue)
{
    if (nValue < m_nMin)
        nValue = m_nMin;
    if (nValue > m_nMax)
        nValue = m_nMax;
    // Compared after clamping, so repeated updates beyond the end of the range cause no repaint.
    if (m_nValue == nValue)
        return;
    m_nValue = nValue;
    Invalidate();
}

void CProgressUI::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    if (name == L"foreimage")
        m_foreImage = ParseImageSpec(value);
    else if (name == L"min")
        SetMinValue(ParseInt(value));
    else if (name == L"max")
        SetMaxValue(ParseInt(value));
    else if (name == L"value")
        SetValue(ParseInt(value));
    else
        CLabelUI::SetAttribute(name, value);
}

void CProgressUI::PaintStatusImage(HDC hDC)
{
    // An empty range draws nothing, and leaving here also keeps the division below from dividing
    // by zero.
    if (m_foreImage.empty() || m_nMax <= m_nMin)
        return;
    long long width = m_rcItem.right - m_rcItem.left;
    // The 64-bit width makes the product 64-bit, and multiplying first keeps the fraction: 200
    // pixels at value 30 of 0..100 gives 60.
    int share = static_cast<int>(width * (m_nValue - m_nMin) / (m_nMax - m_nMin));
    if (share <= 0)
        return;
    RECT rc = {m_rcItem.left, m_rcItem.top, m_rcItem.left + share, m_rcItem.bottom};
    // The fore image is stretched over the done part of the bar.
    DrawImagePart(hDC, m_pManager, m_foreImage.file, rc, m_foreImage.hasSource ? &m_foreImage.source : nullptr);
}

LPCWSTR CSliderUI::GetClass() const
{
    return L"Slider";
}

void CSliderUI::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    if (name == L"thumbsize")
        m_szThumb = ParseSize(value);
    else
        CProgressUI::SetAttribute(name, value);
}
