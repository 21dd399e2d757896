// The base control: attributes, geometry, painting order and tree look-ups.
#include "platform/kit/control.h"

#include "platform/kit/paint_manager.h"

using namespace kit_render;

// Holds the state common to all controls and reports changes to the manager. Setters that alter
// only the look call Invalidate, while those that alter size or place call NeedParentUpdate to
// request a new layout. Painting runs through four virtual steps that derived controls replace one
// by one. Until SetManager supplies a manager, both requests do nothing, so a control can be set
// up before it joins a tree.
CControlUI::CControlUI() = default;
CControlUI::~CControlUI() = default;

LPCWSTR CControlUI::GetClass() const
{
    return L"Control";
}

std::wstring CControlUI::GetText() const
{
    return m_sText;
}

void CControlUI::SetText(const std::wstring& text)
{
    // Setting the same text again costs no repaint.
    if (m_sText == text)
        return;
    m_sText = text;
    Invalidate();
}

void CControlUI::SetVisible(bool bVisible)
{
    if (m_bVisible == bVisible)
        return;
    m_bVisible = bVisible;
    Invalidate();
    // Hidden children take no room in a layout, so the siblings may have to move.
    NeedParentUpdate();
}

bool CControlUI::IsVisibleInTree() const
{
    // One hidden ancestor is enough to hide the control, whatever its own flag says.
    for (const CControlUI* c = this; c != nullptr; c = c->m_pParent) {
        if (!c->m_bVisible)
            return false;
    }
    return true;
}

void CControlUI::SetEnabled(bool bEnabled)
{
    if (m_bEnabled == bEnabled)
        return;
    m_bEnabled = bEnabled;
    Invalidate();
}

void CControlUI::SetPos(RECT rc)
{
    // An inverted rectangle becomes empty: left 10 with right 4 gives right 10.
    if (rc.right < rc.left)
        rc.right = rc.left;
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
    // Invalidated before and after the move, so both the area left behind and the new one are
    // repainted.
    Invalidate();
    m_rcItem = rc;
    Invalidate();
}

void CControlUI::SetFixedWidth(int cx)
{
    // Negative widths become 0, which layouts read as no fixed width.
    m_cxyFixed.cx = cx < 0 ? 0 : cx;
    NeedParentUpdate();
}

void CControlUI::SetFixedHeight(int cy)
{
    m_cxyFixed.cy = cy < 0 ? 0 : cy;
    NeedParentUpdate();
}

void CControlUI::SetPadding(RECT rc)
{
    m_rcPadding = rc;
    NeedParentUpdate();
}

void CControlUI::SetFloat(bool bFloat)
{
    m_bFloat = bFloat;
    NeedParentUpdate();
}

void CControlUI::SetFloatPos(RECT rc)
{
    m_rcFloatPos = rc;
    NeedParentUpdate();
}

SIZE CControlUI::EstimateSize(SIZE)
{
    // The offered size is ignored here; a zero in either direction leaves that extent to the
    // container.
    return m_cxyFixed;
}

void CControlUI::SetBkColor(DWORD argb)
{
    m_dwBkColor = argb;
    Invalidate();
}

void CControlUI::SetBkImage(const std::wstring& desc)
{
    m_bkImage = ParseImageSpec(desc);
    Invalidate();
}

void CControlUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent)
{
    m_pManager = pManager;
    m_pParent = pParent;
}

CControlUI* CControlUI::FindControlByName(const std::wstring& name)
{
    return m_sName == name ? this : nullptr;
}

CControlUI* CControlUI::FindControlAt(POINT pt)
{
    if (!m_bVisible || !m_bMouseEnabled || !::PtInRect(&m_rcItem, pt))
        return nullptr;
    return this;
}

void CControlUI::ForEach(void (*fn)(CControlUI*, void*), void* ctx)
{
    fn(this, ctx);
}

void CControlUI::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    // Attributes take effect in the order they are set, and a name not listed here is ignored.
    if (name == L"name") {
        SetName(value);
    } else if (name == L"text") {
        SetText(value);
    } else if (name == L"width") {
        SetFixedWidth(ParseInt(value));
    } else if (name == L"height") {
        SetFixedHeight(ParseInt(value));
    } else if (name == L"padding") {
        SetPadding(ParseRect(value));
    } else if (name == L"float") {
        SetFloat(ParseBool(value));
    } else if (name == L"pos") {
        RECT rc = ParseRect(value);
        // A rectangle from 10,20 to 110,50 also sets the size to 100 by 30; a width or height set
        // later replaces that.
        SetFloatPos(rc);
        // The extent of `pos` is also the control's fixed size.
        SetFixedWidth(rc.right - rc.left);
        SetFixedHeight(rc.bottom - rc.top);
    } else if (name == L"bkimage") {
        SetBkImage(value);
    } else if (name == L"bkcolor") {
        SetBkColor(ParseColor(value));
    } else if (name == L"visible") {
        SetVisible(ParseBool(value));
    } else if (name == L"enabled") {
        SetEnabled(ParseBool(value));
    } else if (name == L"mouse") {
        SetMouseEnabled(ParseBool(value));
    }
}

void CControlUI::DoPaint(HDC hDC, const RECT& rcPaint)
{
    RECT rcTemp;
    // The intersection only decides whether to paint; the steps below draw over the full m_rcItem
    // and rely on the clip already set in hDC.
    if (!::IntersectRect(&rcTemp, &rcPaint, &m_rcItem))
        return;
    // Goes from back to front, so text ends up over the images and the images over the color.
    PaintBkColor(hDC);
    PaintBkImage(hDC);
    PaintStatusImage(hDC);
    PaintText(hDC);
}

void CControlUI::DoEvent(TEventUI&) {}

void CControlUI::Invalidate()
{
    if (m_pManager != nullptr)
        m_pManager->Invalidate(m_rcItem);
}

void CControlUI::NeedParentUpdate()
{
    if (m_pManager != nullptr)
        m_pManager->NeedUpdate();
}

void CControlUI::PaintBkColor(HDC hDC)
{
    // Zero means no background, so the area keeps what was painted beneath it.
    if (m_dwBkColor != 0)
        FillColor(hDC, m_rcItem, m_dwBkColor);
}

void CControlUI::PaintBkImage(HDC hDC)
{
    DrawImage(hDC, m_bkImage);
}

void CControlUI::PaintStatusImage(HDC) {}

void CControlUI::PaintText(HDC) {}

bool CControlUI::DrawImage(HDC hDC, const ImageSpec& image)
{
    // Qualified because this member hides the free function of the same name.
    return kit_render::DrawImage(hDC, m_pManager, m_rcItem, image);
}
