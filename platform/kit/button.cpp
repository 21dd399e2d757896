// Buttons: state images and the press-release that makes a click.
#include "platform/kit/button.h"

#include "platform/kit/paint_manager.h"

using namespace kit_render;

// Turns mouse events into hot and pushed flags, which painting reads to pick an image. A press
// sets the pushed flag, and a release clears it and calls Activate if the pointer is still inside.
// Losing the mouse capture clears it without a click.
CButtonUI::CButtonUI()
{
    m_uTextStyle = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
}

LPCWSTR CButtonUI::GetClass() const
{
    return L"Button";
}

void CButtonUI::Activate()
{
    if (m_pManager != nullptr)
        m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
}

void CButtonUI::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    if (name == L"normalimage")
        m_normalImage = ParseImageSpec(value);
    else if (name == L"hotimage")
        m_hotImage = ParseImageSpec(value);
    else if (name == L"pushedimage")
        m_pushedImage = ParseImageSpec(value);
    else if (name == L"disabledimage")
        m_disabledImage = ParseImageSpec(value);
    else
        CLabelUI::SetAttribute(name, value);
    // The image branches only store the parsed value, so the repaint is requested here.
    Invalidate();
}

void CButtonUI::DoEvent(TEventUI& event)
{
    if (!m_bEnabled)
        return;
    switch (event.Type) {
    case UIEVENT_MOUSEENTER:
        m_bHot = true;
        Invalidate();
        break;
    case UIEVENT_MOUSELEAVE:
        m_bHot = false;
        Invalidate();
        break;
    case UIEVENT_BUTTONDOWN:
        m_bPushed = true;
        Invalidate();
        break;
    case UIEVENT_MOUSEMOVE:
        if (m_bPushed)
            Invalidate();
        break;
    case UIEVENT_BUTTONUP:
        // A release with no press recorded here, or after capture was lost, does nothing.
        if (m_bPushed) {
            // Cleared before Activate, so click handlers already see the button released.
            m_bPushed = false;
            Invalidate();
            // A release outside the button cancels the click.
            if (::PtInRect(&m_rcItem, event.ptMouse))
                Activate();
        }
        break;
    case UIEVENT_CAPTURELOST:
        m_bPushed = false;
        Invalidate();
        break;
    }
}

void CButtonUI::PaintStatusImage(HDC hDC)
{
    // A state whose image is empty or does not draw falls through: pushed and hot without a pushed
    // image shows the hot one.
    if (!m_bEnabled && !m_disabledImage.empty() && DrawImage(hDC, m_disabledImage))
        return;
    if (m_bPushed && !m_pushedImage.empty() && DrawImage(hDC, m_pushedImage))
        return;
    if (m_bHot && !m_hotImage.empty() && DrawImage(hDC, m_hotImage))
        return;
    DrawImage(hDC, m_normalImage);
}
