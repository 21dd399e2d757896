// Options and check boxes: a selected state toggled by clicks.
#include "platform/kit/option.h"

#include "platform/kit/paint_manager.h"

using namespace kit_render;

// Adds a selected state to the button. Clicks, program calls and the layout all change it through
// Selected, which repaints and may notify; painting then picks the image for that state.
LPCWSTR COptionUI::GetClass() const
{
    return L"Option";
}

void COptionUI::Selected(bool bSelected, bool bTriggerEvent)
{
    // Setting the current state again neither repaints nor notifies.
    if (m_bSelected == bSelected)
        return;
    m_bSelected = bSelected;
    Invalidate();
    if (bTriggerEvent && m_pManager != nullptr)
        m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
}

void COptionUI::Activate()
{
    // "click" first, then the change of state.
    CButtonUI::Activate();
    // A "click" receiver therefore still sees the old state, and a "selectchanged" receiver the
    // new one.
    Selected(!m_bSelected);
}

void COptionUI::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    // The initial state from the layout is set silently, so building a window sends no
    // "selectchanged".
    if (name == L"selected")
        Selected(ParseBool(value), false);
    else if (name == L"selectedimage")
        m_selectedImage = ParseImageSpec(value);
    else if (name == L"selectedhotimage")
        m_selectedHotImage = ParseImageSpec(value);
    else if (name == L"normalhotimage")
        m_hotImage = ParseImageSpec(value);
    else
        CButtonUI::SetAttribute(name, value);
    Invalidate();
}

void COptionUI::PaintStatusImage(HDC hDC)
{
    // Tries the selected hot image, then the selected image. If neither is set or drawn, the
    // button's own images are used.
    if (m_bSelected) {
        if (m_bHot && !m_selectedHotImage.empty() && DrawImage(hDC, m_selectedHotImage))
            return;
        if (!m_selectedImage.empty() && DrawImage(hDC, m_selectedImage))
            return;
    }
    CButtonUI::PaintStatusImage(hDC);
}

LPCWSTR CCheckBoxUI::GetClass() const
{
    return L"CheckBox";
}
